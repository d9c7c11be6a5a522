// BOOKCVRLISTDLG: the cover catalogue. Cells 0 to 5 are the cover styles, then one cell per
// library cover; the dialog marks library covers for deletion, its caller deletes them.
#include "CoverLibraryDialog.h"
#include "CoverLibrary.h"
#include "AlbumCovers.h"
#include "CoverLibraryIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "Progress.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "DesignStringIds.h"
#include "Common.h"
#include "MemoryDc.h"
#include <stdio.h>
#include <string.h>

// Shows the cover styles and library covers as a scrolling grid of child windows, three to a row,
// and lets the user pick one or mark library covers for deletion. The grid is opened as a modal
// dialog or built into a caller's window; both fill a caller-owned state and publish it through
// this global, which the window handlers read, so one catalogue can be live at a time. Clicks and
// scrolling change that state and repaint the affected windows. Marking deletes nothing by itself:
// files go after the dialog has closed with OK and the user has confirmed. The state must outlive
// the windows and be freed afterwards.
CoverCatalogueState* CoverCatalogue;

static const char kCatalogueClass[] = "PLOV_BKCVRCLG_WND";
static const char kCellClass[] = "PLOV_BKCVRCLGTN_WND";
enum { CELL_GAP = 8, WHEEL_STEP = 120 };

// A cell window's control id is its index in the cells array, as set in MakeCells. Null comes back
// when no catalogue is live or the id is out of range.
static CoverCatalogueCell* CellOf(HWND cell)
{
    CoverCatalogueState* s = CoverCatalogue;
    int index = GetDlgCtrlID(cell);
    return s && index >= 0 && index < s->cellCount ? &s->cells[index] : nullptr;
}

static void UpdateDeleteButton(void)
{
    CoverCatalogueState* s = CoverCatalogue;
    // The styles in the first cells are not library files, so the button is enabled from the first
    // library cell on.
    EnableWindow(GetDlgItem(s->dialog, IDC_COVER_DELETE), s->selected >= COVER_CATALOGUE_STYLE_CELLS);
}

// --- one cell

static LRESULT OnCoverCellButtonDown(HWND window, UINT, WPARAM, LPARAM)
{
    CoverCatalogueState* s = CoverCatalogue;
    if (!s)
        return 0;
    // The old index is kept so that both cells are repainted: one loses the red frame, the other
    // gains it.
    int old = s->selected;
    s->selected = GetDlgCtrlID(window);
    UpdateDeleteButton();
    if (old >= 0 && old < s->cellCount)
        InvalidateRect(s->cells[old].window, nullptr, FALSE);
    InvalidateRect(window, nullptr, FALSE);
    return 0;
}

static void PaintCell(HDC dc, const CoverCatalogueCell* cell, int index, int w, int h)
{
    RECT all = { 0, 0, w, h };
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    if (index == CoverCatalogue->selected)
        DrawWaku(dc, 0, 0, w, h, 1, RGB(255, 0, 0));
    SIZE p;
    // A marked cell loses its picture but keeps its place and number, so the indexes of the other
    // cells do not shift. A preview that could not be made leaves the same blank cell.
    if (!cell->marked && cell->preview && GetDibSize(cell->preview, &p)) {
        // Centres the preview: a 160-pixel picture in a 200-pixel cell starts at 20.
        RECT r = { (w - p.cx) / 2, (h - p.cy) / 2, 0, 0 };
        r.right = r.left + p.cx;
        r.bottom = r.top + p.cy;
        DrawRectShadow(dc, 8, 8, &r);
        DibBlt(dc, r.left, r.top, p.cx, p.cy, cell->preview, 0, 0);
    }
    LOGFONTA lf;
    // The number's font follows the cell height but stays at 8 or more: a height of 150 gives 15,
    // a height of 60 gives 8.
    GetDefFont(&lf, h / 10 > 8 ? h / 10 : 8);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    char text[32];
    sprintf(text, " <%d>", index + 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 1, 1, text, lstrlenA(text));
    // The font must be out of the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(font);
}

static LRESULT OnCoverCellPaint(HWND window, UINT, WPARAM, LPARAM)
{
    CoverCatalogueCell* cell = CellOf(window);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT r;
    GetClientRect(window, &r);
    if (cell) {
        // The cell is drawn in memory and copied in one go, which avoids flicker. BeginPaint and
        // EndPaint run even without a cell, because otherwise the area would stay invalid and
        // WM_PAINT would keep coming.
        MemoryDc memory(dc, r.right, r.bottom);
        if (memory.dc) {
            PaintCell(memory.dc, cell, GetDlgCtrlID(window), r.right, r.bottom);
            BitBlt(dc, 0, 0, r.right, r.bottom, memory.dc, 0, 0, SRCCOPY);
        }
    }
    EndPaint(window, &ps);
    return 0;
}

