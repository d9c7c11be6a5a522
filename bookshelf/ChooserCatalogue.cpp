// The choosers' catalogue: the cells of the folder's files, their painting, selection, scrolling
// and the viewer a double click opens.
#include "ChooserCatalogue.h"
#include "Bookshelf.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "ShelfHost.h"
#include "AlbumFileCovers.h"
#include "AlbumFileInsert.h"
#include "FileKinds.h"
#include "FolderWalk.h"
#include "MemoryDc.h"
#include "ProgramState.h"
#include "Progress.h"
#include "MessageBoxes.h"
#include "Common.h"
#include "CommonMedia.h"
#include "CommonText.h"
#include <string.h>
#include <stdio.h>

namespace {

// Bytes given to each album cell for the header of its file. The block belongs to the cell and is
// freed with it.
enum { ALBUM_HEADER_BUFFER = 8192 };

// State of the one chooser open at a time, beside the cells, selection and scroll position in
// FolderChooserResult. CreateChooserCatalogue sets it up, BuildChooserCatalogue then fills the
// cells with its geometry, and EndChooserCatalogue closes it. The window procedures reach it as a
// global, so two choosers cannot run side by side.
struct CatalogueState {
    HWND dialog;
    int albums; // 1 album files, 0 pictures
    CatalogueGeometry geometry;
    // Wheel movement not yet used up, less than one notch between messages.
    int wheel;
    // Set while a wheel message is being worked off, so a nested call returns at once.
    int inWheel;
};
CatalogueState Catalogue;

CatalogCell* Cell(int i)
{
    // No range check is made. The pointer holds only until the cell block grows or is freed.
    return FolderChooserResult.cells + i;
}

int CellIndexOf(HWND window)
{
    for (int i = 0; i < FolderChooserResult.cellCount; i++)
        if (Cell(i)->window == window)
            return i;
    return -1;
}

int SelectionIndexOf(int cell)
{
    for (int k = 0; k < FolderChooserResult.selectionCount; k++)
        if (FolderChooserResult.selection[k] == cell)
            return k;
    // The result is a place in the selection, not a cell index, and -1 means not selected.
    return -1;
}

void FreeCells()
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    for (int i = 0; i < r->cellCount; i++) {
        // The window goes before its thumbnail, so no paint can reach a picture already freed.
        if (Cell(i)->window)
            DestroyWindow(Cell(i)->window);
        FreePtr(&Cell(i)->thumbnail);
        FreePtr((void**)&Cell(i)->header);
    }
    FreePtr((void**)&r->cells);
    r->cellCount = 0;
    // The selection holds cell indexes, which mean nothing once the cells are gone, so both are
    // dropped together.
    FreePtr((void**)&r->selection);
    r->selectionCount = 0;
}

void OnCatalogVScroll(HWND catalogue, int code)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    // Positions are in pixels: a line is a tenth of a cell's height and a page is one whole cell
    // height.
    int h = Catalogue.geometry.cellHeight, pos = r->catalogueScroll;
    SCROLLINFO info = { sizeof(info), SIF_TRACKPOS, 0, 0, 0, 0, 0 };
    // The track position is read from the scroll bar because the message itself carries just 16
    // bits of it.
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
    // The upper limit comes first and zero last, so the position ends between 0 and the maximum.
    if (pos > r->catalogueScrollMax)
        pos = r->catalogueScrollMax;
    if (pos < 0)
        pos = 0;
    // A larger position moves the content up, so going from 100 to 150 gives a delta of -50.
    int delta = r->catalogueScroll - pos;
    r->catalogueScroll = pos;
    SetScrollPos(catalogue, SB_VERT, pos, TRUE);
    // The cells are child windows, and SW_SCROLLCHILDREN moves them along. Without it only the
    // background would shift.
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
        // Only the background is painted here, as each cell is a window that paints itself.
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
    // Takes the program's default font as pattern, or a Shift-JIS one when there is none. The
    // caller deletes the font returned.
    if (!ProgramState.DefaultFont || !GetObjectA(ProgramState.DefaultFont, sizeof(font), &font)) {
        font.lfCharSet = SHIFTJIS_CHARSET;
        lstrcpyA(font.lfFaceName, "\x82\x6c\x82\x72 \x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e");
    }
    // A negative height asks for the character height without internal leading. A cell 120 pixels
    // high passes 12 and gets -12, and the text never goes below 6.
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
    // Everything is drawn in memory and copied in one step, so the cell does not flicker.
    MemoryDc memory(dc, client.right, client.bottom);
    // Without a memory picture or a known cell nothing is drawn, but BeginPaint and EndPaint still
    // validate the window. Otherwise paint messages would keep coming.
    if (memory.dc && index >= 0) {
        CatalogCell* cell = Cell(index);
        FillRect(memory.dc, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
        if (FolderChooserResult.importMode == 0 && SelectionIndexOf(index) >= 0)
            DrawWaku(memory.dc, 0, 0, client.right, client.bottom, 2, RGB(255, 0, 0));
        SIZE size = {};
        if (cell->thumbnail && GetDibSize(cell->thumbnail, &size)) {
            // The picture is centred across and ends 10 pixels above the lower edge. In a cell 120
            // high a picture 80 high starts at 30.
            int x = (client.right - size.cx) / 2, y = client.bottom - 10 - size.cy;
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
        // The old font goes back first, since a font still selected into a device context must not
        // be deleted.
        SelectObject(memory.dc, old);
        DeleteObject(font);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory.dc, 0, 0, SRCCOPY);
    }
    EndPaint(window, &ps);
}

