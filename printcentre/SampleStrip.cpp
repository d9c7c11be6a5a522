// The strip of sample frames and clip art beside the page: its sets (PCFXPUSH), the thumbnail
// cells, scrolling and the wheel, and laying a chosen sample on the page.
#include "SampleStrip.h"
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>

namespace {
// State shared by the strip, its cells and the set list. Choosing a set puts its index in chosen;
// LoadSampleSet fills thumbs from that folder and LayoutSampleStrip places one child window per
// thumbnail. A press on a cell leads through FindSampleThumb to PlaceSample, which puts the full
// picture on the page.
struct SampleStripState {
    // Scroll position and its upper limit, in pixels; position stays between 0 and maximum after
    // each layout.
    int position, maximum;
    // In the same order as the entries of the set list, so a list index is also a folder index.
    std::vector<std::string> folders;
    // loaded is the set that thumbs belongs to, or -1 for none; it differs from chosen until the
    // new set has been read.
    int chosen, loaded;
    // Each entry owns its thumbnail memory and its cell window.
    std::vector<SampleThumb> thumbs;
    int columns, rows;
    int clipArt;
};
SampleStripState Strip;
// WheelSum keeps wheel movement too small for a full step; InWheel shuts out a wheel message that
// arrives while another is being handled.
int WheelSum = 0, InWheel = 0;
// Pixels: a picture of at most 90 in a cell of 98 leaves a margin of 4 on each side.
enum { CELL = 98, THUMB = 90, LINE_STEP = 9 };
} // namespace

// For changing sets while the strip lives on, so the cell windows must be destroyed too;
// OnStripDestroy leaves them to Windows.
static void FreeThumbs(void)
{
    for (SampleThumb& t : Strip.thumbs) {
        FreePtr(&t.thumbnail);
        if (t.window)
            DestroyWindow(t.window);
    }
    Strip.thumbs.clear();
}

// A missing name.ini gives an empty title. The set is still listed, which keeps list and folder
// indexes equal.
static std::string SetTitle(const std::string& folder)
{
    std::string ini = folder + "\\name.ini";
    char title[512] = "";
    GetPrivateProfileStringA("name", "0", "", title, sizeof(title), ini.c_str());
    return title;
}

