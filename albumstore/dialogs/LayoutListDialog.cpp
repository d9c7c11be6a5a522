// LAYOUTLISTDLG: a group's layouts as a scrollable catalogue of previews, three to a row; the user
// picks one or marks some for deletion (deleted, after asking, when the group changes or the dialog ends).
#include "LayoutListDialog.h"
#include "LayoutLibrary.h"
#include "LayoutLibraryIds.h"
#include "DesignStringIds.h"
#include "PageLayoutFile.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "Progress.h"
#include "ProgramState.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "MemoryDc.h"
#include <stdio.h>
#include <string.h>

// Shows one group of layouts at a time as preview cells in a scrolling child window and hands back
// the path the user picks. ShowLayoutListDialog keeps one LayoutListState on its stack for the
// whole modal run; the dialog holds its address in DWLP_USER, and the catalogue and cells reach it
// through their root window. A posted UM_LAYOUT_FILL starts each fill, first from the dialog's
// start, later from a group change. Deleting only marks an entry; SettleDeletions removes the
// files and has to run before FreeEntries drops their paths.
static const char kCatalogueClass[] = "PLOV_LLCLG_WND";
static const char kCellClass[] = "PLOV_LLCLGTN_WND";
enum { CELL_GAP = 8, CELLS_PER_ROW = 3 };

// One layout file of the group. A file whose preview cannot be made keeps its entry but gets no
// cell, so cell may be null.
struct LayoutListEntry {
    HWND cell;
    char path[MAX_PATH];
    // Set by the delete button; the file stays on disk until SettleDeletions has asked.
    int marked;
    void* preview; // DIB scaled to the preview box
};

// Shared by the dialog, the catalogue and the cells; the entries are replaced with each group, the
// group arrays last until WM_DESTROY.
struct LayoutListState {
    char chosen[MAX_PATH];
    // The caller's layout, which OnLayoutListDelete refuses to mark.
    char current[MAX_PATH];
    HWND catalogue;
    int scrollPos, scrollMax;
    // An index into entries, not into the shown cells.
    int selected;
    // Counts entries that got a place in the grid; it can be lower than entryCount and decides the
    // rows.
    int cellsShown;
    LayoutListEntry* entries;
    int entryCount;
    int cellWidth, cellHeight, boxWidth, boxHeight;
    int groupCount, group;
    char* groupFolders; // 260-byte names
    char* groupNames;   // 260-byte display names
    // wheelRest carries wheel movement too small for a full step; inWheel bars nested handling.
    int wheelRest, inWheel;
};

// Works for any window inside the dialog, since GA_ROOT climbs from cell or catalogue to the
// dialog itself. OnLayoutListInit stores the state before it creates the catalogue, so the
// children find it from their first message.
static LayoutListState* LayoutListOf(HWND window)
{
    HWND dialog = GetAncestor(window, GA_ROOT);
    return dialog ? (LayoutListState*)GetWindowLongPtrA(dialog, DWLP_USER) : nullptr;
}

// Accepts a null state, so callers can pass LayoutListOf's result unchecked. index is written only
// when the cell is found.
static LayoutListEntry* EntryOfCell(LayoutListState* state, HWND cell, int* index)
{
    for (int i = 0; state && i < state->entryCount; i++)
        if (state->entries[i].cell == cell) {
            *index = i;
            return &state->entries[i];
        }
    return nullptr;
}

// --- the cells ---

static LRESULT OnLayoutCellLButtonDown(HWND cell, UINT, WPARAM, LPARAM)
{
    LayoutListState* state = LayoutListOf(cell);
    int index;
    if (!EntryOfCell(state, cell, &index))
        return 0;
    int previous = state->selected;
    state->selected = index;
    // The former selection may have no cell: a fill selects entry 0 even when its preview could
    // not be made.
    if (previous >= 0 && previous < state->entryCount && state->entries[previous].cell)
        InvalidateRect(state->entries[previous].cell, nullptr, FALSE);
    InvalidateRect(cell, nullptr, FALSE);
    return 0;
}

