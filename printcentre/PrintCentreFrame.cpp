// The print centre's frame: its creation, cork painting, moving, commands, orientation changes,
// the settle timer, the page-range dialog and saving the page as a picture.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreHost.h"
#include "PrintCentreFontHook.h"
#include "AlbumPrint.h"
#include "Calendar.h"
#include "Catalog.h"
#include "SampleStrip.h"
#include "AddressIds.h"
#include "HelpCommands.h"
#include "MessageBoxes.h"
#include "PathFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include <commdlg.h>
#include <stdlib.h>
#include <string.h>

// Runs the frame window of the print centre, from its hidden creation to its destruction. Window
// messages pass through FrameTable to small handlers, which share the one PrintCentre state and
// hand most button work to OnPrintCentreCommand. Typed numbers take a delayed path: the command
// handler notes the field in PendingEditControl and restarts a one-second timer, and OnFrameTimer
// later reads, clamps and shows the value, then repaints. SpinBusy must be set around text the
// program itself puts into a field, so that its change notice is not taken for typing. Layout has
// to precede painting, which uses the rectangles held in the state.
int PendingEditControl = 0;

// Calendar mode with no calendar on the page puts it below a portrait page, left of a landscape one.
static void PlaceHiddenCalendar(void)
{
    // PageCalendar can give null, so the pointer is tested before use. A position already chosen
    // is kept; only CAL_POS_NONE is replaced.
    CalendarSettings* c = PageCalendar();
    if (PrintCentre->Mode == PCMODE_CALENDAR && c && c->Style.Position == CAL_POS_NONE)
        c->Style.Position = PrintCentre->Orientation == 1 ? CAL_POS_LEFT : CAL_POS_BOTTOM;
}

