// BKSSETTINGDIALOG: the active shelf's name, password and album data folder. The data move itself
// runs after the dialog closed.
#include "ProgramSettings.h"
#include "ProgramSettingsIds.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfPassword.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "TabPages.h"
#include "StringIds.h"
#include "Common.h"
#include <commctrl.h>
#include <initializer_list>
#include <stdio.h>
#include <string.h>

// Collects the edits of three tab pages in the one static Shelf and applies them in two stages.
// The page procedures fill Shelf as the user types or clicks; OnShelfSettingsOk then checks and
// writes the password, the name and the program options. ShowBookshelfSettingsDialog reads
// Shelf.dataFolder after the dialog has closed and offers to move the album data there.
// OnShelfSettingsInit has to reset Shelf before it creates the pages, because their own
// initialisation fills it again. Only one such dialog can be open at a time, since all of them
// would share this state.
static const char kBadShelfCharacters[] = "\\/:,;*?\"<>|";

struct ShelfSettingsState {
    char name[SHELF_NAME_SIZE];
    int passwordOn;
    int hadPassword; // the stored form is a digest: left empty, the password stays as it is
    char password[128];
    char confirmation[128];
    char dataFolder[MAX_PATH]; // pending album folder, read after the dialog closed
    double dataSize;           // MB of the current album folder, 0 until the first move request
    HWND pages[3];
    int pageCount;
    // Above 0 while the name page sets its own edit, so that the EN_UPDATE this causes is not
    // taken for typing.
    int filling;
};
static ShelfSettingsState Shelf;

// Compares the two texts without regard to case; the disc is not asked whether they name the same
// folder.
static int SameFolder(const char* a, const char* b)
{
    return lstrcmpiA(a, b) == 0;
}

static int BeginsWithShelfFolder(const char* path)
{
    int n = lstrlenA(ActiveBookshelf.shelfFolder);
    // The length is tested first, so that CompareStringA does not read n characters from a shorter
    // path.
    return lstrlenA(path) >= n && CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path, n,
                                                 ActiveBookshelf.shelfFolder, n) == CSTR_EQUAL;
}

static void SetBookshelfWindowTitle(void)
{
    if (!ProgramState.BookshelfWindow)
        return;
    char name[256], title[MAX_PATH + 260];
    if (ActiveBookshelf.name[0])
        lstrcpynA(name, ActiveBookshelf.name, sizeof(name));
    else
        LoadProgramString(IDS_UNNAMED_SHELF, name, sizeof(name));
    wsprintfA(title, "%s - %s", ProgramState.ProgramTitle, name);
    SetWindowTextA(ProgramState.BookshelfWindow, title);
}

// ---- BKSSETTINGTAB_NAME

INT_PTR CALLBACK ShelfNameTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        lstrcpynA(Shelf.name, ActiveBookshelf.name, sizeof(Shelf.name));
        SendDlgItemMessageA(page, IDC_SHELF_NAME_EDIT, EM_LIMITTEXT, SHELF_NAME_SIZE - 1, 0);
        Shelf.filling++;
        SetDlgItemTextA(page, IDC_SHELF_NAME_EDIT, Shelf.name);
        Shelf.filling--;
        return TRUE;
    }
    if (msg == WM_COMMAND && LOWORD(wp) == IDC_SHELF_NAME_EDIT && HIWORD(wp) == EN_UPDATE && !Shelf.filling) {
        char text[SHELF_NAME_SIZE];
        GetDlgItemTextA(page, IDC_SHELF_NAME_EDIT, text, sizeof(text));
        MakeCertainOfDBCS(text);
        // An empty name is accepted and means an unnamed shelf. After a refused one Shelf.name
        // still holds the last accepted text, and that is what OK writes.
        if (!text[0] || IsValidFileName(text)) {
            lstrcpynA(Shelf.name, text, sizeof(Shelf.name));
        } else {
            char format[256], message[512];
            LoadProgramString(IDS_BAD_SHELF_NAME, format, sizeof(format));
            _snprintf(message, sizeof(message) - 1, format, kBadShelfCharacters);
            message[sizeof(message) - 1] = 0;
            ShowErrorText(page, message);
        }
        return TRUE;
    }
    return msg == WM_COMMAND;
}