// The cell joins the selection at its end, or leaves it; only while pictures are picked one by one.
void OnCatalogCellClick(HWND window)
{
    int index = CellIndexOf(window);
    FolderChooserResultRecord* r = &FolderChooserResult;
    if (index < 0 || r->importMode != 0)
        return;
    int k = SelectionIndexOf(index);
    if (k >= 0) {
        // Closes the gap so that the rest keep the order in which they were picked. With four
        // selected and k at 1, two entries move down.
        memmove(r->selection + k, r->selection + k + 1, (size_t)(r->selectionCount - k - 1) * sizeof(int));
        r->selectionCount--;
    } else {
        // If the array cannot grow, the click is dropped and the selection stays as it was.
        int* grown = (int*)ReAllocPtr(r->selection, (size_t)(r->selectionCount + 1) * sizeof(int));
        if (!grown)
            return;
        r->selection = grown;
        r->selection[r->selectionCount++] = index;
    }
    InvalidateRect(window, nullptr, FALSE);
}

// A movie plays, a picture opens in the viewer popup; an album file has nothing to show.
void OnCatalogCellDoubleClick(HWND window)
{
    int index = CellIndexOf(window);
    if (index < 0)
        return;
    char path[MAX_PATH];
    // The path is copied, so what follows does not depend on the cell block staying where it is.
    lstrcpynA(path, Cell(index)->path, MAX_PATH);
    int kind = GetFileKind(path);
    if (!kind)
        return;
    HWND dialog = Catalogue.dialog;
    // The chooser is disabled while the movie or picture is up, so it takes no clicks meanwhile.
    EnableWindow(dialog, FALSE);
    if (kind == 59 || kind == 4097 || kind == 4098 || kind == 4101) {
        HWND movie = nullptr;
        if (PreparePlayMov(window, path, nullptr, &movie, nullptr, 0))
            PlayMov(&movie, nullptr);
    } else {
        void* picture = LoadPictureDib(path, 0, nullptr);
        // The picture is still owned here and is freed below, whether or not a popup was there to
        // show it.
        if (picture && BookshelfHost.ShowViewerPopup)
            BookshelfHost.ShowViewerPopup(GetFileName(path), picture, 1);
        FreePtr(&picture);
    }
    // The dialog may be gone by the time the viewer returns, so its handle is tested before it is
    // enabled again.
    if (IsWindow(dialog)) {
        EnableWindow(dialog, TRUE);
        SetActiveWindow(dialog);
        SetFocus(dialog);
    }
}

LRESULT CALLBACK CatalogCellWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    // Windows sends a button-down before the double-click message, so a double click also changes
    // the selection once.
    case WM_LBUTTONDOWN: OnCatalogCellClick(window); return 0;
    case WM_LBUTTONDBLCLK: OnCatalogCellDoubleClick(window); return 0;
    case WM_PAINT: PaintCatalogCell(window); return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