static void PaintLayoutCell(LayoutListState* state, int index, HDC dc, int w, int h)
{
    LayoutListEntry* entry = &state->entries[index];
    DrawRect(dc, 0, 0, w, h, RGB(255, 255, 255));
    DrawRect(dc, 0, 0, w, h, RGB(128, 128, 128));
    if (index == state->selected)
        DrawWaku(dc, 0, 0, w, h, 1, RGB(255, 0, 0));
    // A marked layout loses its picture but keeps its frame and number, which shows the user what
    // is due for deletion.
    if (!entry->marked && entry->preview) {
        SIZE size;
        GetDibSize(entry->preview, &size);
        RECT box;
        // Centres by the preview's real size: a 160 wide preview in a 200 wide cell starts at 20.
        box.left = (w - size.cx) / 2;
        box.top = (h - size.cy) / 2;
        box.right = box.left + size.cx;
        box.bottom = box.top + size.cy;
        DrawRectShadow(dc, 8, 8, &box);
        MyDibBlt(dc, box.left, box.top, size.cx, size.cy, entry->preview, 0, 0, size.cx, size.cy, 100,
                 (COLORREF)-1, 0);
    }
    LOGFONTA font;
    GetDefFont(&font, state->cellHeight / 10);
    HFONT made = CreateFontIndirectA(&font);
    HGDIOBJ old = SelectObject(dc, made);
    char label[32];
    // Numbers follow the entries, not the grid: if the second file has no preview, the cells read
    // <1>, <3>.
    snprintf(label, sizeof(label), " <%d>", index + 1);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    TextOutA(dc, 1, 1, label, lstrlenA(label));
    // The font must leave the DC before it is deleted, as GDI does not free a selected object.
    SelectObject(dc, old);
    DeleteObject(made);
}

static LRESULT OnLayoutCellPaint(HWND cell, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even when no entry matches; otherwise the area would stay
    // invalid and WM_PAINT would keep coming.
    HDC dc = BeginPaint(cell, &ps);
    LayoutListState* state = LayoutListOf(cell);
    int index;
    RECT client;
    GetClientRect(cell, &client);
    if (EntryOfCell(state, cell, &index)) {
        // drawn off-screen so the cell never flickers
        MemoryDc memory(dc, client.right, client.bottom);
        if (memory.dc) {
            PaintLayoutCell(state, index, memory.dc, client.right, client.bottom);
            BitBlt(dc, 0, 0, client.right, client.bottom, memory.dc, 0, 0, SRCCOPY);
        }
    }
    EndPaint(cell, &ps);
    return 0;
}

static const WindowMessageEntry kLayoutCellEntries[] = {
    { WM_LBUTTONDOWN, OnLayoutCellLButtonDown },
    { WM_PAINT, OnLayoutCellPaint },
};
static WINDOW_MESSAGE_TABLE(LayoutCellMessages, kLayoutCellEntries);

static LRESULT CALLBACK LayoutCellProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&LayoutCellMessages, window, msg, wp, lp);
}

// --- the catalogue ---

static void ScrollCatalogueTo(LayoutListState* state, int pos)
{
    // The upper limit is applied before the lower one, so the position ends at 0 or above whatever
    // scrollMax is.
    if (pos > state->scrollMax)
        pos = state->scrollMax;
    if (pos < 0)
        pos = 0;
    // Old minus new, because the content moves against the scroll position: going from 0 to 100
    // gives -100 and shifts the cells up.
    int delta = state->scrollPos - pos;
    state->scrollPos = pos;
    SetScrollPos(state->catalogue, SB_VERT, pos, TRUE);
    // SW_SCROLLCHILDREN moves the cell windows themselves, so their positions need no
    // recalculation.
    if (delta)
        ScrollWindowEx(state->catalogue, 0, delta, nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE | SW_SCROLLCHILDREN);
    InvalidateRect(state->catalogue, nullptr, FALSE);
}

static LRESULT OnLayoutCatalogueVScroll(HWND catalogue, UINT, WPARAM wp, LPARAM)
{
    LayoutListState* state = LayoutListOf(catalogue);
    if (!state)
        return 0;
    int pos = state->scrollPos;
    switch (LOWORD(wp)) {
    // Steps may overshoot either end; ScrollCatalogueTo clamps them. A line is a tenth of a cell,
    // a page one cell height without the gap.
    case SB_LINEUP: pos -= state->cellHeight / 10; break;
    case SB_LINEDOWN: pos += state->cellHeight / 10; break;
    case SB_PAGEUP: pos -= state->cellHeight; break;
    case SB_PAGEDOWN: pos += state->cellHeight; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = (short)HIWORD(wp); break;
    default: return 0;
    }
    ScrollCatalogueTo(state, pos);
    return 0;
}

static LRESULT OnLayoutCataloguePaint(HWND catalogue, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(catalogue, &ps);
    // Fills only the invalid part with grey; WS_CLIPCHILDREN on the catalogue keeps this off the
    // cells.
    DrawRect(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom, RGB(128, 128, 128));
    EndPaint(catalogue, &ps);
    return 0;
}

