// SETTINGDIALOG: the program-wide options, the shelf list, associations and tools, edited on working
// copies and applied in one fixed order on OK.
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfPassword.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "TabPages.h"
#include "Common.h"
#include <commctrl.h>
#include <string.h>

// Runs the settings dialog on working copies and carries them over to the live options and the
// shelf folders. ShowSettingsDialog brackets everything: BeginProgramSettings fills the workspace,
// the tab pages edit it, ApplyProgramSettings reads it after IDOK, and EndProgramSettings frees
// it. Applying compares old and new options first, then replaces and saves them, and changes the
// shelf folders last. The workspace and the page table are single static objects, so only one
// settings dialog can run at a time.
ProgramSettingsHostRecord ProgramSettingsHost;
ProgramSettingsWorkspace ProgramSettingsWork;

// The watcher is found by its window class, and StopCardWatcher closes a window of each of these
// classes.
static const char* const kWatcherClasses[] = { "VESTORIN_V9_ZWATCH_WND", "VESTORIN_V10_ZWATCH_WND",
                                               "VESTORIN_ZWATCH_WND" };
static const char kWatcherFile[] = "ZWATCH.EXE";

struct SettingsPageRow {
    int title;
    const char* templateName;
    DLGPROC proc;
    int extensionPage; // present only while ExtTab is set
};
// The row order is the tab order. A row with extensionPage set is left out while ExtTab is off, so
// a tab's position is not always its row number.
static const SettingsPageRow kPages[] = {
    { IDS_TAB_SHELVES, IDD_PAGE_SHELVES, ShelfListTabProc, 0 },
    { IDS_TAB_DISPLAY, IDD_PAGE_DISPLAY, DisplayTabProc, 0 },
    { IDS_TAB_JPEG, IDD_PAGE_JPEG, JpegQualityTabProc, 0 },
    { IDS_TAB_MENU, IDD_PAGE_MENU, MenuTabProc, 0 },
    { IDS_TAB_PICTURE, IDD_PAGE_PICTURE, PictureWindowTabProc, 0 },
    { IDS_TAB_PHOTOCD, IDD_PAGE_PHOTOCD, PhotoCdTabProc, 0 },
    { IDS_TAB_EXTENSIONS, IDD_PAGE_EXTENSIONS, AssociationTabProc, 1 },
    { IDS_TAB_PROGRAMS, IDD_PAGE_PROGRAMS, FileKindProgramTabProc, 0 },
    { IDS_TAB_TOOLS, IDD_PAGE_TOOLS, ToolListTabProc, 0 },
    { IDS_TAB_COMPATIBLE, IDD_PAGE_COMPATIBLE, CompatibilityTabProc, 0 },
    { IDS_TAB_OTHER, IDD_PAGE_OTHER, OtherTabProc, 0 },
};
// This bounds both the page handles and the list of shown rows, so kPages must not outgrow it.
enum { PAGE_COUNT_MAX = 32 };

struct SettingsDialogState {
    HWND pages[PAGE_COUNT_MAX];
    int pageCount;
    HWND extensionPage;
};
static SettingsDialogState Tabs;

static void FreeWorkspace(void)
{
    FreePtr(&ProgramSettingsWork.shelves);
    FreePtr(&ProgramSettingsWork.tools);
    ProgramSettingsWork.shelfCount = ProgramSettingsWork.toolCount = 0;
}

// Fills the workspace from the live options; on 0 nothing is left allocated and the dialog must
// not open.
int BeginProgramSettings(void)
{
    FreeWorkspace();
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    w.toolCount = ProgramOptions.ViewerPrg ? ProgramOptions.ViewerPrgCount : 0;
    // With no tool list an empty block is allocated, so a null pointer here can only mean that
    // memory ran out.
    w.tools =
        (ViewerPrgEntry*)(ProgramOptions.ViewerPrg ? GetPtrCopy(ProgramOptions.ViewerPrg) : AllocPtr(0));
    // a profile without the key shows the watcher as on
    ProgramOptions.Wizard = ReadProfileInt("common", "Wizard", 1, ProgramState.ProfilePath) ? 1 : 0;
    // This copies the ViewerPrg pointer, not the entries behind it; edits to the tools belong in
    // w.tools, which has its own block.
    w.copy = ProgramOptions;
    int count = ActiveBookshelf.count > 0 ? ActiveBookshelf.count : 0;
    // Eight spare entries let shelves be added before the block must grow: three shelves get room
    // for 11.
    w.shelfRoom = count + 8;
    w.shelves = (ShelfListEntry*)AllocPtr((size_t)w.shelfRoom * sizeof(ShelfListEntry));
    if (!w.tools || !w.shelves) {
        FreeWorkspace();
        return 0;
    }
    w.shelfCount = 0;
    w.touched = 0;
    w.currentShelf = 0;
    return 1;
}

