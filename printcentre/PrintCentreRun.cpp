// Entering and leaving the print centre: its state, its window classes and its modal loop.
#include "PrintCentre.h"
#include "AlbumPrint.h"
#include "SampleStrip.h"
#include "PrintCentreIds.h"
#include "PrintCentreFontHook.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumView.h"
#include "AlbumWorkers.h"
#include "PageGeometry.h"
#include "BalloonHelp.h"
#include "DesignPacks.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"

// Doubles as the guard against a second print centre: RunPrintCentre refuses to start while it is
// set, so every way out has to leave it null.
PrintCentreState* PrintCentre = nullptr;

LRESULT CALLBACK PrintCentreFrameProc(HWND, UINT, WPARAM, LPARAM);

// Kinds 7 and 8 name a file to load and map to modes 0 and 100. Other kinds are already mode
// numbers and pass unchanged, so a new mode must not use 7 or 8.
int ModeOfKind(int kind)
{
    if (kind == PCKIND_LAYOUT_FILE)
        return PCMODE_PICTURE;
    if (kind == PCKIND_GREETING_FILE)
        return PCMODE_GREETING;
    return kind;
}

// Runs at each opening. The class names have to begin with PLOV_PC, since IsPrintCentreWindow
// recognises the windows by those seven characters.
static void RegisterPrintCentreClasses(void)
{
    struct {
        const char* name;
        UINT style;
        LPCSTR cursor;
        WNDPROC proc;
    } classes[] = {
        { "PLOV_PC_FRAME", CS_HREDRAW | CS_VREDRAW, nullptr, PrintCentreFrameProc },
        { "PLOV_PC_VIEW", CS_DBLCLKS, nullptr, PrintCentreViewProc },
        { "PLOV_PC_SELSI", 0, IDC_ARROW, SampleStripProc },
        { "PLOV_PC_TN", 0, nullptr, SampleThumbProc },
    };
    for (auto& c : classes) {
        WNDCLASSA wc = {};
        wc.style = c.style;
        wc.lpfnWndProc = c.proc;
        wc.hInstance = GetModuleHandleA(nullptr);
        // With a null class cursor Windows sets no shape by itself, so the window procedure has to
        // choose one as the mouse moves.
        wc.hCursor = c.cursor ? LoadCursorA(nullptr, c.cursor) : nullptr;
        // The null brush leaves the background unerased, which avoids flicker but obliges each
        // procedure to paint its whole area.
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = c.name;
        RegisterClassA(&wc); // an existing class simply stays
    }
}

// The pack is closed first because its handle is stored in the state that is freed next.
static void FreeStateAndPack(void)
{
    if (PrintCentre->DesignPack)
        ClosePrintCentrePack(PrintCentre->DesignPack);
    FreePtr(&PrintCentre);
}

// Builds the state and then the windows, and returns 1 with PrintCentre set. Each failure undoes
// what was done so far and returns 0, so the caller must not call ClosePrintCentre after it.
int OpenPrintCentre(HWND owner, const char* path, AlbumRecord* album, int kind)
{
    PrintCentre = (PrintCentreState*)AllocPtr(sizeof(PrintCentreState));
    if (!PrintCentre)
        return 0;
    PrintCentreState* s = PrintCentre;
    s->DesignPack = OpenPrintCentrePack();
    if (!s->DesignPack) {
        FreePtr(&PrintCentre);
        return 0;
    }
    s->Mode = ModeOfKind(kind);
    s->EpsonOptionSet = 0;
    if (album) {
        if (IsAlbumEmpty(album)) {
            // Only the modes that print the album itself explain the refusal; in the others an
            // empty album returns 0 silently.
            if (s->Mode == PCMODE_CATALOG || s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM)
                ShowError(owner, IDS_NO_USABLE_PICTURE);
            FreeStateAndPack();
            return 0;
        }
        s->Album = album;
        if (!album->items || !album->window) {
            HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
            if (!OpenAlbumWindow(owner, album, 1)) {
                FreeStateAndPack();
                SetCursor(old);
                return 0;
            }
            // Set only once the album window has been opened here, so that closing never destroys
            // a window the user already had open.
            s->AlbumOpenedHere = 1;
            RefreshAlbumThumbnails(owner, album, -1);
            SetCursor(old);
        }
    }
    // A layout or greeting file is not a start picture. Its path is kept out of StartPath and used
    // at the end, when the windows exist.
    if (path && *path && kind != PCKIND_LAYOUT_FILE && kind != PCKIND_GREETING_FILE) {
        lstrcpynA(s->StartPath, path, MAX_PATH);
        if (!CheckFileExistence(path) && !album) {
            FreeStateAndPack();
            return 0;
        }
    }
    // Covers modes 0 to 2, the same three for which ClosePrintCentre writes the holidays back. The
    // test depends on the order of the mode numbers.
    if (s->Mode <= PCMODE_CALENDAR)
        ReadHolidayFile(s->HolidayPath, s->Holidays);
    for (auto& c : s->CustomColours)
        c = RGB(255, 255, 255);
    if (s->Mode == PCMODE_ADDRESS) {
        s->PageSize[0] = 1000;
        s->PageSize[1] = 1480;
    } else {
        s->PageSize[0] = 1024;
        s->PageSize[1] = 1412;
    }
    RegisterPrintCentreClasses();
    if (!CreatePrintCentreFrame(owner)) {
        // The windows go before the state, so their destroy messages are handled while PrintCentre
        // still points to valid memory.
        if (s->FrameWindow)
            DestroyWindow(s->FrameWindow);
        if (s->AlbumOpenedHere && album->window)
            DestroyWindow(album->window);
        FreeStateAndPack();
        return 0;
    }
    if ((s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM) && s->Album) {
        // Centres the album area on the page in thousandths of its size. With W = 500 and a fitted
        // width w of 400, left is 100 * 1000 / 500 / 2 = 100 and right is 900 * 1000 / 500 / 2 =
        // 900. It has to follow the frame's creation, as PageWidth and PageHeight read the state's
        // PageRect.
        RECT src = { 0, 0, GetDesignSpreadWidth(), GetDesignSpreadHeight() };
        if (s->Mode == PCMODE_SIMPLE_ALBUM && s->AlbumPicture)
            GetDibRect(s->AlbumPicture, &src);
        int W = PageWidth(), H = PageHeight();
        if (W > 0 && H > 0 && GetJustifyedRect(&src, W, H, 1)) {
            int w = src.right - src.left, h = src.bottom - src.top;
            s->AlbumArea.left = RoundHalf((W - w) * 1000.0 / W) / 2;
            s->AlbumArea.top = RoundHalf((H - h) * 1000.0 / H) / 2;
            s->AlbumArea.right = RoundHalf((W + w) * 1000.0 / W) / 2;
            s->AlbumArea.bottom = RoundHalf((H + h) * 1000.0 / H) / 2;
        }
    }
    if (s->Album) {
        // The flag pairs this suspension with one resume in ClosePrintCentre.
        SuspendMyThread(&AlbumAnimationRecord);
        s->AlbumWorkersSuspended = 1;
    }
    if (kind == PCKIND_LAYOUT_FILE || kind == PCKIND_GREETING_FILE)
        LoadLayoutFile(s->FrameWindow, path);
    return 1;
}