// Builds the window hidden and with no size, then its children, the data of the mode, the final
// size and the page items, in that order. Returns 0 with FrameWindow null when the window, its
// children or the mode's data fail. A return of 1 means created but not yet visible, since the
// show timer has still to fire.
int CreatePrintCentreFrame(HWND owner)
{
    PrintCentreState* s = PrintCentre;
    s->CorkPicture = GetDibFromRawDataRes(s->DesignPack, "PCCORK");
    if (s->CorkPicture)
        GetDibSize(s->CorkPicture, &s->CorkSize);
    s->FrameWindow = CreateWindowExA(0, "PLOV_PC_FRAME", "", WS_POPUP | WS_CLIPCHILDREN | WS_THICKFRAME, 0, 0,
                                     0, 0, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!s->FrameWindow)
        return 0;
    // The wait cursor stays until OnFrameTimer shows the window; the failure paths below must put
    // the saved cursor back themselves.
    s->SavedCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    if (!CreatePrintCentreView() || !CreatePanelButtons()) {
        // DestroyWindow sends WM_DESTROY at once, so OnFrameDestroy releases the cork and button
        // pictures before this function returns.
        SetCursor(s->SavedCursor);
        DestroyWindow(s->FrameWindow);
        s->FrameWindow = nullptr;
        return 0;
    }
    // Stays 1 for modes that can open without their extras; the catalog, album and address modes
    // replace it with the result of their own opening step.
    int ok = 1;
    switch (s->Mode) {
    case PCMODE_PICTURE:
    case PCMODE_PICTURE_INFO:
    case PCMODE_CALENDAR:
    case PCMODE_GREETING:
        CreateSampleStrip(); // without sample sets the page works without the strip
        LoadCalendarSettings();
        break;
    case PCMODE_CATALOG: ok = OpenCatalogMode(); break;
    case PCMODE_SIMPLE_ALBUM:
    case PCMODE_ALBUM: ok = OpenAlbumPrintMode(); break;
    // The short circuit keeps the list box from being made when the address data did not load.
    case PCMODE_ADDRESS: ok = LoadAddressData() && CreatePrintListBox(); break;
    }
    if (!ok) {
        SetCursor(s->SavedCursor);
        DestroyWindow(s->FrameWindow);
        s->FrameWindow = nullptr;
        return 0;
    }
    RECT wa = ProgramState.WorkArea;
    int W = wa.right - wa.left, H = wa.bottom - wa.top;
    // An empty stored work area falls back to the one Windows reports, so the size and centring
    // below do not work from zero.
    if (W <= 0 || H <= 0) {
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &wa, 0);
        W = wa.right - wa.left;
        H = wa.bottom - wa.top;
    }
    // At most 800 by 600, less on a smaller work area, and centred. A work area of 1920 by 1040
    // gives offsets of (1920 - 800) / 2 = 560 and (1040 - 600) / 2 = 220 from its corner.
    int w = W < 800 ? W : 800, h = H < 600 ? H : 600;
    SetWindowPos(s->FrameWindow, nullptr, wa.left + (W - w) / 2, wa.top + (H - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    RelayoutPrintCentre();
    FillPageItems(0);
    // Comes after FillPageItems so that the test for a calendar without a position sees the page
    // as it was filled.
    PlaceHiddenCalendar();
    // The frame appears 250 ms later, in the TIMER_PC_SHOW branch of OnFrameTimer.
    s->ShowTimer = SetTimer(s->FrameWindow, TIMER_PC_SHOW, 250, nullptr);
    return 1;
}

// Places the page view first and the panel after it. Call it after a change of window size, page
// size or mode, before repainting.
void RelayoutPrintCentre(void)
{
    // WM_SIZE can reach the frame while it is being created, before there is a view to move.
    if (!PrintCentre || !PrintCentre->ViewWindow)
        return;
    MovePageView();
    LayoutPanel();
}

// Tiles the cork picture: its inner part over the client, its 5-pixel edges and corners around.
static void PaintCork(HDC dc, int cw, int ch)
{
    PrintCentreState* s = PrintCentre;
    const void* cork = s->CorkPicture;
    int w = s->CorkSize.cx, h = s->CorkSize.cy;
    // A picture of 10 pixels or less in either direction leaves no inner tile: iw or ih would be 0
    // or negative and the loops below would not advance. A plain fill is used instead.
    if (!cork || w <= 10 || h <= 10) {
        DrawRect(dc, 0, 0, cw, ch, RGB(192, 160, 112));
        return;
    }
    // Both sides lose 5 pixels each. A picture of 110 by 74 gives an inner tile of 100 by 64, cut
    // from (5, 5), and the loops step by exactly that much so the tiles meet.
    int iw = w - 10, ih = h - 10;
    for (int y = 0; y < ch; y += ih)
        for (int x = 0; x < cw; x += iw)
            StretchDibBlt(dc, x, y, iw, ih, cork, 5, 5, iw, ih);
    // The edge strips go over the inner tiles, which fill the whole client including the border.
    for (int x = 0; x < cw; x += iw) {
        StretchDibBlt(dc, x, 0, iw, 5, cork, 5, 0, iw, 5);
        StretchDibBlt(dc, x, ch - 5, iw, 5, cork, 5, h - 5, iw, 5);
    }
    for (int y = 0; y < ch; y += ih) {
        StretchDibBlt(dc, 0, y, 5, ih, cork, 0, 5, 5, ih);
        StretchDibBlt(dc, cw - 5, y, 5, ih, cork, w - 5, 5, 5, ih);
    }
    // Corners come last because the edge strips start at 0 and run across them.
    StretchDibBlt(dc, 0, 0, 5, 5, cork, 0, 0, 5, 5);
    StretchDibBlt(dc, cw - 5, 0, 5, 5, cork, w - 5, 0, 5, 5);
    StretchDibBlt(dc, 0, ch - 5, 5, 5, cork, 0, h - 5, 5, 5);
    StretchDibBlt(dc, cw - 5, ch - 5, 5, 5, cork, w - 5, h - 5, 5, 5);
}

// Draws the text twice, white one pixel right and down, then black on top, which gives it a light
// lower edge. The caller must have set a transparent background, or the black pass would paint
// over the white one.
static void DrawLabel(HDC dc, const RECT& r, const char* text)
{
    RECT shifted = r;
    OffsetRect(&shifted, 1, 1);
    SetTextColor(dc, RGB(255, 255, 255));
    DrawTextA(dc, text, -1, &shifted, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SetTextColor(dc, RGB(0, 0, 0));
    RECT plain = r;
    DrawTextA(dc, text, -1, &plain, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

static LRESULT OnFramePaint(HWND w, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT c;
    GetClientRect(w, &c);
    // Everything is composed in a memory bitmap and copied in one step, which avoids flicker.
    // Without the bitmap nothing is drawn, but BeginPaint and EndPaint still run, so Windows does
    // not keep sending WM_PAINT.
    HBITMAP bitmap = CreateCompatibleBitmap(dc, c.right, c.bottom);
    if (bitmap) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, bitmap);
        PaintCork(mem, c.right, c.bottom);
        PrintCentreState* s = PrintCentre;
        if (s && s->ViewWindow)
            DrawRectShadow(mem, 8, 8, &s->PageRect);
        if (s && s->Mode == PCMODE_ADDRESS)
            DrawPrintListLabel(mem);
        if (s && (s->Mode == PCMODE_CATALOG || s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM) &&
            s->PageEdit) {
            HGDIOBJ of = SelectObject(mem, GetStockObject(SYSTEM_FONT));
            SetBkMode(mem, TRANSPARENT);
            SetAlbumPrintPageCount();
            char fmt[64];
            LoadProgramString(IDS_PC_PAGES_OF, fmt, sizeof(fmt));
            // At least one page is shown even when PageCount is 0.
            wsprintfA(s->PageLabels[0], fmt, s->PageCount > 0 ? s->PageCount : 1);
            LoadProgramString(IDS_PC_PAGE_NUMBER, s->PageLabels[1], sizeof(s->PageLabels[1]));
            DrawLabel(mem, s->PageLabelRects[0], s->PageLabels[0]);
            DrawLabel(mem, s->PageLabelRects[1], s->PageLabels[1]);
            SelectObject(mem, of);
        }
        DrawCalendarLabels(mem);
        DrawCatalogLabels(mem);
        BitBlt(dc, 0, 0, c.right, c.bottom, mem, 0, 0, SRCCOPY);
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bitmap);
    }
    EndPaint(w, &ps);
    return 0;
}

static LRESULT OnFrameFocus(HWND w, UINT, WPARAM, LPARAM)
{
    InvalidateRect(w, nullptr, FALSE);
    return 0;
}

static LRESULT OnFrameMinMax(HWND, UINT, WPARAM, LPARAM lp)
{
    MINMAXINFO* mm = (MINMAXINFO*)lp;
    // These are sizes of the whole window, borders included, not of the client area.
    mm->ptMinTrackSize.x = 736;
    mm->ptMinTrackSize.y = 552;
    return 0;
}

static LRESULT OnFrameSize(HWND w, UINT, WPARAM, LPARAM)
{
    // Layout comes before the invalidation so that the next paint finds the page and label
    // rectangles of the new size.
    RelayoutPrintCentre();
    InvalidateRect(w, nullptr, FALSE);
    return 0;
}

static void SetHandCursor2(void)
{
    if (ProgramState.Cursors[CUR_HANDCUR2])
        SetCursor(ProgramState.Cursors[CUR_HANDCUR2]);
}

// Pressing the frame's own surface drags the whole frame.
static LRESULT OnFrameButtonDown(HWND w, UINT, WPARAM, LPARAM)
{
    // The window position and the press are both kept in screen coordinates, and each move is
    // worked out from them. Client coordinates would shift with the window while it moves. With
    // start.left 100, a press at x 150 and the mouse now at 180, the new left is 100 + 180 - 150 =
    // 130.
    RECT start;
    GetWindowRect(w, &start);
    POINT press;
    GetCursorPos(&press);
    SetCapture(w);
    // A message loop of its own runs until a button is released. Mouse messages are taken off the
    // queue and not dispatched, so no other handler acts on them during the drag.
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            POINT now;
            GetCursorPos(&now);
            SetHandCursor2();
            if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP)
                break;
            if (msg.message == WM_MOUSEMOVE)
                SetWindowPos(w, nullptr, start.left + now.x - press.x, start.top + now.y - press.y, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER);
        } else if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
            // Paint messages are let through so that areas uncovered by the moving frame are
            // redrawn during the drag.
            DispatchMessageA(&msg);
        } else if (GetCapture() != w) {
            // Capture taken by another window ends the drag; the button release might then not
            // reach this loop.
            break;
        } else {
            // Sleeps until something new arrives instead of spinning; messages of other kinds stay
            // queued for the main loop.
            WaitMessage();
        }
    }
    ReleaseCapture();
    return 0;
}