static const WindowMessageEntry kCellEntries[] = {
    { WM_LBUTTONDOWN, OnCoverCellButtonDown },
    { WM_PAINT, OnCoverCellPaint },
};
WINDOW_MESSAGE_TABLE(CoverCellMessageTable, kCellEntries);

static LRESULT CALLBACK CoverCellWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&CoverCellMessageTable, window, msg, wp, lp);
}

// --- the scrolling catalogue

static void ScrollCatalogueTo(CoverCatalogueState* s, int position)
{
    // Callers pass unchecked positions; the clamp here keeps them within 0 and scrollRange.
    if (position < 0)
        position = 0;
    if (position > s->scrollRange)
        position = s->scrollRange;
    // Scrolling down gives a negative delta, which moves the content up: from 0 to 82 shifts it by
    // -82. SW_SCROLLCHILDREN moves the cell windows along, so their creation coordinates hold just
    // for position 0.
    int delta = s->scrollPosition - position;
    s->scrollPosition = position;
    SetScrollPos(s->window, SB_VERT, position, TRUE);
    if (delta)
        ScrollWindowEx(s->window, 0, delta, nullptr, nullptr, nullptr, nullptr,
                       SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    // Paints at once, so the uncovered strip keeps up while the thumb is dragged.
    UpdateWindow(s->window);
}

static LRESULT OnCoverCatalogueScroll(HWND, UINT, WPARAM wp, LPARAM)
{
    CoverCatalogueState* s = CoverCatalogue;
    if (!s)
        return 0;
    // A line is a tenth of a cell and a page one cell height, so a cell 150 high scrolls by 15 or
    // 150.
    int line = s->cellHeight / 10, pos = s->scrollPosition;
    switch (LOWORD(wp)) {
    case SB_LINEUP: pos -= line; break;
    case SB_LINEDOWN: pos += line; break;
    case SB_PAGEUP: pos -= s->cellHeight; break;
    case SB_PAGEDOWN: pos += s->cellHeight; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = (short)HIWORD(wp); break;
    default: return 0;
    }
    ScrollCatalogueTo(s, pos);
    return 0;
}

// One page up per +120 of wheel, one page down per -120.
static LRESULT OnCoverCatalogueWheel(HWND, UINT, WPARAM wp, LPARAM)
{
    CoverCatalogueState* s = CoverCatalogue;
    // Wheel messages that arrive while the sends below are still running are dropped, so the sum
    // is not changed by a nested call.
    if (!s || s->wheelBusy)
        return 0;
    s->wheelBusy = 1;
    // Small deltas from fine-grained wheels add up until a full step is reached, and the rest is
    // kept: a sum of 300 scrolls two pages up and leaves 60.
    s->wheelSum += GET_WHEEL_DELTA_WPARAM(wp);
    for (; s->wheelSum >= WHEEL_STEP; s->wheelSum -= WHEEL_STEP)
        SendMessageA(s->window, WM_VSCROLL, SB_PAGEUP, 0);
    for (; s->wheelSum <= -WHEEL_STEP; s->wheelSum += WHEEL_STEP)
        SendMessageA(s->window, WM_VSCROLL, SB_PAGEDOWN, 0);
    s->wheelBusy = 0;
    return 0;
}

static LRESULT OnCoverCataloguePaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // Fills the update area itself because the class has a null background brush. WS_CLIPCHILDREN
    // keeps this fill off the cells.
    FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EndPaint(window, &ps);
    return 0;
}

static const WindowMessageEntry kCatalogueEntries[] = {
    { WM_VSCROLL, OnCoverCatalogueScroll },
    { WM_MOUSEWHEEL, OnCoverCatalogueWheel },
    { WM_PAINT, OnCoverCataloguePaint },
};
WINDOW_MESSAGE_TABLE(CoverCatalogueMessageTable, kCatalogueEntries);

static LRESULT CALLBACK CoverCatalogueWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&CoverCatalogueMessageTable, window, msg, wp, lp);
}

static int RegisterCatalogueClasses(void)
{
    WNDCLASSA wc = {};
    wc.hInstance = ProgramState.Instance;
    wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
    // Registering an existing class name fails, so a second opening in the same process must find
    // the class here and skip the registration.
    if (!GetClassInfoA(ProgramState.Instance, kCatalogueClass, &wc)) {
        wc.lpfnWndProc = CoverCatalogueWndProc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kCatalogueClass;
        if (!RegisterClassA(&wc))
            return 0;
    }
    WNDCLASSA cell = {};
    if (!GetClassInfoA(ProgramState.Instance, kCellClass, &cell)) {
        cell.hInstance = ProgramState.Instance;
        cell.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        cell.lpfnWndProc = CoverCellWndProc;
        cell.hCursor = ProgramState.Cursors[CUR_HANDCUR] ? ProgramState.Cursors[CUR_HANDCUR]
                                                         : LoadCursor(nullptr, IDC_HAND);
        cell.lpszClassName = kCellClass;
        if (!RegisterClassA(&cell))
            return 0;
    }
    return 1;
}

