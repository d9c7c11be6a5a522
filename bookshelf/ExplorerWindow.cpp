// The explorer frame: its class, creation, layout and splitter, the status bar, close and destroy.
#include "Explorer.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "BookshelfPassword.h"
#include "ShelfHost.h"
#include "CommandIds.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "AppMessages.h"
#include "CommandLine.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "ProgramOptions.h"
#include "Progress.h"
#include "WindowMessageTable.h"
#include "Menus.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "AlbumFolder.h"
#include "AlbumFileInsert.h"
#include "AlbumStoreHost.h"
#include "MemoryDc.h"
#include "Common.h"
#include "CommonText.h"
#include <stdlib.h>
#include <string.h>

// Runs a top-level window with a tree on the left, a picture pane on the right and a status strip
// below that doubles as a progress bar. CreateExplorerWindow clears the shared ExplorerState,
// makes the frame, opens the bookshelf, then builds tree, pane and strip in that order. Messages
// reach the handlers through two tables, one for the frame and one for the strip. ExplorerState's
// key, shownAlbum and shownFolder say what is on show, so closing releases the pane before
// resetting them.
static const char kStatusBarClass[] = "PLOV_TREESTBAR_WND";

// Null means that no album is on show: there is no frame, the key is negative, or shownAlbum is
// -1.
AlbumRecord* GetExplorerShownAlbum(void)
{
    if (!ExplorerState.window || ExplorerState.key < 0 || ExplorerState.shownAlbum < 0)
        return nullptr;
    return GetAlbumRecord(ExplorerState.shownAlbum);
}

int IsExplorerFolderShown(void)
{
    return ExplorerState.key == NODE_KEY_DRIVE || ExplorerState.key == NODE_KEY_FOLDER;
}

int IsExplorerShowingFolder(void)
{
    return IsExplorerMode() && ExplorerState.folderCells != nullptr;
}

int GetExplorerPictureCount(void)
{
    return ExplorerState.folderCells ? ExplorerState.folderCellCount : 0;
}

// Turns a cell index into a full path. An album with loaded items settles the answer alone: a bad
// index there returns 0 without trying the folder cells. The buffer needs MAX_PATH characters and
// is left empty whenever 0 is returned.
int GetExplorerPicturePath(char* out, int index)
{
    out[0] = 0;
    if (!ExplorerState.window)
        return 0;
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album && album->items) {
        if (index < 0 || index >= album->frameCount || !GetItemPicturePath(album, index, out)) {
            out[0] = 0;
            return 0;
        }
        return 1;
    }
    if (ExplorerState.folderCells && index >= 0 && index < ExplorerState.folderCellCount &&
        ExplorerState.folderCells[index].name[0]) {
        // The extra 1 is for the separator, and >= keeps a place for the terminator. With MAX_PATH
        // at 260, a 200-character folder takes a name of 58 characters but not one of 59.
        if (lstrlenA(ExplorerState.shownFolder) + lstrlenA(ExplorerState.folderCells[index].name) + 1 >=
            MAX_PATH)
            return 0;
        lstrcpyA(out, ExplorerState.shownFolder);
        CatPath(out, ExplorerState.folderCells[index].name);
        return 1;
    }
    return 0;
}

int PassExplorerShelfPassword(HWND owner, int shelf)
{
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    if (!GetBookshelfPassword(shelf, stored))
        return 1;
    int right = AskBookshelfPassword(owner, shelf, stored);
    // SecureZeroMemory is used because a compiler may drop a plain memset on a buffer that is not
    // read again.
    SecureZeroMemory(stored, sizeof(stored));
    return right;
}

// ---- status bar ----