// ---- BKSSETTINGTAB_PW

static void FollowPasswordPage(HWND page)
{
    EnableWindow(GetDlgItem(page, IDC_SHELF_PASSWORD), Shelf.passwordOn);
    // The confirmation opens only once there is a password to confirm.
    EnableWindow(GetDlgItem(page, IDC_SHELF_CONFIRM), Shelf.passwordOn && Shelf.password[0]);
}

INT_PTR CALLBACK ShelfPasswordTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        char stored[SHELF_PASSWORD_TEXT_SIZE];
        // the stored form is a digest: the edits start empty and a new password replaces it
        Shelf.passwordOn = Shelf.hadPassword = GetBookshelfPassword(ActiveBookshelf.active, stored);
        for (int id : { IDC_SHELF_PASSWORD, IDC_SHELF_CONFIRM }) {
            // 127 characters and the terminator fill the 128 bytes of Shelf.password and
            // Shelf.confirmation.
            SendDlgItemMessageA(page, id, EM_LIMITTEXT, 127, 0);
            SendDlgItemMessageA(page, id, EM_SETPASSWORDCHAR, '*', 0);
        }
        CheckRadioButton(page, IDC_SHELF_PASSWORD_ON, IDC_SHELF_PASSWORD_OFF,
                         Shelf.passwordOn ? IDC_SHELF_PASSWORD_ON : IDC_SHELF_PASSWORD_OFF);
        FollowPasswordPage(page);
        return TRUE;
    }
    if (msg != WM_COMMAND)
        return FALSE;
    int id = LOWORD(wp), code = HIWORD(wp);
    if (id == IDC_SHELF_PASSWORD && code == EN_UPDATE) {
        GetDlgItemTextA(page, id, Shelf.password, sizeof(Shelf.password));
        FollowPasswordPage(page);
    } else if (id == IDC_SHELF_CONFIRM && code == EN_UPDATE) {
        GetDlgItemTextA(page, id, Shelf.confirmation, sizeof(Shelf.confirmation));
    } else if ((id == IDC_SHELF_PASSWORD_ON || id == IDC_SHELF_PASSWORD_OFF) && code == BN_CLICKED) {
        Shelf.passwordOn = IsDlgButtonChecked(page, IDC_SHELF_PASSWORD_ON) == BST_CHECKED;
        FollowPasswordPage(page);
    }
    return TRUE;
}

// ---- SETTINGTAB_DATADIR

static void ShowDataFolder(HWND page)
{
    char text[MAX_PATH];
    // The shelf's own folder is shown as the words for the standard place. Other folders are shown
    // by their long path, or as stored when GetLongPath gives none.
    if (SameFolder(Shelf.dataFolder, ActiveBookshelf.shelfFolder))
        LoadProgramString(IDS_STANDARD_PLACE, text, sizeof(text));
    else if (!GetLongPath(Shelf.dataFolder, text))
        lstrcpynA(text, Shelf.dataFolder, sizeof(text));
    SetDlgItemTextA(page, IDC_DATA_FOLDER_TEXT, text);
    EnableWindow(GetDlgItem(page, IDC_DATA_FOLDER_DEFAULT), !BeginsWithShelfFolder(Shelf.dataFolder));
}

// What one pass over a folder found out, gathered entry by entry in ProbeEntry.
struct FolderProbe {
    int any;
    int dataFolder; // the first "data*" entry holds a BKSPROF.DAT
    // Set at the first entry whose name begins with "data"; later ones are not looked into.
    int dataSeen;
};