void EndProgramSettings(void)
{
    FreeWorkspace();
}

// The watcher is ours to start only when its file is there and its log-on start was registered.
static void StartCardWatcher(void)
{
    char path[MAX_PATH], name[256];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    CatPath(path, kWatcherFile);
    LoadProgramString(IDS_WATCHER_NAME, name, sizeof(name));
    if (CheckFileExistence(path) != 1 || !SetSystemStartProgram(name, path))
        return;
    WinExec(path, SW_SHOWNORMAL);
}

// Closes the running watcher and removes its log-on start. After WM_CLOSE it waits until the
// window is gone, handling messages between the pauses so that this program's windows still get
// theirs.
static void StopCardWatcher(void)
{
    for (const char* cls : kWatcherClasses) {
        HWND watcher = MyFindWindow(cls);
        if (!watcher)
            continue;
        SendMessageA(watcher, WM_CLOSE, 0, 0);
        while (MyFindWindow(cls)) {
            MSG msg;
            if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            Sleep(250);
        }
    }
    char name[256];
    LoadProgramString(IDS_WATCHER_NAME, name, sizeof(name));
    DelSystemStartProgram(name);
}

// Finds the row that holds an old shelf position. For an old position, -1 means that the shelf was
// taken off the list; added rows carry -1 themselves and so never match one.
static int ShelfEntryWithSource(int source)
{
    for (int i = 0; i < ProgramSettingsWork.shelfCount; i++)
        if (ProgramSettingsWork.shelves[i].sourceIndex == source)
            return i;
    return -1;
}

// Appends to a growing block; the caller starts with a null pointer and size 0. Growth doubles
// what is needed: 40 characters on an empty text ask for (0 + 40 + 1) * 2 = 82 bytes, so the next
// short pieces fit without another allocation.
static void AppendText(char** text, size_t* size, const char* more)
{
    size_t used = *text ? strlen(*text) : 0, add = strlen(more);
    if (used + add + 1 > *size) {
        size_t grown = (used + add + 1) * 2;
        char* bigger = (char*)ReAllocPtr(*text, grown);
        if (!bigger)
            return;
        if (!*text)
            bigger[0] = 0;
        *text = bigger;
        *size = grown;
    }
    // The extra byte carries the terminator along, which the strlen of the next call relies on.
    memcpy(*text + used, more, add + 1);
}

// Asks before any shelf of the old list goes; 1 when nothing goes or the user agreed.
static int ConfirmShelfDeletion(HWND owner)
{
    char* text = nullptr;
    size_t size = 0;
    int deleted = 0;
    char line[1024];
    LoadProgramString(IDS_DELETE_SHELVES, line, sizeof(line));
    AppendText(&text, &size, line);
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        if (ShelfEntryWithSource(n) >= 0)
            continue;
        char name[SHELF_NAME_SIZE + 8];
        GetBookshelfName(n, name);
        if (!name[0])
            LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
        AppendText(&text, &size, "    [");
        AppendText(&text, &size, name);
        AppendText(&text, &size, "]\r\n");
        deleted++;
    }
    // With no shelf to delete the question is skipped. If there are some but no text could be
    // built, the answer counts as no, so nothing is deleted unasked.
    int yes = 1;
    if (deleted)
        yes = text && AskQuestionTextDN(owner, text);
    FreePtr(&text);
    return yes;
}

// Runs before the folders are deleted and moved, since a file held open by a window could block
// either. Without a host callback, picture windows are closed first and then the album windows.
static void CloseViewWindows(void)
{
    if (ProgramSettingsHost.CloseViewWindows) {
        ProgramSettingsHost.CloseViewWindows();
        return;
    }
    if (AlbumTable.count > 0)
        HostCloseImageWindowsOfAlbums(0, AlbumTable.count - 1);
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = GetAlbumRecord(i);
        if (album && album->window && IsWindow(album->window))
            DestroyWindow(album->window);
    }
}

