// Steps 200 to 203 of the album path: the layout page, the backing sheets, the cover page with its
// question, and the name page with its four rows.
#include "WizardState.h"
#include "WizardIds.h"
#include "WizardDrawing.h"
#include "AlbumCovers.h"
#include "AlbumDesignImages.h"
#include "AlbumCreation.h"
#include "CoverLibrary.h"
#include "LayoutLibrary.h"
#include "LayoutLibraryIds.h"
#include "PageLayoutFile.h"
#include "ProgramState.h"
#include "Progress.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include "MemoryDc.h"
#include <string.h>

// Builds the album path's pages from child windows of the wizard's frame and stores the answers in
// the shared Wizard state. Two catalogue windows, for layouts and for covers, use one pair of
// window procedures; CatalogueOfWindow and ChoiceOf find out which catalogue a message concerns.
// Cell painting, scrolling and wheel handling are passed on to the common catalogue functions. The
// layout, cover and name pages have create, show and destroy functions, while the backing sheets
// are prepared as a strip picture and labelled cells. Creation must come first, as showing a page
// without its main window does nothing.
static const char LAYOUT_CATALOGUE_CLASS[] = "PLOV_WIZ_ABMLOCLGWND";
static const char LAYOUT_CELL_CLASS[] = "PLOV_WIZ_ABMLOTN";
static const char COVER_CATALOGUE_CLASS[] = "PLOV_WIZ_CCLGWND";
static const char COVER_CELL_CLASS[] = "PLOV_WIZ_CTN";

// ---------------------------------------------------------------- shared by both catalogues

static WizardCatalogue* CatalogueOfWindow(HWND window)
{
    // Messages can arrive before the window's handle is stored, during CreateWindowExA, or without
    // a wizard state; both give null, which the handlers have to accept.
    if (!Wizard)
        return nullptr;
    if (window == Wizard->layouts.window)
        return &Wizard->layouts;
    if (window == Wizard->covers.window)
        return &Wizard->covers;
    return nullptr;
}

static int* ChoiceOf(const WizardCatalogue* c)
{
    return c == &Wizard->layouts ? &Wizard->chosenLayout : &Wizard->chosenCover;
}

static LRESULT OnPageCellPaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    WizardCatalogue* c = CatalogueOfWindow(GetParent(hwnd));
    int i = c ? FindCatalogueCell(c, hwnd) : -1;
    // A cell without an entry is still painted, in plain white, because painting is what validates
    // the window.
    PaintCatalogueCell(hwnd, i >= 0 ? &c->entries[i] : nullptr, i >= 0 && *ChoiceOf(c) == i);
    return 0;
}

static LRESULT OnPageCellLButtonDown(HWND hwnd, UINT, WPARAM, LPARAM)
{
    WizardCatalogue* c = CatalogueOfWindow(GetParent(hwnd));
    int i = c ? FindCatalogueCell(c, hwnd) : -1;
    if (i < 0)
        return 0;
    int* choice = ChoiceOf(c);
    // The old cell is marked for repainting before its index is overwritten, so its red frame goes
    // away. The check covers the -1 of no choice.
    if (*choice >= 0 && *choice < c->count)
        InvalidateRect(c->entries[*choice].cell, nullptr, FALSE);
    *choice = i;
    if (c == &Wizard->layouts)
        Wizard->sheetStep = 1; // every layout shows the page surface under it
    InvalidateRect(hwnd, nullptr, FALSE);
    if (Wizard->next.window)
        InvalidateRect(Wizard->next.window, nullptr, FALSE);
    return 0;
}

static const WindowMessageEntry PAGE_CELL_ENTRIES[] = {
    { WM_PAINT, OnPageCellPaint },
    { WM_LBUTTONDOWN, OnPageCellLButtonDown },
};
WINDOW_MESSAGE_TABLE(PAGE_CELL_TABLE, PAGE_CELL_ENTRIES);

static LRESULT CALLBACK PageCellWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&PAGE_CELL_TABLE, hwnd, msg, wp, lp);
}