// Saves the settings of the current mode and frees everything, the state last because each step
// before reads it. Does nothing when no print centre is open.
void ClosePrintCentre(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s)
        return;
    if (s->AlbumWorkersSuspended)
        ResumeMyThread(&AlbumAnimationRecord);
    if (s->AlbumOpenedHere && s->Album && s->Album->window)
        DestroyWindow(s->Album->window);
    switch (s->Mode) {
    case PCMODE_PICTURE:
    case PCMODE_PICTURE_INFO:
    case PCMODE_CALENDAR:
        WriteHolidayFile(s->HolidayPath, s->Holidays);
        SaveCalendarSettings();
        break;
    case PCMODE_CATALOG: SaveCatalogSettings(); break;
    case PCMODE_SIMPLE_ALBUM:
    case PCMODE_ALBUM:
        FreePtr(&s->AlbumPicture);
        FreeAlbumPrintBackground();
        break;
    case PCMODE_ADDRESS: SaveAddressData(); break;
    default: break;
    }
    if (s->ViewWindow || s->PictureCount || s->TextCount || s->FreeTextCount)
        FreePageItems();
    FreeStateAndPack();
}

// Blocks in its own message loop until the frame window is gone. Returns 0 if a print centre is
// already open or opening fails, otherwise 1.
int RunPrintCentre(HWND owner, const char* path, AlbumRecord* album, int kind)
{
    if (PrintCentre)
        return 0; // only one at a time
    ProgramState.PrintCentreRunning = 1;
    if (kind == PCMODE_SIMPLE_ALBUM)
        ShowInformation(owner, IDS_PC_SIMPLE_ALBUM_NOTE);
    if (!OpenPrintCentre(owner, path, album, kind)) {
        ProgramState.PrintCentreRunning = 0;
        return 0;
    }
    BeginModalState();
    MSG msg;
    int quit = 0;
    // The condition reads PrintCentre on each turn, so window procedures may destroy the frame but
    // must leave the state to ClosePrintCentre below.
    while (PrintCentre->FrameWindow && IsWindow(PrintCentre->FrameWindow)) {
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0) {
            quit = 1; // the main loop still has to see it
            break;
        }
        BalloonHelpMessageHook(&msg);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (PrintCentre->FrameWindow && IsWindow(PrintCentre->FrameWindow))
        DestroyWindow(PrintCentre->FrameWindow);
    ClosePrintCentre();
    // Posted after the clean-up, with the original exit code, so that the outer loop ends too.
    if (quit)
        PostQuitMessage((int)msg.wParam);
    ProgramState.PrintCentreRunning = 0;
    EndModalState(owner);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return 1;
}

// Tests the window and then its parent, no further. A plain button on the frame counts through its
// parent, and so does a dialog owned by the frame, because GetParent returns the owner of a popup.
int IsPrintCentreWindow(HWND window)
{
    char name[64];
    for (int i = 0; i < 2 && window; i++) {
        if (GetClassNameA(window, name, sizeof(name)) && strncmp(name, "PLOV_PC", 7) == 0)
            return 1;
        window = GetParent(window);
    }
    return 0;
}