// The common way out after a failed folder operation: the cursor is restored before the message
// appears, and the 0 is passed on as the caller's result.
static int ShelfFolderFailed(HWND owner, HCURSOR cursor)
{
    SetCursor(cursor);
    ShowError(owner, IDS_FILE_WRITE_FAILED);
    return 0;
}

// Deletes, renumbers and renames the shelf folders as the list now says; 0 on a declined question or
// a failed folder operation (those done by then stay done).
static int ApplyShelfList(HWND owner)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    if (!ConfirmShelfDeletion(owner))
        return 0;
    HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    CloseViewWindows();
    char from[MAX_PATH], to[MAX_PATH];
    // The old count still applies here, because n is a position from before the edit;
    // ActiveBookshelf.count takes the new value only after all moves.
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        if (ShelfEntryWithSource(n) >= 0)
            continue;
        GetBookshelfFolder(n, from);
        // the emptied folder goes too, or a shelf moving into its number would find it in the way
        if (!DeleteAllFilesUnderDir(from) || !RemoveDirectoryA(from))
            return ShelfFolderFailed(owner, cursor);
        Sleep(5);
    }
    // Folders move in two passes, because MoveFileA fails when the target exists. To swap shelves
    // 0 and 1, folder 1 goes to temporary 0 and folder 0 to temporary 1, and only then do both
    // take their final numbers. An unchanged list takes the same route.
    for (int j = 0; j < w.shelfCount; j++) {
        GetBookshelfTempFolder(j, to);
        if (w.shelves[j].sourceIndex < 0) {
            if (!CreateFolder(to))
                return ShelfFolderFailed(owner, cursor);
        } else {
            GetBookshelfFolder(w.shelves[j].sourceIndex, from);
            if (!MoveFileA(from, to))
                return ShelfFolderFailed(owner, cursor);
        }
        Sleep(5);
    }
    for (int k = 0; k < w.shelfCount; k++) {
        GetBookshelfTempFolder(k, from);
        GetBookshelfFolder(k, to);
        if (!MoveFileA(from, to))
            return ShelfFolderFailed(owner, cursor);
        Sleep(5);
        SetBookshelfName(k, w.shelves[k].name);
        // The name held in memory belongs to a position, so it has to follow whichever shelf now
        // has the active number.
        if (k == ActiveBookshelf.active)
            lstrcpynA(ActiveBookshelf.name, w.shelves[k].name, sizeof(ActiveBookshelf.name));
    }
    ActiveBookshelf.count = w.shelfCount;
    SetCursor(cursor);
    // The folders are finished by now, so a selection outside the list only skips the switch and
    // still counts as success.
    int current = w.currentShelf;
    if (current < 0 || current >= w.shelfCount)
        return 1;
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    if (GetBookshelfPassword(current, stored) && !AskBookshelfPassword(owner, current, stored))
        return 1;
    // The switch comes before the window test, so the shelf changes even when no shelf window is
    // open; only the title depends on one.
    if (w.touched && SwitchBookshelf(current) && ProgramState.BookshelfWindow) {
        char title[MAX_PATH + 140];
        wsprintfA(title, "%s - %s", ProgramState.ProgramTitle, ActiveBookshelf.name);
        SetWindowTextA(ProgramState.BookshelfWindow, title);
    }
    return 1;
}

