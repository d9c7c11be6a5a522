// The explorer's thumbnail pane: one 82 x 82 cell per picture of the shown album or folder, filled
// one cell per timer tick, with selection, keys, opening, deleting, dragging and drops.
#include "Explorer.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "ShelfHost.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "HelpCommands.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "WindowMessageTable.h"
#include "Menus.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemMoves.h"
#include "AlbumLock.h"
#include "AlbumThumbnailBlocks.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumStoreHost.h"
#include "AlbumFileInsert.h"
#include "FileKinds.h"
#include "DesignPacks.h"
#include "DragOut.h"
#include "TempFiles.h"
#include "MemoryDc.h"
#include "Common.h"
#include "CommonMedia.h"
#include <shellapi.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>

// Two window classes do the work: the pane scrolls and paints the background, and each cell is a
// child window of it that paints one picture and takes mouse, keys and drops. A cell window knows
// nothing of its picture; handlers look up its index and read the picture from the shown album's
// items or, for a folder, from ExplorerState.folderCells. A timer on the tree window fills either
// kind bit by bit, and a WM_SIZE sent to the pane brings scroll range and layout up to date after
// a change. The album or folder must be set as shown before its cells are touched, as this decides
// which array is used.
static const char kPaneClass[] = "PLOV_TREEVIEW_WND";
static const char kCellClass[] = "PLOV_TVTHUMB_WND";

// FOLDER_CELL_STEP is how many whole ExplorerCell records fit in 0x40000 bytes, so the folder
// array grows by about that much at a time. DRAG_START_DISTANCE is in pixels, FILL_SLICE_MS in
// milliseconds.
enum { FOLDER_CELL_STEP = 0x40000 / sizeof(ExplorerCell), DRAG_START_DISTANCE = 4, FILL_SLICE_MS = 30 };

// ---- cells of either kind ----

int GetExplorerCellCount(void)
{
    AlbumRecord* album = GetExplorerShownAlbum();
    // An album whose items are not read yet counts as having no cells, whatever frameCount says,
    // so loops bounded by this count do not index a null array.
    if (album)
        return album->items ? album->frameCount : 0;
    return ExplorerState.folderCells ? ExplorerState.folderCellCount : 0;
}

// The handles live in the album's items or in folderCells, depending on what is shown. An index
// out of range, or a cell whose window is not made yet, gives null, so callers test the handle
// instead of checking the range themselves.
HWND GetExplorerCellWindow(int index)
{
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album)
        return album->items && index >= 0 && index < album->frameCount
                   ? GetItemExplorerCell(&album->items[index])
                   : nullptr;
    if (ExplorerState.folderCells && index >= 0 && index < ExplorerState.folderCellCount)
        return ExplorerState.folderCells[index].window;
    return nullptr;
}

// The cell's record must exist before its window handle can be stored: an index beyond the arrays
// is dropped without notice.
static void SetCellWindow(int index, HWND window)
{
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album && album->items && index >= 0 && index < album->frameCount)
        SetItemExplorerCell(&album->items[index], window);
    else if (ExplorerState.folderCells && index >= 0 && index < ExplorerState.folderCellCount)
        ExplorerState.folderCells[index].window = window;
}

// An album can hold empty frames, which have a cell but no picture; opening and dragging ask here
// first. In a folder a cell counts as filled once it has a file name.
int ExplorerCellHasPicture(int index)
{
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album)
        return album->items && index >= 0 && index < album->frameCount && IsItemFilled(album, index);
    return ExplorerState.folderCells && index >= 0 && index < ExplorerState.folderCellCount &&
           ExplorerState.folderCells[index].name[0];
}

// A linear search through the handles, since the index is not stored in the window. *index is
// written only when 1 is returned, so callers must test the result before they use it.
int FindExplorerCell(HWND window, int* index)
{
    int n = GetExplorerCellCount();
    for (int i = 0; i < n; i++)
        if (GetExplorerCellWindow(i) == window) {
            *index = i;
            return 1;
        }
    return 0;
}

// The background need not be erased, as PaintCell fills the whole cell. An index that no longer
// exists finds no window and does nothing, which lets MakeCurrent pass the old current cell
// unchecked.
void RepaintExplorerCell(int index)
{
    if (HWND cell = GetExplorerCellWindow(index))
        InvalidateRect(cell, nullptr, FALSE);
}

// Without a pane the width is taken as 0, and GetExplorerColumnCount settles what that means.
static int PaneColumns(void)
{
    RECT client = { 0, 0, 0, 0 };
    if (ExplorerState.pane)
        GetClientRect(ExplorerState.pane, &client);
    return GetExplorerColumnCount(client.right);
}

// Each place is worked out anew from the index, the column count and the scroll position, so the
// windows need no record of where they were. Cells without a window yet are passed over.
void LayoutExplorerCells(void)
{
    int n = GetExplorerCellCount(), columns = PaneColumns();
    for (int i = 0; i < n; i++)
        if (HWND cell = GetExplorerCellWindow(i)) {
            RECT r = GetExplorerCellRect(i, columns, ExplorerState.scrollPosition);
            MoveWindow(cell, r.left, r.top, EXPLORER_CELL_SIZE, EXPLORER_CELL_SIZE, TRUE);
        }
}

// The window is created at its scrolled place, and its handle is stored straight afterwards. Until
// then FindExplorerCell does not know it, so handlers called during creation find no index and
// must cope with that.
static HWND MakeCellWindow(int index)
{
    RECT r = GetExplorerCellRect(index, PaneColumns(), ExplorerState.scrollPosition);
    // In viewer mode the cell does not register for dropped files at all; TakeDrop checks the mode
    // once more.
    HWND cell = CreateWindowExA(ProgramState.ViewerMode ? 0 : WS_EX_ACCEPTFILES, kCellClass, "",
                                WS_CHILD | WS_VISIBLE, r.left, r.top, EXPLORER_CELL_SIZE, EXPLORER_CELL_SIZE,
                                ExplorerState.pane, nullptr, ProgramState.Instance, nullptr);
    SetCellWindow(index, cell);
    return cell;
}

// Only the windows go, and the scroll range with them: album items, folder names and thumbnails
// stay. FreeExplorerFolderCells is the one that releases a folder's records.
void DestroyExplorerCells(void)
{
    int n = GetExplorerCellCount();
    for (int i = 0; i < n; i++)
        if (HWND cell = GetExplorerCellWindow(i)) {
            // The slot is cleared before DestroyWindow, which calls the window procedure at once:
            // OnExplorerCellDestroy then finds no such cell, and nothing can pick up the handle of
            // a dying window.
            SetCellWindow(i, nullptr);
            DestroyWindow(cell);
        }
    ExplorerState.scrollPosition = ExplorerState.scrollMaximum = 0;
    if (ExplorerState.pane) {
        SetScrollRange(ExplorerState.pane, SB_VERT, 0, 0, TRUE);
        InvalidateRect(ExplorerState.pane, nullptr, TRUE);
    }
}