static LRESULT OnFrameMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    SetHandCursor2();
    return 0;
}

static LRESULT OnFrameKey(HWND w, UINT, WPARAM wp, LPARAM)
{
    // Escape goes the way of WM_CLOSE, so the question in OnFrameClose is asked here too.
    if (wp == VK_ESCAPE)
        PostMessageA(w, WM_CLOSE, 0, 0);
    return 0;
}

static LRESULT OnFrameCommand(HWND w, UINT, WPARAM wp, LPARAM)
{
    OnPrintCentreCommand(w, LOWORD(wp), HIWORD(wp));
    return 0;
}

static LRESULT OnFrameDrawItem(HWND w, UINT, WPARAM wp, LPARAM lp)
{
    return DrawPanelButton(w, (int)wp, (DRAWITEMSTRUCT*)lp);
}

static void StopEditTimer(void)
{
    // EditTimer doubles as the running flag, so calling this with no timer running does nothing.
    if (PrintCentre->EditTimer) {
        KillTimer(PrintCentre->FrameWindow, TIMER_PC_EDIT);
        PrintCentre->EditTimer = 0;
    }
}

static void StartEditTimer(void)
{
    // Setting a timer with the same window and id replaces the running one, so the second counts
    // from the latest change.
    PrintCentre->EditTimer = SetTimer(PrintCentre->FrameWindow, TIMER_PC_EDIT, 1000, nullptr);
}

// Returns 0 and leaves *out alone when the text does not begin with a number, as with an empty
// field. Text after the digits is ignored: "12x" reads as 12.
static int ReadEditNumber(HWND edit, int* out)
{
    char text[32];
    GetWindowTextA(edit, text, sizeof(text));
    char* end;
    long v = strtol(text, &end, 10);
    if (end == text)
        return 0;
    *out = (int)v;
    return 1;
}