int ApplyProgramSettings(HWND owner)
{
    ProgramSettingsWorkspace& w = ProgramSettingsWork;
    ProgramOptionsRecord& live = ProgramOptions;
    const ProgramOptionsRecord& next = w.copy;
    // Options with side effects are compared one by one before the whole record is copied; after
    // the copy no difference would be left to see.
    if (next.siconw != live.siconw) {
        live.siconw = next.siconw;
        if (ProgramSettingsHost.RebuildMenuSheet)
            ProgramSettingsHost.RebuildMenuSheet();
    }
    if (next.PcdSize != live.PcdSize) {
        live.PcdSize = next.PcdSize;
        SetPcdSize(next.PcdSize);
    }
    if ((next.Paging3d != live.Paging3d || next.Type3d != live.Type3d) && ProgramSettingsHost.ReloadPageFlip)
        ProgramSettingsHost.ReloadPageFlip(next.Paging3d != 0);
    if (next.Wizard != live.Wizard) {
        if (next.Wizard)
            StartCardWatcher();
        else
            StopCardWatcher();
    }
    // the tool list is the working one from now on; the profile section is written afresh
    ViewerPrgEntry* tools = (ViewerPrgEntry*)GetPtrCopy(w.tools);
    // The old pointer is saved before the copy overwrites the record, so that the old list can be
    // freed, or put back when the new one could not be allocated.
    ViewerPrgEntry* oldTools = live.ViewerPrg;
    live = next;
    if (tools) {
        FreePtr(&oldTools);
        live.ViewerPrg = tools;
        live.ViewerPrgCount = w.toolCount;
    } else {
        live.ViewerPrg = oldTools; // no memory for the copy: the old list stays
    }
    // Null for both key and value clears the whole section, so a shortened list leaves no old
    // entries behind. It must come before SaveProgramOptions, or it would wipe what the save had
    // put there.
    WriteProfileText("ViewerPrg", nullptr, nullptr, ProgramState.ProfilePath);
    if (ProgramSettingsHost.RebindMail)
        ProgramSettingsHost.RebindMail();
    SaveProgramOptions(ActiveBookshelf.active);
    int result = ApplyShelfList(owner);
    if (owner)
        InvalidateRect(owner, nullptr, TRUE);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, TRUE);
    return result;
}

int ShowSettingsDialog(HWND owner)
{
    if (ProgramState.BookshelfWindow && IsIconic(ProgramState.BookshelfWindow))
        ShowWindow(ProgramState.BookshelfWindow, SW_RESTORE);
    // Running out of memory here returns 1, the same answer as a cancelled dialog.
    if (!BeginProgramSettings())
        return 1;
    INT_PTR answer =
        DialogBoxParamA(ProgramState.Instance, IDD_PROGRAM_SETTINGS, owner, SettingsDialogProc, 0);
    int result = 1;
    // DialogBoxParamA gives -1 when the dialog cannot be created, so only IDOK applies anything.
    // The workspace is freed afterwards in either case, since applying still reads it.
    if (answer == IDOK)
        result = ApplyProgramSettings(owner);
    EndProgramSettings();
    return result;
}

static void ShowSelectedPage(HWND dialog)
{
    ShowCurrentTabPage(GetDlgItem(dialog, IDC_SETTINGS_TAB), Tabs.pages, Tabs.pageCount);
}

static void OnSettingsInit(HWND dialog)
{
    HWND tab = GetDlgItem(dialog, IDC_SETTINGS_TAB);
    Tabs = SettingsDialogState{};
    // Maps a tab position to its table row. Without the extensions page the programs page moves
    // from position 7 to 6.
    const SettingsPageRow* shown[PAGE_COUNT_MAX];
    int count = 0;
    for (const SettingsPageRow& row : kPages) {
        if (row.extensionPage && !ProgramSettingsWork.copy.ExtTab)
            continue;
        char text[128];
        LoadProgramString(row.title, text, sizeof(text));
        InsertTabText(tab, count, text);
        shown[count++] = &row;
    }
    for (int i = 0; i < count; i++) {
        HWND page = CreateTabPage(dialog, tab, shown[i]->templateName, shown[i]->proc, 0);
        if (page) {
            TabBkgroundColor(page);
            if (shown[i]->extensionPage)
                Tabs.extensionPage = page;
        }
        // A page that could not be created is stored as null, which keeps the later handles in
        // step with their tabs.
        Tabs.pages[Tabs.pageCount++] = page;
    }
    TabCtrl_SetCurSel(tab, 0);
    // TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the first page has to be shown by hand.
    ShowSelectedPage(dialog);
    CenterWindow(dialog);
    BeginModalState();
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: OnSettingsInit(dialog); return TRUE;
    case WM_NOTIFY:
        if (((NMHDR*)lp)->code == (UINT)TCN_SELCHANGE)
            ShowSelectedPage(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // The associations page acts at once, outside the working copies, and must get its
            // message while its window still exists. It therefore comes before EndDialog and ahead
            // of ApplyProgramSettings.
            if (Tabs.extensionPage)
                SendMessageA(Tabs.extensionPage, WM_WRITE_ASSOCIATIONS, 0, 0);
            EndDialog(dialog, IDOK);
        } else if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    // Balances the BeginModalState of OnSettingsInit, whichever way the dialog was closed.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return TRUE;
    }
    return FALSE;
}