void RegisterCatalogueClasses()
{
    WNDCLASSA wc = {};
    // Registering a class twice fails, so each one is registered only if it is not known yet. This
    // lets a chooser open again in the same run.
    if (!GetClassInfoA(ProgramState.Instance, CATALOGUE_CLASS, &wc)) {
        wc = {};
        wc.lpfnWndProc = CatalogWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        // The null brush leaves erasing to WM_PAINT, which fills the background itself.
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = CATALOGUE_CLASS;
        RegisterClassA(&wc);
    }
    if (!GetClassInfoA(ProgramState.Instance, CATALOGUE_CELL_CLASS, &wc)) {
        // A successful query for the first class filled wc with that class, so it is cleared
        // before being used again.
        wc = {};
        // Without this style the cell would get no WM_LBUTTONDBLCLK.
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = CatalogCellWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = (HBRUSH)GetStockObject(NULL_BRUSH);
        wc.lpszClassName = CATALOGUE_CELL_CLASS;
        RegisterClassA(&wc);
    }
}

} // namespace

CatalogueGeometry GetCatalogueGeometry(int catalogueWidth, int albums)
{
    CatalogueGeometry g;
    // Four cells stand in a row. A width of 456 gives cells of 100, which with five gaps of 8 take
    // 440 pixels. The picture box is then 80, and an album cell is 75 high.
    g.cellWidth = (catalogueWidth - 56) / 4;
    // A very narrow catalogue would give a width of zero or less, so one pixel is the least.
    if (g.cellWidth < 1)
        g.cellWidth = 1;
    g.cellHeight = albums ? g.cellWidth * 3 / 4 : g.cellWidth;
    g.box = g.cellWidth * 8 / 10;
    return g;
}

POINT CatalogueCellOrigin(int index, const CatalogueGeometry& g, int scroll)
{
    // Cells fill rows of four. With cells of 100 by 100 and a scroll of 30, index 5 is column 1 of
    // row 1 and lands at x 116, y 86.
    POINT at = { (index % 4) * (g.cellWidth + 8) + 8, (index / 4) * (g.cellHeight + 8) + 8 - scroll };
    return at;
}

int CatalogueScrollMax(const CatalogueGeometry& g, int cells, int catalogueHeight)
{
    // Rounds up to whole rows. Ten cells make 3 rows, which at a cell height of 100 take 332
    // pixels, so a catalogue 200 high scrolls by up to 132. With everything in view the result is
    // 0.
    int rows = (cells + 3) / 4;
    int most = (g.cellHeight + 8) * rows + 8 - catalogueHeight;
    return most > 0 ? most : 0;
}

void FitCellName(HDC dc, const char* name, int width, char* out, int size)
{
    SIZE text = {};
    int n = lstrlenA(name);
    if (GetTextExtentPoint32A(dc, name, n, &text) && text.cx <= width) {
        lstrcpynA(out, name, size);
        return;
    }
    // Length in bytes of the longest beginning that still fits with the dots after it.
    int best = 0;
    for (const char* p = name; *p;) {
        // Steps by characters of code page 932, so a two-byte character is not cut in half.
        const char* next = CharNextExA(932, p, 0);
        if (next == p)
            break;
        int len = (int)(next - name);
        char probe[MAX_PATH + 4];
        // The extra 4 bytes are the three dots and the terminator, which must fit both the probe
        // and the caller's buffer.
        if (len + 4 > (int)sizeof(probe) || len + 4 > size)
            break;
        memcpy(probe, name, (size_t)len);
        lstrcpyA(probe + len, "...");
        if (!GetTextExtentPoint32A(dc, probe, len + 3, &text) || text.cx > width)
            break;
        best = len;
        p = next;
    }
    // If not even one character fits, the result is the dots alone, whatever their width. The
    // caller's buffer must therefore hold at least 4 bytes.
    memcpy(out, name, (size_t)best);
    lstrcpyA(out + best, "...");
}