void FreeExplorerFolderCells(void)
{
    if (!ExplorerState.folderCells)
        return;
    // The array and its count must stay valid until this loop is over, because DestroyWindow runs
    // OnExplorerCellDestroy synchronously and that searches the cells.
    for (int i = 0; i < ExplorerState.folderCellCount; i++) {
        ExplorerCell& c = ExplorerState.folderCells[i];
        if (c.window)
            DestroyWindow(c.window);
        FreePtr(&c.thumbnail);
    }
    free(ExplorerState.folderCells);
    // A null folderCells is also the sign by which FillFolderTick starts a new listing, so freeing
    // the cells makes the next tick read the folder again.
    ExplorerState.folderCells = nullptr;
    ExplorerState.folderCellCount = ExplorerState.folderCellCapacity = 0;
}

// Returns a zeroed record, so it has no window, no thumbnail and an empty name. The pointer holds
// only until the next append, since growing may move the whole block.
static ExplorerCell* AppendFolderCell(void)
{
    if (!ExplorerState.folderCells || ExplorerState.folderCellCount >= ExplorerState.folderCellCapacity) {
        int capacity = ExplorerState.folderCellCapacity + (int)FOLDER_CELL_STEP;
        // The result goes to a pointer of its own: when realloc fails, the old block is still
        // valid and the cells already shown are kept. The first call passes null, which makes
        // realloc allocate afresh.
        ExplorerCell* grown =
            (ExplorerCell*)realloc(ExplorerState.folderCells, (size_t)capacity * sizeof(ExplorerCell));
        if (!grown)
            return nullptr;
        ExplorerState.folderCells = grown;
        ExplorerState.folderCellCapacity = capacity;
    }
    ExplorerCell* c = &ExplorerState.folderCells[ExplorerState.folderCellCount++];
    memset(c, 0, sizeof(*c));
    return c;
}

// The frame of one cell: red while a cell has the focus and this is the current one, else sunken for
// the current cell and raised for the others.
static void DrawCellFrame(HWND cell, int current, int cellHasFocus)
{
    // Draws straight to the window and not through WM_PAINT, so a change of focus or current cell
    // shows at once.
    HDC dc = GetDC(cell);
    RECT r;
    GetClientRect(cell, &r);
    if (current && cellHasFocus) {
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        FrameRect(dc, &r, red);
        DeleteObject(red);
    } else {
        COLORREF topLeft = GetSysColor(current ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
        COLORREF bottomRight = GetSysColor(current ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
        HPEN a = CreatePen(PS_SOLID, 1, topLeft), b = CreatePen(PS_SOLID, 1, bottomRight);
        HGDIOBJ old = SelectObject(dc, a);
        MoveToEx(dc, 0, r.bottom - 1, nullptr);
        LineTo(dc, 0, 0);
        LineTo(dc, r.right - 1, 0);
        SelectObject(dc, b);
        LineTo(dc, r.right - 1, r.bottom - 1);
        // LineTo leaves out its end pixel, so each line stops one short and the next one draws the
        // corner. The last line therefore runs to -1: in a cell 82 pixels wide it covers x from 81
        // down to 0.
        LineTo(dc, -1, r.bottom - 1);
        // The old pen goes back first, because a pen must not be deleted while it is selected in a
        // device context.
        SelectObject(dc, old);
        DeleteObject(a);
        DeleteObject(b);
    }
    ReleaseDC(cell, dc);
}

static int CellHasFocus(void)
{
    return IsExplorerCellWindow(GetFocus());
}

// All the frames are drawn, not just the current one, as both the current cell and the focus may
// have changed. The focus is asked once, so all cells are drawn for the same state.
void PaintExplorerCellFrames(void)
{
    int n = GetExplorerCellCount(), focus = CellHasFocus();
    for (int i = 0; i < n; i++)
        if (HWND cell = GetExplorerCellWindow(i))
            DrawCellFrame(cell, i == ExplorerState.currentCell, focus);
}

// ---- scrolling ----

static void ScrollPaneTo(int position)
{
    if (position > ExplorerState.scrollMaximum)
        position = ExplorerState.scrollMaximum;
    // The lower bound is applied last, so the position cannot end up negative. Callers may
    // overshoot at either end.
    if (position < 0)
        position = 0;
    // Old minus new gives the way the contents move: from 100 to 200 the delta is -100 and the
    // cells go up. SW_SCROLLCHILDREN moves the cell windows along, so no new layout is needed.
    int delta = ExplorerState.scrollPosition - position;
    ExplorerState.scrollPosition = position;
    SetScrollPos(ExplorerState.pane, SB_VERT, position, TRUE);
    if (delta)
        ScrollWindowEx(ExplorerState.pane, 0, delta, nullptr, nullptr, nullptr, nullptr,
                       SW_INVALIDATE | SW_SCROLLCHILDREN);
}

// Serves both as the handler of size and move messages and as the general update after cells are
// added or removed. It ignores the message's parameters and reads the client area itself, which is
// why others can send WM_SIZE with zeros.
static LRESULT OnExplorerPaneSize(HWND pane, UINT, WPARAM, LPARAM)
{
    int n = GetExplorerCellCount();
    RECT client;
    GetClientRect(pane, &client);
    if (!n) {
        ExplorerState.scrollMaximum = ExplorerState.scrollPosition = 0;
        SetScrollRange(pane, SB_VERT, 0, 0, TRUE);
        return 0;
    }
    int columns = GetExplorerColumnCount(client.right);
    int maximum = GetExplorerScrollMaximum(n, columns, client.bottom);
    ExplorerState.scrollMaximum = maximum;
    SetScrollRange(pane, SB_VERT, 0, maximum, TRUE);
    int old = ExplorerState.scrollPosition;
    // When the range shrinks, the position is pulled back into it: at 300 with a new maximum of
    // 200 it becomes 200. Otherwise the user's place is kept.
    int position = old > maximum ? maximum : old;
    ExplorerState.scrollPosition = position;
    SetScrollPos(pane, SB_VERT, position, TRUE);
    // a cell added at the end is already in its place: the others move only when the grid changed
    static int laidColumns, laidPosition;
    // With thumbnailTimer at zero the cells are laid out on every call, so code outside a fill can
    // count on WM_SIZE to place them. During a fill this happens only when the columns or the
    // position differ from the last layout.
    if (columns != laidColumns || position != laidPosition || !ExplorerState.thumbnailTimer) {
        laidColumns = columns;
        laidPosition = position;
        LayoutExplorerCells();
    }
    return 0;
}

static LRESULT OnExplorerPaneVScroll(HWND pane, UINT, WPARAM wp, LPARAM)
{
    // While a fill is pending scrolling is ignored; the wheel is held back too, since it arrives
    // here as WM_VSCROLL.
    if (ExplorerState.thumbnailTimer)
        return 0;
    int position = ExplorerState.scrollPosition;
    switch (LOWORD(wp)) {
    case SB_LINEUP: position -= 10; break;
    case SB_LINEDOWN: position += 10; break;
    case SB_PAGEUP: position -= 100; break;
    case SB_PAGEDOWN: position += 100; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: position = (short)HIWORD(wp); break;
    default: return 0;
    }
    // The steps above may lead past either end; ScrollPaneTo brings the position back into range.
    ScrollPaneTo(position);
    InvalidateRect(pane, nullptr, TRUE);
    return 0;
}

static LRESULT OnExplorerPaneWheel(HWND pane, UINT, WPARAM wp, LPARAM)
{
    // carry keeps the part of a notch not yet used, so fine-grained wheels add up: three messages
    // of 40 make 120, which is one WHEEL_DELTA and scrolls one page of 100 up. What is left over
    // waits for the next message.
    static int carry, running;
    if (running)
        return 0;
    // SendMessage does not return until the scroll is handled; the flag keeps a wheel message that
    // arrives meanwhile from spending the same carry twice.
    running = 1;
    carry += (short)HIWORD(wp);
    while (carry >= WHEEL_DELTA) {
        carry -= WHEEL_DELTA;
        SendMessageA(pane, WM_VSCROLL, SB_PAGEUP, 0);
    }
    while (carry <= -WHEEL_DELTA) {
        carry += WHEEL_DELTA;
        SendMessageA(pane, WM_VSCROLL, SB_PAGEDOWN, 0);
    }
    running = 0;
    return 0;
}

static LRESULT OnExplorerPanePaint(HWND pane, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(pane, &ps);
    // Only the gaps between the cells need paint: the pane has WS_CLIPCHILDREN, so this fill does
    // not touch the cell windows.
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_BTNFACE));
    EndPaint(pane, &ps);
    return 0;
}