static const WindowMessageEntry kLayoutCatalogueEntries[] = {
    { WM_VSCROLL, OnLayoutCatalogueVScroll },
    { WM_PAINT, OnLayoutCataloguePaint },
};
static WINDOW_MESSAGE_TABLE(LayoutCatalogueMessages, kLayoutCatalogueEntries);

static LRESULT CALLBACK LayoutCatalogueProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&LayoutCatalogueMessages, window, msg, wp, lp);
}

// Runs at every opening of the dialog. Registering a class name again simply fails and leaves the
// first registration in force, so the results are not looked at.
static void RegisterLayoutListClasses(void)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = LayoutCatalogueProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kCatalogueClass;
    RegisterClassA(&wc);
    wc.lpfnWndProc = LayoutCellProc;
    // With no background brush nothing is erased before painting; the cell's own drawing covers
    // its whole area.
    wc.hbrBackground = nullptr;
    wc.hCursor =
        ProgramState.Cursors[CUR_HANDCUR] ? ProgramState.Cursors[CUR_HANDCUR] : LoadCursor(nullptr, IDC_HAND);
    wc.lpszClassName = kCellClass;
    RegisterClassA(&wc);
}

// --- filling and settling a group ---

static void SettleDeletions(HWND dialog, LayoutListState* state)
{
    int marked = 0;
    for (int i = 0; i < state->entryCount; i++)
        marked |= state->entries[i].marked;
    // Without marks there is no question. That keeps WM_DESTROY silent after EndLayoutList, which
    // has already cleared them.
    if (!marked)
        return;
    int yes = AskQuestion(dialog, IDS_DELETE_DESIGN_QUESTION);
    // asked once: the marks are settled either way
    for (int i = 0; i < state->entryCount; i++)
        if (state->entries[i].marked) {
            if (yes)
                DeleteFileA(state->entries[i].path);
            state->entries[i].marked = 0;
        }
}

// The question comes while the dialog is still on the screen, not from its WM_DESTROY.
static void EndLayoutList(HWND dialog, LayoutListState* state, INT_PTR result)
{
    SettleDeletions(dialog, state);
    EndDialog(dialog, result);
}

// Destroys the cell windows along with their previews. Setting entryCount to 0 makes paint, choose
// and delete find nothing until the next fill.
static void FreeEntries(LayoutListState* state)
{
    for (int i = 0; i < state->entryCount; i++) {
        FreePtr(&state->entries[i].preview);
        if (state->entries[i].cell)
            DestroyWindow(state->entries[i].cell);
    }
    FreePtr(&state->entries);
    state->entryCount = 0;
    state->cellsShown = 0;
}

// Expects the old entries to be freed and the catalogue to stand at scroll position 0, since cells
// are placed from the top. An empty group or a failed allocation ends the whole dialog with 0.
static void FillCatalogue(HWND dialog, LayoutListState* state)
{
    char* list = nullptr;
    int count =
        ListLayoutFiles(&list, nullptr, state->groupFolders + (size_t)state->group * MAX_PATH, nullptr);
    if (count <= 0) {
        ShowError(dialog, IDS_NO_LAYOUTS);
        EndDialog(dialog, 0);
        return;
    }
    // marked is not set below, nor cell and preview when no preview can be read, so this relies on
    // AllocPtr returning zeroed memory.
    state->entries = (LayoutListEntry*)AllocPtr(sizeof(LayoutListEntry) * (size_t)count);
    if (!state->entries) {
        FreePtr(&list);
        ShowError(dialog, IDS_OUT_OF_MEMORY);
        EndDialog(dialog, 0);
        return;
    }
    state->entryCount = count;
    state->selected = 0;
    state->scrollPos = 0;
    BeginProgress(dialog, count, 0);
    for (int i = 0; i < count; i++) {
        LayoutListEntry* entry = &state->entries[i];
        lstrcpynA(entry->path, list + (size_t)i * MAX_PATH, MAX_PATH);
        void* dib = ReadLayoutPreview(entry->path);
        if (dib) {
            // The full-size preview is freed right after scaling; only the copy made for the box
            // stays with the entry.
            entry->preview = GetModifyedDib(dib, state->boxWidth, state->boxHeight, 1, 0);
            FreePtr(&dib);
        }
        if (entry->preview) {
            // k counts shown cells only, so files without a preview leave no hole. With 200 by 150
            // cells, k = 4 falls in column 1, row 1, at x = 208 + 8 = 216 and y = 158 + 8 = 166.
            int k = state->cellsShown++;
            entry->cell = CreateWindowExA(
                0, kCellClass, "", WS_CHILD, (k % CELLS_PER_ROW) * (state->cellWidth + CELL_GAP) + CELL_GAP,
                (k / CELLS_PER_ROW) * (state->cellHeight + CELL_GAP) + CELL_GAP, state->cellWidth,
                state->cellHeight, state->catalogue, nullptr, ProgramState.Instance, nullptr);
        }
        StepProgress(i + 1);
    }
    EndProgress();
    FreePtr(&list);
    RECT client;
    GetClientRect(state->catalogue, &client);
    // Rounds up to whole rows: 7 cells give (7 + 2) / 3 = 3. With cells 150 high and a client
    // height of 400, scrollMax is 3 * 158 + 8 - 400 = 82.
    int rows = (state->cellsShown + CELLS_PER_ROW - 1) / CELLS_PER_ROW;
    state->scrollMax = rows * (state->cellHeight + CELL_GAP) + CELL_GAP - client.bottom;
    if (state->scrollMax < 0)
        state->scrollMax = 0;
    SetScrollRange(state->catalogue, SB_VERT, 0, state->scrollMax, FALSE);
    SetScrollPos(state->catalogue, SB_VERT, 0, TRUE);
    // Cells are created without WS_VISIBLE and appear only now, when the grid and scroll range are
    // settled.
    for (int i = 0; i < state->entryCount; i++)
        if (state->entries[i].cell) {
            ShowWindow(state->entries[i].cell, SW_SHOW);
            UpdateWindow(state->entries[i].cell);
        }
}

