// SELABMSDIALOG: album files (.abm and self-running album programs) of a folder to import, picked
// in a plain list or in a catalogue of their covers. The cells are made one second after the user
// stops moving between folders; the chosen files leave through FolderChooserResult.
#include "Bookshelf.h"
#include "ChooserCatalogue.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "AlbumFileCovers.h"
#include "AlbumFileInsert.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "MemoryDc.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Progress.h"
#include "TimerIds.h"
#include "FolderWalk.h"
#include "Common.h"
#include "CommonText.h"
#include <stdio.h>
#include <string.h>

namespace {

// Bytes allotted to each cell for the header of its album file; GetCatalogCellTipText later reads
// the title from them.
enum { ALBUM_HEADER_BUFFER = 8192 };

// State private to this chooser; what its caller and the cell windows share is in
// FolderChooserResult. There is one instance, so only one such dialog can be open at a time. A
// folder change refills files, the timer turns files into cells, clicks collect cell indices, and
// OK copies their paths to chosenFiles.
struct AlbumChooserState {
    char savedDirectory[MAX_PATH];
    UINT savedErrorMode;
    char* files; // the folder's album files, 260-byte full paths, sorted
    int fileCount;
    int catalogue; // the "show covers" switch
    // Wheel movement not yet turned into a scroll step, kept between messages for wheels that
    // report less than one notch.
    int wheel;
    // Set while wheel steps are being sent, so that a wheel message arriving meanwhile is dropped.
    int inWheel;
    CatalogueGeometry geometry;
};
AlbumChooserState Chooser;

int AddCandidate(const char* path, const WIN32_FIND_DATAA* entry, void*)
{
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 1;
    const char* ext = GetFileExtension(entry->cFileName);
    // The extension is compared first, so IsAlbumFile is asked only about .abm and .exe files; any
    // result of zero or less rejects the file.
    if (!ext || (lstrcmpiA(ext, "abm") && lstrcmpiA(ext, "exe")) || IsAlbumFile(path) <= 0)
        return 1;
    return AppendPathEntry(&Chooser.files, &Chooser.fileCount, path);
}

void RestartBuildTimer(HWND dialog)
{
    // Setting a timer with an id already in use restarts it, so each change of folder or mode puts
    // the build off for another full second.
    SetTimer(dialog, TIMER_ALBUM_CHOOSER_BUILD, 1000, nullptr);
}

int FillAlbumChooserLists(HWND dialog, int first)
{
    // The drive count is passed back because the chooser closes at once when there is none. The
    // old file list is dropped before the folder is read again, so entries of two folders never
    // mix.
    int drives = FillFolderChooserLists(dialog, FolderChooserResult.folder, first);
    FreePtr(&Chooser.files);
    Chooser.fileCount = 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    EnumDirEntries(FolderChooserResult.folder, "*.*", AddCandidate, nullptr);
    SortPathList(Chooser.files, Chooser.fileCount);
    SetCursor(old);
    RestartBuildTimer(dialog);
    return drives;
}

CatalogCell* Cell(int i)
{
    return FolderChooserResult.cells + i;
}

// A linear search by window handle; -1 means that the window has no cell, which painting, clicks
// and tips all test for.
int CellIndexOf(HWND window)
{
    for (int i = 0; i < FolderChooserResult.cellCount; i++)
        if (Cell(i)->window == window)
            return i;
    return -1;
}

// Returns the place of a cell in the selection, which is kept in click order, or -1 when it is not
// selected.
int SelectionIndexOf(int cell)
{
    for (int k = 0; k < FolderChooserResult.selectionCount; k++)
        if (FolderChooserResult.selection[k] == cell)
            return k;
    return -1;
}

// Releases each cell's window, picture and header before the array that holds them. The selection
// goes too, since its indices would point at the wrong cells after a rebuild.
void FreeCells()
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    for (int i = 0; i < r->cellCount; i++) {
        if (Cell(i)->window)
            DestroyWindow(Cell(i)->window);
        FreePtr(&Cell(i)->thumbnail);
        FreePtr((void**)&Cell(i)->header);
    }
    FreePtr((void**)&r->cells);
    r->cellCount = 0;
    FreePtr((void**)&r->selection);
    r->selectionCount = 0;
}

