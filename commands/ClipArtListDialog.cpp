// The clip-art catalogue dialog: the categories in a list, the chosen category's pictures as
// cells of a scrolling catalogue, three a row.
#include "ClipArtCatalogue.h"
#include "ClipArtIds.h"
#include "FileKinds.h"
#include "FolderWalk.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Progress.h"
#include "WindowMessageTable.h"
#include "Common.h"

namespace {

// Fills a modal dialog with the pictures of one clip-art category and hands the user's pick back
// through the caller's ClipArtChoice. OnListInit lists the categories, measures the cells and
// calls LoadCategory, which runs again after each change of the list selection and makes one child
// window a picture. The catalogue window scrolls those cells, while each cell paints itself and
// takes clicks. They all work on the one global Catalogue, so only one such dialog can run at a
// time. OK goes through EndWithChoice, which copies the pick out before WM_DESTROY frees the
// entries.
const char CatalogueClass[] = "PLOV_CLIPARTCLG_WND";
const char CellClass[] = "PLOV_CLIPARTCLGTN_WND";
enum { CLIP_ART_PICTURE_ACTIONS = 2 }; // the horizontal and the vertical heading

struct ClipArtEntry {
    HWND cell;
    char path[MAX_PATH];
    void* thumbnail;
    // Colour left out when the thumbnail is drawn. It stays at -1, which is no RGB value, when the
    // picture could not be loaded.
    COLORREF transparent;
};

// One catalogue a command; program-wide while the dialog runs.
struct CatalogueState {
    // Owned by the caller of the dialog; written only by EndWithChoice.
    ClipArtChoice* choice;
    HWND catalogue;
    // Both in pixels: scroll is how far the cells are moved up and stays between 0 and range.
    int scroll, range;
    // Index into entries. It is not reset when another category is loaded, so it can lie past
    // count and must be checked before use.
    int chosen;
    int count;
    ClipArtEntry* entries;
    int cellWidth, cellHeight;
    int position; // the shown category's place in the list
    ClipArtCategory categories[CLIP_ART_MAX_CATEGORIES];
    int categoryCount;
    // Wheel movement not yet turned into a scroll step, always less than one WHEEL_DELTA either
    // way between messages.
    int wheel;
};
CatalogueState Catalogue;

// Destroys the cells with their thumbnails and leaves an empty catalogue. The count goes back to 0
// so that a later call, or a lookup by window, does not walk the freed array.
void FreeEntries(void)
{
    for (int i = 0; i < Catalogue.count; i++) {
        if (Catalogue.entries[i].cell)
            DestroyWindow(Catalogue.entries[i].cell);
        FreePtr(&Catalogue.entries[i].thumbnail);
    }
    FreePtr(&Catalogue.entries);
    Catalogue.count = 0;
}

// Finds the entry by its window, as a cell carries no index of its own. The pointer holds only
// until the next LoadCategory, which replaces the array.
ClipArtEntry* FindClipArtEntry(HWND cell)
{
    for (int i = 0; i < Catalogue.count; i++)
        if (Catalogue.entries[i].cell == cell)
            return &Catalogue.entries[i];
    return nullptr;
}

// Works out how far the cells reach below the window and sets the scroll bar to match. It also
// puts scroll back to 0, which fits cells just created at their unscrolled places.
void SetCatalogueRange(void)
{
    RECT r;
    GetClientRect(Catalogue.catalogue, &r);
    // Adding 2 before dividing rounds up to whole rows: 7 pictures give 9 / 3 = 3 rows. With cells
    // 90 high in a window of 200 that is 3 * 98 + 8 - 200 = 102 pixels to scroll.
    int height = (Catalogue.count + 2) / 3 * (Catalogue.cellHeight + 8) + 8 - r.bottom;
    Catalogue.range = height > 0 ? height : 0;
    Catalogue.scroll = 0;
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    // Windows stops the thumb at nMax - nPage + 1, so the page is added to the range here. With
    // range 102 and page 200, nMax is 301 and the last position is 301 - 200 + 1 = 102. When
    // everything fits, zeros hide the bar.
    si.nMax = Catalogue.range ? Catalogue.range + r.bottom - 1 : 0;
    si.nPage = Catalogue.range ? (UINT)r.bottom : 0;
    SetScrollInfo(Catalogue.catalogue, SB_VERT, &si, TRUE);
}

// Replaces the shown pictures by those of the category at this place in the list. A place outside
// the list, such as the -1 of a list without selection, just leaves the catalogue empty.
void LoadCategory(HWND dialog, int position)
{
    FreeEntries();
    Catalogue.position = position;
    if (position >= 0 && position < Catalogue.categoryCount) {
        int count = 0;
        char* list = ListClipArtFiles(Catalogue.categories[position].number, &count);
        // For a picture the actions category offers its first two entries only; the list itself is
        // left whole and merely read less far.
        if (position == CLIP_ART_ACTIONS && Catalogue.choice && Catalogue.choice->forPicture &&
            count > CLIP_ART_PICTURE_ACTIONS)
            count = CLIP_ART_PICTURE_ACTIONS;
        Catalogue.entries = list ? (ClipArtEntry*)AllocPtr(sizeof(ClipArtEntry) * count) : nullptr;
        if (Catalogue.entries) {
            Catalogue.count = count;
            // Thumbnails take at most 80 percent of the cell each way, which leaves room for the
            // frame: a cell of 200 by 150 gives 160 by 120.
            int thumbWidth = Catalogue.cellWidth * 8 / 10, thumbHeight = Catalogue.cellHeight * 8 / 10;
            BeginProgress(dialog, count, 0);
            for (int i = 0; i < count; i++) {
                ClipArtEntry& e = Catalogue.entries[i];
                // The list is one block of slots, each WALK_PATH_SIZE bytes long, so the path of
                // entry i starts at i times that size.
                lstrcpynA(e.path, list + i * WALK_PATH_SIZE, MAX_PATH);
                e.transparent = (COLORREF)-1;
                // The full picture is held only long enough to make the thumbnail, so a large
                // category never has all its pictures in memory at once. A picture that fails to
                // load still gets a cell, showing just its number.
                void* picture = LoadPictureDib(e.path, 0, nullptr);
                if (picture) {
                    e.thumbnail = GetJustifyedDib(picture, thumbWidth, thumbHeight, 1, 1, 0);
                    FreePtr(&picture);
                    e.transparent = GetTransparentColor(e.path);
                }
                // Three cells a row with gaps of 8 pixels: entry 4 has column 4 % 3 = 1 and row 4
                // / 3 = 1, so it starts one cell and two gaps from the left and from the top.
                e.cell = CreateWindowExA(0, CellClass, "", WS_CHILD | WS_VISIBLE,
                                         8 + (Catalogue.cellWidth + 8) * (i % 3),
                                         8 + (Catalogue.cellHeight + 8) * (i / 3), Catalogue.cellWidth,
                                         Catalogue.cellHeight, Catalogue.catalogue, nullptr, ProgramState.Instance,
                                         nullptr);
                StepProgress(i + 1);
            }
            EndProgress();
        }
        FreePtr(&list);
    }
    SetCatalogueRange();
    InvalidateRect(Catalogue.catalogue, nullptr, TRUE);
}

// Every scroll ends here, so callers may pass a position outside the range. It is brought to the
// nearest end first, and nothing is redrawn when the position stays the same.
void ScrollCatalogueTo(int position)
{
    if (position > Catalogue.range)
        position = Catalogue.range;
    if (position < 0)
        position = 0;
    // The distance the content moves, hence old minus new: going from 0 down to 102 gives -102,
    // which shifts the cells up.
    int by = Catalogue.scroll - position;
    if (!by)
        return;
    Catalogue.scroll = position;
    SetScrollPos(Catalogue.catalogue, SB_VERT, position, TRUE);
    // SW_SCROLLCHILDREN moves the cell windows along with the surface. Without it they would stay
    // put while scroll says otherwise.
    ScrollWindowEx(Catalogue.catalogue, 0, by, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    UpdateWindow(Catalogue.catalogue);
}

LRESULT OnClipArtCatalogVScroll(HWND, UINT, WPARAM wp, LPARAM)
{
    // A line is a tenth of a cell and at least 1 pixel, so that very small cells still scroll; a
    // page is one cell height.
    int line = Catalogue.cellHeight / 10 > 0 ? Catalogue.cellHeight / 10 : 1, page = Catalogue.cellHeight;
    int to = Catalogue.scroll;
    switch (LOWORD(wp)) {
    case SB_LINEUP: to -= line; break;
    case SB_LINEDOWN: to += line; break;
    case SB_PAGEUP: to -= page; break;
    case SB_PAGEDOWN: to += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: to = (short)HIWORD(wp); break;
    case SB_TOP: to = 0; break;
    case SB_BOTTOM: to = Catalogue.range; break;
    // Other codes, such as the end of a scroll, leave the position alone.
    default: return 0;
    }
    ScrollCatalogueTo(to);
    return 0;
}

LRESULT OnClipArtCatalogPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The class has no background brush, so the white between the cells comes from here.
    // WS_CLIPCHILDREN on the window keeps this fill off the cells.
    FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EndPaint(window, &ps);
    return 0;
}

const WindowMessageEntry CatalogueMessages[] = {
    { WM_VSCROLL, OnClipArtCatalogVScroll },
    { WM_PAINT, OnClipArtCatalogPaint },
};
WINDOW_MESSAGE_TABLE(CatalogueTable, CatalogueMessages);

LRESULT OnClipArtCellButtonDown(HWND window, UINT, WPARAM, LPARAM)
{
    ClipArtEntry* e = FindClipArtEntry(window);
    if (!e)
        return 0;
    // Both the cell losing the red frame and the one gaining it need repainting. The old number
    // may come from a longer category, hence the range check before it is used as an index.
    int old = Catalogue.chosen;
    Catalogue.chosen = (int)(e - Catalogue.entries);
    if (old >= 0 && old < Catalogue.count)
        InvalidateRect(Catalogue.entries[old].cell, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

// Draws a whole cell: white ground, frame, centred thumbnail and number. The entry must point into
// Catalogue.entries, because its index is taken from the difference of the pointers.
void PaintCell(HDC dc, const ClipArtEntry* e, int width, int height)
{
    int index = (int)(e - Catalogue.entries);
    DrawRect(dc, 0, 0, width, height, RGB(255, 255, 255));
    // The frame is drawn in white when the cell is not the chosen one, so both states take the
    // same path.
    DrawWaku(dc, 0, 0, width, height, 1, index == Catalogue.chosen ? RGB(255, 0, 0) : RGB(255, 255, 255));
    SIZE size;
    if (e->thumbnail && GetDibSize(e->thumbnail, &size))
        MyDibBlt(dc, (width - size.cx) / 2, (height - size.cy) / 2, size.cx, size.cy, e->thumbnail, 0, 0, size.cx,
                 size.cy, 100, e->transparent, 0);
    LOGFONTA lf;
    GetDefFont(&lf, height / 10 > 0 ? height / 10 : 1);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    char label[32];
    wsprintfA(label, " <%d>", index + 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 1, 1, label, lstrlenA(label));
    SelectObject(dc, old);
    DeleteObject(font);
}

// The cell is composed in a memory bitmap and copied in one go, which avoids flicker between the
// white ground and the picture.
LRESULT OnClipArtCellPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    const ClipArtEntry* e = FindClipArtEntry(window);
    RECT r;
    GetClientRect(window, &r);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, r.right, r.bottom);
    if (e && memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        PaintCell(memory, e, r.right, r.bottom);
        BitBlt(dc, 0, 0, r.right, r.bottom, memory, 0, 0, SRCCOPY);
        // The bitmap must be out of the memory DC before it is deleted below.
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    EndPaint(window, &ps);
    return 0;
}

const WindowMessageEntry CellMessages[] = {
    { WM_LBUTTONDOWN, OnClipArtCellButtonDown },
    { WM_PAINT, OnClipArtCellPaint },
};
WINDOW_MESSAGE_TABLE(CellTable, CellMessages);

LRESULT CALLBACK ClipArtCatalogWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&CatalogueTable, window, msg, wp, lp);
}