static LRESULT OnFrameScroll(HWND, UINT, WPARAM wp, LPARAM lp)
{
    PrintCentreState* s = PrintCentre;
    int code = LOWORD(wp);
    if (code != SB_LINEUP && code != SB_LINEDOWN)
        return 0;
    // SetWindowTextA sends EN_CHANGE to the frame before it returns. While SpinBusy is set,
    // OnPrintCentreCommand drops that notice, so a spin step is not also handled as typing.
    s->SpinBusy = 1;
    StopEditTimer();
    if (s->Mode == PCMODE_CALENDAR)
        StepCalendarSpin((HWND)lp, code == SB_LINEUP);
    if (s->Mode == PCMODE_CATALOG) {
        StepCatalogSpin((HWND)lp, code == SB_LINEUP);
        InvalidateRect(s->ViewWindow, nullptr, FALSE);
        InvalidateRect(s->FrameWindow, nullptr, FALSE);
    }
    if ((HWND)lp == s->PageSpin && (s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM)) {
        // Up means a higher page number. CurrentPage counts from 0 and the field from 1: on the
        // third of five pages, up makes CurrentPage 3 and the field shows 4.
        int page = s->CurrentPage + (code == SB_LINEUP ? 1 : -1);
        if (page > s->PageCount - 1)
            page = s->PageCount - 1;
        // The lower limit is applied last, so a PageCount of 0, which first gives -1, ends at page
        // 0.
        if (page < 0)
            page = 0;
        s->CurrentPage = page;
        char text[16];
        wsprintfA(text, "%d", page + 1);
        SetWindowTextA(s->PageEdit, text);
    }
    s->SpinBusy = 0;
    // The timer brings the repaint of view and frame, so a run of quick spin steps is drawn once
    // it pauses.
    StartEditTimer();
    return 0;
}

static LRESULT OnFrameTimer(HWND w, UINT, WPARAM wp, LPARAM)
{
    PrintCentreState* s = PrintCentre;
    // Fires once: the timer is killed first, then the cursor is restored and the finished window
    // shown.
    if (wp == TIMER_PC_SHOW) {
        KillTimer(w, TIMER_PC_SHOW);
        s->ShowTimer = 0;
        SetCursor(s->SavedCursor ? s->SavedCursor : LoadCursorA(nullptr, IDC_ARROW));
        ShowWindow(w, SW_SHOW);
        UpdateWindow(w);
        return 0;
    }
    if (wp == TIMER_PC_EDIT) {
        // Windows timers repeat, so this one is stopped to make the settling happen once per
        // change.
        StopEditTimer();
        if (PendingEditControl == IDC_PC_PAGE_EDIT && s->PageEdit &&
            (s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM)) {
            int v;
            // Typing 99 with 12 pages gives 98, clamped to 11, the last page. A field that holds
            // no number leaves CurrentPage as it was.
            if (ReadEditNumber(s->PageEdit, &v)) {
                v -= 1;
                if (v > s->PageCount - 1)
                    v = s->PageCount - 1;
                if (v < 0)
                    v = 0;
                s->CurrentPage = v;
            }
        }
        if (PendingEditControl >= IDC_PC_CAL_YEAR && PendingEditControl <= IDC_PC_CAL_COUNT &&
            s->Mode == PCMODE_CALENDAR)
            ReadCalendarEdits();
        if (s->Mode == PCMODE_CATALOG && PendingEditControl)
            ReadCatalogEdit(PendingEditControl);
        PendingEditControl = 0;
        if (s->PageEdit) {
            int shown;
            // Puts the page in force back into the field when the text is not a number or was
            // clamped: 99 above becomes 12. A matching field is not rewritten, which spares the
            // user's caret.
            if (!ReadEditNumber(s->PageEdit, &shown) || shown != s->CurrentPage + 1) {
                char text[16];
                wsprintfA(text, "%d", s->CurrentPage + 1);
                s->SpinBusy = 1;
                SetWindowTextA(s->PageEdit, text);
                s->SpinBusy = 0;
            }
        }
        InvalidateRect(s->ViewWindow, nullptr, FALSE);
        InvalidateRect(w, nullptr, FALSE);
    }
    return 0;
}

static LRESULT OnFrameClose(HWND w, UINT, WPARAM, LPARAM)
{
    // The question belongs to WM_CLOSE; the Cancel and Quit buttons call DestroyWindow directly
    // and do not ask it.
    if (DispQuestion(w, GetModuleHandleA(nullptr), IDS_ASK_QUIT))
        DestroyWindow(w);
    return 0;
}

static LRESULT OnFrameDestroy(HWND w, UINT, WPARAM, LPARAM)
{
    PrintCentreState* s = PrintCentre;
    if (!s)
        return 0;
    // Releases what belongs to the window and clears FrameWindow, which OnPrintCentreCommand tests
    // before touching the frame again.
    KillTimer(w, TIMER_PC_EDIT);
    KillTimer(w, TIMER_PC_SHOW);
    s->EditTimer = 0;
    FreePtr(&s->CorkPicture);
    for (auto& b : s->Buttons)
        FreePtr(&b.picture);
    s->FrameWindow = nullptr;
    return 0;
}

static const WindowMessageEntry FrameEntries[] = {
    { WM_SETFOCUS, OnFrameFocus },
    { WM_KILLFOCUS, OnFrameFocus },
    { WM_GETMINMAXINFO, OnFrameMinMax },
    { WM_SIZE, OnFrameSize },
    { WM_LBUTTONDOWN, OnFrameButtonDown },
    { WM_MOUSEMOVE, OnFrameMouseMove },
    { WM_PAINT, OnFramePaint },
    { WM_DRAWITEM, OnFrameDrawItem },
    { WM_KEYDOWN, OnFrameKey },
    { WM_COMMAND, OnFrameCommand },
    { WM_VSCROLL, OnFrameScroll },
    { WM_MOUSEWHEEL, OnPrintCentreWheel },
    { WM_TIMER, OnFrameTimer },
    { WM_CLOSE, OnFrameClose },
    { WM_DESTROY, OnFrameDestroy },
};
WINDOW_MESSAGE_TABLE(FrameTable, FrameEntries);

