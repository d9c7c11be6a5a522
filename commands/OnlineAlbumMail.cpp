// Registering pictures with the take-along album: one mail per picture, with its sound and (from
// an album) its memo as the text, to the album's mail address.
#include "AlbumCommandTargets.h"
#include "MailSending.h"
#include "MailDialogs.h"
#include "MailDialogIds.h"
#include "AddressBook.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// Collects pictures with their sound and memo files, lets the user confirm the addresses, and
// sends one mail for each picture. MailPicturesToOnlineAlbum runs the whole course: it measures
// the pictures, shows the dialog, then has FillPictureMail refill the same request block before
// each send. The dialog works directly on that block, so the settings and the info text must be in
// it before the dialog opens. The first mail that fails ends the run.
struct OnlineAlbumPicture {
    std::string picture, sound, memo; // sound and memo empty when none
};

// An empty or unreadable path counts as 0, so a picture without sound or memo needs no special
// case. The double holds sizes beyond 32 bits: high part 1 and low part 5 give 4294967301.
double FileBytes(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (path.empty() || !GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (double)data.nFileSizeHigh * 4294967296.0 + data.nFileSizeLow;
}

// The empty path is ruled out first, so the later tests always get a name.
int IsRegistrablePicture(const char* path)
{
    return path[0] && CheckFileExistence(path) == 1 && !IsUrlLinkFile(path) && !IsCtrlFile(path);
}

// A frame that is out of range, empty or without a usable picture is passed over silently; the
// caller only notices when the whole list stays empty.
void AddFrame(AlbumRecord* album, int frame, std::vector<OnlineAlbumPicture>* out)
{
    char path[MAX_PATH];
    if (frame < 0 || frame >= album->frameCount || !IsItemFilled(album, frame) ||
        !GetItemPicturePath(album, frame, path) || !IsRegistrablePicture(path))
        return;
    OnlineAlbumPicture p;
    p.picture = path;
    char companion[MAX_PATH];
    if (ItemHasSound(album, frame)) {
        GetItemSoundPath(album, frame, companion);
        // The item's mark alone is not enough. If the sound file is gone, the field stays empty
        // and the picture goes out without it.
        if (CheckFileExistence(companion) == 1)
            p.sound = companion;
    }
    if (ItemHasMemo(album, frame)) {
        GetItemMemoPath(album, frame, companion);
        if (CheckFileExistence(companion) == 1)
            p.memo = companion;
    }
    out->push_back(p);
}

// The pictures to register and the bytes they send, with progress over the items.
double MeasureOnlineAlbumPictures(HWND owner, AlbumRecord* album, const char* path, int all,
                                  std::vector<OnlineAlbumPicture>* out)
{
    // An album takes precedence; path counts only when there is none.
    if (album) {
        // A multi-selection takes one round more than selectionCount says: a count of 2 asks
        // GetSelectedItem for 0, 1 and 2. Without one, the focus frame alone is taken.
        int count = all ? album->frameCount : HasMultiSelection(album) ? album->selectionCount + 1 : 1;
        BeginProgress(owner, count > 0 ? count : 1, 0);
        for (int n = 0; n < count; n++) {
            AddFrame(album, all ? n : HasMultiSelection(album) ? GetSelectedItem(album, n) : album->focusItem, out);
            StepProgress(n + 1);
        }
        EndProgress();
    } else if (path && IsRegistrablePicture(path)) {
        OnlineAlbumPicture p;
        p.picture = path;
        out->push_back(p);
    }
    // These are plain file sizes, added up for the information line of the dialog.
    double total = 0;
    for (const OnlineAlbumPicture& p : *out)
        total += FileBytes(p.picture) + FileBytes(p.sound) + FileBytes(p.memo);
    return total;
}

// One request of the command's addresses for one picture; 0 when it cannot be made.
int FillPictureMail(MailRequestBlock* b, const OnlineAlbumPicture& p, int withMemo)
{
    // The block is used again for each picture, so the text of the previous mail is released
    // first.
    FreePtr(&b->body);
    MailRequest& r = b->request;
    r.subject[0] = 0;
    // Only slot 0 is ever filled, which is why the caller allocates room for just one path in each
    // list.
    lstrcpynA(b->pictures[0], p.picture.c_str(), MAX_PATH);
    r.pictureCount = 1;
    r.textCount = 0;
    // Reset before the test, or a picture without sound would send the sound of the one before it.
    r.soundCount = 0;
    if (!p.sound.empty()) {
        lstrcpynA(b->sounds[0], p.sound.c_str(), MAX_PATH);
        r.soundCount = 1;
    }
    void* memo = nullptr;
    size_t length = 0;
    // A memo that cannot be loaded does not stop the mail; the length stays 0 and the text is
    // empty.
    if (withMemo && !p.memo.empty() && LoadFile(p.memo.c_str(), &memo))
        length = GetPtrLen(memo);
    // The extra byte means that even an empty text gets a block, so a null body can only mean that
    // memory ran out.
    b->body = (char*)AllocPtr(length + 1);
    if (b->body && length)
        memcpy(b->body, memo, length);
    FreePtr(&memo);
    return b->body != nullptr;
}

} // namespace