static LRESULT OnPageCataloguePaint(HWND hwnd, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    // The class has no background brush, so this fill clears the space between the cells;
    // WS_CLIPCHILDREN keeps it off the cells themselves.
    FillRect(dc, &ps.rcPaint, (HBRUSH)GetStockObject(WHITE_BRUSH));
    EndPaint(hwnd, &ps);
    return 0;
}

static LRESULT OnPageCatalogueScroll(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    WizardCatalogue* c = CatalogueOfWindow(hwnd);
    // A page is a little less than a row, 150 of 170 pixels for layouts and 80 of 90 for covers,
    // so a strip of the previous view stays visible.
    if (c == &Wizard->layouts)
        ScrollCatalogue(c, LOWORD(wp), 15, 150);
    else if (c)
        ScrollCatalogue(c, LOWORD(wp), 8, 80);
    return 0;
}

static LRESULT OnPageCatalogueWheel(HWND hwnd, UINT, WPARAM wp, LPARAM)
{
    WizardCatalogue* c = CatalogueOfWindow(hwnd);
    // The wheel comes back to this window as page-up and page-down messages, so it moves by the
    // page sizes above.
    if (c)
        WheelCatalogue(c, wp);
    return 0;
}

static const WindowMessageEntry PAGE_CATALOGUE_ENTRIES[] = {
    { WM_PAINT, OnPageCataloguePaint },
    { WM_VSCROLL, OnPageCatalogueScroll },
    { WM_MOUSEWHEEL, OnPageCatalogueWheel },
};
WINDOW_MESSAGE_TABLE(PAGE_CATALOGUE_TABLE, PAGE_CATALOGUE_ENTRIES);

static LRESULT CALLBACK PageCatalogueWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&PAGE_CATALOGUE_TABLE, hwnd, msg, wp, lp);
}

static HWND MakePageCatalogue(const char* className, const char* cellClass, int x, int y, int w, int h)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PageCatalogueWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    // On a later visit the classes already exist and registration fails; the result is ignored
    // because the window can be created from the existing class.
    RegisterClassA(&wc);
    WNDCLASSA cc = {};
    cc.lpfnWndProc = PageCellWndProc;
    cc.hInstance = ProgramState.Instance;
    cc.hCursor = WizardCursor(CUR_HANDCUR);
    cc.lpszClassName = cellClass;
    RegisterClassA(&cc);
    return CreateWindowExA(0, className, "", WS_CHILD | WS_BORDER | WS_VSCROLL | WS_CLIPCHILDREN, x, y, w, h,
                           Wizard->frame, nullptr, ProgramState.Instance, nullptr);
}

// ---------------------------------------------------------------- layout page

static void LoadLayoutFolder(void)
{
    WizardState* s = Wizard;
    char* list = nullptr;
    int count = 0;
    char display[256];
    // Group names are MAX_PATH bytes apart; without a name list the group "." is loaded.
    const char* group = s->groupNames ? s->groupNames + (size_t)s->groupIndex * MAX_PATH : ".";
    ListLayoutFiles(&list, &count, group, display);
    BeginProgress(s->frame, count, 1);
    for (int i = 0; i < count; i++) {
        if (IsProgressAborted())
            break;
        const char* path = list + (size_t)i * MAX_PATH;
        // The catalogue takes over the preview and copies the path, so the list can be freed
        // below. Cells start hidden and are shown together after the loop.
        if (AddCatalogueCell(&s->layouts, LAYOUT_CELL_CLASS, ReadLayoutPreview(path), path, 210, 150, 3, 170,
                             0)) {
            s->layouts.scrollPos = 0;
            int k = s->layouts.count - 1;
            // Three cells a row: entry 4 is column 1, row 1 and lands at x 240, y 180. The row
            // distance must match the 170 given to AddCatalogueCell, from which the scroll range
            // is worked out.
            MoveWindow(s->layouts.entries[k].cell, (k % 3) * 230 + 10, (k / 3) * 170 + 10, 210, 150, FALSE);
        }
        StepProgress(i + 1);
    }
    EndProgress();
    FreePtr(&list);
    // Indexes of an earlier folder mean nothing in the new list.
    s->chosenLayout = -1;
    for (int i = 0; i < s->layouts.count; i++) {
        ShowWindow(s->layouts.entries[i].cell, SW_SHOW);
        UpdateWindow(s->layouts.entries[i].cell);
    }
}