static void DescribePicture(const char* path, char* out, int size)
{
    out[0] = 0;
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        return;
    // The size comes as two 32-bit halves, the high one counting units of 2^32 bytes. Dividing by
    // 1048576 below gives megabytes: 3145728 bytes become 3.0.
    double length = (double)facts.nFileSizeHigh * 4294967296.0 + facts.nFileSizeLow;
    char sizeText[64];
    GetByteSizeString(length / 1048576.0, sizeText, 0);
    ImageParam param;
    memset(&param, 0, sizeof(param));
    GetImageParam(path, &param);
    const char* name = GetFileName((char*)path);
    // Depths of 1 to 30 bits get a colour count: 8 gives 256, 24 gives 16777216. The upper limit
    // keeps the shift inside a signed int; 0 and 32 take the text without a count.
    if (param.bitCount >= 1 && param.bitCount < 31)
        FormatProgramString(out, size, IDS_PICTURE_FACTS_COLOURS, name, param.width, param.height,
                            1 << param.bitCount, sizeText);
    else
        FormatProgramString(out, size, IDS_PICTURE_FACTS, name, param.width, param.height, sizeText);
}

void UpdateExplorerStatusText(void)
{
    char picture[MAX_PATH] = "", facts[512] = "", text[512] = "";
    AlbumRecord* album = GetExplorerShownAlbum();
    int cell = ExplorerState.currentCell;
    int albumPicture =
        album && album->items && cell >= 0 && cell < album->frameCount && IsItemFilled(album, cell);
    int folderShown = ExplorerState.shownFolder[0] && CheckFileExistence(ExplorerState.shownFolder) == 2;
    if (albumPicture || (folderShown && ExplorerState.folderCells && cell >= 0 &&
                         cell < ExplorerState.folderCellCount && ExplorerState.folderCells[cell].name[0]))
        GetExplorerPicturePath(picture, cell);
    // If the picture file is missing, facts stays empty, and a folder cell then falls back to the
    // folder path.
    if (picture[0] && CheckFileExistence(picture) == 1)
        DescribePicture(picture, facts, sizeof(facts));
    if (albumPicture) {
        char shelfWord[64], albumWord[64], pictureWord[64], shelfName[256];
        LoadProgramString(IDS_EXPLORER_SHELF, shelfWord, sizeof(shelfWord));
        LoadProgramString(IDS_EXPLORER_ALBUM, albumWord, sizeof(albumWord));
        LoadProgramString(IDS_EXPLORER_PICTURE, pictureWord, sizeof(pictureWord));
        lstrcpynA(shelfName, ActiveBookshelf.name, sizeof(shelfName));
        if (!shelfName[0])
            LoadProgramString(IDS_UNNAMED_SHELF, shelfName, sizeof(shelfName));
        wsprintfA(text, "<%s: %.200s> <%s: %.127s> <%s: %.200s>", shelfWord, shelfName, albumWord,
                  album->title, pictureWord, facts);
    } else if (folderShown) {
        lstrcpynA(text, facts[0] ? facts : ExplorerState.shownFolder, sizeof(text));
    } else if (ExplorerState.key >= 0) {
        char shelfWord[64];
        LoadProgramString(IDS_EXPLORER_SHELF, shelfWord, sizeof(shelfWord));
        char shelfName[256];
        lstrcpynA(shelfName, ActiveBookshelf.name, sizeof(shelfName));
        if (!shelfName[0])
            LoadProgramString(IDS_UNNAMED_SHELF, shelfName, sizeof(shelfName));
        wsprintfA(text, "<%s: %.400s>", shelfWord, shelfName);
    }
    lstrcpynA(ExplorerState.statusText, text, sizeof(ExplorerState.statusText));
    if (ExplorerState.statusBar)
        InvalidateRect(ExplorerState.statusBar, nullptr, FALSE);
}