LRESULT CALLBACK ClipArtCellWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&CellTable, window, msg, wp, lp);
}

// Registers both window classes once in the life of the program; later dialogs find done set.
void RegisterCatalogueClasses(void)
{
    static int done;
    if (done)
        return;
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ClipArtCatalogWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = CatalogueClass;
    RegisterClassA(&wc);
    // The same structure serves the second class, so only the fields that differ are set again.
    // The hand cursor falls back to the system's one when the program has none loaded.
    wc.lpfnWndProc = ClipArtCellWndProc;
    wc.hCursor = ProgramState.Cursors[CUR_HANDCUR] ? ProgramState.Cursors[CUR_HANDCUR] : LoadCursor(nullptr, IDC_HAND);
    wc.lpszClassName = CellClass;
    RegisterClassA(&wc);
    done = 1;
}

// Prepares the shared state before LoadCategory runs, which needs the catalogue window, the cell
// size and an entry list that is null or valid, since it starts by freeing the old one.
BOOL OnListInit(HWND dialog, ClipArtChoice* choice)
{
    CenterWindow(dialog);
    BeginModalState();
    Catalogue.choice = choice;
    Catalogue.chosen = 0;
    Catalogue.wheel = 0;
    Catalogue.count = 0;
    Catalogue.entries = nullptr;
    RegisterCatalogueClasses();
    HWND list = GetDlgItem(dialog, IDC_CLIP_ART_CATEGORIES);
    Catalogue.categoryCount = ListClipArtCategories(Catalogue.categories, CLIP_ART_MAX_CATEGORIES);
    for (int i = 0; i < Catalogue.categoryCount; i++)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)Catalogue.categories[i].name);
    SendMessageA(list, LB_SETCURSEL, 0, 0);
    RECT r;
    // The control in the dialog template only marks the place: its rectangle is turned from screen
    // into dialog coordinates and the catalogue window is created over it.
    GetWindowRect(GetDlgItem(dialog, IDC_CLIP_ART_CATALOGUE), &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    int width = r.right - r.left, height = r.bottom - r.top;
    Catalogue.catalogue =
        CreateWindowExA(0, CatalogueClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL, r.left,
                        r.top, width, height, dialog, nullptr, ProgramState.Instance, nullptr);
    // A control 640 wide gives (640 - 40) / 3 = 200 for the cell width and 200 * 480 / 640 = 150
    // for its height. Both are held at 1 or more.
    Catalogue.cellWidth = (width - 40) / 3 > 1 ? (width - 40) / 3 : 1;
    Catalogue.cellHeight = Catalogue.cellWidth * 480 / 640 > 1 ? Catalogue.cellWidth * 480 / 640 : 1;
    LoadCategory(dialog, 0);
    return TRUE;
}