// ---- filling ----

void StartExplorerFill(void)
{
    if (!ExplorerState.tree)
        return;
    // The timer belongs to the tree window and is used as a one-shot: OnExplorerTreeTimer kills
    // it, and a tick that has more to do sets it again here. A nonzero thumbnailTimer also tells
    // the pane that a fill is under way.
    ExplorerState.thumbnailTimer = SetTimer(ExplorerState.tree, TIMER_EXPLORER_THUMBNAILS, 0, nullptr);
}

// The picture is loaded with a size hint and then fitted to the thumbnail size; the loaded one is
// freed at once. The caller owns the result, or gets null when the file cannot be read as a
// picture.
static void* MakeFolderThumbnail(const char* path)
{
    SIZE hint = { EXPLORER_THUMB_SIZE, EXPLORER_THUMB_SIZE };
    void* picture = LoadPictureDib(path, 0, &hint);
    if (!picture)
        return nullptr;
    void* fitted = GetJustifyedDib(picture, EXPLORER_THUMB_SIZE, EXPLORER_THUMB_SIZE, 1, 0, 0);
    FreePtr(&picture);
    return fitted;
}

// Set while the fill adds a slice of cells: the pane's scroll range follows once per slice, as
// setting it redraws the scroll bar.
static int PaneSizeDeferred;

// Mode 0 shows a file where it lies, mode 1 copies it into the shown folder, or moves it if it is
// a temporary file of the program, and mode 2 moves it. Returns 1 only when a cell was added. The
// cell goes at the end; sorting by name is done by the fill before it calls here.
int AddPictureToExplorerFolder(const char* path, int mode)
{
    if (CheckFileExistence(path) != 1 || !ExplorerState.shownFolder[0])
        return 0;
    char target[MAX_PATH];
    const char* name = GetFileName((char*)path);
    if (mode == 0) {
        lstrcpynA(target, path, MAX_PATH);
    } else {
        // The 2 stands for the separator and the ending zero. With MAX_PATH at 260, a folder of
        // 200 characters takes a name of 57 (259 in all), while 58 is refused.
        if (lstrlenA(ExplorerState.shownFolder) + lstrlenA(name) + 2 >= MAX_PATH)
            return 0;
        lstrcpyA(target, ExplorerState.shownFolder);
        CatPath(target, name);
        GetUniqueFileName(target);
        // Checked again because GetUniqueFileName may have changed the name.
        if (lstrlenA(target) > MAX_PATH - 1)
            return 0;
        // only the program's own temporary files are taken away; anything else is copied
        int move = mode == 2 || IsOwnTempFile(path);
        if (move ? !MoveFileA(path, target) : !CopyFileA(path, target, FALSE))
            return 0;
    }
    // The thumbnail comes before the cell, so a file that gives no picture leaves no empty cell
    // behind.
    void* thumbnail = MakeFolderThumbnail(target);
    if (!thumbnail)
        return 0;
    ExplorerCell* cell = AppendFolderCell();
    if (!cell) {
        FreePtr(&thumbnail);
        return 0;
    }
    // From here the cell owns the thumbnail; FreeExplorerFolderCells or DeleteExplorerFolderCell
    // releases it.
    cell->thumbnail = thumbnail;
    // The name is taken from target and not from path, as the copy may have been given another
    // name.
    lstrcpynA(cell->name, GetFileName(target), MAX_PATH);
    MakeCellWindow(ExplorerState.folderCellCount - 1);
    if (ExplorerState.pane && !PaneSizeDeferred)
        SendMessageA(ExplorerState.pane, WM_SIZE, 0, 0);
    return 1;
}

// Works in stages kept in ExplorerState between ticks: no folderCells means begin the listing, an
// open fillListing means read more names, and a fillList means turn names into cells. A tick with
// work left sets the timer again; one that returns without doing so ends the fill.
static void FillFolderTick(HWND tree)
{
    const char* folder = ExplorerState.shownFolder;
    int firstRow = 0; // the sort ran in this tick: it ends once the first row is in, to be painted
    if (!IsDriveRootPath(folder) && CheckFileExistence(folder) != 2)
        return;
    if (!ExplorerState.folderCells) {
        UpdateExplorerStatusText();
        ExplorerState.folderCellCount = 0;
        // The append is made only for the block it allocates; the count goes straight back to 0.
        if (!AppendFolderCell())
            return;
        ExplorerState.folderCellCount = 0; // an empty block: the folder is shown
        // A fill broken off earlier may have left its list; it goes before the new listing starts.
        free(ExplorerState.fillList);
        ExplorerState.fillList = nullptr;
        ExplorerState.fillCount = ExplorerState.fillNext = 0;
        ExplorerState.fillListing = BeginFolderListing(folder);
        if (!ExplorerState.fillListing) {
            UpdateExplorerStatusText();
            return;
        }
    }
    if (ExplorerState.fillListing) {
        // listed in slices; the cells follow in name order once every name is known
        if (ContinueFolderListing(ExplorerState.fillListing, &ExplorerState.fillList, &ExplorerState.fillCount,
                                  FILL_SLICE_MS)) {
            StartExplorerFill();
            return;
        }
        EndFolderListing(&ExplorerState.fillListing);
        // A folder without entries ends the fill here, with the empty block still in place, so the
        // folder is not listed again on a later tick.
        if (!ExplorerState.fillCount) {
            free(ExplorerState.fillList);
            ExplorerState.fillList = nullptr;
            UpdateExplorerStatusText();
            return;
        }
        // Sorted once, before the first cell is made, because cells are only ever appended and so
        // take their order from this list.
        SortExplorerPaths(ExplorerState.fillList, ExplorerState.fillCount);
        ExplorerState.fillNext = 0;
        BeginProgress(tree, ExplorerState.fillCount, 1);
        firstRow = PaneColumns();
    }
    if (!ExplorerState.fillList)
        return;
    // pictures only, for a short slice of time per tick: the queue is served between slices
    DWORD start = GetTickCount();
    int added = 0;
    while (ExplorerState.fillNext < ExplorerState.fillCount) {
        // The list is one block of fixed slots of MAX_PATH bytes each: entry 3 starts at byte 780.
        const char* path = ExplorerState.fillList + (size_t)ExplorerState.fillNext * MAX_PATH;
        // Moved on before the file is handled, so a file that cannot be loaded is not tried again.
        ExplorerState.fillNext++;
        if (GetFileKind(path) == 0)
            continue;
        int first = ExplorerState.folderCellCount == 0;
        ExplorerState.thumbnailTimer = 1; // the pane keeps its other cells where they are meanwhile
        PaneSizeDeferred = 1;
        AddPictureToExplorerFolder(path, 0);
        PaneSizeDeferred = 0;
        if (first && ExplorerState.folderCellCount)
            UpdateExplorerStatusText();
        // Counts pictures tried, not cells made. A tick whose pictures all failed to load still
        // counts as work done, and the fill goes on to the rest of the list.
        added++;
        // The time is checked after a picture, so each tick gets through at least one, however
        // slow. The unsigned difference stays right even when the tick counter wraps round to
        // zero.
        if (GetTickCount() - start >= FILL_SLICE_MS ||
            (firstRow && ExplorerState.folderCellCount >= firstRow))
            break;
    }
    // The fill ends only in a tick that found no further picture, so after the last one there is
    // one more tick that just cleans up. The single WM_SIZE here stands for those held back during
    // the slice.
    if (added) {
        if (ExplorerState.pane)
            SendMessageA(ExplorerState.pane, WM_SIZE, 0, 0);
        StartExplorerFill();
        StepProgress(ExplorerState.fillNext);
        return;
    }
    free(ExplorerState.fillList);
    ExplorerState.fillList = nullptr;
    ExplorerState.fillCount = ExplorerState.fillNext = 0;
    EndProgress();
}