// Builds text and bar in a memory DC and copies them in one step to avoid flicker. The sunken edge
// is drawn straight on dc, even if the memory DC could not be made.
void PaintExplorerProgress(HDC dc)
{
    if (!dc || !ExplorerState.statusBar)
        return;
    int percent = ProgressState.shownPercent;
    if (percent < 0)
        percent = 0;
    if (percent > 100)
        percent = 100;
    RECT client;
    GetClientRect(ExplorerState.statusBar, &client);
    int w = client.right - 2, h = client.bottom - 2;
    if (w > 0 && h > 0) {
        MemoryDc memory(dc, w, h);
        if (memory.dc) {
            HFONT font =
                ExplorerState.statusFont ? ExplorerState.statusFont : (HFONT)GetStockObject(SYSTEM_FONT);
            HGDIOBJ oldFont = SelectObject(memory.dc, font);
            SIZE digit = { 0, 0 }, textSize = { 0, 0 };
            GetTextExtentPoint32A(memory.dc, "8", 1, &digit);
            const char* text = ExplorerState.statusText;
            int length = lstrlenA(text);
            GetTextExtentPoint32A(memory.dc, length ? text : "8", length ? length : 1, &textSize);
            // Where the filled part ends. A strip 404 pixels wide gives w = 402, so 25 percent
            // puts the split at 100, and 100 percent at 400, two pixels short of w.
            int split = percent * (w - 2) / 100;
            int y = (h - textSize.cy - 2) / 2;
            SetBkMode(memory.dc, TRANSPARENT);
            RECT right = { split, 0, w, h };
            FillRect(memory.dc, &right, GetSysColorBrush(COLOR_BTNFACE));
            SetTextColor(memory.dc, RGB(0, 0, 0));
            // The text is drawn twice at the same place, black right of the split and white left
            // of it. Clipping cuts both copies there, so a letter lying across the split shows
            // both colours.
            IntersectClipRect(memory.dc, split, 0, w, h);
            TextOutA(memory.dc, digit.cx, y, text, length);
            // IntersectClipRect can only shrink the current clip, so without this reset the left
            // part would be clipped away entirely.
            SelectClipRgn(memory.dc, nullptr);
            if (percent) {
                RECT left = { 0, 0, split, h };
                FillRect(memory.dc, &left, GetSysColorBrush(COLOR_HIGHLIGHT));
                SetTextColor(memory.dc, RGB(255, 255, 255));
                IntersectClipRect(memory.dc, 0, 0, split, h);
                TextOutA(memory.dc, digit.cx, y, text, length);
                SelectClipRgn(memory.dc, nullptr);
            }
            SelectObject(memory.dc, oldFont);
            BitBlt(dc, 1, 1, w, h, memory.dc, 0, 0, SRCCOPY);
        }
    }
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HGDIOBJ old = SelectObject(dc, shadow);
    MoveToEx(dc, 0, client.bottom - 1, nullptr);
    LineTo(dc, 0, 0);
    LineTo(dc, client.right - 1, 0);
    SelectObject(dc, light);
    LineTo(dc, client.right - 1, client.bottom - 1);
    LineTo(dc, 0, client.bottom - 1);
    // A pen must be out of the DC before it is deleted.
    SelectObject(dc, old);
    DeleteObject(shadow);
    DeleteObject(light);
}

static LRESULT OnExplorerStatusBarPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    PaintExplorerProgress(dc);
    EndPaint(window, &ps);
    return 0;
}

// Clears both stored copies of the handle where they still name this window, and frees the font
// made by CreateExplorerStatusBar. The percentage returns to 0 so that a later strip starts
// unfilled.
static LRESULT OnExplorerStatusBarDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    if (ExplorerState.statusBar == window)
        ExplorerState.statusBar = nullptr;
    if (ProgressState.statusBar == window)
        ProgressState.statusBar = nullptr;
    ProgressState.shownPercent = 0;
    if (ExplorerState.statusFont)
        DeleteObject(ExplorerState.statusFont);
    ExplorerState.statusFont = nullptr;
    return 0;
}

static const WindowMessageEntry kStatusBarEntries[] = {
    { WM_PAINT, OnExplorerStatusBarPaint },
    { WM_DESTROY, OnExplorerStatusBarDestroy },
};
WINDOW_MESSAGE_TABLE(ExplorerStatusBarTable, kStatusBarEntries);

static LRESULT CALLBACK ExplorerStatusBarWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&ExplorerStatusBarTable, window, msg, wp, lp);
}