LRESULT CALLBACK PrintCentreFrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&FrameTable, w, msg, wp, lp);
}

// A rectangle in page units keeps its centre and its size on the screen across a turn of the page.
void TurnRectForOrientation(RECT* r, double kx, double ky)
{
    // The centre stays put and the sides are scaled about it, with halves added so that the
    // conversion to int rounds positive values. For left 200, right 600 and kx 1.5, the centre is
    // 400 and the width 600, giving 100 and 700.
    double cx = (r->left + r->right) / 2.0, cy = (r->top + r->bottom) / 2.0;
    double w = (r->right - r->left) * kx, h = (r->bottom - r->top) * ky;
    r->left = (int)(cx - w / 2 + 0.5);
    r->top = (int)(cy - h / 2 + 0.5);
    r->right = (int)(cx + (w + 1) / 2);
    r->bottom = (int)(cy + (h + 1) / 2);
}

// Turns the page: 0 is portrait, 1 landscape. The old page rectangle must be saved and the page
// size swapped before RelayoutPrintCentre, because the scale factors compare the page on the
// screen before and after.
void SetPrintCentreOrientation(int orientation)
{
    PrintCentreState* s = PrintCentre;
    // Asking for the present orientation must do nothing, as a second swap would turn the page
    // size back.
    if (s->Orientation == orientation)
        return;
    s->Orientation = orientation;
    RECT old = s->PageRect;
    int t = s->PageSize[0];
    s->PageSize[0] = s->PageSize[1];
    s->PageSize[1] = t;
    RelayoutPrintCentre();
    int nw = PageWidth(), nh = PageHeight();
    if (nw <= 0 || nh <= 0)
        return;
    // A page going from 400 by 560 pixels to 560 by 400 gives kx = 400 / 560, about 0.71, and ky =
    // 560 / 400 = 1.4. A picture 400 units wide becomes 286 units on the wider page, which covers
    // the same number of pixels.
    double kx = (double)(old.right - old.left) / nw, ky = (double)(old.bottom - old.top) / nh;
    for (int i = 0; i < s->PictureCount; i++)
        TurnRectForOrientation(&s->Pictures[i].rec.rect, kx, ky);
    if (s->Mode == PCMODE_SIMPLE_ALBUM || s->Mode == PCMODE_ALBUM)
        TurnRectForOrientation(&s->AlbumArea, kx, ky);
    for (int id = IDC_PC_PORTRAIT; id <= IDC_PC_LANDSCAPE; id++)
        if (s->Buttons[id - PC_BUTTON_FIRST].window)
            InvalidateRect(s->Buttons[id - PC_BUTTON_FIRST].window, nullptr, FALSE);
    InvalidateRect(s->FrameWindow, nullptr, FALSE);
}

// A negative jpegQuality selects the plain SaveDib format; zero and above write a JPEG of that
// quality. Returns 0 too when the page cannot be rendered.
int SavePageAsPictureFile(const char* path, int jpegQuality)
{
    void* dib = RenderPageToDib();
    if (!dib)
        return 0;
    int ok = jpegQuality < 0 ? SaveDib(path, dib) : SaveDibWithJFIF(path, dib, jpegQuality);
    FreePtr(&dib);
    return ok;
}

// "a|b|c|d|" filter texts of the string table become the dialog's double-zero list.
static void MakeFilter(int id, char* out, int size)
{
    // One byte is held back so that the extra zero at n + 1 still fits.
    LoadProgramString(id, out, size - 1);
    int n = lstrlenA(out);
    // Ends the list with two zeros even when the text has no bar at its end. With one, as in
    // "a|b|", the last bar and the terminator already make the pair.
    out[n + 1] = 0;
    for (char* p = out; *p; p++)
        if (*p == '|')
            *p = 0;
}

// The quality of a page saved as JPEG, chosen in the quality dialog over the page picture
// (written to a temporary BMP for it) and starting from the program's JPEG option; 0 cancelled.
static int AskPageQuality(HWND frame, const void* dib, int* quality)
{
    // With no quality dialog, or no temporary file to show in it, the answer is 1 and *quality
    // keeps the value the caller put there, so the save goes ahead.
    if (!PrintCentreHost.AskPictureQuality)
        return 1;
    char temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp))
        return 1;
    ChangeFileExtension(temp, "bmp");
    int ok = 1;
    if (SaveDib(temp, dib))
        ok = PrintCentreHost.AskPictureQuality(frame, 1, temp, 3, quality);
    DeleteFileA(temp);
    return ok;
}

