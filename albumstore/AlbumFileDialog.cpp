// ALBUMFILEDIALOG1: the path (changed through the save dialog), the kind by its radio buttons and
// the file's password with its confirmation.
#include "AlbumFileDialog.h"
#include "AlbumFileDialogIds.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

namespace {

// Runs a modal dialog that edits the caller's AlbumFileDialogData in place. The pointer arrives
// with WM_INITDIALOG, is kept in the dialog's user slot and is fetched from there by the handlers.
// Path and kind are tied through the extension, so changing either updates the other, and both are
// written to the data at once, even if the dialog is cancelled later. The lock flag and the
// password are written only when OK passes its checks. The limit declared here sizes the password
// buffers and the entry fields alike.
enum { ABMFILE_PASSWORD_ENTRY = 128 }; // 127 bytes and the terminator

AlbumFileDialogData* DataOf(HWND dialog)
{
    return (AlbumFileDialogData*)GetWindowLongPtrA(dialog, DWLP_USER);
}

int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// The confirmation can be used only while the lock box is ticked and a password has been typed.
// Called at the start and again whenever the box or the password changes.
void FollowLockBox(HWND dialog)
{
    int on = Checked(dialog, IDC_ABMFILE_LOCK);
    int typed = GetWindowTextLengthA(GetDlgItem(dialog, IDC_ABMFILE_PASSWORD)) > 0;
    EnableWindow(GetDlgItem(dialog, IDC_ABMFILE_PASSWORD), on);
    EnableWindow(GetDlgItem(dialog, IDC_ABMFILE_PASSWORD_TEXT), on);
    EnableWindow(GetDlgItem(dialog, IDC_ABMFILE_CONFIRM_TEXT), on);
    EnableWindow(GetDlgItem(dialog, IDC_ABMFILE_CONFIRM), on && typed);
}

void ShowKind(HWND dialog, AlbumFileDialogData* data)
{
    // Ticks one button and clears the others in the id range, so the ids of the two kinds must
    // enclose no foreign control.
    CheckRadioButton(dialog, IDC_ABMFILE_SELF_RUNNING, IDC_ABMFILE_DATA,
                     data->selfRunning ? IDC_ABMFILE_SELF_RUNNING : IDC_ABMFILE_DATA);
    SetDlgItemTextA(dialog, IDC_ABMFILE_PATH, data->path);
}

void SetKind(HWND dialog, int selfRunning)
{
    AlbumFileDialogData* data = DataOf(dialog);
    data->selfRunning = selfRunning;
    // An empty path has no extension to replace and stays empty. Otherwise Trip.abm becomes
    // Trip.exe when the self-running kind is chosen.
    if (data->path[0])
        ChangeFileExtension(data->path, selfRunning ? "exe" : "abm");
    ShowKind(dialog, data);
}

void ChangePath(HWND dialog)
{
    AlbumFileDialogData* data = DataOf(dialog);
    char folder[MAX_PATH], name[MAX_PATH];
    // The path is split in local copies, so cancelling the save dialog leaves the data as it was.
    // "C:\Albums\Trip.abm" gives the folder "C:\Albums" and the name "Trip.abm"; without a
    // backslash the whole text is the name.
    lstrcpynA(folder, data->path, MAX_PATH);
    char* slash = strrchr(folder, '\\');
    if (slash) {
        lstrcpynA(name, slash + 1, MAX_PATH);
        *slash = 0;
    } else {
        lstrcpynA(name, folder, MAX_PATH);
        folder[0] = 0;
    }
    // Filter 0 is the self-running kind and 1 the data kind. The variable goes in as the
    // preselection and comes back as the user's choice.
    int filter = data->selfRunning ? 0 : 1;
    if (!ShowSaveFileDialog(dialog, name, folder[0] ? folder : nullptr, IDS_ALBUM_FILE_FILTER, &filter, 0))
        return;
    // a typed extension names the kind; otherwise the chosen filter does
    const char* ext = GetFileExtension(name);
    // The extension is compared without its dot and ignoring case, so "EXE" counts too.
    if (ext && !lstrcmpiA(ext, "exe"))
        data->selfRunning = 1;
    else if (ext && !lstrcmpiA(ext, "abm"))
        data->selfRunning = 0;
    else {
        data->selfRunning = filter == 0;
        // An unknown or missing extension is set to the one of the chosen filter, which keeps path
        // and kind in agreement.
        ChangeFileExtension(name, data->selfRunning ? "exe" : "abm");
    }
    lstrcpynA(data->path, name, MAX_PATH);
    ShowKind(dialog, data);
}

void OnOk(HWND dialog)
{
    AlbumFileDialogData* data = DataOf(dialog);
    // Only an existing file raises the question; answering no returns to the open dialog with
    // nothing stored.
    if (CheckFileExistence(data->path) == 1) {
        char text[MAX_PATH + 256];
        if (!AskQuestionText(dialog,
                             FormatProgramString(text, sizeof(text), IDS_OVERWRITE_QUESTION, data->path)))
            return;
    }
    // Both start empty and are filled only when the lock is ticked, so an unlocked file gets an
    // empty password.
    char password[ABMFILE_PASSWORD_ENTRY] = "", confirm[ABMFILE_PASSWORD_ENTRY] = "";
    int lock = Checked(dialog, IDC_ABMFILE_LOCK);
    if (lock) {
        GetDlgItemTextA(dialog, IDC_ABMFILE_PASSWORD, password, sizeof(password));
        GetDlgItemTextA(dialog, IDC_ABMFILE_CONFIRM, confirm, sizeof(confirm));
        // a locked album's password cannot be shown; left blank it stays as it is
        if (!password[0] && !(data->hasPassword && !confirm[0])) {
            // Reached when the password is blank, except where the album already has one and the
            // confirmation is blank too. A confirmation typed without a password is therefore
            // refused.
            ShowError(dialog, IDS_PASSWORD_MISSING);
            SetFocus(GetDlgItem(dialog, IDC_ABMFILE_PASSWORD));
            return;
        }
        // The comparison respects case. It is skipped for a blank password, which got this far
        // only because the existing one is to stay.
        if (password[0] && lstrcmpA(password, confirm)) {
            ShowError(dialog, IDS_PASSWORD_CONFIRM_WRONG);
            SetDlgItemTextA(dialog, IDC_ABMFILE_CONFIRM, "");
            SetFocus(GetDlgItem(dialog, IDC_ABMFILE_CONFIRM));
            return;
        }
    }
    // Nothing reaches the caller's lock and password before this point. A set lock with an empty
    // password means that the album's present password is kept.
    data->lock = lock;
    lstrcpynA(data->password, password, sizeof(data->password));
    // A plain memset of buffers that are not read again may be dropped by the compiler; this call
    // may not.
    SecureZeroMemory(password, sizeof(password));
    SecureZeroMemory(confirm, sizeof(confirm));
    EndDialog(dialog, 1);
}

INT_PTR OnInit(HWND dialog, AlbumFileDialogData* data)
{
    // Stored before the controls are set up, since the command handlers can reach the data only
    // through this slot.
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)data);
    ShowKind(dialog, data);
    CheckDlgButton(dialog, IDC_ABMFILE_LOCK, data->lock ? BST_CHECKED : BST_UNCHECKED);
    // Limits typing to 127 bytes, so GetDlgItemTextA in OnOk never has to cut a password to fit
    // its buffer.
    SendDlgItemMessageA(dialog, IDC_ABMFILE_PASSWORD, EM_LIMITTEXT, ABMFILE_PASSWORD_ENTRY - 1, 0);
    SendDlgItemMessageA(dialog, IDC_ABMFILE_CONFIRM, EM_LIMITTEXT, ABMFILE_PASSWORD_ENTRY - 1, 0);
    SendDlgItemMessageA(dialog, IDC_ABMFILE_PASSWORD, EM_SETPASSWORDCHAR, '*', 0);
    SendDlgItemMessageA(dialog, IDC_ABMFILE_CONFIRM, EM_SETPASSWORDCHAR, '*', 0);
    FollowLockBox(dialog);
    CenterWindow(dialog);
    // Paired with EndModalState in the WM_DESTROY case.
    BeginModalState();
    return TRUE;
}

} // namespace