static int CreateExplorerStatusBar(void)
{
    WNDCLASSA wc = {};
    // The class outlives the window, and registering the same name twice fails, so a reopened
    // explorer has to find it here.
    if (!GetClassInfoA(ProgramState.Instance, kStatusBarClass, &wc)) {
        wc.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = ExplorerStatusBarWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kStatusBarClass;
        if (!RegisterClassA(&wc))
            return 0;
    }
    RECT client;
    GetClientRect(ExplorerState.window, &client);
    ExplorerState.statusBar = CreateWindowExA(
        0, kStatusBarClass, "", WS_CHILD | WS_VISIBLE, 0, client.bottom - EXPLORER_STATUS_HEIGHT,
        client.right, EXPLORER_STATUS_HEIGHT, ExplorerState.window, nullptr, ProgramState.Instance, nullptr);
    if (!ExplorerState.statusBar)
        return 0;
    LOGFONTA font;
    memset(&font, 0, sizeof(font));
    GetDefFont(&font, 12);
    ExplorerState.statusFont = CreateFontIndirectA(&font);
    ProgressState.statusBar = ExplorerState.statusBar;
    return 1;
}

// ---- layout ----

static void PlaceExplorerChildren(int treeWidth)
{
    // The wanted width is clamped and the clamped value stored, so the next resize or drag starts
    // from a width that was really applied.
    RECT client;
    GetClientRect(ExplorerState.window, &client);
    int h = client.bottom - EXPLORER_BOTTOM_GAP;
    if (h < 0)
        h = 0;
    treeWidth = ClampExplorerTreeWidth(treeWidth, client.right);
    ExplorerState.treeWidth = treeWidth;
    if (ExplorerState.tree)
        MoveWindow(ExplorerState.tree, 0, 0, treeWidth, h, TRUE);
    if (ExplorerState.pane) {
        // The EXPLORER_SPLITTER pixels between tree and pane stay bare, so the frame itself gets
        // the mouse there and can start a drag. In a narrow window the remainder may be negative,
        // hence the floor of 0.
        int paneWidth = client.right - treeWidth - EXPLORER_SPLITTER;
        MoveWindow(ExplorerState.pane, treeWidth + EXPLORER_SPLITTER, 0, paneWidth < 0 ? 0 : paneWidth, h,
                   TRUE);
        LayoutExplorerCells();
    }
    if (ExplorerState.statusBar)
        MoveWindow(ExplorerState.statusBar, 0, client.bottom - EXPLORER_STATUS_HEIGHT, client.right,
                   EXPLORER_STATUS_HEIGHT, TRUE);
}

// A minimized frame is skipped here and in OnExplorerMove, so that ExplorerState.rect keeps the
// last usable position, which OnExplorerClose saves.
static LRESULT OnExplorerSize(HWND window, UINT, WPARAM wp, LPARAM)
{
    if (wp == SIZE_MINIMIZED || IsIconic(window))
        return 0;
    PlaceExplorerChildren(ExplorerState.treeWidth);
    GetWindowRect(window, &ExplorerState.rect);
    return 0;
}

static LRESULT OnExplorerMove(HWND window, UINT, WPARAM, LPARAM)
{
    if (!IsIconic(window))
        GetWindowRect(window, &ExplorerState.rect);
    return 0;
}

// Runs its own message loop until the button comes up. The new width is the starting width plus
// the distance moved: from x = 252 and a width of 250, a pointer at x = 300 gives 298 before
// clamping.
static LRESULT OnExplorerSplitterDrag(HWND window, UINT, WPARAM, LPARAM lp)
{
    POINT start = { (short)LOWORD(lp), (short)HIWORD(lp) };
    int startWidth = ExplorerState.treeWidth;
    HCURSOR split = ProgramState.Cursors[CUR_SPLITCUR] ? ProgramState.Cursors[CUR_SPLITCUR]
                                                       : LoadCursor(nullptr, IDC_SIZEWE);
    SetCapture(window);
    SetCursor(split);
    for (;;) {
        MSG msg;
        // This inner loop has taken WM_QUIT from the queue, so it is posted again for the outer
        // loop.
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_PAINT) {
            DispatchMessageA(&msg);
            continue;
        }
        if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
            // msg.pt is in screen coordinates, so it does not depend on which window the message
            // was for.
            POINT pt = msg.pt;
            ScreenToClient(window, &pt);
            SetCursor(split);
            PlaceExplorerChildren(startWidth + pt.x - start.x);
            if (msg.message == WM_LBUTTONUP)
                break;
            continue;
        }
        if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
            continue;
        if (GetCapture() != window)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    ReleaseCapture();
    InvalidateRect(window, nullptr, TRUE);
    return 0;
}