static int ProbeEntry(const char* folder, const WIN32_FIND_DATAA* found, FolderProbe* probe)
{
    const char* n = found->cFileName;
    // These two are listed even in an empty folder and would make it count as filled.
    if (!strcmp(n, ".") || !strcmp(n, ".."))
        return 1;
    probe->any = 1;
    if (!probe->dataSeen && !_strnicmp(n, "data", 4)) {
        probe->dataSeen = 1;
        char profile[MAX_PATH];
        _snprintf(profile, MAX_PATH - 1, "%s\\%s\\BKSPROF.DAT", folder, n);
        profile[MAX_PATH - 1] = 0;
        probe->dataFolder = CheckFileExistence(profile) == 1;
    }
    return 1;
}

// Why a chosen folder cannot take the album data; 0 when it can.
static int RefuseDataFolder(HWND page, const char* folder)
{
    // A drive root such as "C:\" has 3 characters, so a text this short cannot name a folder below
    // it.
    if (lstrlenA(folder) <= 3)
        return ShowError(page, IDS_NO_ROOT_FOLDER), 1;
    if (!IsThisDirWritable(folder))
        return ShowError(page, IDS_DRIVE_WRITE_PROTECTED), 1;
    FolderProbe probe = {};
    char pattern[MAX_PATH];
    _snprintf(pattern, MAX_PATH - 1, "%s\\*", folder);
    pattern[MAX_PATH - 1] = 0;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(pattern, &found);
    if (h != INVALID_HANDLE_VALUE) {
        do
            ProbeEntry(folder, &found, &probe);
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    // Tested before probe.any, which is set as well in this case and would give the more general
    // message.
    if (probe.dataFolder)
        return ShowError(page, IDS_DATA_FOLDER_THERE), 1;
    if (probe.any)
        return ShowError(page, IDS_OTHER_FILES_THERE), 1;
    double free = GetFreeDiskSpace(folder);
    // Half a megabyte is kept as a margin, and it also rounds the figure in the message: 12.6 MB
    // of data needs 13.1 free and is shown as 13, while 12.3 needs 12.8 and is shown as 12.
    if (free < Shelf.dataSize + 0.5) {
        char format[512], text[768];
        LoadProgramString(IDS_NOT_ENOUGH_SPACE, format, sizeof(format));
        _snprintf(text, sizeof(text) - 1, format, folder[0], (unsigned long)free,
                  (unsigned long)(Shelf.dataSize + 0.5));
        text[sizeof(text) - 1] = 0;
        ShowErrorText(page, text);
        return 1;
    }
    return 0;
}

static void ChooseDataFolder(HWND page)
{
    // Adding up the album folder can take long, so it waits for the first move request and the sum
    // is kept while the dialog is open. RefuseDataFolder needs it for the space check.
    if (Shelf.dataSize == 0)
        Shelf.dataSize = GetFileSizeUnderDir(ActiveBookshelf.albumFolder, nullptr, nullptr);
    // After a refusal the chooser opens again; the loop ends with a folder that passes or with a
    // cancelled chooser, which leaves Shelf.dataFolder alone.
    for (;;) {
        FolderChooserResultRecord& r = FolderChooserResult;
        lstrcpynA(r.folder, ProgramState.MyDocumentsFolder, MAX_PATH);
        r.mode = 3;
        if (DialogBoxParamA(ProgramState.Instance, IDD_SELECT_FOLDER, page, SelectFolderDlgProc, 0) != IDOK)
            return;
        char folder[MAX_PATH];
        // The short form of the path is kept where Windows gives one; on failure the path is used
        // as chosen.
        if (!GetShortPathNameA(r.folder, folder, MAX_PATH))
            lstrcpynA(folder, r.folder, MAX_PATH);
        if (RefuseDataFolder(page, folder))
            continue;
        lstrcpynA(Shelf.dataFolder, folder, MAX_PATH);
        ShowDataFolder(page);
        return;
    }
}

INT_PTR CALLBACK DataFolderTabProc(HWND page, UINT msg, WPARAM wp, LPARAM)
{
    if (msg == WM_INITDIALOG) {
        // Starting from the present folder means that an untouched page leads to no move after the
        // dialog.
        lstrcpynA(Shelf.dataFolder, ActiveBookshelf.albumFolder, MAX_PATH);
        Shelf.dataSize = 0;
        ShowDataFolder(page);
        return TRUE;
    }
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED)
        return msg == WM_COMMAND;
    if (LOWORD(wp) == IDC_DATA_FOLDER_MOVE) {
        ChooseDataFolder(page);
    } else if (LOWORD(wp) == IDC_DATA_FOLDER_DEFAULT) {
        // Only notes the wish; as with a chosen folder, the data stays where it is until the
        // dialog has closed with OK.
        lstrcpynA(Shelf.dataFolder, ActiveBookshelf.shelfFolder, MAX_PATH);
        ShowDataFolder(page);
    }
    return TRUE;
}

