// The password page of the album settings dialog: set or remove the album password and choose
// whether the album's pictures are locked. A locked album's password cannot be read back, so its
// edits start empty, and leaving them empty keeps it.
#include "AlbumPasswordPage.h"
#include "AlbumCreation.h"
#include "AlbumSettingsIds.h"
#include "BookshelfIds.h"
#include "AlbumLock.h"
#include "MessageBoxes.h"
#include "PasswordQuestion.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include <string.h>

static int PageShown; // the dialog had the page: only then is the choice applied

void PrepareAlbumPasswordChoice(AlbumRecord* album)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    PageShown = 0;
    w.passwordWanted = IsAlbumLocked(album);
    w.password[0] = w.passwordConfirm[0] = 0;
    if (!w.passwordWanted) {
        w.lockPictures = 1;
        return;
    }
    WaitCursor wait;
    w.lockPictures = HasLockedPictures(album);
}

static void FollowPasswordChoice(HWND page)
{
    int wanted = IsDlgButtonChecked(page, IDC_PW_SET) == BST_CHECKED;
    int typed = GetWindowTextLengthA(GetDlgItem(page, IDC_PASSWORD_EDIT)) > 0;
    EnableWindow(GetDlgItem(page, IDC_PASSWORD_EDIT), wanted);
    EnableWindow(GetDlgItem(page, IDC_PW_CONFIRM), wanted && typed);
    EnableWindow(GetDlgItem(page, IDC_PW_LOCK_PICTURES), wanted);
}

void InitAlbumPasswordPage(HWND page)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    PageShown = 1;
    static const int edits[] = { IDC_PASSWORD_EDIT, IDC_PW_CONFIRM };
    for (int id : edits) {
        SendDlgItemMessageA(page, id, EM_LIMITTEXT, PASSWORD_MAX, 0);
        SendDlgItemMessageA(page, id, EM_SETPASSWORDCHAR, '*', 0);
        SetDlgItemTextA(page, id, "");
    }
    CheckRadioButton(page, IDC_PW_SET, IDC_PW_NONE, w.passwordWanted ? IDC_PW_SET : IDC_PW_NONE);
    CheckDlgButton(page, IDC_PW_LOCK_PICTURES, w.lockPictures ? BST_CHECKED : 0);
    ShowWindow(GetDlgItem(page, IDC_PW_KEEP_NOTE), w.album && IsAlbumLocked(w.album) ? SW_SHOW : SW_HIDE);
    FollowPasswordChoice(page);
}

void OnAlbumPasswordPageCommand(HWND page, int id, int code)
{
    if (id == IDC_PW_SET || id == IDC_PW_NONE || (id == IDC_PASSWORD_EDIT && code == EN_CHANGE))
        FollowPasswordChoice(page);
}

void StoreAlbumPasswordPage(HWND page)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    w.passwordWanted = IsDlgButtonChecked(page, IDC_PW_SET) == BST_CHECKED;
    w.lockPictures = IsDlgButtonChecked(page, IDC_PW_LOCK_PICTURES) == BST_CHECKED;
    GetDlgItemTextA(page, IDC_PASSWORD_EDIT, w.password, PASSWORD_MAX + 1);
    GetDlgItemTextA(page, IDC_PW_CONFIRM, w.passwordConfirm, PASSWORD_MAX + 1);
    if (!w.password[0])
        w.passwordConfirm[0] = 0; // its edit is off while nothing is typed
}

int CheckAlbumPasswordChoice(void)
{
    const AlbumSettingsWorkspace& w = AlbumSettingsWork;
    if (!w.passwordWanted)
        return 0;
    if (!w.password[0])
        return w.album && IsAlbumLocked(w.album) ? 0 : IDS_PASSWORD_MISSING;
    return strcmp(w.password, w.passwordConfirm) == 0 ? 0 : IDS_PASSWORD_CONFIRM_WRONG;
}

void ApplyAlbumPasswordChoice(HWND owner, AlbumRecord* album)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    if (!PageShown) {
        // nothing to apply
    } else if (w.passwordWanted) {
        if (!LockAlbum(owner, album, w.password[0] ? w.password : nullptr, w.lockPictures))
            ShowError(owner, IDS_FILE_WRITE_FAILED); // the album would look locked and is not
    } else if (IsAlbumLocked(album) || HasLockedPictures(album)) {
        UnlockAlbum(album);
    }
    ForgetAlbumPasswordChoice();
}

void ForgetAlbumPasswordChoice(void)
{
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    PageShown = 0;
    SecureZeroMemory(w.password, sizeof(w.password));
    SecureZeroMemory(w.passwordConfirm, sizeof(w.passwordConfirm));
}