static int FolderExists(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// Returns 1 without creating anything in viewer mode, and 0 if the sample folder or a window is
// missing. Frame sets 0, 1, 2 and so on are listed first, then clip art sets c0, c1 and so on.
int CreateSampleStrip(void)
{
    PrintCentreState* s = PrintCentre;
    if (ProgramState.ViewerMode)
        return 1;
    std::string root = std::string(ProgramState.InstallFolder) + "\\PCFXPUSH";
    if (!FolderExists(root))
        return 0;
    HINSTANCE inst = GetModuleHandleA(nullptr);
    s->SampleStrip = CreateWindowExA(0, "PLOV_PC_SELSI", "",
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL, 0, 0,
                                     0, 0, s->FrameWindow, nullptr, inst, nullptr);
    s->SampleSetList = CreateWindowExA(
        0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL, 0, 0, 0,
        0, s->FrameWindow, (HMENU)(INT_PTR)IDC_PC_SAMPLE_SETS, inst, nullptr);
    if (!s->SampleStrip || !s->SampleSetList)
        return 0;
    SendMessageA(s->SampleSetList, WM_SETFONT, (WPARAM)GetStockObject(DEFAULT_GUI_FONT), 0);
    SendMessageA(s->SampleSetList, CB_RESETCONTENT, 0, 0);
    // Zeroes the state, so chosen is 0 and the first set loads below. The assignment releases no
    // thumbnails, so the old list must already be empty.
    Strip = SampleStripState();
    Strip.loaded = -1;
    int clipArt = FolderExists(root + "\\c0");
    char frameLabel[64], clipLabel[64], line[700];
    LoadProgramString(IDS_PC_SAMPLE_FRAMES, frameLabel, sizeof(frameLabel));
    LoadProgramString(IDS_PC_SAMPLE_CLIPART, clipLabel, sizeof(clipLabel));
    for (int n = 0;; n++) {
        std::string folder = root + "\\" + std::to_string(n);
        // Numbering must have no gaps: with folders 0, 1 and 3, the search ends at 2 and set 3 is
        // not listed.
        if (!FolderExists(folder))
            break;
        Strip.folders.push_back(folder);
        std::string title = SetTitle(folder);
        // The kind is put before the title only when both kinds can appear in the list.
        if (clipArt)
            snprintf(line, sizeof(line), "[%s] %s", frameLabel, title.c_str());
        else
            snprintf(line, sizeof(line), "%s", title.c_str());
        SendMessageA(s->SampleSetList, CB_ADDSTRING, 0, (LPARAM)line);
    }
    for (int n = 0; clipArt; n++) {
        std::string folder = root + "\\c" + std::to_string(n);
        if (!FolderExists(folder))
            break;
        Strip.folders.push_back(folder);
        snprintf(line, sizeof(line), "[%s] %s", clipLabel, SetTitle(folder).c_str());
        SendMessageA(s->SampleSetList, CB_ADDSTRING, 0, (LPARAM)line);
    }
    SendMessageA(s->SampleSetList, CB_SETCURSEL, 0, 0);
    if (!Strip.folders.empty())
        LoadSampleSet();
    return 1;
}

// Replaces the thumbnails with those of the chosen set. Files that can't be read as pictures are
// left out, and an index outside the folder list leaves the strip empty.
void LoadSampleSet(void)
{
    PrintCentreState* s = PrintCentre;
    Strip.position = Strip.maximum = 0;
    if (s->SampleStrip)
        SetScrollPos(s->SampleStrip, SB_VERT, 0, TRUE);
    if (Strip.chosen == Strip.loaded && !Strip.thumbs.empty())
        return;
    FreeThumbs();
    if (Strip.chosen < 0 || Strip.chosen >= (int)Strip.folders.size())
        return;
    const std::string& folder = Strip.folders[Strip.chosen];
    // The last part of the path tells the kind: a folder c3 holds clip art, a folder 3 frames.
    const char* name = folder.c_str() + folder.rfind('\\') + 1;
    Strip.clipArt = name[0] == 'c' || name[0] == 'C';
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // In this do-while loop, continue jumps to FindNextFile, so skipping an entry still
            // moves on. The test also drops the . and .. entries.
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                continue;
            if (!lstrcmpiA(fd.cFileName, "name.ini"))
                continue;
            if (strlen(fd.cFileName) >= sizeof(SampleThumb::fileName))
                continue; // never loaded under a cut name
            std::string path = folder + "\\" + fd.cFileName;
            SampleThumb t = {};
            lstrcpynA(t.fileName, fd.cFileName, sizeof(t.fileName));
            t.transparent = GetTransparentColor(path.c_str());
            SIZE want = { THUMB, THUMB };
            void* picture = LoadPictureDib(path.c_str(), 0, &want);
            t.thumbnail = picture ? GetJustifyedDib(picture, THUMB, THUMB, 1, 1, 0) : nullptr;
            FreePtr(&picture);
            SIZE size;
            if (!t.thumbnail || !GetDibSize(t.thumbnail, &size)) {
                FreePtr(&t.thumbnail);
                continue;
            }
            // Centres the picture in its cell without changing its size: 90 x 60 gives 4, 19, 94,
            // 79.
            SetRect(&t.pictureRect, (CELL - size.cx) / 2, (CELL - size.cy) / 2, (size.cx + CELL) / 2,
                    (size.cy + CELL) / 2);
            // Created with no size; LayoutSampleStrip gives the cell its place once the whole set
            // is read.
            t.window = CreateWindowExA(0, "PLOV_PC_TN", "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, s->SampleStrip,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
            if (!t.window) {
                FreePtr(&t.thumbnail);
                continue;
            }
            // The copy in the vector now owns the thumbnail and the window, so t is not released
            // here.
            Strip.thumbs.push_back(t);
            MSG msg;
            // Lets windows repaint during a long load. Only paint messages are fetched, so a
            // queued click or command can't change the set halfway through the loop.
            if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
                DispatchMessageA(&msg);
        } while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    Strip.loaded = Strip.chosen;
    LayoutSampleStrip();
}

// Must run after each change of size, set or position. A client area of 300 x 250 with 10
// thumbnails gives 3 columns and 4 rows, 392 pixels in all, and so a maximum of 142.
void LayoutSampleStrip(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || !s->SampleStrip)
        return;
    RECT c;
    GetClientRect(s->SampleStrip, &c);
    int count = (int)Strip.thumbs.size();
    // At least one column, even in a strip narrower than a cell, because the divisions below need
    // it.
    Strip.columns = c.right / CELL > 1 ? c.right / CELL : 1;
    Strip.rows = (count + Strip.columns - 1) / Strip.columns;
    if (Strip.rows < 1)
        Strip.rows = 1;
    Strip.maximum = Strip.rows * CELL - c.bottom;
    if (Strip.maximum < 0)
        Strip.maximum = 0;
    SetScrollRange(s->SampleStrip, SB_VERT, 0, Strip.maximum, FALSE);
    // A strip that has grown may allow less scrolling than before, so the old position is cut back
    // before the cells are placed.
    if (Strip.position > Strip.maximum)
        Strip.position = Strip.maximum;
    SetScrollPos(s->SampleStrip, SB_VERT, Strip.position, TRUE);
    for (int i = 0; i < count; i++) {
        // With 3 columns, cell 7 lies in column 1 and row 2, at x 98 and y 196 less the scroll
        // position.
        MoveWindow(Strip.thumbs[i].window, (i % Strip.columns) * CELL,
                   (i / Strip.columns) * CELL - Strip.position, CELL, CELL, TRUE);
        UpdateWindow(Strip.thumbs[i].window);
    }
}