// The first tick reads the album's index; each later one makes a single cell window. The items
// double as the record of progress, as an item without a window is one still to do.
static void FillAlbumTick(HWND tree, AlbumRecord* album)
{
    if (!album->items) {
        // When the password is not given the items stay unread and no timer is set, so the album
        // shows no cells.
        if (IsAlbumLocked(album) && !AskAlbumPassword(ExplorerState.window, album)) {
            BuildExplorerMenuBar(0);
            return;
        }
        if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS)) {
            // The close is posted, not sent, so this function and the timer handler above it can
            // finish before the window goes.
            PostMessageA(ExplorerState.window, WM_CLOSE, 0, 0);
            ExplorerState.shownAlbum = -1;
            ExplorerState.currentCell = 0;
            return;
        }
        BuildExplorerMenuBar(0);
        UpdateExplorerStatusText();
        // The items are in now, so the full count is known and the scroll range is set for the
        // whole album before its first cell exists.
        SendMessageA(ExplorerState.pane, WM_SIZE, 0, 0);
        SetFocus(tree);
        BeginProgress(tree, album->frameCount, 1);
    }
    // The search starts from 0 on each tick and skips items that already have a window, so cells
    // made by other code in between are not made twice.
    for (int i = 0; i < album->frameCount; i++) {
        if (GetItemExplorerCell(&album->items[i]))
            continue;
        MakeCellWindow(i);
        StartExplorerFill();
        StepProgress(i);
        return;
    }
    EndProgress();
    // Reached once each item has its window. The hook is optional and may change the album, so the
    // pane is brought up to date after it: frames without a cell get one there.
    if (BookshelfHost.AdoptStrayFiles)
        BookshelfHost.AdoptStrayFiles(tree, album);
    ShowAlbumInExplorerPane(album);
}

// Takes the pending folder tick at once instead of waiting for the timer message. Nothing happens
// when no fill is pending or an album is shown.
void RunExplorerFillNow(void)
{
    if (ExplorerState.tree && ExplorerState.thumbnailTimer && IsExplorerFolderShown())
        OnExplorerTreeTimer(ExplorerState.tree);
}

void OnExplorerTreeTimer(HWND tree)
{
    KillTimer(tree, TIMER_EXPLORER_THUMBNAILS);
    // Cleared before the tick runs, so that afterwards the value tells whether the tick asked for
    // another one.
    ExplorerState.thumbnailTimer = 0;
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album)
        FillAlbumTick(tree, album);
    else if (IsExplorerFolderShown())
        FillFolderTick(tree);
}