int CreateLayoutPage(void)
{
    WizardState* s = Wizard;
    s->layouts.window = MakePageCatalogue(LAYOUT_CATALOGUE_CLASS, LAYOUT_CELL_CLASS, 30, 150, 740, 370);
    if (!s->layouts.window)
        return 0;
    // For a combo box the height of 380 includes the dropped-down list, not just the visible
    // field.
    s->layoutGroupBox =
        CreateWindowExA(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 30, 120,
                        370, 380, s->frame, (HMENU)IDC_WIZ_LAYOUT_GROUP, ProgramState.Instance, nullptr);
    SendMessageA(s->layoutGroupBox, WM_SETFONT, (WPARAM)ProgramState.DefaultFont, 0);
    s->groupCount = ListLayoutGroups(&s->groupNames);
    if (s->groupCount > 0)
        s->groupDisplayNames = (char*)AllocPtr((size_t)s->groupCount * MAX_PATH);
    for (int i = 0; i < s->groupCount && s->groupDisplayNames; i++) {
        const char* name = s->groupNames + (size_t)i * MAX_PATH;
        char* display = s->groupDisplayNames + (size_t)i * MAX_PATH;
        if (!strcmp(name, "."))
            LoadStringA(ProgramState.Instance, IDS_OTHER_LAYOUTS, display, MAX_PATH);
        else if (!lstrcmpiA(name, "user"))
            LoadStringA(ProgramState.Instance, IDS_USER_LAYOUTS, display, MAX_PATH);
        else {
            char* list = nullptr;
            int count = 0;
            char shown[256] = "";
            // Called just for the display text it writes to shown; the file list is thrown away,
            // and a group without such text goes by its folder name.
            ListLayoutFiles(&list, &count, name, shown);
            FreePtr(&list);
            lstrcpynA(display, shown[0] ? shown : name, MAX_PATH);
        }
        // The box has no CBS_SORT, so an entry's position equals its index in groupNames;
        // OnLayoutGroupChange relies on that.
        SendMessageA(s->layoutGroupBox, CB_ADDSTRING, 0, (LPARAM)display);
    }
    s->groupIndex = 0;
    SendMessageA(s->layoutGroupBox, CB_SETCURSEL, 0, 0);
    s->sheetStep = 0;
    LoadLayoutFolder();
    SetFocus(s->layouts.window);
    return 1;
}

void OnLayoutGroupChange(void)
{
    WizardState* s = Wizard;
    int sel = (int)SendMessageA(s->layoutGroupBox, CB_GETCURSEL, 0, 0);
    if (sel < 0 || sel >= s->groupCount)
        return;
    s->groupIndex = sel;
    // Must come before loading, because LoadLayoutFolder appends to what the catalogue holds.
    ClearCatalogue(&s->layouts);
    LoadLayoutFolder();
    SetFocus(s->layouts.window);
    s->sheetStep = 0;
    if (s->next.window)
        InvalidateRect(s->next.window, nullptr, FALSE);
}

void DestroyLayoutPage(void)
{
    WizardState* s = Wizard;
    if (!s)
        return;
    s->chosenLayout = -1;
    // The cells are cleared while the catalogue window still exists, since clearing destroys its
    // children by handle and resets its scroll bar.
    ClearCatalogue(&s->layouts);
    FreePtr(&s->groupNames);
    FreePtr(&s->groupDisplayNames);
    s->groupCount = s->groupIndex = 0;
    if (s->layouts.window)
        DestroyWindow(s->layouts.window);
    if (s->layoutGroupBox)
        DestroyWindow(s->layoutGroupBox);
    // With null handles a later ShowLayoutPage does nothing and a later destroy does not touch
    // dead windows.
    s->layouts.window = s->layoutGroupBox = nullptr;
}

void ShowLayoutPage(int show)
{
    WizardState* s = Wizard;
    if (!s || !s->layouts.window)
        return;
    ShowWindow(s->layouts.window, show ? SW_SHOW : SW_HIDE);
    ShowWindow(s->layoutGroupBox, show ? SW_SHOW : SW_HIDE);
    if (show)
        SetFocus(s->layouts.window);
}