// The pointer handed out points into the vector and is good only until the set is reloaded or the
// strip destroyed. out may be null when only the answer matters.
int FindSampleThumb(HWND cell, SampleThumb** out)
{
    for (SampleThumb& t : Strip.thumbs)
        if (t.window == cell) {
            if (out)
                *out = &t;
            return 1;
        }
    return 0;
}

void DrawSampleThumb(HDC dc, SampleThumb* t)
{
    // The cell is built in a memory bitmap and copied in one go, so the white ground never flashes
    // through.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bmp = CreateCompatibleBitmap(dc, CELL, CELL);
    HGDIOBJ old = SelectObject(mem, bmp);
    RECT all = { 0, 0, CELL, CELL };
    FillRect(mem, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    const RECT& r = t->pictureRect;
    int w = r.right - r.left, h = r.bottom - r.top;
    // Clip art is drawn with its transparent colour over the white ground; a frame gets a shadow
    // instead.
    if (Strip.clipArt) {
        MyDibBlt(mem, r.left, r.top, w, h, t->thumbnail, 0, 0, w, h, 100, t->transparent, 0);
        DrawWaku(mem, r.left, r.top, r.right, r.bottom, 1, 0);
    } else {
        DrawRectShadow(mem, 8, 8, &r);
        DibBlt(mem, r.left, r.top, w, h, t->thumbnail, 0, 0);
        DrawWaku(mem, r.left, r.top, r.right, r.bottom, 1, 0);
    }
    BitBlt(dc, 0, 0, CELL, CELL, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
}

// Every scroll goes through here. Callers may pass a position beyond either end, as it is brought
// into range first.
static void ScrollStripTo(int position)
{
    if (position < 0)
        position = 0;
    if (position > Strip.maximum)
        position = Strip.maximum;
    Strip.position = position;
    LayoutSampleStrip();
    if (PrintCentre && PrintCentre->SampleStrip)
        InvalidateRect(PrintCentre->SampleStrip, nullptr, TRUE);
}

// Serves both the strip and its cells. Movement is summed until it makes a full step of 120: three
// messages of 50 scroll one cell and leave 30 for later. Turning forward gives positive values and
// scrolls up.
LRESULT OnPrintCentreWheel(HWND, UINT, WPARAM wp, LPARAM)
{
    if (InWheel || !PrintCentre)
        return 0;
    InWheel = 1;
    CancelNewFreeText();
    // The cast to short restores the sign, which HIWORD drops.
    WheelSum += (short)HIWORD(wp);
    while (WheelSum >= WHEEL_DELTA) {
        WheelSum -= WHEEL_DELTA;
        if (PrintCentre->SampleStrip)
            ScrollStripTo(Strip.position - CELL);
    }
    while (WheelSum <= -WHEEL_DELTA) {
        WheelSum += WHEEL_DELTA;
        if (PrintCentre->SampleStrip)
            ScrollStripTo(Strip.position + CELL);
    }
    InWheel = 0;
    return 0;
}

void ChooseSampleSet(int index)
{
    // Also catches the -1 a combo box returns when nothing is selected.
    if (index < 0 || index >= (int)Strip.folders.size())
        return;
    Strip.chosen = index;
    if (Strip.chosen != Strip.loaded)
        LoadSampleSet();
}

// A clip art goes on top at a quarter of the page; a frame replaces the page's frame behind
// everything, turning the page to the frame's orientation first.
int PlaceSample(const SampleThumb* t)
{
    PrintCentreState* s = PrintCentre;
    if (!s || Strip.loaded < 0)
        return 0;
    // Uses the loaded set, not the chosen one, since t belongs to the thumbnails now shown. The
    // picture is read again from its file because the thumbnail is too small for the page.
    std::string path = Strip.folders[Strip.loaded] + "\\" + t->fileName;
    void* dib = LoadPictureDib(path.c_str(), 0, nullptr);
    SIZE size;
    if (!dib || !GetDibSize(dib, &size)) {
        FreePtr(&dib);
        return 0;
    }
    // SendMessage returns only after the command has been handled, so PageWidth and PageHeight are
    // asked for further down, after any turn. A square frame leaves the page as it is.
    if (!Strip.clipArt) {
        if (size.cx > size.cy && s->Orientation == 0)
            SendMessageA(s->FrameWindow, WM_COMMAND, IDC_PC_LANDSCAPE, 0);
        else if (size.cx < size.cy && s->Orientation == 1)
            SendMessageA(s->FrameWindow, WM_COMMAND, IDC_PC_PORTRAIT, 0);
        for (int i = 0; i < s->PictureCount; i++)
            if (s->Pictures[i].rec.frame) {
                // The item owns these three pictures, so they are freed before the following items
                // are moved over it. Removing item 1 of 5 moves 3 items.
                FreePtr(&s->Pictures[i].picture);
                FreePtr(&s->Pictures[i].corrected);
                FreePtr(&s->Pictures[i].screenCopy);
                memmove(&s->Pictures[i], &s->Pictures[i + 1],
                        sizeof(PrintPictureItem) * (s->PictureCount - i - 1));
                s->PictureCount--;
                break;
            }
    }
    PrintPictureItem* grown =
        (PrintPictureItem*)ReAllocPtr(s->Pictures, sizeof(PrintPictureItem) * (s->PictureCount + 1));
    if (!grown) {
        FreePtr(&dib);
        return 0;
    }
    s->Pictures = grown;
    // The order in the array is the drawing order: a frame goes in at 0, behind everything, and
    // clip art at the end, where the move below covers no items.
    int at = Strip.clipArt ? s->PictureCount : 0;
    memmove(&s->Pictures[at + 1], &s->Pictures[at], sizeof(PrintPictureItem) * (s->PictureCount - at));
    s->PictureCount++;
    PrintPictureItem& item = s->Pictures[at];
    // After the move this slot may still hold the pointers of the item now one place up; clearing
    // it keeps two items from owning the same pictures.
    memset(&item, 0, sizeof(item));
    // From here on the page owns dib, so it is not freed in this function.
    item.picture = dib;
    item.rec.picture = AddressWord(dib);
    item.rec.transparent = Strip.clipArt ? (int32_t)t->transparent : -1;
    item.rec.frame = Strip.clipArt ? 0 : 1;
    item.rec.page = s->CurrentPage;
    int W = PageWidth(), H = PageHeight();
    int boxW = Strip.clipArt ? W / 4 : W, boxH = Strip.clipArt ? H / 4 : H;
    RECT r = { 0, 0, size.cx, size.cy };
    GetJustifyedRect(&r, boxW, boxH, 1);
    int w = r.right - r.left, h = r.bottom - r.top;
    // The rectangle is kept in thousandths of the page, centred: on a page 1000 wide, a picture
    // 250 wide runs from 375 to 625. A page without size would mean dividing by zero.
    if (W > 0 && H > 0)
        SetRect(&item.rec.rect, (W - w) * 1000 / 2 / W, (H - h) * 1000 / 2 / H, (W + w) * 1000 / 2 / W,
                (H + h) * 1000 / 2 / H);
    if (s->ViewWindow)
        InvalidateRect(s->ViewWindow, nullptr, FALSE);
    return 1;
}

static LRESULT OnStripCreate(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

static LRESULT OnStripPaint(HWND w, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    // Only the ground is painted here. WS_CLIPCHILDREN keeps the fill off the cells, which paint
    // themselves.
    FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EndPaint(w, &ps);
    return 0;
}

static LRESULT OnStripScroll(HWND, UINT, WPARAM wp, LPARAM)
{
    int p = Strip.position;
    // An arrow moves 9 pixels, a click in the shaft one row of cells, and dragging scrolls at
    // once. Other codes, such as the end of a scroll, change nothing.
    switch (LOWORD(wp)) {
    case SB_LINEUP: p -= LINE_STEP; break;
    case SB_PAGEUP: p -= CELL; break;
    case SB_LINEDOWN: p += LINE_STEP; break;
    case SB_PAGEDOWN: p += CELL; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: p = (short)HIWORD(wp); break;
    default: return 0;
    }
    ScrollStripTo(p);
    return 0;
}

// Windows destroys the child cells itself after this message, so only the thumbnail memory is
// freed. A cell that still gets a message finds no entry, and the null SampleStrip stops later
// layout and wheel scrolling.
static LRESULT OnStripDestroy(HWND, UINT, WPARAM, LPARAM)
{
    for (SampleThumb& t : Strip.thumbs)
        FreePtr(&t.thumbnail);
    Strip.thumbs.clear();
    Strip.folders.clear();
    Strip.loaded = -1;
    if (PrintCentre)
        PrintCentre->SampleStrip = nullptr;
    return 0;
}

static const WindowMessageEntry StripEntries[] = {
    { WM_CREATE, OnStripCreate },  { WM_MOUSEWHEEL, OnPrintCentreWheel }, { WM_PAINT, OnStripPaint },
    { WM_VSCROLL, OnStripScroll }, { WM_DESTROY, OnStripDestroy },
};
WINDOW_MESSAGE_TABLE(StripTable, StripEntries);

LRESULT CALLBACK SampleStripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&StripTable, w, msg, wp, lp);
}

static LRESULT OnCellPaint(HWND w, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    SampleThumb* t;
    // BeginPaint and EndPaint run even for an unknown cell; otherwise Windows would keep sending
    // paint messages.
    if (FindSampleThumb(w, &t))
        DrawSampleThumb(dc, t);
    EndPaint(w, &ps);
    return 0;
}

static LRESULT OnCellMouseMove(HWND w, UINT, WPARAM, LPARAM lp)
{
    SampleThumb* t;
    POINT pt = { (short)LOWORD(lp), (short)HIWORD(lp) };
    // The hand appears over the picture only, not over the margin around it, though OnCellPress
    // accepts a press anywhere in the cell.
    if (FindSampleThumb(w, &t) && PtInRect(&t->pictureRect, pt))
        SetCursor(ProgramState.Cursors[CUR_HANDCUR] ? ProgramState.Cursors[CUR_HANDCUR]
                                                    : LoadCursorA(nullptr, IDC_HAND));
    else
        SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    return 0;
}

static LRESULT OnCellPress(HWND w, UINT, WPARAM, LPARAM)
{
    SampleThumb* t;
    if (FindSampleThumb(w, &t))
        PlaceSample(t);
    return 0;
}

static LRESULT OnCellCreate(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

static const WindowMessageEntry CellEntries[] = {
    { WM_CREATE, OnCellCreate },           { WM_PAINT, OnCellPaint },
    { WM_MOUSEMOVE, OnCellMouseMove },     { WM_LBUTTONDOWN, OnCellPress },
    { WM_MOUSEWHEEL, OnPrintCentreWheel },
};
WINDOW_MESSAGE_TABLE(CellTable, CellEntries);

LRESULT CALLBACK SampleThumbProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&CellTable, w, msg, wp, lp);
}

// Places the strip from y3 down to bottom and the set list just below: 100 and 500 give a height
// of 400 and a list at 501. With show 0 both are only hidden, so set and scroll position survive.
void LayoutSampleControls(int PL, int y3, int width, int bottom, int G, int show)
{
    PrintCentreState* s = PrintCentre;
    if (!s || !s->SampleStrip)
        return;
    if (!show) {
        ShowWindow(s->SampleStrip, SW_HIDE);
        ShowWindow(s->SampleSetList, SW_HIDE);
        return;
    }
    MoveWindow(s->SampleStrip, PL, y3, width, bottom > y3 ? bottom - y3 : 0, TRUE);
    // For a combo box this height includes the dropped-down list.
    MoveWindow(s->SampleSetList, PL, bottom + 1, width, 4 * G, TRUE);
    ShowWindow(s->SampleStrip, SW_SHOWNA);
    ShowWindow(s->SampleSetList, SW_SHOWNA);
    // The new width may change the number of columns, so the cells are placed again.
    LayoutSampleStrip();
}