// Reads the index if need be, then repaints the cells that exist and makes those that are missing,
// which suits an album that has just gained frames. For an album other than the shown one no cells
// are touched.
void ShowAlbumInExplorerPane(AlbumRecord* album)
{
    if (!album)
        return;
    if (!album->items && !ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
        return;
    if (album == GetExplorerShownAlbum())
        for (int i = 0; i < album->frameCount; i++) {
            if (HWND cell = GetItemExplorerCell(&album->items[i]))
                InvalidateRect(cell, nullptr, FALSE);
            else
                MakeCellWindow(i);
        }
    // Sent after the new windows exist, so that layout and scroll range take them in.
    if (ExplorerState.pane)
        SendMessageA(ExplorerState.pane, WM_SIZE, 0, 0);
    UpdateExplorerStatusText();
}

int OpenExplorerFolderPicture(void)
{
    char path[MAX_PATH];
    if (!GetExplorerPicturePath(path, ExplorerState.currentCell))
        return 0;
    return HostOpenItemFile(ExplorerState.window, path, -1, 0, 0, 0);
}

// For an album the thumbnail is renewed by RefreshAlbumThumbnails and picture is not used; for a
// folder it is made from the file named by picture. Returns 0 with the old thumbnail left in place
// when a folder's new one cannot be made.
int RefreshExplorerCellThumbnail(AlbumRecord* album, const char* picture, int cell)
{
    if (album) {
        if (!RefreshAlbumThumbnails(ExplorerState.window, album, cell))
            return 0;
        RepaintExplorerCell(cell);
        return 1;
    }
    if (!ExplorerState.folderCells || cell < 0 || cell >= ExplorerState.folderCellCount)
        return 0;
    void* thumbnail = MakeFolderThumbnail(picture);
    if (!thumbnail)
        return 0;
    // The old thumbnail is freed only now that the new one is there, so a failed load does not
    // leave the cell blank.
    FreePtr(&ExplorerState.folderCells[cell].thumbnail);
    ExplorerState.folderCells[cell].thumbnail = thumbnail;
    RepaintExplorerCell(cell);
    return 1;
}

// A picture file written anew: the shown folder's cell of the same file name gets a new thumbnail.
int RefreshExplorerFolderThumbnail(const char* path)
{
    // Names are compared without regard to case, as Windows file names are, and the first match
    // ends the search.
    const char* name = GetFileName(path);
    for (int i = 0; i < GetExplorerPictureCount(); i++)
        if (!lstrcmpiA(ExplorerState.folderCells[i].name, name))
            return RefreshExplorerCellThumbnail(nullptr, path, i);
    return 0;
}

// ---- one cell ----

static void DrawMarkCentred(HDC dc, const RECT& r, const char* name)
{
    HBITMAP mark = (HBITMAP)LoadImageA(ProgramState.Instance, name, IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!mark)
        return;
    BITMAP bm;
    GetObjectA(mark, sizeof(bm), &bm);
    MemoryDc source(dc, mark);
    // The client rectangle starts at 0, so right and bottom are its width and height: a mark 32
    // pixels wide in a cell of 82 starts at (82 - 32) / 2 = 25.
    if (source.dc)
        BitBlt(dc, (r.right - bm.bmWidth) / 2, (r.bottom - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight,
               source.dc, 0, 0, SRCCOPY);
    DeleteObject(mark);
}

// The cell is drawn in memory and copied over in one go to avoid flicker. If no memory bitmap can
// be had, the drawing goes straight to the window.
static void PaintCell(HWND window, HDC dc)
{
    int index;
    RECT r;
    GetClientRect(window, &r);
    MemoryDc memory(dc, r.right, r.bottom);
    HDC target = memory.dc ? memory.dc : dc;
    FillRect(target, &r, GetSysColorBrush(COLOR_BTNFACE));
    if (FindExplorerCell(window, &index)) {
        AlbumRecord* album = GetExplorerShownAlbum();
        // Ownership differs by kind: an album's thumbnail is handed out for this call and must be
        // freed below, while a folder's belongs to its cell. Only the former is put in temporary.
        void* temporary = nullptr;
        const void* dib = nullptr;
        if (album)
            dib = temporary = GetItemThumbnailDib(album, index);
        else if (ExplorerState.folderCells)
            dib = ExplorerState.folderCells[index].thumbnail;
        if (dib) {
            const BITMAPINFOHEADER* info = (const BITMAPINFOHEADER*)dib;
            // A negative biHeight marks a bitmap stored from the top row down; its size is the
            // absolute value.
            int w = info->biWidth, h = info->biHeight < 0 ? -info->biHeight : info->biHeight;
            // Four pixels less in each direction and a shift by two leave a margin of two pixels
            // on all sides, so the picture does not touch the frame: a cell of 82 gives it a box
            // of 78.
            RECT place = FitExplorerPicture(w, h, r.right - 4, r.bottom - 4);
            OffsetRect(&place, 2, 2);
            SetStretchBltMode(target, COLORONCOLOR);
            StretchDibBlt(target, place.left, place.top, place.right - place.left, place.bottom - place.top,
                          dib, 0, 0, w, h);
            char path[MAX_PATH];
            // The mark for a lost file goes first: when the file is not there, the link mark is
            // not drawn as well.
            if (GetExplorerPicturePath(path, index) && CheckFileExistence(path) != 1)
                DrawMarkCentred(target, r, "LOSSIMG");
            else if (album && !album->hidelm && album->items[index].kind == 4100)
                DrawMarkCentred(target, r, "LINKIMG");
        }
        FreePtr(&temporary);
    }
    if (memory.dc)
        BitBlt(dc, 0, 0, r.right, r.bottom, memory.dc, 0, 0, SRCCOPY);
}

static LRESULT OnExplorerCellPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    PaintCell(window, dc);
    EndPaint(window, &ps);
    int index;
    // The frame comes last, as the copy made by PaintCell covers the whole cell. A window not yet
    // in the arrays, or no longer in them, gets the plain background and no frame.
    if (FindExplorerCell(window, &index))
        DrawCellFrame(window, index == ExplorerState.currentCell, CellHasFocus());
    return 0;
}

// The one place where a click, a drag or an insertion changes the current cell. With focus at 0
// the keyboard focus stays where it is.
static void MakeCurrent(int index, int focus)
{
    int old = ExplorerState.currentCell;
    ExplorerState.currentCell = index;
    RepaintExplorerCell(old);
    RepaintExplorerCell(index);
    UpdateExplorerStatusText();
    if (focus)
        if (HWND cell = GetExplorerCellWindow(index))
            SetFocus(cell);
    // After SetFocus, because the frame colour depends on whether a cell has the focus at this
    // moment.
    PaintExplorerCellFrames();
}

static void OpenCurrentPicture(void)
{
    int index = ExplorerState.currentCell;
    // An empty frame of an album, or an index with no cell, opens nothing.
    if (!ExplorerCellHasPicture(index))
        return;
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album) {
        if (BookshelfHost.OpenItemPicture)
            BookshelfHost.OpenItemPicture(ExplorerState.window, album, index);
    } else {
        OpenExplorerFolderPicture();
    }
}

// Swaps two pictures and leaves the windows where they are. Returns 0, with nothing changed, for
// equal or invalid indexes, and in viewer mode for an album; FollowCellDrag uses the result to
// decide which cell becomes current.
int ExchangeExplorerCells(int a, int b)
{
    int count = GetExplorerCellCount();
    if (a == b || a < 0 || b < 0 || a >= count || b >= count)
        return 0;
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album) {
        // the album keeps the new order; each cell window stays at its place
        if (ProgramState.ViewerMode || !album->items || !ExchangeItems(album, a, b))
            return 0;
    } else if (ExplorerState.folderCells) {
        // a folder is listed by name again when it is next shown
        ExplorerCell& ca = ExplorerState.folderCells[a];
        ExplorerCell& cb = ExplorerState.folderCells[b];
        // Only the thumbnail pointer and the name change places; the window handle stays in its
        // record, since each window belongs to a position. The thumbnails are not copied, so each
        // still has one owner.
        void* thumbnail = ca.thumbnail;
        char name[MAX_PATH];
        lstrcpynA(name, ca.name, MAX_PATH);
        ca.thumbnail = cb.thumbnail;
        lstrcpynA(ca.name, cb.name, MAX_PATH);
        cb.thumbnail = thumbnail;
        lstrcpynA(cb.name, name, MAX_PATH);
    } else {
        return 0;
    }
    // Repaints from the lower to the higher index, whichever way round they were given: for 5 and
    // 2 the cells 2, 3, 4 and 5.
    for (int i = a < b ? a : b, last = a < b ? b : a; i <= last; i++)
        RepaintExplorerCell(i);
    return 1;
}