// The list and the catalogue occupy the same place, so exactly one of them is shown.
void ShowMode(HWND dialog)
{
    ShowWindow(GetDlgItem(dialog, IDC_ALBUMS_LIST), Chooser.catalogue ? SW_HIDE : SW_SHOW);
    ShowWindow(FolderChooserResult.catalogue, Chooser.catalogue ? SW_SHOW : SW_HIDE);
}

void BuildAlbumCatalog(HWND dialog)
{
    // A window timer repeats until it is killed, so it is stopped first; otherwise the catalogue
    // would be rebuilt every second.
    KillTimer(dialog, TIMER_ALBUM_CHOOSER_BUILD);
    FolderChooserResultRecord* r = &FolderChooserResult;
    FreeCells();
    HWND list = GetDlgItem(dialog, IDC_ALBUMS_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // Progress is shown only for covers, and only if no other progress is running. Without it the
    // loop cannot be aborted and EndProgress is not called.
    int progress = Chooser.catalogue && Chooser.fileCount > 0 && !IsProgressActive() &&
                   BeginProgress(dialog, Chooser.fileCount, 1);
    for (int i = 0; i < Chooser.fileCount; i++) {
        // Aborting keeps the cells made so far, so the user can still choose among them.
        if (progress && IsProgressAborted())
            break;
        const char* path = Chooser.files + (size_t)i * MAX_PATH;
        CatalogCell cell = {};
        lstrcpynA(cell.path, path, MAX_PATH);
        // Pictures and headers are made only for the catalogue; in list mode a cell holds just its
        // path.
        if (Chooser.catalogue) {
            cell.header = (uint8_t*)AllocPtr(ALBUM_HEADER_BUFFER);
            if (cell.header)
                cell.thumbnail = MakeAlbumCellPicture(path, Chooser.geometry.box, cell.header);
        }
        // The array grows by one cell and may move, so other code refers to cells by index. On
        // failure the old array stays in place and only the new cell's picture and header are
        // freed.
        CatalogCell* grown =
            (CatalogCell*)ReAllocPtr(r->cells, (size_t)(r->cellCount + 1) * sizeof(CatalogCell));
        if (!grown) {
            FreePtr(&cell.thumbnail);
            FreePtr((void**)&cell.header);
            break;
        }
        r->cells = grown;
        int index = r->cellCount++;
        r->cells[index] = cell;
        if (Chooser.catalogue) {
            POINT at = CatalogueCellOrigin(index, Chooser.geometry, 0);
            // The handle is stored in the cell before UpdateWindow, because painting looks the
            // cell up by its window and draws nothing if it is not found.
            r->cells[index].window = CreateWindowExA(
                0, CATALOGUE_CELL_CLASS, "", WS_CHILD | WS_VISIBLE, at.x, at.y, Chooser.geometry.cellWidth,
                Chooser.geometry.cellHeight, r->catalogue, nullptr, ProgramState.Instance, nullptr);
            UpdateWindow(r->cells[index].window);
        } else {
            // One string is added for each cell, and CollectChosenFiles uses the same index for
            // both the list and the cells.
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)GetFileName(path));
        }
        MSG msg;
        // The filter asks for paint messages, so windows are redrawn during a long build while
        // posted input and timer messages wait in the queue.
        if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
        if (progress)
            StepProgress(i + 1);
    }
    if (progress)
        EndProgress();
    RECT client;
    GetClientRect(r->catalogue, &client);
    r->catalogueScroll = 0;
    r->catalogueScrollMax = CatalogueScrollMax(Chooser.geometry, r->cellCount, client.bottom);
    SCROLLINFO info = { sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0 };
    // A scroll bar can reach nMax - nPage + 1. With 57 to scroll and a height of 200, nMax is 256
    // and nPage 200, which gives 57 again. Zero for both hides the bar.
    info.nMax = r->catalogueScrollMax > 0 ? r->catalogueScrollMax + client.bottom - 1 : 0;
    info.nPage = r->catalogueScrollMax > 0 ? (UINT)client.bottom : 0;
    SetScrollInfo(r->catalogue, SB_VERT, &info, TRUE);
    InvalidateRect(r->catalogue, nullptr, TRUE);
}