INT_PTR CALLBACK OnlineAlbumMailDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored the block, which is why WM_COMMAND tests it.
    MailRequestBlock* b = (MailRequestBlock*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        b = (MailRequestBlock*)lp;
        CenterWindow(dialog);
        MailRequest& r = b->request;
        SendDlgItemMessageA(dialog, IDC_MAIL_TO, EM_LIMITTEXT, 16383, 0);
        SendDlgItemMessageA(dialog, IDC_MAIL_CC, EM_LIMITTEXT, 16383, 0);
        SetDlgItemTextA(dialog, IDC_MAIL_TO, r.to);
        SetDlgItemTextA(dialog, IDC_MAIL_CC, r.cc);
        SetDlgItemTextA(dialog, IDC_MAIL_INFO, r.info);
        // Without a sender or server no mail can go out, so the settings are asked for at once,
        // and leaving them with 0 closes this dialog too.
        if ((!r.sender[0] || !r.server[0]) &&
            !DialogBoxParamA(ProgramState.Instance, "SENDMAILSETTINGDIALOG", dialog, MailSettingsDlgProc, lp))
            EndDialog(dialog, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (!b)
            return TRUE;
        switch (LOWORD(wp)) {
        case IDOK: {
            MailRequest& r = b->request;
            // The fields are copied before the checks, so the request holds the typed text even
            // when the dialog stays open.
            GetDlgItemTextA(dialog, IDC_MAIL_TO, r.to, sizeof(r.to));
            GetDlgItemTextA(dialog, IDC_MAIL_CC, r.cc, sizeof(r.cc));
            // Only the first thing missing is reported, in the order server, recipient, sender.
            // The copy field may be empty.
            int missing = !r.server[0]                                  ? IDS_MAIL_NO_SERVER
                          : !SplitMailAddresses(r.to, nullptr, nullptr) ? IDS_MAIL_NO_TO
                          : !r.sender[0]                                ? IDS_MAIL_NO_SENDER
                                                                        : 0;
            if (missing)
                ShowError(dialog, missing);
            else
                EndDialog(dialog, 1);
            break;
        }
        case IDCANCEL: EndDialog(dialog, 0); break;
        case IDC_MAIL_ADDRESS_BOOK: {
            AddressBookEntry chosen = {};
            int answer = RunAddressBookDialog(dialog, 0, &chosen);
            // Answer 1 replaces the recipient and takes the name along, 2 replaces the copy field,
            // and anything else changes nothing.
            if (answer == 1) {
                SetDlgItemTextA(dialog, IDC_MAIL_TO, chosen.address);
                lstrcpynA(b->request.toName, chosen.name, sizeof(b->request.toName));
            } else if (answer == 2)
                SetDlgItemTextA(dialog, IDC_MAIL_CC, chosen.address);
            break;
        }
        case IDC_MAIL_SETTINGS:
            DialogBoxParamA(ProgramState.Instance, "SENDMAILSETTINGDIALOG", dialog, MailSettingsDlgProc, (LPARAM)b);
            break;
        }
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

// Returns 1 once sending was tried, even if a mail failed, since the result has then been shown.
// It returns 0 when the run ended earlier, a cancel included.
int MailPicturesToOnlineAlbum(HWND owner, AlbumRecord* album, const char* path, int all)
{
    if (!IsMailLibraryBound() || (!album && !path))
        return 0;
    int loadedHere = 0;
    if (album && !album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_RECORDS))
            return 0;
        // Remembers that the index was read here, so that the end of the method writes it back; an
        // album already loaded is left to whoever loaded it.
        loadedHere = 1;
    }
    MailRequestBlock* b = (MailRequestBlock*)AllocPtr(sizeof(MailRequestBlock));
    // These variables stand before the first goto because C++ does not allow a jump past an
    // initialisation into its scope; the later ones sit in blocks of their own for the same
    // reason.
    int result = 0;
    std::vector<OnlineAlbumPicture> pictures;
    double bytes = 0;
    if (!b)
        goto done;
    b->request.kind = MAIL_KIND_ONLINE_ALBUM;
    ReadMailSettings(&b->request);
    b->pictures = (char(*)[MAX_PATH])AllocPtr(MAX_PATH);
    b->sounds = (char(*)[MAX_PATH])AllocPtr(MAX_PATH);
    b->texts = (char(*)[MAX_PATH])AllocPtr(MAX_PATH);
    if (!b->pictures || !b->sounds || !b->texts)
        goto done;
    bytes = MeasureOnlineAlbumPictures(owner, album, path, all, &pictures);
    if (pictures.empty()) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        goto done;
    }
    {
        char size[64];
        FormatMailSize(bytes, size, sizeof(size));
        FormatProgramString(b->request.info, sizeof(b->request.info), IDS_ONLINE_ALBUM_INFO, (int)pictures.size(),
                            size);
    }
    // Anything but 1 stops here, which covers a cancel as well as a dialog that could not be
    // created.
    if (DialogBoxParamA(ProgramState.Instance, "TOVRELDIALOG2", owner, OnlineAlbumMailDlgProc, (LPARAM)b) != 1)
        goto done;
    // Addresses are remembered only after the user has confirmed them.
    AddNewAddressesToBook(b->request.to);
    AddNewAddressesToBook(b->request.cc);
    WriteProfileText("smail", "receive", b->request.to, ProgramState.ProfilePath);
    {
        int sent = 1, error = 0;
        BeginProgress(owner, (int)pictures.size(), 0);
        for (size_t i = 0; i < pictures.size(); i++) {
            if (!FillPictureMail(b, pictures[i], album != nullptr)) {
                sent = 0;
                break;
            }
            // The modal state is entered and left around each single send, so a failed one leaves
            // it balanced before the loop ends.
            BeginModalState();
            sent = SendMailRequest(owner, b, &error);
            EndModalState(owner);
            if (sent <= 0)
                break; // the first failure ends the registration
            StepProgress((int)i + 1);
        }
        EndProgress();
        // One message covers the whole run. If the second of three mails fails, the first has
        // already gone, the third is not tried, and the failure is shown.
        ShowMailResult(owner, sent, error);
        result = 1;
    }
done:
    if (b) {
        // The inner buffers go first, as their pointers are stored in the block that is freed
        // last.
        FreePtr(&b->body);
        FreePtr(&b->pictures);
        FreePtr(&b->texts);
        FreePtr(&b->sounds);
        FreePtr(&b);
    }
    if (loadedHere)
        WriteAlbumIndex(album, 1, 0, 0);
    return result;
}