// --- the dialog ---

static void FillGroupCombo(HWND dialog, LayoutListState* state)
{
    state->groupCount = ListLayoutGroups(&state->groupFolders);
    // Asks for at least one slot, so that having no groups does not become a request for zero
    // bytes.
    state->groupNames = (char*)AllocPtr((size_t)(state->groupCount > 0 ? state->groupCount : 1) * MAX_PATH);
    HWND combo = GetDlgItem(dialog, IDC_LAYOUT_GROUP);
    for (int i = 0; i < state->groupCount && state->groupNames; i++) {
        char* name = state->groupNames + (size_t)i * MAX_PATH;
        // Called without a list here, just to fetch the group's display name.
        ListLayoutFiles(nullptr, nullptr, state->groupFolders + (size_t)i * MAX_PATH, name);
        // OnLayoutListGroupChange uses the combo's index as the group index, so the names must
        // stay in the order of groupFolders; a sorting combo would break that.
        SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)name);
    }
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    state->group = 0;
}

static INT_PTR OnLayoutListInit(HWND dialog, LayoutListState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
    // The dialog opens on group 0, whose layouts cannot be deleted; OnLayoutListGroupChange
    // enables the button for the other groups.
    EnableWindow(GetDlgItem(dialog, IDC_LAYOUT_DELETE), FALSE);
    FillGroupCombo(dialog, state);
    RegisterLayoutListClasses();
    RECT place;
    GetWindowRect(GetDlgItem(dialog, IDC_LAYOUT_CATALOGUE_PLACE), &place);
    // Turns the placeholder's screen rectangle into dialog coordinates, which a child window's
    // position needs.
    MapWindowPoints(nullptr, dialog, (POINT*)&place, 2);
    state->catalogue = CreateWindowExA(
        0, kCatalogueClass, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_CLIPCHILDREN, place.left,
        place.top, place.right - place.left, place.bottom - place.top, dialog, nullptr, ProgramState.Instance,
        nullptr);
    if (!state->catalogue) {
        EndDialog(dialog, 0);
        return TRUE;
    }
    RECT client;
    GetClientRect(state->catalogue, &client);
    // A client width of 648 gives cells of 200 by 150 and a preview box of 160 by 120. Three cells
    // with their gaps take 3 * 208 + 8 = 632, which fits.
    state->cellWidth = (client.right - 48) / 3;
    state->cellHeight = state->cellWidth * 480 / 640;
    state->boxWidth = state->cellWidth * 8 / 10;
    state->boxHeight = state->cellHeight * 8 / 10;
    // Posted rather than called, so the fill, with its progress and possible error messages, runs
    // after WM_INITDIALOG has returned.
    PostMessageA(dialog, UM_LAYOUT_FILL, 0, 0);
    CenterWindow(dialog);
    BeginModalState();
    return TRUE;
}

// Only marks the selected entry and repaints its cell; nothing here takes a mark back, but
// answering no to the later question keeps the files.
static void OnLayoutListDelete(HWND, LayoutListState* state)
{
    if (state->selected < 0 || state->selected >= state->entryCount)
        return;
    LayoutListEntry* entry = &state->entries[state->selected];
    const char* name = GetFileName(entry->path);
    // the built-in layouts and the one in use stay
    if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, name, 5, "__def", 5) == CSTR_EQUAL)
        return;
    // Compares file names without folders, so a layout of the same name in another group is kept
    // too.
    if (state->current[0] && lstrcmpiA(name, GetFileName(state->current)) == 0)
        return;
    entry->marked = 1;
    if (entry->cell)
        InvalidateRect(entry->cell, nullptr, FALSE);
}