// The strip of step 201: the top-left 60 x 60 of each of the album pack's page surfaces on the key
// colour, one 64 x 64 square each, with a thin edge.
static void* MakeSheetStrip(void)
{
    LoadAlbumPackImages();
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HDC src = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 64 * ALBUM_SURFACE_STYLES, 64);
    void* dib = nullptr;
    if (dc && src && strip) {
        HGDIOBJ old = SelectObject(dc, strip);
        RECT all = { 0, 0, 64 * ALBUM_SURFACE_STYLES, 64 };
        HBRUSH key = CreateSolidBrush(RGB(247, 231, 214));
        FillRect(dc, &all, key);
        DeleteObject(key);
        for (int i = 0; i < ALBUM_SURFACE_STYLES; i++) {
            HBITMAP surface = AlbumDesignImages.surfaces[i];
            if (!surface)
                continue;
            // a thin edge, so that a pale sheet shows against the pale grid
            DrawWaku(dc, 1 + 64 * i, 1, 63 + 64 * i, 63, 1, RGB(150, 140, 130));
            HGDIOBJ oldSrc = SelectObject(src, surface);
            // For square 2, which begins at x 128, the frame is given 129 to 191 and the picture
            // fills 130 to 189, so the picture does not cover the thin frame.
            BitBlt(dc, 2 + 64 * i, 2, 60, 60, src, 0, 0, SRCCOPY);
            SelectObject(src, oldSrc);
        }
        // The strip must leave the DC before its bits are read and before it can be deleted.
        SelectObject(dc, old);
        dib = DibFromBitmap(strip, nullptr, 0);
    }
    if (strip)
        DeleteObject(strip);
    if (src)
        DeleteDC(src);
    if (dc)
        DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return dib;
}

// Step 201 (after a layout is chosen): the eight backing sheets as cells.
void SetUpSheetCells(void)
{
    WizardState* s = Wizard;
    s->sheetStrip = MakeSheetStrip();
    // Both fields hold the same picture, so it may be freed through one of them alone.
    s->stripOfStep = s->sheetStrip;
    for (int i = 0; i < ALBUM_SURFACE_STYLES; i++) {
        WizardItemCell& cell = s->cells[i];
        // The code doubles as the surface's index in the strip and its offset from the first text
        // id.
        cell.code = i;
        cell.enabled = 1;
        LoadStringA(ProgramState.Instance, IDS_WIZ_SHEET_FIRST + i, cell.label, sizeof(cell.label));
    }
}

// ---------------------------------------------------------------- cover page

static HWND MakeStatic(int textId, int x, int y, int w, int h)
{
    char text[256] = "";
    LoadStringA(ProgramState.Instance, textId, text, sizeof(text));
    HWND control = CreateWindowExA(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_CENTERIMAGE, x, y, w, h,
                                   Wizard->frame, nullptr, ProgramState.Instance, nullptr);
    SendMessageA(control, WM_SETFONT, (WPARAM)ProgramState.DefaultFont, 0);
    return control;
}

static HWND MakeRadio(int textId, int id, int x, int y, int w, int h, int checked)
{
    char text[64] = "";
    LoadStringA(ProgramState.Instance, textId, text, sizeof(text));
    // BS_RADIOBUTTON does not switch itself: a click just sends a command, and OnCoverQuestion or
    // OnAlbumNameCommand sets the marks. Automatic buttons would clear one another across rows, as
    // these have no WS_GROUP.
    HWND control = CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON, x, y, w, h,
                                   Wizard->frame, (HMENU)(INT_PTR)id, ProgramState.Instance, nullptr);
    SendMessageA(control, WM_SETFONT, (WPARAM)ProgramState.DefaultFont, 0);
    SendMessageA(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
    return control;
}