static LRESULT OnExplorerMouseMove(HWND, UINT, WPARAM, LPARAM)
{
    HCURSOR split = ProgramState.Cursors[CUR_SPLITCUR];
    SetCursor(split ? split : LoadCursor(nullptr, IDC_SIZEWE));
    return 0;
}

// While the frame is disabled, as the owner of a modal dialog is, a position change cannot restack
// it.
static LRESULT OnExplorerPosChanging(HWND window, UINT, WPARAM, LPARAM lp)
{
    if (!IsWindowEnabled(window))
        ((WINDOWPOS*)lp)->flags |= SWP_NOZORDER;
    return 0;
}

// Passes the focus from the frame to the tree. Tab does no more than that; the other keys handled
// here are also posted to the tree, so one press both moves the focus and takes effect.
static LRESULT OnExplorerKeyDown(HWND window, UINT msg, WPARAM key, LPARAM lp)
{
    if (!ExplorerState.tree)
        return 0;
    if (key == VK_TAB) {
        SetFocus(ExplorerState.tree);
        InvalidateRect(ExplorerState.tree, nullptr, FALSE);
    } else if (key == VK_ESCAPE || key == VK_UP || key == VK_DOWN || key == VK_F1) {
        SetFocus(ExplorerState.tree);
        PostMessageA(ExplorerState.tree, msg, key, lp);
    }
    (void)window;
    return 0;
}

// A window timer fires until killed, so it is stopped first; otherwise the next tick would ask for
// the job again.
static void PostOnceForJob(HWND window, UINT_PTR id, UINT message, WPARAM wp)
{
    KillTimer(window, id);
    PostMessageA(window, message, wp, 0);
}

static LRESULT OnExplorerTimer(HWND window, UINT, WPARAM id, LPARAM)
{
    switch (id) {
    case TIMER_INSERT_FILES: InsertNextFile(window); return 0;
    // second-start jobs are run here as the shelf runs them
    case TIMER_COMMANDFILE: PostOnceForJob(window, id, UM_RUNCOMMANDFILE, 0); return 0;
    case TIMER_PENDINGFILES: PostOnceForJob(window, id, UM_OPENPENDINGFILES, 0); return 0;
    case TIMER_CARDJOB: PostOnceForJob(window, id, UM_RUNWIZARD, 1); return 0;
    case TIMER_EXPLORER_INSERT_WATCH:
        // the insertion job has ended: the pane shows what came in
        if (!InsertFilesJob.paths) {
            KillTimer(window, id);
            // Copied and cleared before TreeView_SelectItem, because selecting notifies the frame
            // at once and that handler would otherwise see the old value. If no node is found, the
            // shown album is put up again.
            int pending = ExplorerState.pendingAlbumNode;
            ExplorerState.pendingAlbumNode = -1;
            HTREEITEM node =
                pending >= 0 && ExplorerState.shelfRoot
                    ? FindExplorerNode((HTREEITEM)ExplorerState.shelfRoot, ExplorerState.key, pending)
                    : nullptr;
            if (node)
                TreeView_SelectItem(ExplorerState.tree, node);
            else if (AlbumRecord* album = GetExplorerShownAlbum())
                ShowAlbumInExplorerPane(album);
        }
        return 0;
    }
    // Ids without a case above, such as TIMER_EXPLORER_MENU, end here. Killing the timer makes it
    // a one-time delay.
    KillTimer(window, id);
    BuildExplorerMenuBar(0);
    return 0;
}