// Copies the file behind a cell into the folder of a tree node and then selects that node. Other
// kinds of node, a missing file, a locked album or a failed copy give 0 and leave the selection
// alone.
int CopyCellPictureToNode(int cell, HTREEITEM target)
{
    char path[MAX_PATH];
    if (!GetExplorerPicturePath(path, cell) || CheckFileExistence(path) != 1)
        return 0;
    ExplorerNode* node;
    if (!GetExplorerNode(target, &node))
        return 0;
    int cls = GetExplorerNodeClassOf(node);
    char folder[MAX_PATH];
    if (cls == NODE_CLASS_ALBUM) {
        // An album record is looked up only when the node belongs to the active bookshelf; album
        // nodes of other bookshelves are refused.
        AlbumRecord* album = node->key == ActiveBookshelf.active ? GetAlbumRecord(node->album) : nullptr;
        if (!album || IsAlbumLocked(album))
            return 0;
        GetBookshelfAlbumFolder(node->key, folder);
        // The album's files lie in a subfolder named by its number, so album 3 gives the
        // bookshelf's album folder with "3" added.
        char number[16];
        wsprintfA(number, "%d", node->album);
        CatPath(folder, number);
    } else if (cls == NODE_CLASS_DRIVE || cls == NODE_CLASS_FOLDER) {
        GetExplorerNodePath(target, folder);
    } else {
        return 0;
    }
    const char* name = GetFileName(path);
    if (lstrlenA(folder) + lstrlenA(name) + 2 >= MAX_PATH)
        return 0;
    char to[MAX_PATH];
    lstrcpyA(to, folder);
    CatPath(to, name);
    GetUniqueFileName(to);
    // TRUE makes the copy fail if the name is taken after all, so an existing file is not
    // overwritten.
    if (!CopyFileA(path, to, TRUE))
        return 0;
    TreeView_SelectItem(ExplorerState.tree, target);
    return 1;
}

static int PointInWindow(HWND window, POINT screen)
{
    RECT r;
    return window && GetWindowRect(window, &r) && PtInRect(&r, screen);
}

// Runs a message loop of its own while the cell holds the mouse capture, until the button is
// released, the capture is lost, the mouse leaves the explorer window or the program quits. Where
// the button comes up decides the result: on another cell the two are swapped, on a tree node the
// file is copied there, elsewhere nothing happens.
static void FollowCellDrag(HWND cellWindow, int index)
{
    HWND tree = ExplorerState.tree;
    HCURSOR move = ProgramState.Cursors[CUR_DRAGMOVE] ? ProgramState.Cursors[CUR_DRAGMOVE]
                                                      : LoadCursor(nullptr, IDC_ARROW);
    HCURSOR copy = ProgramState.Cursors[CUR_DRAGCOPY] ? ProgramState.Cursors[CUR_DRAGCOPY] : move;
    HCURSOR no = LoadCursor(nullptr, IDC_NO);
    HTREEITEM shown = TreeView_GetSelection(tree);
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // GetMessage has taken WM_QUIT out of the queue; it is posted again so that the outer
            // message loop ends too.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_PAINT) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            // Other mouse messages, such as further buttons and the wheel, are swallowed so that
            // they start nothing during the drag.
            if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
                continue;
            DispatchMessageA(&msg);
            // A dispatched message may have made another window take the capture; the button
            // release would then not come here, so the drag ends.
            if (GetCapture() != cellWindow)
                break;
            continue;
        }
        POINT screen = msg.pt;
        // With the capture set, all mouse messages go to the dragged cell, so the window really
        // under the pointer has to be looked up.
        HWND under = WindowFromPoint(screen);
        int other;
        if (!PointInWindow(ExplorerState.window, screen)) {
            // DragFilesOut takes over from here, so the capture and the tree's highlight are given
            // back first. A picture whose file is missing is not dragged out.
            ReleaseCapture();
            TreeView_SelectDropTarget(tree, shown);
            char path[MAX_PATH];
            if (GetExplorerPicturePath(path, index) && CheckFileExistence(path) == 1)
                DragFilesOut(cellWindow, 1, path);
            PostMessageA(ExplorerState.window, WM_SIZE, 0, 0);
            return;
        }
        if (IsExplorerCellWindow(under) && under != cellWindow && FindExplorerCell(under, &other)) {
            SetCursor(move);
            if (msg.message == WM_LBUTTONUP) {
                ReleaseCapture();
                // The current cell follows the picture: after a swap it is the one dropped on,
                // otherwise the one the drag began from.
                MakeCurrent(ExchangeExplorerCells(index, other) ? other : index, 1);
                return;
            }
        } else if (under == tree) {
            POINT client = screen;
            ScreenToClient(tree, &client);
            TVHITTESTINFO hit = {};
            hit.pt = client;
            HTREEITEM node = TreeView_HitTest(tree, &hit);
            if (node && node != shown)
                TreeView_SelectDropTarget(tree, node);
            SetCursor(!node || node == shown ? no : (GetKeyState(VK_SHIFT) < 0 ? move : copy));
            if (msg.message == WM_LBUTTONUP) {
                ReleaseCapture();
                // Puts the highlight back on the shown node before the copy, which selects the
                // target itself if it succeeds.
                TreeView_SelectDropTarget(tree, shown);
                if (node && node != shown)
                    CopyCellPictureToNode(index, node);
                return;
            }
        } else {
            SetCursor(no);
            if (msg.message == WM_LBUTTONUP) {
                ReleaseCapture();
                return;
            }
        }
    }
    ReleaseCapture();
}

// A press is either a click or the start of a drag, and a local message loop waits to see which.
// Released in place, it makes the cell current; moved far enough, it hands over to FollowCellDrag.
static LRESULT OnExplorerCellButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    int index;
    if (!FindExplorerCell(window, &index))
        return 0;
    POINT start = { (short)LOWORD(lp), (short)HIWORD(lp) };
    SetCapture(window);
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            ReleaseCapture();
            MakeCurrent(index, 1);
            return 0;
        }
        if (msg.message == WM_MOUSEMOVE) {
            POINT pt = msg.pt;
            // msg.pt is in screen coordinates, while start is relative to the cell.
            ScreenToClient(window, &pt);
            double dx = pt.x - start.x, dy = pt.y - start.y;
            // The straight distance must exceed 4 pixels: 4 across and 0 down is still a click, 3
            // across and 3 down is about 4.24 and starts the drag.
            if (sqrt(dx * dx + dy * dy) <= DRAG_START_DISTANCE)
                continue;
            if (!ExplorerCellHasPicture(index)) {
                ReleaseCapture();
                SetFocus(window);
                return 0;
            }
            MakeCurrent(index, 1);
            // FollowCellDrag gives up when the cell lacks the capture, so it is taken again after
            // MakeCurrent has moved the focus and repainted.
            SetCapture(window);
            FollowCellDrag(window, index);
            return 0;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        DispatchMessageA(&msg);
        if (GetCapture() != window)
            break;
    }
    ReleaseCapture();
    return 0;
}

static LRESULT OnExplorerCellDoubleClick(HWND window, UINT, WPARAM, LPARAM)
{
    int index;
    if (!FindExplorerCell(window, &index))
        return 0;
    MakeCurrent(index, 0);
    OpenCurrentPicture();
    return 0;
}