// --- the dialog

static void* SizedPreview(void* set, int w, int h)
{
    // Takes ownership of set: it is freed here whether or not the resize gave a result, and the
    // caller owns the returned picture.
    if (!set)
        return nullptr;
    void* sized = GetModifyedDib(set, w, h, 1, 0);
    FreePtr(&set);
    return sized;
}

static void MakeCells(CoverCatalogueState* s, int catalogueHeight)
{
    // Previews take 8/10 of the cell on each side, leaving a white margin for the number and the
    // shadow.
    int w = s->cellWidth, h = s->cellHeight, pw = w * 8 / 10, ph = h * 8 / 10;
    BeginProgress(s->dialog, s->cellCount, 0);
    for (int k = 0; k < s->cellCount; k++) {
        CoverCatalogueCell& cell = s->cells[k];
        if (k < COVER_CATALOGUE_STYLE_CELLS)
            cell.preview = SizedPreview(MakeDesignCoverSetDib(k), pw, ph);
        else
            cell.preview = MakeLibraryCoverSetDib(cell.frontPath, pw);
        cell.window =
            CreateWindowExA(0, kCellClass, "", WS_CHILD | WS_VISIBLE, (w + CELL_GAP) * (k % 3) + CELL_GAP,
                            (k / 3) * (h + CELL_GAP) + CELL_GAP, w, h, s->window, (HMENU)(INT_PTR)k,
                            ProgramState.Instance, nullptr);
        StepProgress(k + 1);
    }
    EndProgress();
    // Rounds up to whole rows: 8 cells give 3. At a cell height of 150 the content is 3 * 158 + 8
    // = 482 high, so a 400-pixel view scrolls by 82. Content that fits gives range 0.
    int rows = (s->cellCount + 2) / 3;
    int range = rows * (h + CELL_GAP) + CELL_GAP - catalogueHeight;
    s->scrollRange = range > 0 ? range : 0;
    s->scrollPosition = 0;
    SCROLLINFO si = { sizeof(si), SIF_RANGE | SIF_POS, 0, s->scrollRange, 0, 0, 0 };
    SetScrollInfo(s->window, SB_VERT, &si, TRUE);
}

static INT_PTR OnCoverLibraryInit(HWND dialog, CoverCatalogueState* s)
{
    // Comes before the early exits, since WM_DESTROY ends the modal state on those paths too.
    BeginModalState();
    // Must be set before the child windows exist, as their handlers find the state through it.
    CoverCatalogue = s;
    s->dialog = dialog;
    char* list = nullptr;
    int count = 0;
    ListLibraryCovers(&list, &count);
    if (count <= 0) {
        ShowError(dialog, IDS_COVER_LIBRARY_EMPTY);
        EndDialog(dialog, 0);
        return TRUE;
    }
    s->cellCount = COVER_CATALOGUE_STYLE_CELLS + count;
    s->cells = (CoverCatalogueCell*)AllocPtr(sizeof(CoverCatalogueCell) * (size_t)s->cellCount);
    if (!s->cells) {
        FreePtr(&list);
        // The count goes back to 0 so that later loops, including the one in FreeCoverCatalogue,
        // do not index the null array.
        s->cellCount = 0;
        EndDialog(dialog, 0);
        return TRUE;
    }
    for (int i = 0; i < count; i++)
        lstrcpynA(s->cells[COVER_CATALOGUE_STYLE_CELLS + i].frontPath, list + (size_t)i * MAX_PATH, MAX_PATH);
    FreePtr(&list);
    // The placeholder control just supplies the rectangle, converted from screen to dialog
    // coordinates, and is then hidden under the real catalogue.
    HWND place = GetDlgItem(dialog, IDC_COVER_CATALOGUE_PLACE);
    RECT r;
    GetWindowRect(place, &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    ShowWindow(place, SW_HIDE);
    if (RegisterCatalogueClasses())
        s->window = CreateWindowExA(
            0, kCatalogueClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL, r.left,
            r.top, r.right - r.left, r.bottom - r.top, dialog, nullptr, ProgramState.Instance, nullptr);
    if (!s->window) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    RECT client;
    GetClientRect(s->window, &client);
    // The 48 pixels cover the four 8-pixel gaps of a row and leave 16 over: a width of 648 gives
    // cells 200 wide and, at 4:3, 150 high.
    s->cellWidth = (r.right - r.left - 48) / 3;
    s->cellHeight = s->cellWidth * 480 / 640;
    MakeCells(s, client.bottom);
    UpdateDeleteButton();
    CenterWindow(dialog);
    return TRUE;
}

INT_PTR CALLBACK CoverLibraryDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // Still null when WM_INITDIALOG arrives; the state then comes in through lp. The other cases
    // test s before using it.
    CoverCatalogueState* s = CoverCatalogue;
    switch (msg) {
    case WM_INITDIALOG: return OnCoverLibraryInit(dialog, (CoverCatalogueState*)lp);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK: EndDialog(dialog, 1); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_COVER_DELETE:
            if (s && s->selected >= COVER_CATALOGUE_STYLE_CELLS && s->selected < s->cellCount) {
                // Sets a mark alone; Cancel or closing the window discards it, because the
                // deletion needs result 1.
                s->cells[s->selected].marked = 1;
                InvalidateRect(s->cells[s->selected].window, nullptr, FALSE);
            }
            return TRUE;
        }
        return FALSE;
    case WM_MOUSEWHEEL:
        // The wheel message goes to the window with the focus, often a dialog control, so the
        // dialog passes it on to the catalogue.
        if (s && s->window)
            SendMessageA(s->window, WM_MOUSEWHEEL, wp, lp);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        EndModalState(nullptr);
        // Child windows are destroyed after this message, so their handlers must find null and not
        // the closing dialog's state.
        CoverCatalogue = nullptr;
        return FALSE;
    }
    return FALSE;
}