static void SavePageAsPicture(HWND frame)
{
    // Rendered before the dialog opens, so a page that cannot be rendered ends the command without
    // asking for a name. The one picture serves both the quality dialog and the file.
    void* dib = RenderPageToDib();
    if (!dib)
        return;
    // The path must start empty, because the dialog takes what it holds as the suggested name.
    char path[MAX_PATH] = "", filter[256], title[128];
    MakeFilter(IDS_PC_PICTURE_FILTER, filter, sizeof(filter));
    LoadProgramString(IDS_PC_SAVE_PICTURE_TITLE, title, sizeof(title));
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = frame;
    ofn.lpstrFilter = filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = "bmp";
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
    if (GetSaveFileNameA(&ofn)) {
        // a name typed with a JPEG extension is saved as JPEG whatever the type box says
        if (ofn.nFilterIndex == 2 || HasExtension(path, "jpg") || HasExtension(path, "jpeg")) {
            int quality = ProgramOptions.JpegQuality;
            // Cancelling the quality dialog stops at the first half of the test: nothing is
            // written and no error is shown.
            if (AskPageQuality(frame, dib, &quality) && !SaveDibWithJFIF(path, dib, quality))
                ShowFileCreateError(frame, path);
        } else if (!SaveDib(path, dib)) {
            ShowFileCreateError(frame, path);
        }
    }
    FreePtr(&dib);
}

// Sets *cancelled on cancel and otherwise leaves it alone, so the caller must start it at 0.
// OnPrintCentreCommand uses it to skip the repaint.
static void ChoosePaperColour(HWND frame, int* cancelled)
{
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = frame;
    cc.rgbResult = PrintCentre->PaperColour;
    cc.lpCustColors = PrintCentre->CustomColours;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorA(&cc)) {
        PrintCentre->PaperColour = cc.rgbResult;
        HWND b = PrintCentre->Buttons[IDC_PC_PAPER_COLOUR - PC_BUTTON_FIRST].window;
        if (b)
            InvalidateRect(b, nullptr, FALSE);
    } else {
        *cancelled = 1;
    }
}

static void PrintCommand(HWND frame)
{
    PrintCentreState* s = PrintCentre;
    // The range counts from 0 and includes both ends. A single page is printed without the dialog;
    // with two or more, the dialog may change the range or cancel.
    s->FirstPrintPage = s->LastPrintPage = s->CurrentPage;
    if (s->PageCount >= 2 &&
        !DialogBoxParamA(GetModuleHandleA(nullptr), "SELPRINTPAGES", frame, SelectPrintPagesDlgProc, 0))
        return;
    PrintPrintCentrePages(frame);
}

static void InvalidateButtons(int first, int last)
{
    for (int id = first; id <= last; id++)
        if (PrintCentre->Buttons[id - PC_BUTTON_FIRST].window)
            InvalidateRect(PrintCentre->Buttons[id - PC_BUTTON_FIRST].window, nullptr, FALSE);
}

// The position was set at the press; a side calendar wants a landscape page, a top or bottom
// one a portrait page. 1 when the orientation command was posted.
static int CalendarPositionCommand(HWND frame)
{
    InvalidateButtons(IDC_PC_CAL_POS_FIRST, IDC_PC_CAL_POS_FIRST + 3);
    CalendarSettings* c = PageCalendar();
    if (!c)
        return 0;
    // With a portrait page and the calendar on the left, IDC_PC_LANDSCAPE is posted and 1
    // returned. On a landscape page the same position already fits, so the result is 0 and the
    // caller carries on with its own repaint.
    int p = c->Style.Position;
    if (PrintCentre->Orientation == 0 && (p == CAL_POS_LEFT || p == CAL_POS_RIGHT)) {
        PostMessageA(frame, WM_COMMAND, IDC_PC_LANDSCAPE, 0);
        return 1;
    }
    if (PrintCentre->Orientation == 1 && (p == CAL_POS_BOTTOM || p == CAL_POS_TOP)) {
        PostMessageA(frame, WM_COMMAND, IDC_PC_PORTRAIT, 0);
        return 1;
    }
    return 0;
}