// Deletes the file first and changes the cells only if that worked. The pictures behind it then
// move up one place and the last window goes: with 5 cells and index 1, cells 1 to 3 take over
// from 2 to 4 and window 4 is destroyed.
int DeleteExplorerFolderCell(int index)
{
    if (!ExplorerState.folderCells || index < 0 || index >= ExplorerState.folderCellCount)
        return 0;
    char path[MAX_PATH];
    if (!GetExplorerPicturePath(path, index) || !DeleteExplorerPath(path, 1))
        return 0;
    ExplorerCell* cells = ExplorerState.folderCells;
    int n = ExplorerState.folderCellCount;
    // Freed before the loop overwrites the pointer. The others are handed down one by one, so each
    // thumbnail keeps one owner and the last record's leftover pointer falls outside the new
    // count.
    FreePtr(&cells[index].thumbnail);
    // each window stays where it is and shows the next picture
    for (int i = index; i < n - 1; i++) {
        cells[i].thumbnail = cells[i + 1].thumbnail;
        lstrcpyA(cells[i].name, cells[i + 1].name);
        InvalidateRect(cells[i].window, nullptr, FALSE);
    }
    HWND last = cells[n - 1].window;
    // The count drops before DestroyWindow, so the destroy handler no longer finds the last cell.
    ExplorerState.folderCellCount = n - 1;
    if (last)
        DestroyWindow(last);
    // After the last cell was deleted the one before it becomes current: index 4 of 5 turns into
    // 3. With no cells left it is brought to -1.
    if (ExplorerState.currentCell >= ExplorerState.folderCellCount && ExplorerState.currentCell > 0)
        ExplorerState.currentCell = ExplorerState.folderCellCount - 1;
    SendMessageA(ExplorerState.pane, WM_SIZE, 0, 0);
    UpdateExplorerStatusText();
    return 1;
}

// The window must be a known cell, but the arrows, Insert, Delete and Return act on
// ExplorerState.currentCell and not on the cell that got the key.
static LRESULT OnExplorerCellKeyDown(HWND window, UINT, WPARAM key, LPARAM)
{
    int index;
    if (!FindExplorerCell(window, &index))
        return 0;
    int count = GetExplorerCellCount();
    AlbumRecord* album = GetExplorerShownAlbum();
    switch (key) {
    case VK_TAB:
        SetFocus(ExplorerState.tree);
        InvalidateRect(ExplorerState.tree, nullptr, FALSE);
        RepaintExplorerCell(index);
        break;
    case VK_RETURN: OpenCurrentPicture(); break;
    case VK_ESCAPE:
        if (AskQuestion(window, IDS_ASK_QUIT))
            PostMessageA(ExplorerState.window, WM_CLOSE, 0, 0);
        break;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT: {
        int next = MoveExplorerCell(ExplorerState.currentCell, count, PaneColumns(), (int)key);
        // At the edge of the grid MoveExplorerCell may give back the same cell; focus and frames
        // are then left as they are.
        if (next != ExplorerState.currentCell) {
            int old = ExplorerState.currentCell;
            ExplorerState.currentCell = next;
            RepaintExplorerCell(old);
            RepaintExplorerCell(next);
            if (HWND cell = GetExplorerCellWindow(next))
                SetFocus(cell);
            PaintExplorerCellFrames();
        }
        break;
    }
    case VK_INSERT:
        // The order of the tests counts: the question is asked only where inserting is possible,
        // and the frame is inserted only after a yes.
        if (album && !ProgramState.ViewerMode && ConfirmOperationDN(window, IDS_CONFIRM_BREAKS_LAYOUT) &&
            InsertEmptyFrame(window, album, ExplorerState.currentCell)) {
            ShowAlbumInExplorerPane(album);
            MakeCurrent(ExplorerState.currentCell, 1);
        }
        break;
    case VK_DELETE:
        if (ProgramState.ViewerMode)
            break;
        // For an album the deletion is left to the explorer window's command, posted so that this
        // handler returns first. In a folder the file itself goes, so two questions must both be
        // answered with yes.
        if (album) {
            if (IsItemFilled(album, ExplorerState.currentCell))
                PostMessageA(ExplorerState.window, WM_COMMAND, IDM_DELETE_FRAME, 0);
        } else if (ExplorerState.folderCells && ConfirmOperationDN(window, IDS_CONFIRM_BREAKS_LAYOUT) &&
                   ConfirmOperationDN(window, IDS_CONFIRM_DELETE_FILE)) {
            DeleteExplorerFolderCell(ExplorerState.currentCell);
        }
        break;
    case VK_F1: RunHelpCommand(window, IDM_HELP_INDEX, album); break;
    }
    return 0;
}

// ---- drops ----

// A folder on a CD or another read-only medium takes no drops.
static int IsExplorerFolderWritable(const char* folder)
{
    // A path such as "D:\photos" gives the root "D:\", which is what the drive type is asked for.
    char root[4] = { folder[0], ':', '\\', 0 };
    if (!folder[0] || folder[1] != ':')
        return 1; // a network path: the copy itself tells
    return MyGetDriveType(root) != DRIVE_CDROM;
}

// A test handed to ListDroppedFiles; zero and negative answers from IsAlbumFile both count as no
// album.
static int IsNoAlbumFile(const char* path)
{
    return IsAlbumFile(path) <= 0;
}

// Takes over the drop handle and finishes it on every path, so callers must not use it afterwards.
// Files go to the album at target, where -1 names no particular cell, or are copied into the shown
// folder.
static int DropFilesInExplorerPane(HWND receiver, HDROP drop, AlbumRecord* album, int target)
{
    if (!album && !IsExplorerFolderWritable(ExplorerState.shownFolder)) {
        DragFinish(drop);
        return 0;
    }
    char* paths = nullptr;
    int count = 0;
    ListDroppedFiles(drop, &paths, &count, IsNoAlbumFile);
    // The paths are in a list of our own by now, so the handle can go before any question or long
    // copy begins.
    DragFinish(drop);
    if (!count) {
        free(paths);
        return 0;
    }
    if (album) {
        if (!ConfirmOperationDN(receiver, IDS_CONFIRM_BREAKS_LAYOUT)) {
            free(paths);
            return 0;
        }
        // The insert job wants slots of INSERT_PATH_SIZE bytes, while the dropped list has slots
        // of MAX_PATH, so the paths are copied one at a time with two different strides.
        char* list = (char*)AllocPtr((size_t)count * INSERT_PATH_SIZE);
        if (list) {
            for (int i = 0; i < count; i++)
                lstrcpynA(list + (size_t)i * INSERT_PATH_SIZE, paths + (size_t)i * MAX_PATH,
                          INSERT_PATH_SIZE);
            // Once started, the job keeps the list and runs on after this returns, watched by a
            // timer of 200 ms on the explorer window. If it does not start, the list is freed
            // here, unless the job's record already points to it.
            if (StartInsertFilesJob(receiver, album, list, count, target, 0, 0))
                SetTimer(ExplorerState.window, TIMER_EXPLORER_INSERT_WATCH, 200, nullptr);
            else if (InsertFilesJob.paths != list)
                FreePtr((void**)&list);
        }
    } else {
        BeginProgress(receiver, count, 1);
        // An abort by the user stops before the next file; those already added stay.
        for (int i = 0; i < count && !IsProgressAborted(); i++) {
            const char* path = paths + (size_t)i * MAX_PATH;
            if (GetFileKind(path) != 0)
                AddPictureToExplorerFolder(path, 1);
            StepProgress(i + 1);
        }
        EndProgress();
    }
    free(paths);
    PostMessageA(ExplorerState.window, WM_SIZE, 0, 0);
    return 1;
}