// The timer and the listing are stopped before the fill list is freed. Callers must leave key and
// shownAlbum alone until this returns, since the album whose index is written is found through
// them. An album without loaded items is not written.
void ReleaseExplorerPane(void)
{
    if (ExplorerState.tree && ExplorerState.thumbnailTimer)
        KillTimer(ExplorerState.tree, TIMER_EXPLORER_THUMBNAILS);
    ExplorerState.thumbnailTimer = 0;
    EndFolderListing(&ExplorerState.fillListing);
    free(ExplorerState.fillList);
    ExplorerState.fillList = nullptr;
    ExplorerState.fillCount = ExplorerState.fillNext = 0;
    DestroyExplorerCells();
    AlbumRecord* album = GetExplorerShownAlbum();
    if (album) {
        HostDestroyImageWindowsOfAlbum(ExplorerState.shownAlbum);
        if (album->items)
            WriteAlbumIndex(album, 1, 0, 1);
    }
    FreeExplorerFolderCells();
}

// The saved rect is picked up by the next CreateExplorerWindow. DestroyWindow comes last because
// it runs OnExplorerDestroy before returning.
static LRESULT OnExplorerClose(HWND window, UINT, WPARAM, LPARAM)
{
    if (BookshelfHost.CloseAllImageWindows)
        BookshelfHost.CloseAllImageWindows();
    ReleaseExplorerPane();
    DeleteLastDragOutFile();
    ExplorerState.key = NODE_KEY_SHELF_ROOT;
    ExplorerState.shownAlbum = -1;
    ExplorerState.currentCell = 0;
    ExplorerState.shownFolder[0] = 0;
    OptionCompanions.explorerRect = ExplorerState.rect;
    DestroyWindow(window);
    return 0;
}

static LRESULT OnExplorerDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    if (InsertFilesJob.timer)
        KillTimer(window, TIMER_INSERT_FILES);
    KillTimer(window, TIMER_EXPLORER_INSERT_WATCH);
    if (ExplorerState.pane)
        DestroyWindow(ExplorerState.pane);
    BuildExplorerMenuBar(1);
    ExplorerState.window = nullptr;
    if (ProgramState.ExplorerWindow == window)
        ProgramState.ExplorerWindow = nullptr;
    // An open bookshelf window, or a switch between bookshelves under way, means the program must
    // go on running without this frame.
    if (!IsBookshelfSwitchRunning() && !ProgramState.BookshelfWindow)
        PostQuitMessage(0);
    return 0;
}

// Runs inside CreateWindowExA, before ExplorerState.window is set.
static LRESULT OnExplorerCreate(HWND, UINT, WPARAM, LPARAM)
{
    ExplorerState.scrollPosition = ExplorerState.scrollMaximum = 0;
    ExplorerState.key = NODE_KEY_SHELF_ROOT;
    ExplorerState.shownAlbum = -1;
    ExplorerState.currentCell = 0;
    ExplorerState.shownFolder[0] = 0;
    return 0;
}

// The three messages posted through PostOnceForJob come back to the frame through this table, so
// removing their entries would leave those jobs undone.
static const WindowMessageEntry kExplorerEntries[] = {
    { WM_CREATE, OnExplorerCreate },
    { WM_TIMER, OnExplorerTimer },
    { WM_WINDOWPOSCHANGING, OnExplorerPosChanging },
    { WM_SIZE, OnExplorerSize },
    { WM_MOVE, OnExplorerMove },
    { WM_LBUTTONDOWN, OnExplorerSplitterDrag },
    { WM_MOUSEMOVE, OnExplorerMouseMove },
    { WM_NOTIFY, OnExplorerNotify },
    { WM_KEYDOWN, OnExplorerKeyDown },
    { WM_COMMAND, OnExplorerCommand },
    { WM_MEASUREITEM, OnMeasureMenuItem },
    { WM_DRAWITEM, OnDrawMenuItem },
    { UM_SCANNERLAUNCH, OnScannerButtonLaunch },
    { UM_CARDJOB, OnForwardedCardJob },
    { UM_RUNWIZARD, OnRunWizard },
    { UM_COMMANDFILE, OnForwardedCommandFile },
    { UM_RUNCOMMANDFILE, OnShelfRunCommandFile },
    { UM_OPENFILE, OnForwardedOpenFile },
    { UM_OPENPENDINGFILES, OnShelfOpenPendingFiles },
    { WM_CLOSE, OnExplorerClose },
    { WM_DESTROY, OnExplorerDestroy },
};
WINDOW_MESSAGE_TABLE(ExplorerMessageTable, kExplorerEntries);

