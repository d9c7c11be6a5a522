// The choosers' drive list, the folder chooser's sub-folder and file lists, and moving between folders.
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramState.h"
#include "Common.h"
#include <winnetwk.h>
#include <stdio.h>
#include <string.h>

// Fills the choosers' drive, sub-folder and file lists and moves between folders. The process's
// current directory is the real position: EnterChooserFolder changes it, reads it back and, when
// it differs from the caller's folder text, has FillFolderChooserLists rebuild the lists and
// update that text. OnChooserNavigation turns list selections and buttons into such moves, with
// drive changes going through OnChooserDriveChange first. Sub-folder names and ".." are relative,
// so they lead to the right place only while the current directory is the folder shown.
static int FoldLetter(int c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

static int IsFloppyDrive(const char* root, UINT type)
{
    return type == DRIVE_REMOVABLE && (FoldLetter(root[0]) == 'A' || FoldLetter(root[0]) == 'B');
}

// Entry text of one drive; 0 when its volume cannot be read (an empty CD drive, a floppy without disk).
static int DriveEntryText(const char* root, char* out, int size)
{
    char volume[MAX_PATH] = "";
    if (!GetVolumeInformationA(root, volume, sizeof(volume), nullptr, nullptr, nullptr, nullptr, 0))
        return 0;
    UINT type = GetDriveTypeA(root);
    char name[1024];
    lstrcpynA(name, volume, sizeof(name));
    // The volume label copied above stays as the name if the connection cannot be looked up. The
    // lookup wants the drive without its backslash, "Z:" rather than "Z:\", and the name it
    // returns points into buffer, so it is copied while buffer still exists.
    if (type == DRIVE_REMOTE) {
        char buffer[1024];
        DWORD length = sizeof(buffer);
        char drive[3] = { root[0], ':', 0 };
        if (WNetGetUniversalNameA(drive, REMOTE_NAME_INFO_LEVEL, buffer, &length) == NO_ERROR) {
            const REMOTE_NAME_INFOA* info = (const REMOTE_NAME_INFOA*)buffer;
            if (info->lpConnectionName)
                lstrcpynA(name, info->lpConnectionName, sizeof(name));
        }
    } else if (IsFloppyDrive(root, type)) {
        LoadProgramString(IDS_FLOPPY_DRIVE, name, sizeof(name));
    } else if (type == DRIVE_REMOVABLE) {
        LoadProgramString(IDS_REMOVABLE_DRIVE, name, sizeof(name));
    }
    // Drive C with the label DATA becomes "[-C-] DATA".
    snprintf(out, (size_t)size, "[-%c-] %s", root[0], name);
    return 1;
}

int FillDriveCombo(HWND dialog, const char* folder)
{
    HWND combo = GetDlgItem(dialog, IDC_CHOOSER_DRIVE);
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    char roots[128 + 2] = {};
    DWORD length = GetLogicalDriveStringsA(128, roots);
    // A result above the buffer size is the space needed, not the text written, so it must not be
    // used as the end of the walk. The roots lie one after another, each with its own terminator;
    // "C:\" is 3 characters, so the next one starts 4 bytes on.
    if (length > 128)
        length = 0;
    int listed = 0, selected = -1;
    for (const char* root = roots; root < roots + length && root[0]; root += lstrlenA(root) + 1) {
        char text[1100];
        if (!DriveEntryText(root, text, sizeof(text)))
            continue;
        int index = (int)SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)text);
        // The letter is kept as item data so that OnChooserDriveChange can build the root without
        // parsing the entry text.
        SendMessageA(combo, CB_SETITEMDATA, (WPARAM)index, (LPARAM)(unsigned char)root[0]);
        if (folder && FoldLetter((unsigned char)folder[0]) == FoldLetter((unsigned char)root[0]))
            selected = index;
        listed++;
    }
    if (selected >= 0)
        SendMessageA(combo, CB_SETCURSEL, (WPARAM)selected, 0);
    return listed;
}

struct ListFill {
    HWND folders, files;
};

static int AddListEntry(const char* path, const WIN32_FIND_DATAA* entry, void* context)
{
    ListFill* fill = (ListFill*)context;
    (void)path;
    // A dialog without a file list leaves that handle null, and plain files are then skipped.
    HWND list = (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? fill->folders : fill->files;
    if (list)
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)entry->cFileName);
    return 1;
}

// Compares short forms, so a long and a short spelling of one folder match; a path that cannot be
// converted is compared as it stands.
static int SameFolder(const char* a, const char* b)
{
    char shortA[MAX_PATH], shortB[MAX_PATH];
    if (!GetShortPathNameA(a, shortA, MAX_PATH))
        lstrcpynA(shortA, a, MAX_PATH);
    if (!GetShortPathNameA(b, shortB, MAX_PATH))
        lstrcpynA(shortB, b, MAX_PATH);
    // a trailing backslash is no difference
    int la = lstrlenA(shortA), lb = lstrlenA(shortB);
    // The length test keeps the backslash of a root such as "C:\", while "C:\TEMP\" loses its last
    // one. In double-byte code pages the second byte of a character can have the value of a
    // backslash, hence the second check through FindLastBackslash.
    if (la > 3 && shortA[la - 1] == '\\' && FindLastBackslash(shortA) == shortA + la - 1)
        shortA[la - 1] = 0;
    if (lb > 3 && shortB[lb - 1] == '\\' && FindLastBackslash(shortB) == shortB + lb - 1)
        shortB[lb - 1] = 0;
    return lstrcmpiA(shortA, shortB) == 0;
}