// Handles both the panel buttons and the notices of the fields and lists. Most paths end by
// restarting the edit timer, which repaints the view a second later; paths that destroy the frame
// or have nothing to settle return early.
void OnPrintCentreCommand(HWND frame, int id, int code)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->SpinBusy)
        return;
    // Stopped here and started again at the end, so typing "12" quickly is read once as 12 and not
    // first as 1.
    StopEditTimer();
    int noTimer = 0;
    if (id >= PC_BUTTON_FIRST && id <= PC_BUTTON_LAST) {
        switch (id) {
        case IDC_PC_TEXT:
            // The text command works at ClickPoint, and a panel button has no click in the view,
            // so a fixed point is supplied.
            s->ClickPoint.x = s->ClickPoint.y = 50;
            PostMessageA(s->ViewWindow, WM_COMMAND, IDM_PV_TEXT_INPUT, 0);
            break;
        case IDC_PC_SAVE: SaveLayoutFile(frame); break;
        case IDC_PC_LOAD: LoadLayoutFile(frame, nullptr); break;
        case IDC_PC_SAVE_PICTURE: SavePageAsPicture(frame); break;
        case IDC_PC_LATTICE: break; // toggled at the press
        case IDC_PC_PAPER_COLOUR: ChoosePaperColour(frame, &noTimer); break;
        case IDC_PC_PRINT: PrintCommand(frame); break;
        case IDC_PC_CANCEL:
            if (s->Mode == PCMODE_ADDRESS)
                SaveAddressList(frame, 1);
            DestroyWindow(frame);
            // The frame is gone after DestroyWindow, so the common ending must not run on it.
            return;
        case IDC_PC_QUIT: DestroyWindow(frame); return;
        case IDC_PC_PORTRAIT: SetPrintCentreOrientation(0); break;
        case IDC_PC_LANDSCAPE: SetPrintCentreOrientation(1); break;
        case IDC_PC_HELP: OpenHelpPage(frame, ProgramState.ViewerMode ? "index.htm" : "c\\c-5.html"); break;
        case IDC_PC_PICTURE_MODE:
            // Works only from calendar mode and leads to PCMODE_PICTURE, even when calendar mode
            // was entered from PCMODE_PICTURE_INFO.
            if (s->Mode == PCMODE_CALENDAR) {
                s->Mode = PCMODE_PICTURE;
                RelayoutPrintCentre();
            }
            break;
        case IDC_PC_CALENDAR:
            if (s->Mode == PCMODE_PICTURE || s->Mode == PCMODE_PICTURE_INFO) {
                s->Mode = PCMODE_CALENDAR;
                // The calendar needs a position before the layout runs, or entering the mode could
                // leave it off the page.
                PlaceHiddenCalendar();
                RelayoutPrintCentre();
            }
            break;
        case IDC_PC_CAL_POS_FIRST:
        case IDC_PC_CAL_POS_FIRST + 1:
        case IDC_PC_CAL_POS_FIRST + 2:
        case IDC_PC_CAL_POS_FIRST + 3:
            if (CalendarPositionCommand(frame))
                return; // the orientation command that follows repaints
            break;
        case IDC_PC_CAL_NAME_FIRST:
        case IDC_PC_CAL_NAME_FIRST + 1:
        case IDC_PC_CAL_NAME_FIRST + 2:
            // The three buttons stand for styles 0 to 2 in id order; pressing the one in force
            // changes nothing.
            if (PageCalendar() && PageCalendar()->Style.NameStyle != id - IDC_PC_CAL_NAME_FIRST) {
                PageCalendar()->Style.NameStyle = id - IDC_PC_CAL_NAME_FIRST;
                InvalidateButtons(IDC_PC_CAL_NAME_FIRST, IDC_PC_CAL_NAME_FIRST + 2);
            }
            break;
        case IDC_PC_CAL_FONT:
            DialogBoxParamA(GetModuleHandleA(nullptr), "PCCALSELFONTDIALOG", frame, CalendarFontDlgProc, 0);
            InvalidateRect(s->ViewWindow, nullptr, FALSE);
            break;
        case IDC_PC_DEL_HOLIDAY:
            DeleteHolidayByIndex(s->Holidays, (int)SendMessageA(s->HolidayList, LB_GETCURSEL, 0, 0));
            FillHolidayList(frame, IDC_PC_HOLIDAY_LIST, s->Holidays);
            break;
        case IDC_PC_ADD_HOLIDAY:
            DialogBoxParamA(GetModuleHandleA(nullptr), "ADDHOLIDAYDIALOG", frame, AddHolidayDlgProc,
                            (LPARAM)s->Holidays);
            FillHolidayList(frame, IDC_PC_HOLIDAY_LIST, s->Holidays);
            break;
        case IDC_PC_MAIL: MailPageAsPicture(frame); break;
        case IDC_PC_CLG_TYPE_FIRST:
        case IDC_PC_CLG_TYPE_FIRST + 1:
        case IDC_PC_CLG_TYPE_FIRST + 2:
        case IDC_PC_CLG_TYPE_FIRST + 3:
        case IDC_PC_CLG_TYPE_FIRST + 4:
        case IDC_PC_CLG_PACKED:
        case IDC_PC_CLG_LOOSE:
        case IDC_PC_CLG_ORDER0:
        case IDC_PC_CLG_ORDER1: CatalogButtonCommand(id); break;
        case IDC_PC_ATENA_DATA:
        case IDC_PC_ATENA_NEW_YEAR:
        case IDC_PC_ATENA_POSTCARD:
        case IDC_PC_ATENA_DELETE:
        case IDC_PC_ATENA_CLEAR:
        case IDC_PC_ATENA_SAVE_LIST:
        case IDC_PC_ATENA_LOAD_LIST: OnAddressSideCommand(frame, id); break;
        default: break;
        }
        for (int b = IDC_PC_PORTRAIT; b <= IDC_PC_CALENDAR; b++)
            if (s->Buttons[b - PC_BUTTON_FIRST].window)
                InvalidateRect(s->Buttons[b - PC_BUTTON_FIRST].window, nullptr, FALSE);
        if (s->Buttons[IDC_PC_LATTICE - PC_BUTTON_FIRST].window)
            InvalidateRect(s->Buttons[IDC_PC_LATTICE - PC_BUTTON_FIRST].window, nullptr, FALSE);
    } else if (id > PC_BUTTON_LAST && id < 200) {
        // nothing more
    } else {
        PendingEditControl = 0;
        if (id == IDC_PC_PRINT_LIST) {
            if (code == LBN_SELCHANGE)
                SelectPrintListEntry();
            return;
        }
        if (id == IDC_PC_PAGE_EDIT || (id >= IDC_PC_CAL_YEAR && id <= IDC_PC_CAL_COUNT) ||
            id == IDC_PC_CLG_ROWS || id == IDC_PC_CLG_COLUMNS || id == IDC_PC_CLG_GAP || id == IDC_PC_CLG_LINES ||
            id == IDC_PC_CLG_WIDTH || id == IDC_PC_CLG_HEIGHT) {
            // Of the notices an edit field sends, only a change of text calls for a new reading.
            if (code != EN_CHANGE)
                return;
            // Just the id is kept; the text is read when the timer fires, by which time the typing
            // has paused.
            PendingEditControl = id;
        } else if (id == IDC_PC_HOLIDAY_LIST) {
            return; // the list only shows
        } else if (id == IDC_PC_SAMPLE_SETS && code == CBN_SELCHANGE) {
            // A list left with the focus would keep taking the keys and the wheel. The focus goes
            // back to the frame, which handles Escape, but only if the list had it.
            int hadFocus = GetFocus() == s->SampleSetList;
            ChooseSampleSet((int)SendMessageA(s->SampleSetList, CB_GETCURSEL, 0, 0));
            if (hadFocus)
                SetFocus(frame);
        }
    }
    // PrintCentre is read afresh because a command may have run a dialog or other code that closed
    // the print centre meanwhile.
    if (noTimer || !PrintCentre || !PrintCentre->FrameWindow)
        return;
    StartEditTimer();
    InvalidateRect(frame, nullptr, FALSE);
}