void* MakeAlbumCellPicture(const char* path, int box, uint8_t* header)
{
    int locked = 0;
    // The caller owns the picture returned and supplies the header buffer, which is handed on to
    // the cover reader.
    void* covers = ReadAlbumFileCovers(path, &locked, header);
    if (!covers)
        return nullptr;
    void* fitted = GetJustifyedDib(covers, box, box, 1, 1, 0);
    FreePtr(&covers);
    // A locked album shows a mosaic of its covers with the key picture laid in the upper left
    // corner, at the key's own size.
    if (fitted && locked) {
        DistortionParams mosaic = {};
        mosaic.transform = 7;
        mosaic.value1 = 8;
        void* masked = Get3dTransformedDib(fitted, &mosaic);
        if (masked) {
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

void* MakePictureCellPicture(const char* path, int box)
{
    // The loader gets the box size as a hint, and the fit below still brings the picture to the
    // box. The caller frees the result.
    SIZE hint = { box, box };
    void* picture = LoadPictureDib(path, 0, &hint);
    if (!picture)
        return nullptr;
    void* fitted = GetJustifyedDib(picture, box, box, 1, 1, 0);
    FreePtr(&picture);
    return fitted;
}

HWND CreateChooserCatalogue(HWND dialog, int listId, int albums)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    // The old pointers are overwritten, not freed, so an earlier catalogue must have been ended
    // with EndChooserCatalogue.
    r->catalogue = nullptr;
    r->catalogueScroll = r->catalogueScrollMax = 0;
    r->cells = nullptr;
    r->cellCount = 0;
    r->selection = nullptr;
    r->selectionCount = 0;
    Catalogue.dialog = dialog;
    Catalogue.albums = albums;
    Catalogue.wheel = Catalogue.inWheel = 0;
    RegisterCatalogueClasses();
    HWND list = GetDlgItem(dialog, listId);
    RECT rect;
    GetWindowRect(list, &rect);
    // The list's rectangle comes in screen coordinates, and a child window is placed in those of
    // its parent. The catalogue then covers exactly the list's place.
    MapWindowPoints(nullptr, dialog, (POINT*)&rect, 2);
    r->catalogue = CreateWindowExA(0, CATALOGUE_CLASS, "", WS_CHILD | WS_CLIPCHILDREN | WS_BORDER | WS_VSCROLL,
                                   rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, dialog,
                                   nullptr, ProgramState.Instance, nullptr);
    if (!r->catalogue)
        return nullptr;
    // Puts the catalogue right behind the list in window order, which is also the dialog's tab
    // order.
    SetWindowPos(r->catalogue, list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(r->catalogue, &client);
    // Measured on the client area, so the border and the scroll bar are already taken off. The
    // cell size stays fixed from here on.
    Catalogue.geometry = GetCatalogueGeometry(client.right, albums);
    r->cellWidth = Catalogue.geometry.cellWidth;
    r->cellHeight = Catalogue.geometry.cellHeight;
    return r->catalogue;
}

void ShowChooserCatalogue(HWND dialog, int listId, int catalogue)
{
    ShowWindow(GetDlgItem(dialog, listId), catalogue ? SW_HIDE : SW_SHOW);
    ShowWindow(FolderChooserResult.catalogue, catalogue ? SW_SHOW : SW_HIDE);
}

void BuildChooserCatalogue(HWND dialog, int listId, const char* files, int count, int catalogue)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    // Old cells and the selection go first, so a rebuild for another folder starts empty.
    FreeCells();
    HWND list = GetDlgItem(dialog, listId);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    // A progress display is started only if none is running, and the flag makes sure that only one
    // begun here is stepped and ended here.
    int progress = catalogue && count > 0 && !IsProgressActive() && BeginProgress(dialog, count, 1);
    for (int i = 0; i < count; i++) {
        if (progress && IsProgressAborted())
            break;
        // files is one block of count names, each taking MAX_PATH bytes.
        const char* path = files + (size_t)i * MAX_PATH;
        // Files of another kind get no cell, so a cell's index can be smaller than its place in
        // files.
        if (Catalogue.albums ? IsAlbumFile(path) <= 0 : !GetFileKind(path))
            continue;
        CatalogCell cell = {};
        lstrcpynA(cell.path, path, MAX_PATH);
        if (catalogue && Catalogue.albums) {
            cell.header = (uint8_t*)AllocPtr(ALBUM_HEADER_BUFFER);
            // A file whose picture cannot be made still gets its cell and shows just the name.
            if (cell.header)
                cell.thumbnail = MakeAlbumCellPicture(path, Catalogue.geometry.box, cell.header);
        } else if (catalogue) {
            cell.thumbnail = MakePictureCellPicture(path, Catalogue.geometry.box);
        }
        // the block grows 64 KB at a time
        const int step = 65536 / (int)sizeof(CatalogCell);
        // True at 0 cells and again whenever the block is full, so the slot used below always
        // exists.
        if (r->cellCount % step == 0) {
            CatalogCell* grown =
                (CatalogCell*)ReAllocPtr(r->cells, (size_t)(r->cellCount + step) * sizeof(CatalogCell));
            if (!grown) {
                // This cell is not in the block yet, so FreeCells would not find its buffers and
                // they are released here.
                FreePtr(&cell.thumbnail);
                FreePtr((void**)&cell.header);
                break;
            }
            r->cells = grown;
        }
        int index = r->cellCount++;
        r->cells[index] = cell;
        if (catalogue) {
            POINT at = CatalogueCellOrigin(index, Catalogue.geometry, 0);
            r->cells[index].window = CreateWindowExA(0, CATALOGUE_CELL_CLASS, "", WS_CHILD | WS_VISIBLE, at.x,
                                                     at.y, Catalogue.geometry.cellWidth,
                                                     Catalogue.geometry.cellHeight, r->catalogue, nullptr,
                                                     ProgramState.Instance, nullptr);
            // The handle is stored before this paint is forced, because the paint looks the cell
            // up by its window.
            UpdateWindow(r->cells[index].window);
        } else {
            // The choice is read back by position, so item i of the list must stay cell i and the
            // list must not sort itself.
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)GetFileName(path));
        }
        MSG msg;
        // Lets one waiting paint through per file, so windows stay drawn during a long build.
        // Mouse and key messages stay queued.
        if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
        if (progress)
            StepProgress(i + 1);
    }
    if (progress)
        EndProgress();
    RECT client;
    GetClientRect(r->catalogue, &client);
    // The cells were placed for a scroll of 0, so the stored position must return to 0 with them.
    r->catalogueScroll = 0;
    r->catalogueScrollMax = CatalogueScrollMax(Catalogue.geometry, r->cellCount, client.bottom);
    SCROLLINFO info = { sizeof(info), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0 };
    // Windows lets the thumb go as far as nMax - nPage + 1. For a maximum of 132 and a height of
    // 200, nMax is 331, and 331 - 200 + 1 gives 132 again. With nothing to scroll, a range of 0
    // hides the bar.
    info.nMax = r->catalogueScrollMax > 0 ? r->catalogueScrollMax + client.bottom - 1 : 0;
    info.nPage = r->catalogueScrollMax > 0 ? (UINT)client.bottom : 0;
    SetScrollInfo(r->catalogue, SB_VERT, &info, TRUE);
    InvalidateRect(r->catalogue, nullptr, TRUE);
}