void OnCatalogVScroll(HWND catalogue, int code)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    int h = Chooser.geometry.cellHeight, pos = r->catalogueScroll;
    // The tracking position is fetched because the scroll message itself carries only 16 bits of
    // it.
    SCROLLINFO info = { sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0 };
    GetScrollInfo(catalogue, SB_VERT, &info);
    switch (code) {
    case SB_LINEUP: pos -= h / 10; break;
    case SB_LINEDOWN: pos += h / 10; break;
    case SB_PAGEUP: pos -= h; break;
    case SB_PAGEDOWN: pos += h; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: pos = info.nTrackPos; break;
    default: return;
    }
    // The upper limit is applied before the lower one; with nothing to scroll both are 0, so the
    // position ends at 0.
    if (pos > r->catalogueScrollMax)
        pos = r->catalogueScrollMax;
    if (pos < 0)
        pos = 0;
    // The content moves against the scroll position: going from 0 to 50 gives -50, which shifts
    // the cells up. SW_SCROLLCHILDREN moves the cell windows themselves, so their origins need not
    // be worked out again.
    int delta = r->catalogueScroll - pos;
    r->catalogueScroll = pos;
    SetScrollPos(catalogue, SB_VERT, pos, TRUE);
    ScrollWindowEx(catalogue, 0, delta, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_SCROLLCHILDREN);
    UpdateWindow(catalogue);
}

LRESULT CALLBACK CatalogWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_VSCROLL: OnCatalogVScroll(window, LOWORD(wp)); return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        // The class has a null background brush, so the white between the cells is painted here.
        FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
        EndPaint(window, &ps);
        return 0;
    }
    }
    return DefWindowProcA(window, msg, wp, lp);
}

HFONT CellFont(int height)
{
    LOGFONTA font = {};
    // Starts from the program's font and changes only its size; the fixed face is used when that
    // font is missing or cannot be read.
    if (!ProgramState.DefaultFont || !GetObjectA(ProgramState.DefaultFont, sizeof(font), &font)) {
        font.lfCharSet = SHIFTJIS_CHARSET;
        lstrcpyA(font.lfFaceName, "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
    }
    // A negative height asks for a character height rather than a line height, and 6 is the least
    // used, so names in very small cells do not shrink further.
    font.lfHeight = -(height > 6 ? height : 6);
    font.lfWidth = 0;
    return CreateFontIndirectA(&font);
}

void PaintCatalogCell(HWND window)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    int index = CellIndexOf(window);
    // The cell is drawn in memory and copied over in one step, which avoids flicker when a click
    // repaints it.
    MemoryDc memory(dc, client.right, client.bottom);
    if (memory.dc && index >= 0) {
        CatalogCell* cell = Cell(index);
        FillRect(memory.dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        if (FolderChooserResult.importMode == 0 && SelectionIndexOf(index) >= 0)
            DrawWaku(memory.dc, 0, 0, client.right, client.bottom, 2, RGB(255, 0, 0));
        SIZE size = {};
        if (cell->thumbnail && GetDibSize(cell->thumbnail, &size)) {
            // Centres the picture and keeps it 10 pixels above the bottom: in a cell of 100 by 75,
            // a picture of 80 by 50 lands at 10, 15.
            int x = (client.right - size.cx) / 2, y = client.bottom - 10 - size.cy;
            // Very small pictures get no shadow. It is drawn before the picture, which then covers
            // the part beneath it.
            if (size.cx > 10 && size.cy > 10) {
                RECT shadowed = { x, y, x + size.cx, y + size.cy };
                DrawRectShadow(memory.dc, 8, 8, &shadowed);
            }
            DibBlt(memory.dc, x, y, size.cx, size.cy, cell->thumbnail, 0, 0);
        }
        HFONT font = CellFont(client.bottom / 10);
        HGDIOBJ old = SelectObject(memory.dc, font);
        SetBkMode(memory.dc, TRANSPARENT);
        SetTextColor(memory.dc, RGB(0, 0, 0));
        char name[MAX_PATH + 4];
        FitCellName(memory.dc, GetFileName(cell->path), client.right, name, sizeof(name));
        SIZE text = {};
        GetTextExtentPoint32A(memory.dc, name, lstrlenA(name), &text);
        TextOutA(memory.dc, (client.right - text.cx) / 2, 3, name, lstrlenA(name));
        // The font must be out of the device context before it is deleted.
        SelectObject(memory.dc, old);
        DeleteObject(font);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.dc, 0, 0, SRCCOPY);
    }
    EndPaint(window, &ps);
}