INT_PTR CALLBACK AlbumFileDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: return OnInit(dialog, (AlbumFileDialogData*)lp);
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_ABMFILE_SELF_RUNNING: SetKind(dialog, 1); return TRUE;
        case IDC_ABMFILE_DATA: SetKind(dialog, 0); return TRUE;
        case IDC_ABMFILE_CHANGE_PATH: ChangePath(dialog); return TRUE;
        case IDC_ABMFILE_LOCK: FollowLockBox(dialog); return TRUE;
        case IDC_ABMFILE_PASSWORD:
            // Other notifications of the field, such as gaining or losing the focus, do not alter
            // the text and need no update.
            if (HIWORD(wp) == EN_UPDATE || HIWORD(wp) == EN_CHANGE)
                FollowLockBox(dialog);
            return TRUE;
        case IDOK: OnOk(dialog); return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    // OK, Cancel and closing all end in this message, so the modal state is released in one place.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

int RunAlbumFileDialog(HWND owner, AlbumFileDialogData* data)
{
    if (!data)
        return 0;
    // DialogBoxParamA returns -1 when the dialog cannot be created and 0 when it is cancelled; the
    // comparison turns both into 0.
    return DialogBoxParamA(ProgramState.Instance, IDD_ALBUM_FILE_EXPORT, owner, AlbumFileDlgProc,
                           (LPARAM)data) == 1;
}