int CreateCoverPage(void)
{
    WizardState* s = Wizard;
    s->covers.window = MakePageCatalogue(COVER_CATALOGUE_CLASS, COVER_CELL_CLASS, 30, 130, 740, 380);
    if (!s->covers.window)
        return 0;
    char* list = nullptr;
    int libraryCount = 0;
    ListLibraryCovers(&list, &libraryCount);
    // The six built-in designs come first; FinishWizardAlbum tells them from library covers by
    // this order.
    int total = libraryCount + 6;
    BeginProgress(s->frame, total, 1);
    for (int i = 0; i < total; i++) {
        if (IsProgressAborted())
            break;
        const char* path = i >= 6 ? list + (size_t)(i - 6) * MAX_PATH : nullptr;
        void* picture = i < 6 ? MakeDesignCoverSetDib(i) : MakeLibraryCoverSetDib(path, 128);
        if (AddCatalogueCell(&s->covers, COVER_CELL_CLASS, picture, path, 128, 80, 5, 90, 1)) {
            int k = s->covers.count - 1;
            // These cells are visible from the start, so the current scroll position is taken off.
            // Unscrolled, entry 7 is column 2, row 1 and lands at x 281, y 95.
            MoveWindow(s->covers.entries[k].cell, (k % 5) * 138 + 5, (k / 5) * 90 - s->covers.scrollPos + 5,
                       128, 80, FALSE);
        }
        StepProgress(i + 1);
    }
    EndProgress();
    FreePtr(&list);
    s->chosenCover = -1;
    s->coverQuestion = MakeStatic(IDS_WIZ_ASK_EDIT_COVER, 30, 530, 304, 20);
    s->coverYes = MakeRadio(IDS_WIZ_YES, IDC_WIZ_EDIT_YES, 334, 530, 100, 20, s->editCover);
    s->coverNo = MakeRadio(IDS_WIZ_NO, IDC_WIZ_EDIT_NO, 434, 530, 100, 20, !s->editCover);
    SetFocus(s->covers.window);
    return 1;
}

void OnCoverQuestion(int id)
{
    WizardState* s = Wizard;
    // Any id other than the Yes button's counts as No.
    s->editCover = id == IDC_WIZ_EDIT_YES;
    SendMessageA(s->coverYes, BM_SETCHECK, s->editCover ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(s->coverNo, BM_SETCHECK, s->editCover ? BST_UNCHECKED : BST_CHECKED, 0);
}

void DestroyCoverPage(void)
{
    WizardState* s = Wizard;
    if (!s)
        return;
    // editCover is left alone here, so the answer outlives the page and sets the buttons when it
    // is created again.
    s->chosenCover = -1;
    ClearCatalogue(&s->covers);
    HWND* windows[] = { &s->covers.window, &s->coverQuestion, &s->coverYes, &s->coverNo };
    for (HWND* w : windows) {
        if (*w)
            DestroyWindow(*w);
        *w = nullptr;
    }
}

void ShowCoverPage(int show)
{
    WizardState* s = Wizard;
    if (!s || !s->covers.window)
        return;
    HWND windows[] = { s->covers.window, s->coverQuestion, s->coverYes, s->coverNo };
    for (HWND w : windows)
        ShowWindow(w, show ? SW_SHOW : SW_HIDE);
    if (show)
        SetFocus(s->covers.window);
}

// ---------------------------------------------------------------- name page

// The rows: label, the two buttons' texts, and which template field they set.
struct NameRow {
    int label, yes, no;
};
// The order must match RowField, which picks the template field by the same row number.
static const NameRow NAME_ROWS[4] = {
    { IDS_WIZ_ASK_SPINE_NAME, IDS_WIZ_YES, IDS_WIZ_NO },
    { IDS_WIZ_ASK_FRONT_NAME, IDS_WIZ_YES, IDS_WIZ_NO },
    { IDS_WIZ_ASK_SPINE_THUMB, IDS_WIZ_YES, IDS_WIZ_NO },
    { IDS_WIZ_TURNING, IDS_WIZ_TURN_LEFT, IDS_WIZ_TURN_RIGHT },
};

static int* RowField(int row)
{
    AlbumRecord& a = Wizard->newAlbum;
    int* fields[4] = { &a.ndbktxt, &a.ndtai, &a.ndbktn, &a.PgngOrdr };
    return fields[row];
}

int CreateAlbumNamePage(void)
{
    WizardState* s = Wizard;
    s->nameEdit =
        CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 30, 118, 740,
                        22, s->frame, (HMENU)IDC_WIZ_NAME, ProgramState.Instance, nullptr);
    if (!s->nameEdit)
        return 0;
    SendMessageA(s->nameEdit, WM_SETFONT, (WPARAM)ProgramState.DefaultFont, 0);
    SendMessageA(s->nameEdit, EM_LIMITTEXT, 127, 0);
    // Loaded before the rows are built, as their buttons show these values; it also means that
    // answers of an earlier visit are replaced by the defaults.
    LoadNewAlbumDefaults(&s->newAlbum);
    s->newAlbum.title[0] = 0;
    int y = 160;
    for (int row = 0; row < 4; row++) {
        // With edited covers FinishWizardAlbum sets these two fields itself. y moves on for built
        // rows alone, so the remaining ones close up.
        if (row < 2 && s->editCover)
            continue;
        int value = *RowField(row);
        // Two ids per row: row 3 gets 207 and 208. The first button stands for the value 0, the
        // second for anything else.
        int id = IDC_WIZ_ROW_FIRST + 2 * row;
        s->rowLabels[row] = MakeStatic(NAME_ROWS[row].label, 30, y, 540, 22);
        s->rowButtons[row][0] = MakeRadio(NAME_ROWS[row].yes, id, 570, y, 100, 22, value == 0);
        s->rowButtons[row][1] = MakeRadio(NAME_ROWS[row].no, id + 1, 670, y, 100, 22, value != 0);
        y += 22;
    }
    SetFocus(s->nameEdit);
    return 1;
}