// ---- the dialog

struct ShelfPageRow {
    int title;
    const char* templateName;
    DLGPROC proc;
};
// The order here is the order of the tabs and the index into Shelf.pages. That array has room for
// three, so a fourth row needs a larger one.
static const ShelfPageRow kShelfPages[] = {
    { IDS_TAB_SHELF_NAME, IDD_SHELF_PAGE_NAME, ShelfNameTabProc },
    { IDS_TAB_SHELF_PASSWORD, IDD_SHELF_PAGE_PW, ShelfPasswordTabProc },
    { IDS_TAB_DATA_FOLDER, IDD_SHELF_PAGE_FOLDER, DataFolderTabProc },
};

static void ShowShelfPage(HWND dialog)
{
    ShowCurrentTabPage(GetDlgItem(dialog, IDC_SETTINGS_TAB), Shelf.pages, Shelf.pageCount);
}

static void OnShelfSettingsInit(HWND dialog)
{
    ProgramSettingsWork.copy = ProgramOptions;
    char caption[128];
    SetWindowTextA(dialog, LoadProgramString(IDS_SHELF_SETTINGS_CAPTION, caption, sizeof(caption)));
    // Shelf is static and still holds the values of the last run. The reset must come before the
    // pages are created, as the password page sets passwordOn and hadPassword when it is
    // initialised.
    Shelf.passwordOn = Shelf.hadPassword = 0;
    Shelf.password[0] = Shelf.confirmation[0] = Shelf.name[0] = 0;
    Shelf.pageCount = 0;
    HWND tab = GetDlgItem(dialog, IDC_SETTINGS_TAB);
    int n = 0;
    for (const ShelfPageRow& row : kShelfPages) {
        char text[128];
        LoadProgramString(row.title, text, sizeof(text));
        InsertTabText(tab, n++, text);
    }
    for (const ShelfPageRow& row : kShelfPages) {
        HWND page = CreateTabPage(dialog, tab, row.templateName, row.proc, 0);
        if (page) {
            TabBkgroundColor(page);
        }
        // Stored even when the page could not be created, so that page and tab indexes stay in
        // step.
        Shelf.pages[Shelf.pageCount++] = page;
    }
    TabCtrl_SetCurSel(tab, 0);
    ShowShelfPage(dialog);
    CenterWindow(dialog);
    // Paired with EndModalState in WM_DESTROY.
    BeginModalState();
}

// OK: the password is checked first (the dialog stays on a mistake), then the name is written.
static void OnShelfSettingsOk(HWND dialog)
{
    ProgramOptions = ProgramSettingsWork.copy;
    int shelf = ActiveBookshelf.active;
    // With a password already set, two empty edits mean no change. Text in either edit leads to
    // the checks below: "abc" with an empty confirmation is reported as a mismatch, an empty
    // password with a filled confirmation as missing.
    if (Shelf.passwordOn && Shelf.hadPassword && !Shelf.password[0] && !Shelf.confirmation[0]) {
        // kept
    } else if (Shelf.passwordOn) {
        if (!Shelf.password[0]) {
            ShowError(dialog, IDS_PASSWORD_MISSING);
            return;
        }
        if (strcmp(Shelf.password, Shelf.confirmation) != 0) {
            ShowError(dialog, IDS_PASSWORD_CONFIRM_WRONG);
            return;
        }
        WriteBookshelfPassword(shelf, Shelf.password);
    } else {
        WriteProfileText("common", "BksVal", nullptr, ActiveBookshelf.profilePath);
    }
    // Reached only after the checks passed; on a mistake the typed texts must stay, because the
    // dialog goes on using them.
    SecureZeroMemory(Shelf.password, sizeof(Shelf.password));
    SecureZeroMemory(Shelf.confirmation, sizeof(Shelf.confirmation));
    // The comparison minds case, so changing "books" to "Books" is written too.
    if (strcmp(Shelf.name, ActiveBookshelf.name) != 0) {
        WriteProfileText("common", "bksname", Shelf.name, ActiveBookshelf.profilePath);
        lstrcpynA(ActiveBookshelf.name, Shelf.name, sizeof(ActiveBookshelf.name));
        // Comes after the copy into ActiveBookshelf.name, from which the title is built.
        SetBookshelfWindowTitle();
    }
    SaveProgramOptions(ActiveBookshelf.active);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, TRUE);
    EndDialog(dialog, IDOK);
}