// Whether a drop is to be taken at all; a refused one is finished here.
static int TakeDrop(HDROP drop, AlbumRecord* album)
{
    // The caller may use the handle only if the answer is 1. Besides viewer mode, a "no" cursor or
    // an active image window over an album refuses the drop.
    if (ProgramState.ViewerMode || GetCursor() == LoadCursor(nullptr, IDC_NO) ||
        (album && BookshelfHost.IsImageWindowActive && BookshelfHost.IsImageWindowActive())) {
        DragFinish(drop);
        return 0;
    }
    // The index 0xFFFFFFFF asks for the number of files. A pack dropped on its own is refused
    // here; among several files this test is skipped.
    if (DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0) == 1) {
        char path[MAX_PATH];
        if (DragQueryFileA(drop, 0, path, MAX_PATH) && (IsAlbumPack(path) || IsBookshelfPack(path))) {
            DragFinish(drop);
            return 0;
        }
    }
    return 1;
}

static LRESULT OnExplorerPaneDropFiles(HWND pane, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    AlbumRecord* album = GetExplorerShownAlbum();
    // An album takes drops only once its items are read; before that there are no frames to insert
    // among.
    if (!(IsExplorerFolderShown() || (album && album->items))) {
        DragFinish(drop);
        return 0;
    }
    if (TakeDrop(drop, album))
        DropFilesInExplorerPane(pane, drop, album, -1);
    return 0;
}

static LRESULT OnExplorerCellDropFiles(HWND cell, UINT, WPARAM wp, LPARAM)
{
    HDROP drop = (HDROP)wp;
    AlbumRecord* album = GetExplorerShownAlbum();
    int index = -1;
    if (!FindExplorerCell(cell, &index) || !(IsExplorerFolderShown() || (album && album->items))) {
        DragFinish(drop);
        return 0;
    }
    // In an album the files go in at this cell. A folder has no such places, as its new cells are
    // appended, so it gets -1.
    if (TakeDrop(drop, album))
        DropFilesInExplorerPane(cell, drop, album, album ? index : -1);
    return 0;
}

// Clears the handle when the window goes down with its parent, so that no later call uses a dead
// window. Where the slot was cleared beforehand, nothing is found and nothing is done.
static LRESULT OnExplorerCellDestroy(HWND cell, UINT, WPARAM, LPARAM)
{
    int index;
    if (FindExplorerCell(cell, &index))
        SetCellWindow(index, nullptr);
    return 0;
}

static LRESULT OnExplorerPaneDestroy(HWND pane, UINT, WPARAM, LPARAM)
{
    // Compared first, so that the end of some other pane window does not wipe out the handle of
    // the current one.
    if (ExplorerState.pane == pane)
        ExplorerState.pane = nullptr;
    return 0;
}

static LRESULT OnExplorerPaneCreate(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

// Size and move share a handler, which reads the client area itself and so needs neither message's
// parameters.
static const WindowMessageEntry kPaneEntries[] = {
    { WM_CREATE, OnExplorerPaneCreate },       { WM_SIZE, OnExplorerPaneSize },
    { WM_MOVE, OnExplorerPaneSize },           { WM_VSCROLL, OnExplorerPaneVScroll },
    { WM_MOUSEWHEEL, OnExplorerPaneWheel },    { WM_PAINT, OnExplorerPanePaint },
    { WM_DROPFILES, OnExplorerPaneDropFiles }, { WM_DESTROY, OnExplorerPaneDestroy },
};
WINDOW_MESSAGE_TABLE(ExplorerPaneTable, kPaneEntries);

static LRESULT CALLBACK ExplorerPaneWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ExplorerPaneTable, window, msg, wp, lp);
}

// Button, double click and key handlers sit on the cells, not on the pane. The two menu entries
// serve owner-drawn menus, whose items ask their owner window for size and drawing.
static const WindowMessageEntry kCellEntries[] = {
    { WM_LBUTTONDOWN, OnExplorerCellButtonDown },
    { WM_LBUTTONDBLCLK, OnExplorerCellDoubleClick },
    { WM_PAINT, OnExplorerCellPaint },
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnDrawMenuItem },
    { WM_DROPFILES, OnExplorerCellDropFiles },
    { WM_KEYDOWN, OnExplorerCellKeyDown },
    { WM_DESTROY, OnExplorerCellDestroy },
};
WINDOW_MESSAGE_TABLE(ExplorerCellTable, kCellEntries);

static LRESULT CALLBACK ExplorerCellWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    // Asks for all keys, so that Tab, Return, Escape and the arrows reach OnExplorerCellKeyDown
    // instead of being used up by dialog-style keyboard handling.
    if (msg == WM_GETDLGCODE)
        return DLGC_WANTALLKEYS;
    return DispatchWindowMessage(&ExplorerCellTable, window, msg, wp, lp);
}

// Each class is registered only if it is not known yet, since a second registration under the same
// name would fail; so this can run each time a pane is created.
static int RegisterPaneClasses(void)
{
    WNDCLASSA wc = {};
    if (!GetClassInfoA(ProgramState.Instance, kPaneClass, &wc)) {
        wc.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ExplorerPaneWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        wc.lpszClassName = kPaneClass;
        if (!RegisterClassA(&wc))
            return 0;
    }
    WNDCLASSA cell = {};
    if (!GetClassInfoA(ProgramState.Instance, kCellClass, &cell)) {
        // Without CS_DBLCLKS Windows would send a second plain button press and
        // OnExplorerCellDoubleClick would not be called.
        cell.style = CS_SAVEBITS | CS_DBLCLKS;
        cell.lpfnWndProc = ExplorerCellWndProc;
        cell.hInstance = ProgramState.Instance;
        cell.hCursor = LoadCursor(nullptr, IDC_ARROW);
        cell.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
        cell.lpszClassName = kCellClass;
        if (!RegisterClassA(&cell))
            return 0;
    }
    return 1;
}

// Places the pane to the right of the tree and the splitter, so the explorer window and treeWidth
// must be set before. Returns 0 if a class or the window cannot be made, and ExplorerState.pane is
// then left as it was.
int CreateExplorerPane(void)
{
    if (!RegisterPaneClasses())
        return 0;
    RECT client;
    GetClientRect(ExplorerState.window, &client);
    int tree = ExplorerState.treeWidth;
    // In a narrow window this can come out negative; the call below then uses a width of 0.
    int w = client.right - tree - EXPLORER_SPLITTER;
    HWND pane = CreateWindowExA(
        WS_EX_CLIENTEDGE | (ProgramState.ViewerMode ? 0 : WS_EX_ACCEPTFILES), kPaneClass, "",
        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_VSCROLL, tree + EXPLORER_SPLITTER, 0, w < 0 ? 0 : w,
        client.bottom - EXPLORER_BOTTOM_GAP, ExplorerState.window, nullptr, ProgramState.Instance, nullptr);
    if (!pane)
        return 0;
    // Stored only after creation. Messages sent during CreateWindowExA come earlier, which is why
    // OnExplorerPaneSize works on the window it is given.
    ExplorerState.pane = pane;
    SetScrollRange(pane, SB_VERT, 0, 0, TRUE);
    SetScrollPos(pane, SB_VERT, 0, TRUE);
    return 1;
}