void OnAlbumNameCommand(int id, int code)
{
    WizardState* s = Wizard;
    if (id == IDC_WIZ_NAME) {
        if (code == EN_UPDATE || code == EN_CHANGE) {
            char text[512] = "";
            GetWindowTextA(s->nameEdit, text, sizeof(text));
            // at most 127 bytes, never half a double-byte character
            int n = 0;
            while (text[n]) {
                // A two-byte character after 126 bytes would make 128, so the title then ends at
                // 126. A lead byte right before the terminator counts as one, which keeps n from
                // passing the end.
                int k = IsDBCSLeadByte((BYTE)text[n]) && text[n + 1] ? 2 : 1;
                if (n + k > 127)
                    break;
                n += k;
            }
            text[n] = 0;
            lstrcpynA(s->newAlbum.title, text, sizeof(s->newAlbum.title));
        }
        return;
    }
    // Undoes the numbering: id 206 gives 5, so row 2 and its second button, and ndbktn becomes 1.
    int k = id - IDC_WIZ_ROW_FIRST;
    if (k < 0 || k >= 8)
        return;
    int row = k / 2, second = k % 2;
    *RowField(row) = second;
    SendMessageA(s->rowButtons[row][0], BM_SETCHECK, second ? BST_UNCHECKED : BST_CHECKED, 0);
    SendMessageA(s->rowButtons[row][1], BM_SETCHECK, second ? BST_CHECKED : BST_UNCHECKED, 0);
}

void DestroyAlbumNamePage(void)
{
    WizardState* s = Wizard;
    if (!s)
        return;
    if (s->nameEdit)
        DestroyWindow(s->nameEdit);
    s->nameEdit = nullptr;
    for (int row = 0; row < 4; row++) {
        HWND* windows[] = { &s->rowLabels[row], &s->rowButtons[row][0], &s->rowButtons[row][1] };
        for (HWND* w : windows) {
            if (*w)
                DestroyWindow(*w);
            *w = nullptr;
        }
    }
}

void ShowAlbumNamePage(int show)
{
    WizardState* s = Wizard;
    if (!s || !s->nameEdit)
        return;
    int cmd = show ? SW_SHOW : SW_HIDE;
    ShowWindow(s->nameEdit, cmd);
    for (int row = 0; row < 4; row++) {
        // Rows left out because of edited covers have no windows and are passed over.
        HWND windows[] = { s->rowLabels[row], s->rowButtons[row][0], s->rowButtons[row][1] };
        for (HWND w : windows)
            if (w)
                ShowWindow(w, cmd);
    }
    if (show)
        SetFocus(s->nameEdit);
}