int FillFolderChooserLists(HWND dialog, char* folder, int)
{
    char current[MAX_PATH];
    if (!GetCurrentDirectoryShortPath(current))
        GetCurrentDirectoryA(MAX_PATH, current);
    int drives = FillDriveCombo(dialog, current);
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    ListFill fill = { GetDlgItem(dialog, IDC_CHOOSER_FOLDER_LIST),
                      GetDlgItem(dialog, IDC_CHOOSER_FILE_LIST) };
    SendMessageA(fill.folders, LB_RESETCONTENT, 0, 0);
    if (fill.files)
        SendMessageA(fill.files, LB_RESETCONTENT, 0, 0);
    // Drawing is off while the rows are added. Switching it on again does not repaint by itself,
    // so the list is invalidated afterwards.
    SendMessageA(fill.folders, WM_SETREDRAW, FALSE, 0);
    EnumDirEntries(current, "*.*", AddListEntry, &fill);
    SendMessageA(fill.folders, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(fill.folders, nullptr, TRUE);
    SetCursor(old);
    lstrcpynA(folder, current, MAX_PATH);
    char special[MAX_PATH];
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_MY_DOCUMENTS),
                 !(ProgramState.MyDocumentsFolder[0] && SameFolder(folder, ProgramState.MyDocumentsFolder)));
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_DESKTOP),
                 !(GetSystemFolderPath(16, special) && SameFolder(folder, special)));
    // A drive root such as "C:\" is exactly three characters long and has no parent to go up to.
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSER_UP), !(lstrlenA(folder) == 3 && folder[1] == ':'));
    // Only the edit field shows the long form; folder keeps the one that EnterChooserFolder
    // compares with.
    char longForm[MAX_PATH];
    if (!GetLongPath(folder, longForm))
        lstrcpynA(longForm, folder, MAX_PATH);
    SetDlgItemTextA(dialog, IDC_CHOOSER_FOLDER_EDIT, longForm);
    return drives;
}

void EnterChooserFolder(HWND dialog, char* folder, const char* path)
{
    // A failed change needs no handling of its own: the directory read back is still the old one,
    // and the lists stay if folder already names it.
    SetCurrentDirectoryA(path);
    char current[MAX_PATH];
    if (!GetCurrentDirectoryShortPath(current))
        GetCurrentDirectoryA(MAX_PATH, current);
    if (lstrcmpiA(current, folder) != 0)
        FillFolderChooserLists(dialog, folder, 0);
}

void OnChooserDriveChange(HWND dialog, char* folder)
{
    HWND combo = GetDlgItem(dialog, IDC_CHOOSER_DRIVE);
    LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index == CB_ERR)
        return;
    char root[4] = { (char)SendMessageA(combo, CB_GETITEMDATA, (WPARAM)index, 0), ':', '\\', 0 };
    if (!SetCurrentDirectoryA(root)) {
        // The current directory has not moved here, but folder now names the unreadable drive. The
        // two differ, so the next EnterChooserFolder refills the emptied lists, even when the user
        // returns to the previous drive.
        lstrcpyA(folder, root);
        SendDlgItemMessageA(dialog, IDC_CHOOSER_FOLDER_LIST, LB_RESETCONTENT, 0, 0);
        SendDlgItemMessageA(dialog, IDC_CHOOSER_FILE_LIST, LB_RESETCONTENT, 0, 0);
        return;
    }
    // Without a sub-folder list only the current directory changes, and folder keeps its old text.
    if (GetDlgItem(dialog, IDC_CHOOSER_FOLDER_LIST))
        EnterChooserFolder(dialog, folder, root);
}

int OnChooserNavigation(HWND dialog, char* folder, int id, int code)
{
    char path[MAX_PATH];
    switch (id) {
    case IDC_CHOOSER_DRIVE:
        if (code == CBN_SELCHANGE)
            OnChooserDriveChange(dialog, folder);
        return 1;
    case IDC_CHOOSER_FOLDER_LIST: {
        if (code != LBN_SELCHANGE)
            return 1;
        HWND list = GetDlgItem(dialog, IDC_CHOOSER_FOLDER_LIST);
        LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
        // The length excludes the terminator, so 259 characters still fit into path and 260 are
        // refused.
        if (index == LB_ERR || SendMessageA(list, LB_GETTEXTLEN, (WPARAM)index, 0) >= MAX_PATH)
            return 1;
        SendMessageA(list, LB_GETTEXT, (WPARAM)index, (LPARAM)path);
        EnterChooserFolder(dialog, folder, path);
        return 1;
    }
    case IDC_CHOOSER_UP: EnterChooserFolder(dialog, folder, ".."); return 1;
    case IDC_CHOOSER_DESKTOP:
        if (GetSystemFolderPath(16, path))
            EnterChooserFolder(dialog, folder, path);
        return 1;
    case IDC_CHOOSER_MY_DOCUMENTS:
        if (ProgramState.MyDocumentsFolder[0])
            EnterChooserFolder(dialog, folder, ProgramState.MyDocumentsFolder);
        return 1;
    }
    return 0;
}