LRESULT CALLBACK CatalogCellWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    // the chooser runs in the dialog's own loop: the cells hand their mouse to the balloon help
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSEWHEEL) {
        // The hook expects a queued message, so one is rebuilt from the parameters, with the
        // message time and the current cursor position.
        MSG m = { window, msg, wp, lp, (DWORD)GetMessageTime(), {} };
        GetCursorPos(&m.pt);
        BalloonHelpMessageHook(&m);
    }
    switch (msg) {
    case WM_LBUTTONDOWN: {
        // OnCatalogCellClick: the cell joins or leaves the selection
        int index = CellIndexOf(window);
        FolderChooserResultRecord* r = &FolderChooserResult;
        // Clicks count only in import mode 0, the same mode in which the selection frame is
        // painted.
        if (index < 0 || r->importMode != 0)
            return 0;
        int k = SelectionIndexOf(index);
        if (k >= 0) {
            // Closes the gap and keeps the order of the rest: removing the first of 4, 7, 2 moves
            // two entries and leaves 7, 2.
            memmove(r->selection + k, r->selection + k + 1,
                    (size_t)(r->selectionCount - k - 1) * sizeof(int));
            r->selectionCount--;
        } else {
            // If the array cannot grow, the old selection stays valid and the click has no effect.
            int* grown = (int*)ReAllocPtr(r->selection, (size_t)(r->selectionCount + 1) * sizeof(int));
            if (!grown)
                return 0;
            r->selection = grown;
            r->selection[r->selectionCount++] = index;
        }
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    // With CS_DBLCLKS the second press of a double click arrives here and not as WM_LBUTTONDOWN,
    // so a double click toggles the cell once.
    case WM_LBUTTONDBLCLK: return 0; // an album file has no viewer of its own
    case WM_PAINT: PaintCatalogCell(window); return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

void RegisterCatalogueClasses()
{
    WNDCLASSA wc = {};
    // The classes stay registered after the dialog closes, so a later opening finds them. The
    // structure is cleared again before it is filled, since it was handed to GetClassInfoA.
    if (!GetClassInfoA(ProgramState.Instance, CATALOGUE_CLASS, &wc)) {
        wc = {};
        wc.lpfnWndProc = CatalogWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = CATALOGUE_CLASS;
        RegisterClassA(&wc);
    }
    if (!GetClassInfoA(ProgramState.Instance, CATALOGUE_CELL_CLASS, &wc)) {
        wc = {};
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = CatalogCellWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = CATALOGUE_CELL_CLASS;
        RegisterClassA(&wc);
    }
}

INT_PTR OnAlbumChooserInit(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    r->catalogue = nullptr;
    r->catalogueScroll = r->catalogueScrollMax = 0;
    r->cells = nullptr;
    r->cellCount = 0;
    r->selection = nullptr;
    r->selectionCount = 0;
    // The previous run's result is freed here, not when the dialog closes, because the caller
    // still has to read it.
    FreePtr(&r->chosenFiles);
    r->chosenCount = 0;
    r->searchConditions = 0;
    Chooser.wheel = Chooser.inWheel = 0;
    // Keeps the system from showing its own error box when a drive without a disc is read;
    // WM_DESTROY restores the old mode.
    Chooser.savedErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    Chooser.catalogue = ReadProfileInt("common", "Showbkcvr", 0, ProgramState.ProfilePath) != 0;
    CheckDlgButton(dialog, IDC_ALBUMS_COVER_CHECK, Chooser.catalogue ? BST_CHECKED : BST_UNCHECKED);
    // The working directory is saved because browsing changes it. OK, cancel and the early exits
    // below set it back.
    if (!GetCurrentDirectoryShortPath(Chooser.savedDirectory))
        GetCurrentDirectoryA(MAX_PATH, Chooser.savedDirectory);
    char start[MAX_PATH];
    // An empty folder or a single dot means the current directory.
    if (!r->folder[0] || !lstrcmpA(r->folder, "."))
        GetCurrentDirectoryA(MAX_PATH, start);
    else
        lstrcpynA(start, r->folder, MAX_PATH);
    // The shelf's own data folder is not offered as a starting point; the temporary folder
    // replaces it. OnAlbumChooserOk refuses that folder too, as the user can still browse there.
    if (IsInShelfDataFolder(start))
        MyGetTempPath(start);
    SetCurrentDirectoryA(start);
    if (!FillAlbumChooserLists(dialog, 1)) {
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    RegisterCatalogueClasses();
    HWND list = GetDlgItem(dialog, IDC_ALBUMS_LIST);
    RECT rect;
    GetWindowRect(list, &rect);
    // Converts both corners of the list's rectangle from screen to dialog coordinates, so the
    // catalogue can be laid exactly over it.
    MapWindowPoints(nullptr, dialog, (POINT*)&rect, 2);
    r->catalogue = CreateWindowExA(
        0, CATALOGUE_CLASS, "", WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL, rect.left, rect.top,
        rect.right - rect.left, rect.bottom - rect.top, dialog, nullptr, ProgramState.Instance, nullptr);
    if (!r->catalogue) {
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    // Puts the catalogue directly behind the list in the window order without moving it.
    SetWindowPos(r->catalogue, list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(r->catalogue, &client);
    // The cell sizes come from the catalogue's client width, so they can only be worked out once
    // that window exists.
    Chooser.geometry = GetCatalogueGeometry(client.right, 1);
    r->cellWidth = Chooser.geometry.cellWidth;
    r->cellHeight = Chooser.geometry.cellHeight;
    ShowMode(dialog);
    r->importMode = 0;
    SendDlgItemMessageA(dialog, IDC_CHOOSER_DRIVE, WM_SETFONT, (WPARAM)GetStockObject(SYSTEM_FIXED_FONT),
                        TRUE);
    BeginModalState();
    CenterWindow(dialog);
    return TRUE;
}

// The chosen files: the list's selected entries in list order, or the cells in selection order.
int CollectChosenFiles(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    FreePtr(&r->chosenFiles);
    r->chosenCount = 0;
    // Zero means that an entry could not be added, and the list may then be partly filled;
    // OnAlbumChooserOk frees it in that case.
    if (Chooser.catalogue) {
        for (int k = 0; k < r->selectionCount; k++)
            if (!AppendPathEntry(&r->chosenFiles, &r->chosenCount, Cell(r->selection[k])->path))
                return 0;
        return 1;
    }
    HWND list = GetDlgItem(dialog, IDC_ALBUMS_LIST);
    int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
    // Stops at the shorter of the two counts, so an index never goes past the cells.
    for (int i = 0; i < n && i < r->cellCount; i++)
        if (SendMessageA(list, LB_GETSEL, (WPARAM)i, 0) > 0 &&
            !AppendPathEntry(&r->chosenFiles, &r->chosenCount, Cell(i)->path))
            return 0;
    return 1;
}

void OnAlbumChooserOk(HWND dialog)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    // refused silently: nothing chosen, or the shelf's own data
    if (Chooser.catalogue ? r->selectionCount <= 0
                          : SendDlgItemMessageA(dialog, IDC_ALBUMS_LIST, LB_GETSELCOUNT, 0, 0) <= 0)
        return;
    if (IsInShelfDataFolder(r->folder))
        return;
    if (!CollectChosenFiles(dialog)) {
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        return;
    }
    // The cover switch is remembered only on OK; cancelling leaves the profile as it was.
    WriteProfileInt("common", "Showbkcvr", Chooser.catalogue, ProgramState.ProfilePath);
    SetCurrentDirectoryA(Chooser.savedDirectory);
    EndDialog(dialog, 1);
}

INT_PTR OnAlbumChooserCommand(HWND dialog, int id, int code)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    char before[MAX_PATH];
    // The folder is copied first because OnChooserNavigation can change it in place. Only a real
    // change, ignoring case, reads the files again and restarts the timer.
    lstrcpynA(before, r->folder, MAX_PATH);
    if (OnChooserNavigation(dialog, r->folder, id, code)) {
        if (lstrcmpiA(before, r->folder)) {
            FreePtr(&Chooser.files);
            Chooser.fileCount = 0;
            EnumDirEntries(r->folder, "*.*", AddCandidate, nullptr);
            SortPathList(Chooser.files, Chooser.fileCount);
            RestartBuildTimer(dialog);
        }
        return TRUE;
    }
    switch (id) {
    case IDC_ALBUMS_COVER_CHECK:
        Chooser.catalogue = IsDlgButtonChecked(dialog, id) == BST_CHECKED;
        ShowMode(dialog);
        // Cells made for the other mode lack either the pictures or the list strings, so the
        // contents are built again.
        RestartBuildTimer(dialog);
        return TRUE;
    case IDOK: OnAlbumChooserOk(dialog); return TRUE;
    case IDCANCEL:
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
        SetCurrentDirectoryA(Chooser.savedDirectory);
        EndDialog(dialog, 0);
        return TRUE;
    }
    return FALSE;
}

} // namespace

// Divides the width into four columns with gaps of 8: a width of 456 gives cells of 100, a height
// of 75 for albums or 100 otherwise, and a picture box of 80. A narrow window still gives a width
// of at least 1.
CatalogueGeometry GetCatalogueGeometry(int catalogueWidth, int albums)
{
    CatalogueGeometry g;
    g.cellWidth = (catalogueWidth - 56) / 4;
    if (g.cellWidth < 1)
        g.cellWidth = 1;
    g.cellHeight = albums ? g.cellWidth * 3 / 4 : g.cellWidth;
    g.box = g.cellWidth * 8 / 10;
    return g;
}

// Cells fill rows of four from the left. With cells of 100 by 75, index 5 is in column 1 of row 1,
// at 116, 91 less the scroll position.
POINT CatalogueCellOrigin(int index, const CatalogueGeometry& g, int scroll)
{
    POINT at = { (index % 4) * (g.cellWidth + 8) + 8, (index / 4) * (g.cellHeight + 8) + 8 - scroll };
    return at;
}

int CatalogueScrollMax(const CatalogueGeometry& g, int cells, int catalogueHeight)
{
    // Rounds up, so that 9 to 12 cells need 3 rows. With a height of 75 that makes 83 * 3 + 8 =
    // 257, and a window 200 high leaves 57 to scroll.
    int rows = (cells + 3) / 4;
    int most = (g.cellHeight + 8) * rows + 8 - catalogueHeight;
    return most > 0 ? most : 0;
}

void FitCellName(HDC dc, const char* name, int width, char* out, int size)
{
    SIZE text = {};
    int n = lstrlenA(name);
    // A name that fits is copied as it is; only longer ones go on to be cut and given three dots.
    if (GetTextExtentPoint32A(dc, name, n, &text) && text.cx <= width) {
        lstrcpynA(out, name, size);
        return;
    }
    int best = 0;
    for (const char* p = name; *p;) {
        // Steps by whole characters in code page 932, so a two-byte character is never cut in
        // half.
        const char* next = CharNextExA(932, p, 0);
        if (next == p)
            break;
        int len = (int)(next - name);
        char probe[MAX_PATH + 4];
        // Leaves room for three dots and the closing zero in both the probe and the output.
        if (len + 4 > (int)sizeof(probe) || len + 4 > size)
            break;
        memcpy(probe, name, (size_t)len);
        lstrcpyA(probe + len, "...");
        if (!GetTextExtentPoint32A(dc, probe, len + 3, &text) || text.cx > width)
            break;
        best = len;
        p = next;
    }
    // best is the longest beginning that fitted together with the dots. If not even one character
    // fitted it is 0 and the output is just the dots, so the buffer needs at least four bytes.
    memcpy(out, name, (size_t)best);
    lstrcpyA(out + best, "...");
}

void* MakeAlbumCellPicture(const char* path, int box, uint8_t* header)
{
    int locked = 0;
    void* covers = ReadAlbumFileCovers(path, &locked, header);
    if (!covers)
        return nullptr;
    // The covers are fitted into a square of the box size as a new picture, so the source is freed
    // straight away; the caller owns the result.
    void* fitted = GetJustifyedDib(covers, box, box, 1, 1, 0);
    FreePtr(&covers);
    // A locked album gets a transformed picture with a key drawn over its top left corner.
    if (fitted && locked) {
        DistortionParams mosaic = {};
        mosaic.transform = 7;
        mosaic.value1 = 8;
        void* masked = Get3dTransformedDib(fitted, &mosaic);
        if (masked) {
            // The transform returns a separate picture, so the old one is freed before the pointer
            // is replaced.
            FreePtr(&fitted);
            fitted = masked;
        }
        void* key = GetDibFromRawDataRes(nullptr, "KEY");
        SIZE size = {};
        if (key && GetDibSize(key, &size)) {
            RECT corner = { 0, 0, size.cx, size.cy };
            DibSyn(&fitted, &corner, key, 100, RGB(255, 255, 255));
        }
        FreePtr(&key);
    }
    return fitted;
}

INT_PTR CALLBACK SelectAlbumFilesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG: return OnAlbumChooserInit(dialog);
    case WM_TIMER:
        if (wp == TIMER_ALBUM_CHOOSER_BUILD)
            BuildAlbumCatalog(dialog);
        return TRUE;
    case WM_COMMAND: return OnAlbumChooserCommand(dialog, LOWORD(wp), HIWORD(wp));
    case WM_MOUSEWHEEL:
        if (!Chooser.inWheel && FolderChooserResult.catalogue && Chooser.catalogue) {
            Chooser.inWheel = 1;
            Chooser.wheel += GET_WHEEL_DELTA_WPARAM(wp);
            // Each full notch becomes one page and the rest is kept: 300 sends two pages up and
            // leaves 60 for the next message.
            while (Chooser.wheel >= WHEEL_DELTA || Chooser.wheel <= -WHEEL_DELTA) {
                int up = Chooser.wheel > 0;
                Chooser.wheel += up ? -WHEEL_DELTA : WHEEL_DELTA;
                SendMessageA(FolderChooserResult.catalogue, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
            }
            Chooser.inWheel = 0;
        }
        return TRUE;
    // Closing goes through the cancel command, so the result is cleared and the directory restored
    // in one place.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_ALBUM_CHOOSER_BUILD);
        // Child windows still exist when their parent receives WM_DESTROY, so the cells can be
        // destroyed and freed here. The chosen files are left for the caller.
        FreeCells();
        FreePtr(&Chooser.files);
        Chooser.fileCount = 0;
        FolderChooserResult.catalogue = nullptr;
        SetErrorMode(Chooser.savedErrorMode);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

int GetCatalogCellTipText(HWND window)
{
    int index = CellIndexOf(window);
    if (index < 0)
        return BALLOON_TEXT_NONE;
    const CatalogCell* cell = Cell(index);
    char label[BALLOON_TIP_TEXT_SIZE], value[BALLOON_TIP_TEXT_SIZE];
    LoadProgramString(IDS_CELL_TIP_FILE_NAME, label, sizeof label);
    SetBalloonTipLine(0, GetFileName(cell->path), label);
    // The title in the header need not end with a zero, so at most its full field is copied into a
    // buffer one byte longer.
    char title[ALBUM_TITLE_SIZE + 1] = "";
    if (cell->header) {
        const AlbumFileHeader* h = (const AlbumFileHeader*)cell->header;
        size_t n = strnlen(h->title, sizeof h->title);
        memcpy(title, h->title, n);
        title[n] = 0;
    }
    LoadProgramString(IDS_CELL_TIP_TITLE, label, sizeof label);
    // An album without a title, or a cell without a header, shows a single space on this line.
    SetBalloonTipLine(1, title[0] ? title : " ", label);
    WIN32_FILE_ATTRIBUTE_DATA facts;
    // If the file can no longer be queried, the tip keeps its name and title lines and goes
    // without size and date.
    if (!GetFileAttributesExA(cell->path, GetFileExInfoStandard, &facts))
        return BALLOON_TEXT_FILTERED;
    // Joins the two 32-bit halves of the size, so files over 4 GB come out right; the division
    // below turns 3145728 bytes into 3.0.
    double length = (double)(((uint64_t)facts.nFileSizeHigh << 32) | facts.nFileSizeLow);
    char size[BYTE_SIZE_TEXT];
    GetByteSizeString(length / 1048576.0, size, 0);
    LoadProgramString(IDS_CELL_TIP_SIZE, label, sizeof label);
    SetBalloonTipLine(2, size, label);
    FILETIME local;
    SYSTEMTIME t;
    // File times are stored in UTC, so the time is converted to local before it is split into date
    // and clock; if either step fails the line is left out.
    if (FileTimeToLocalFileTime(&facts.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &t)) {
        snprintf(value, sizeof value, "%d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                 t.wMinute, t.wSecond);
        LoadProgramString(IDS_CELL_TIP_WRITTEN, label, sizeof label);
        SetBalloonTipLine(3, value, label);
    }
    return BALLOON_TEXT_FILTERED;
}