void ClearCatalogueSelection(void)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    FreePtr((void**)&r->selection);
    r->selectionCount = 0;
    // Each cell is repainted because its red frame is drawn from the selection.
    for (int i = 0; i < r->cellCount; i++)
        if (Cell(i)->window)
            InvalidateRect(Cell(i)->window, nullptr, FALSE);
}

void ScrollCatalogueByWheel(WPARAM wp)
{
    HWND catalogue = FolderChooserResult.catalogue;
    if (Catalogue.inWheel || !catalogue || !IsWindowVisible(catalogue))
        return;
    Catalogue.inWheel = 1;
    // Fine wheels send less than a full notch at a time, so the parts are added up. Three deltas
    // of 40 make the 120 that scrolls one page, and a remainder waits for the next message.
    Catalogue.wheel += GET_WHEEL_DELTA_WPARAM(wp);
    while (Catalogue.wheel >= WHEEL_DELTA || Catalogue.wheel <= -WHEEL_DELTA) {
        int up = Catalogue.wheel > 0;
        Catalogue.wheel += up ? -WHEEL_DELTA : WHEEL_DELTA;
        SendMessageA(catalogue, WM_VSCROLL, up ? SB_PAGEUP : SB_PAGEDOWN, 0);
    }
    Catalogue.inWheel = 0;
}