// Edits FirstPrintPage and LastPrintPage in the state directly, counted from 0 and shown from 1.
// The result, 1 for OK and 0 for cancel, tells PrintCommand whether to print.
INT_PTR CALLBACK SelectPrintPagesDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM)
{
    PrintCentreState* s = PrintCentre;
    auto show = [&]() {
        SetDlgItemInt(d, IDC_SPP_FIRST, s->FirstPrintPage + 1, FALSE);
        SetDlgItemInt(d, IDC_SPP_LAST, s->LastPrintPage + 1, FALSE);
    };
    auto enableEdits = [&](BOOL on) {
        EnableWindow(GetDlgItem(d, IDC_SPP_FIRST), on);
        EnableWindow(GetDlgItem(d, IDC_SPP_LAST), on);
    };
    switch (msg) {
    case WM_INITDIALOG:
        CheckRadioButton(d, IDC_SPP_ALL, IDC_SPP_RANGE, IDC_SPP_THIS);
        // Disabled before show() fills the fields, because filling them sends EN_CHANGE and the
        // handler below ignores it from a disabled field. CheckRadioButton sends no command, so
        // the range is set here as well.
        enableEdits(FALSE);
        s->FirstPrintPage = s->LastPrintPage = s->CurrentPage;
        show();
        return TRUE;
    case WM_TIMER:
        KillTimer(d, 1);
        show();
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_SPP_ALL:
            enableEdits(FALSE);
            s->FirstPrintPage = 0;
            s->LastPrintPage = s->PageCount - 1;
            show();
            return TRUE;
        case IDC_SPP_THIS:
            enableEdits(FALSE);
            s->FirstPrintPage = s->LastPrintPage = s->CurrentPage;
            show();
            return TRUE;
        case IDC_SPP_RANGE: enableEdits(TRUE); return TRUE;
        case IDC_SPP_FIRST:
        case IDC_SPP_LAST:
            // Takes in typed text only; numbers put in for "all" or "this page" arrive while the
            // fields are disabled.
            if (HIWORD(wp) == EN_CHANGE && IsWindowEnabled(GetDlgItem(d, LOWORD(wp)))) {
                BOOL ok;
                int v = (int)GetDlgItemInt(d, LOWORD(wp), &ok, FALSE) - 1;
                // An empty or unreadable field leaves the stored page as it was.
                if (!ok)
                    return TRUE;
                if (LOWORD(wp) == IDC_SPP_FIRST) {
                    if (v > s->PageCount - 1)
                        v = s->PageCount - 1;
                    if (v < 0)
                        v = 0;
                    s->FirstPrintPage = v;
                } else {
                    // The last page is held between the first page and the end. With five pages
                    // and a first page of 3, typing 1 gives 0, which is raised to 2 and later
                    // shown as 3.
                    if (v < s->FirstPrintPage)
                        v = s->FirstPrintPage;
                    if (v > s->PageCount - 1)
                        v = s->PageCount - 1;
                    s->LastPrintPage = v;
                }
                // The corrected number is shown a second after the latest change, so the field is
                // not rewritten under the user's typing.
                SetTimer(d, 1, 1000, nullptr);
            }
            return TRUE;
        case IDOK:
            KillTimer(d, 1);
            EndDialog(d, 1);
            return TRUE;
        case IDCANCEL:
            KillTimer(d, 1);
            EndDialog(d, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}