// Frees the previews before the array that holds them. Null is accepted, and the zeroed count
// makes a repeated call skip the loop.
void FreeCoverCatalogue(CoverCatalogueState* state)
{
    if (!state)
        return;
    for (int i = 0; i < state->cellCount; i++)
        FreePtr(&state->cells[i].preview);
    FreePtr(&state->cells);
    state->cellCount = 0;
}

void ShowCoverLibraryDialog(HWND owner)
{
    CoverCatalogueState state;
    // Zeroing matters: a null window is how a failed creation is noticed, and selected starts at
    // 0, the first style cell.
    memset(&state, 0, sizeof(state));
    INT_PTR result =
        DialogBoxParamA(ProgramState.Instance, IDD_COVER_LIBRARY, owner, CoverLibraryDlgProc, (LPARAM)&state);
    int marked = 0;
    for (int i = COVER_CATALOGUE_STYLE_CELLS; i < state.cellCount; i++)
        marked += state.cells[i].marked;
    // The question comes once for all marked covers. The paths live in the cells, so the state is
    // freed after the deletions.
    if (result == 1 && marked && AskQuestion(owner, IDS_DELETE_DESIGN_QUESTION))
        for (int i = COVER_CATALOGUE_STYLE_CELLS; i < state.cellCount; i++)
            if (state.cells[i].marked)
                DeleteLibraryCover(state.cells[i].frontPath);
    FreeCoverCatalogue(&state);
}

// Builds the same grid without the dialog's modal state or button handling. The caller passes a
// zeroed state, because window is tested even when class registration failed, keeps it alive as
// long as the window, and releases it with FreeCoverCatalogue, also after a null return.
HWND BuildCoverCatalogue(HWND parent, const RECT* place, CoverCatalogueState* s)
{
    CoverCatalogue = s;
    s->dialog = parent;
    char* list = nullptr;
    int count = 0;
    if (!ListLibraryCovers(&list, &count) || count <= 0) {
        FreePtr(&list);
        return nullptr;
    }
    s->cellCount = COVER_CATALOGUE_STYLE_CELLS + count;
    s->cells = (CoverCatalogueCell*)AllocPtr(sizeof(CoverCatalogueCell) * (size_t)s->cellCount);
    if (!s->cells) {
        FreePtr(&list);
        s->cellCount = 0;
        return nullptr;
    }
    for (int i = 0; i < count; i++)
        lstrcpynA(s->cells[COVER_CATALOGUE_STYLE_CELLS + i].frontPath, list + (size_t)i * MAX_PATH, MAX_PATH);
    FreePtr(&list);
    if (RegisterCatalogueClasses())
        s->window = CreateWindowExA(0, kCatalogueClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL,
                                    place->left, place->top, place->right - place->left, place->bottom - place->top,
                                    parent, nullptr, ProgramState.Instance, nullptr);
    if (!s->window)
        return nullptr;
    RECT client;
    GetClientRect(s->window, &client);
    s->cellWidth = (place->right - place->left - 48) / 3;
    s->cellHeight = s->cellWidth * 480 / 640;
    MakeCells(s, client.bottom);
    return s->window;
}