static LRESULT CALLBACK ExplorerWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchMainWindowMessage(&ExplorerMessageTable, window, msg, wp, lp);
}

static int RegisterExplorerClass(void)
{
    const char* name = ProgramState.ClassNames[CLASS_EXPLORER];
    WNDCLASSA wc = {};
    if (GetClassInfoA(ProgramState.Instance, name, &wc))
        return 1;
    wc.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = ExplorerWndProc;
    wc.hInstance = ProgramState.Instance;
    wc.hIcon = LoadIconA(ProgramState.Instance, "ALBUMA");
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    // Win32 accepts a system colour index plus 1 in place of a brush handle.
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszMenuName = "TVDUMMYMENU";
    wc.lpszClassName = name;
    return RegisterClassA(&wc) != 0;
}

// The window is destroyed before the memset because the destroy handlers still need the handles
// and the font kept in ExplorerState.
static void FailExplorer(HWND window)
{
    if (window && IsWindow(window)) {
        ReleaseExplorerPane();
        DestroyWindow(window);
    }
    memset(&ExplorerState, 0, sizeof(ExplorerState));
    ExplorerState.key = NODE_KEY_SHELF_ROOT;
    ExplorerState.shownAlbum = -1;
}

HWND CreateExplorerWindow(void)
{
    memset(&ExplorerState, 0, sizeof(ExplorerState));
    ExplorerState.key = NODE_KEY_SHELF_ROOT;
    ExplorerState.shownAlbum = -1;
    ExplorerState.pendingAlbumNode = -1;
    RECT work = ProgramState.WorkArea;
    // An empty or reversed stored work area is replaced by the one Windows reports.
    if (work.right <= work.left || work.bottom <= work.top)
        SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    RECT r = FitExplorerWindowRect(OptionCompanions.explorerRect, work, ProgramState.DataFolderWritable);
    if (!RegisterExplorerClass())
        return nullptr;
    HWND window =
        CreateWindowExA(0, ProgramState.ClassNames[CLASS_EXPLORER], ProgramState.ProgramTitle,
                        WS_VISIBLE | WS_CLIPCHILDREN | WS_OVERLAPPEDWINDOW, r.left, r.top, r.right - r.left,
                        r.bottom - r.top, nullptr, nullptr, ProgramState.Instance, nullptr);
    if (!window)
        return nullptr;
    // Set before the children are built, because the strip and the layout find their parent
    // through it.
    ExplorerState.window = window;
    ProgramState.ExplorerWindow = window;
    GetWindowRect(window, &ExplorerState.rect);
    RECT client;
    GetClientRect(window, &client);
    ExplorerState.treeWidth = client.right / 4;
    // The || chain stops at the first failure, so the tree is built only once a shelf has opened.
    // FailExplorer then takes down whatever exists so far.
    if (OpenBookshelf(window, 0) <= 0 || !CreateExplorerTree() || !CreateExplorerPane() ||
        !CreateExplorerStatusBar()) {
        FailExplorer(window);
        return nullptr;
    }
    PlaceExplorerChildren(ExplorerState.treeWidth);
    // One second later OnExplorerTimer builds the menu bar and kills this timer.
    SetTimer(window, TIMER_EXPLORER_MENU, 1000, nullptr);
    return window;
}