int CollectCatalogueChoice(HWND dialog, int listId, int catalogue)
{
    FolderChooserResultRecord* r = &FolderChooserResult;
    // The choice of an earlier call is dropped first. Choosing nothing counts as success, with a
    // count of 0.
    FreePtr(&r->chosenFiles);
    r->chosenCount = 0;
    int ok = 1;
    if (catalogue) {
        // From the catalogue the files come out in the order they were picked, from the list in
        // list order.
        for (int k = 0; ok && k < r->selectionCount; k++)
            ok = AppendPathEntry(&r->chosenFiles, &r->chosenCount, Cell(r->selection[k])->path);
    } else {
        HWND list = GetDlgItem(dialog, listId);
        int n = (int)SendMessageA(list, LB_GETCOUNT, 0, 0);
        // Bounded by both counts, so an item without a cell behind it is not read.
        for (int i = 0; ok && i < n && i < r->cellCount; i++)
            if (SendMessageA(list, LB_GETSEL, (WPARAM)i, 0) > 0)
                ok = AppendPathEntry(&r->chosenFiles, &r->chosenCount, Cell(i)->path);
    }
    // A path that could not be added discards the whole list, so the caller gets the full choice
    // or none.
    if (!ok) {
        FreePtr(&r->chosenFiles);
        r->chosenCount = 0;
    }
    return ok;
}

void EndChooserCatalogue(void)
{
    // The chosen files are left alone for the caller. The catalogue window is a child of the
    // dialog and is destroyed with it.
    FreeCells();
    FolderChooserResult.catalogue = nullptr;
    Catalogue.dialog = nullptr;
}

int GetCatalogCellTipText(HWND window, char labels[][CATALOG_TIP_TEXT_SIZE], char values[][CATALOG_TIP_TEXT_SIZE])
{
    int index = FolderChooserResult.catalogue ? CellIndexOf(window) : -1;
    if (index < 0)
        return 0;
    // All lines are emptied first, so a fact that cannot be read shows as blank and not as
    // leftover text.
    for (int i = 0; i < CATALOG_TIP_LINES; i++)
        labels[i][0] = values[i][0] = 0;
    const CatalogCell* cell = Cell(index);
    lstrcpynA(values[0], GetFileName(cell->path), CATALOG_TIP_TEXT_SIZE);
    // A picture has a single line, its file name without a label. The lines below are for albums.
    if (!Catalogue.albums)
        return 1;
    LoadProgramString(IDS_CELL_TIP_FILE_NAME, labels[0], CATALOG_TIP_TEXT_SIZE);
    LoadProgramString(IDS_CELL_TIP_ALBUM_NAME, labels[1], CATALOG_TIP_TEXT_SIZE);
    if (cell->header) {
        const AlbumFileHeader* h = (const AlbumFileHeader*)cell->header;
        // The title may fill its field with no terminator, so its length is bounded by the field
        // and the zero is added here. A tip line must be longer than that field.
        size_t n = strnlen(h->title, sizeof(h->title));
        memcpy(values[1], h->title, n);
        values[1][n] = 0;
    }
    LoadProgramString(IDS_CELL_TIP_FILE_SIZE, labels[2], CATALOG_TIP_TEXT_SIZE);
    LoadProgramString(IDS_CELL_TIP_FILE_TIME, labels[3], CATALOG_TIP_TEXT_SIZE);
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (GetFileAttributesExA(cell->path, GetFileExInfoStandard, &facts)) {
        // The two halves are joined into a 64-bit size, so files of 4 GB and more come out right.
        // Dividing by 1048576 gives megabytes: 3145728 bytes become 3.0.
        double length = (double)(((uint64_t)facts.nFileSizeHigh << 32) | facts.nFileSizeLow);
        char size[BYTE_SIZE_TEXT];
        GetByteSizeString(length / 1048576.0, size, 0);
        lstrcpynA(values[2], size, CATALOG_TIP_TEXT_SIZE);
        FILETIME local;
        SYSTEMTIME t;
        // The file time is in UTC and is shown in local time. If a conversion fails the line stays
        // empty.
        if (FileTimeToLocalFileTime(&facts.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &t))
            snprintf(values[3], CATALOG_TIP_TEXT_SIZE, "%d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay,
                     t.wHour, t.wMinute, t.wSecond);
    }
    return 1;
}

int IsChooserCatalogueWindow(HWND window)
{
    HWND catalogue = FolderChooserResult.catalogue;
    // The stored handle can outlive its window, so it is tested before its parent is asked for.
    if (!window || !catalogue || !IsWindow(catalogue))
        return 0;
    // The dialog around the catalogue counts too, besides the catalogue and its cells.
    return window == catalogue || window == GetParent(catalogue) || CellIndexOf(window) >= 0;
}