static void OnLayoutListGroupChange(HWND dialog, LayoutListState* state)
{
    int chosen = (int)SendDlgItemMessageA(dialog, IDC_LAYOUT_GROUP, CB_GETCURSEL, 0, 0);
    if (chosen < 0 || chosen >= state->groupCount)
        return;
    state->group = chosen;
    EnableWindow(GetDlgItem(dialog, IDC_LAYOUT_DELETE), chosen != 0);
    // Must come before FreeEntries, because the paths to delete are in the entries.
    SettleDeletions(dialog, state);
    FreeEntries(state);
    // The cells are already destroyed, so this scroll needs no SW_SCROLLCHILDREN.
    ScrollWindowEx(state->catalogue, 0, state->scrollPos, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    state->scrollPos = 0;
    PostMessageA(dialog, UM_LAYOUT_FILL, 0, 0);
    // Takes the focus off the combo, where turning the wheel would change the group again.
    SetFocus(state->catalogue);
}

// Turns wheel movement into page scrolls of one per WHEEL_DELTA (120). A delta of 180 scrolls up
// one page and leaves 60 for the next message; a message arriving during the loop is dropped.
static void OnLayoutListWheel(LayoutListState* state, int delta)
{
    if (state->inWheel)
        return;
    state->inWheel = 1;
    state->wheelRest += delta;
    while (state->wheelRest >= WHEEL_DELTA) {
        SendMessageA(state->catalogue, WM_VSCROLL, SB_PAGEUP, 0);
        state->wheelRest -= WHEEL_DELTA;
    }
    while (state->wheelRest <= -WHEEL_DELTA) {
        SendMessageA(state->catalogue, WM_VSCROLL, SB_PAGEDOWN, 0);
        state->wheelRest += WHEEL_DELTA;
    }
    state->inWheel = 0;
}

static INT_PTR CALLBACK LayoutListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG)
        return OnLayoutListInit(dialog, (LayoutListState*)lp);
    // Null for messages that arrive before WM_INITDIALOG, which are left to the default handling.
    LayoutListState* state = (LayoutListState*)GetWindowLongPtrA(dialog, DWLP_USER);
    if (!state)
        return FALSE;
    switch (msg) {
    case UM_LAYOUT_FILL: FillCatalogue(dialog, state); return TRUE;
    case WM_MOUSEWHEEL: OnLayoutListWheel(state, (short)HIWORD(wp)); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_LAYOUT_CHOOSE:
            // A marked layout cannot be chosen, as EndLayoutList may delete its file before the
            // path is returned.
            if (state->selected >= 0 && state->selected < state->entryCount &&
                !state->entries[state->selected].marked) {
                // Copied out now because WM_DESTROY frees the entries.
                lstrcpynA(state->chosen, state->entries[state->selected].path, MAX_PATH);
                EndLayoutList(dialog, state, IDOK);
            }
            return TRUE;
        case IDC_LAYOUT_DELETE: OnLayoutListDelete(dialog, state); return TRUE;
        case IDC_LAYOUT_CLOSE:
        case IDCANCEL: EndLayoutList(dialog, state, 0); return TRUE;
        case IDC_LAYOUT_GROUP:
            if (HIWORD(wp) == CBN_SELCHANGE)
                OnLayoutListGroupChange(dialog, state);
            return TRUE;
        }
        break;
    case WM_CLOSE: EndLayoutList(dialog, state, 0); return TRUE;
    case WM_DESTROY:
        SettleDeletions(dialog, state); // only when destroyed without closing
        FreeEntries(state);
        FreePtr(&state->groupFolders);
        FreePtr(&state->groupNames);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

// Returns 1 with pathInOut unchanged when the dialog ends without a choice, 1 with the new path
// after a choice, and 0 when the chosen file is not found.
int ShowLayoutListDialog(HWND owner, char* pathInOut)
{
    LayoutListState state = {};
    lstrcpynA(state.current, pathInOut, MAX_PATH);
    INT_PTR result =
        DialogBoxParamA(ProgramState.Instance, IDD_LAYOUT_LIST, owner, LayoutListDlgProc, (LPARAM)&state);
    if (result != IDOK)
        return 1;
    if (CheckFileExistence(state.chosen) != 1)
        return 0;
    lstrcpynA(pathInOut, state.chosen, MAX_PATH);
    return 1;
}