INT_PTR CALLBACK BookshelfSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: OnShelfSettingsInit(dialog); return TRUE;
    case WM_NOTIFY:
        if (((NMHDR*)lp)->code == (UINT)TCN_SELCHANGE)
            ShowShelfPage(dialog);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK)
            OnShelfSettingsOk(dialog);
        else if (LOWORD(wp) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    // Closing the window takes the same path as Cancel.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        // WM_DESTROY comes after OK and Cancel alike, so this also clears passwords typed into a
        // cancelled dialog.
        SecureZeroMemory(Shelf.password, sizeof(Shelf.password));
        SecureZeroMemory(Shelf.confirmation, sizeof(Shelf.confirmation));
        EndModalState(GetWindow(dialog, GW_OWNER));
        return TRUE;
    }
    return FALSE;
}

// Returns 1 in each case, also after Cancel, so the result does not tell whether anything changed.
int ShowBookshelfSettingsDialog(HWND owner)
{
    if (ProgramState.BookshelfWindow && IsIconic(ProgramState.BookshelfWindow))
        ShowWindow(ProgramState.BookshelfWindow, SW_RESTORE);
    if (DialogBoxParamA(ProgramState.Instance, IDD_SHELF_SETTINGS, owner, BookshelfSettingsDlgProc, 0) !=
        IDOK)
        return 1;
    // Points into ActiveBookshelf and is no copy: once albumFolder is overwritten below, it reads
    // as the new folder.
    const char* current = ActiveBookshelf.albumFolder;
    if (!SameFolder(Shelf.dataFolder, current) && CheckFileExistence(Shelf.dataFolder) == 2) {
        char from[MAX_PATH], to[MAX_PATH], format[512], text[1200];
        if (!GetLongPath(current, from))
            lstrcpynA(from, current, MAX_PATH);
        if (!GetLongPath(Shelf.dataFolder, to))
            lstrcpynA(to, Shelf.dataFolder, MAX_PATH);
        LoadProgramString(IDS_MOVE_DATA_QUESTION, format, sizeof(format));
        _snprintf(text, sizeof(text) - 1, format, from, to);
        text[sizeof(text) - 1] = 0;
        // The folder in memory and in the profile changes only after the move has reported
        // success. When the question is declined or the move fails, the bookshelf goes on using
        // the old folder.
        if (AskQuestionTextDN(owner, text) && MoveBookshelfData(current, Shelf.dataFolder)) {
            lstrcpynA(ActiveBookshelf.albumFolder, Shelf.dataFolder, MAX_PATH);
            // For the standard place null is passed instead of a path, so the shelf's own folder
            // is not written out as DataDir.
            if (SameFolder(Shelf.dataFolder, ActiveBookshelf.shelfFolder))
                WriteProfileText("common", "DataDir", nullptr, ActiveBookshelf.profilePath);
            else
                WriteProfileText("common", "DataDir", Shelf.dataFolder, ActiveBookshelf.profilePath);
        }
    }
    if (owner)
        InvalidateRect(owner, nullptr, TRUE);
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, TRUE);
    return 1;
}