// Collects small wheel movements until they make a full step of 120. Three turns of 50 add up to
// 150: one page up, and 30 is kept for the next message.
void OnListWheel(short delta)
{
    Catalogue.wheel += delta;
    while (Catalogue.wheel >= WHEEL_DELTA) {
        Catalogue.wheel -= WHEEL_DELTA;
        SendMessageA(Catalogue.catalogue, WM_VSCROLL, SB_PAGEUP, 0);
    }
    while (Catalogue.wheel <= -WHEEL_DELTA) {
        Catalogue.wheel += WHEEL_DELTA;
        SendMessageA(Catalogue.catalogue, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
}

// Fills the caller's choice and closes with 1. Without a usable choice it returns early and the
// dialog stays open.
void EndWithChoice(HWND dialog)
{
    ClipArtChoice* c = Catalogue.choice;
    if (!c || Catalogue.position < 0 || Catalogue.position >= Catalogue.categoryCount)
        return;
    // the chosen number is kept across categories: past this category's end nothing is chosen
    if (Catalogue.position != CLIP_ART_ACTIONS && (Catalogue.chosen < 0 || Catalogue.chosen >= Catalogue.count))
        return;
    c->position = Catalogue.position;
    c->category = Catalogue.categories[Catalogue.position].number;
    c->entry = Catalogue.chosen;
    // The actions category may be confirmed without a valid entry; the path is then left empty.
    c->path[0] = 0;
    if (Catalogue.chosen >= 0 && Catalogue.chosen < Catalogue.count)
        lstrcpynA(c->path, Catalogue.entries[Catalogue.chosen].path, MAX_PATH);
    EndDialog(dialog, 1);
}

} // namespace

INT_PTR CALLBACK ClipArtListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: return OnListInit(dialog, (ClipArtChoice*)lp);
    case WM_DESTROY:
        // A parent gets WM_DESTROY before its children are destroyed, so the cells still exist and
        // can be taken down here together with their thumbnails.
        FreeEntries();
        Catalogue.catalogue = nullptr;
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    case WM_MOUSEWHEEL: OnListWheel((short)HIWORD(wp)); return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: EndWithChoice(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_CLIP_ART_CATEGORIES:
            if (HIWORD(wp) == LBN_SELCHANGE) {
                int position = (int)SendDlgItemMessageA(dialog, IDC_CLIP_ART_CATEGORIES, LB_GETCURSEL, 0, 0);
                LoadCategory(dialog, position);
                SetFocus(Catalogue.catalogue);
            }
            return TRUE;
        }
        break;
    }
    return FALSE;
}
