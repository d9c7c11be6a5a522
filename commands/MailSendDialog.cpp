// The send dialogs: the request made from a command's file list, addressing, resizing and
// re-compressing the one picture, and the mail settings.
#include "MailSending.h"
#include "MailDialogs.h"
#include "MailDialogIds.h"
#include "AddressBook.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "ViewerPopups.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include <stdio.h>
#include <string.h>
#include <string>

// Lets the user address one mail, adjust its picture and send it, with the mail account kept in
// the profile. SendMailWithDialog builds a MailRequestBlock from the caller's list, runs a modal
// dialog over it, then sends it, reports the result and cleans up. While the dialog is open, a
// SendMailDialogState ties the controls to that block. Edits to size, quality or sound only
// restart a one-second timer, and its handler rebuilds the attachment and the total. OK waits for
// a pending timer before it reads the fields, so the request matches what the dialog shows.
static const char kMailSection[] = "smail";

// Lives on the stack of SendMailWithDialog for as long as the modal dialog runs, and is reached
// through DWLP_USER. It starts zeroed, so an empty path, a null preview and timerPending 0 are
// valid starting values.
struct SendMailDialogState {
    // Borrowed: SendMailWithDialog frees the block after the dialog has closed.
    MailRequestBlock* block;
    int kind;
    int onePicture;         // the one-picture controls are there
    char source[MAX_PATH];  // the picture as the command gave it
    char current[MAX_PATH]; // the attachment: the source or a converted copy
    // pictureSize is the picture's own size and the base of the width to height ratio; applied is
    // the size the attachment was last made for. The size typed in the fields may run ahead of
    // applied until the timer fires.
    SIZE pictureSize, applied;
    int ratioLocked; // while the other side is being set from the ratio
    // Position of the quality bar, 0 to 255, handed unchanged to SaveDibWithJFIF.
    int quality;
    // Set while an edit still waits for the timer; OnSendMailOk pumps messages until it is
    // cleared.
    int timerPending;
    // Owned DIB scaled to previewPlace, replaced by MakeMailAttachment and freed on WM_DESTROY. It
    // may be null, and then only the black background is painted.
    void* preview;
    // In client coordinates of the dialog, because OnSendMailPaint draws on the dialog itself.
    RECT previewPlace;
    char sound[MAX_PATH];
};

// Size of a file, or 0 for a null or empty path and for a file that cannot be queried, so callers
// can add up optional files without testing them first.
static double FileBytes(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    // The two 32-bit halves are joined as a double: high 1 and low 0 give 4294967296 bytes, which
    // a 32-bit sum would lose.
    return (double)data.nFileSizeHigh * 4294967296.0 + data.nFileSizeLow;
}

static void SetSizeText(HWND dialog, int id, double bytes)
{
    char text[64];
    FormatMailSize(bytes, text, sizeof(text));
    SetDlgItemTextA(dialog, id, text);
}

// Returns a pointer into path itself, so it is valid only as long as path is. A path that ends in
// a separator gives an empty name.
static const char* FileNameOf(const char* path)
{
    const char* name = path;
    // CharNextA steps over whole double-byte characters; a plain p++ could take a trail byte with
    // the value of a backslash for a separator.
    for (const char* p = path; *p; p = CharNextA(p))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

// A hidden or absent box counts as unchecked. IsWindowVisible also looks at the parents, so the
// answer is 0 as well while the dialog itself is not shown yet.
static int Checked(HWND dialog, int id)
{
    HWND c = GetDlgItem(dialog, id);
    return c && IsWindowVisible(c) && IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Adds up raw file sizes and the body held in the block. Text typed into the body field reaches
// the block only on OK, so it does not change this total.
static void ShowMailSize(HWND dialog, SendMailDialogState* s)
{
    MailRequestBlock* b = s->block;
    double total = b->body ? (double)strlen(b->body) : 0;
    // Below two pictures the current attachment counts, which may be a converted copy, and the
    // sound only while its box is checked. With more pictures the block's own lists are summed.
    if (b->request.pictureCount < 2) {
        total += FileBytes(s->current);
        if (s->sound[0] && IsDlgButtonChecked(dialog, IDC_MAIL_SOUND_ON) == BST_CHECKED)
            total += FileBytes(s->sound);
    } else {
        for (int i = 0; i < b->request.pictureCount; i++)
            total += FileBytes(b->pictures[i]);
        for (int i = 0; i < b->request.textCount; i++)
            total += FileBytes(b->texts[i]);
        for (int i = 0; i < b->request.soundCount; i++)
            total += FileBytes(b->sounds[i]);
    }
    SetSizeText(dialog, IDC_MAIL_TOTAL_SIZE, total);
}

// Keeps the rule that current is either the source or a temporary copy made here. Only a path that
// differs from the source is deleted, and current then points back at the source, so a second call
// deletes nothing.
static void DeleteConversion(SendMailDialogState* s)
{
    if (s->current[0] && lstrcmpiA(s->current, s->source) != 0)
        DeleteFileA(s->current);
    lstrcpynA(s->current, s->source, MAX_PATH);
}

// Prepares the attachment at the applied size and its preview; 0 when the picture cannot be made.
static int MakeMailAttachment(HWND dialog, SendMailDialogState* s)
{
    // Mobile mails are converted regardless of the boxes; for other kinds the box left visible by
    // OnSendMailInit decides.
    int convert = s->kind >= MAIL_KIND_MOBILE || Checked(dialog, IDC_MAIL_TO_JPEG) ||
                  Checked(dialog, IDC_MAIL_RECOMPRESS);
    // Dropping the old copy first means each rebuild starts again from the source, so repeated
    // size or quality changes do not pile up JPEG losses. It also leaves current at the source
    // when a later step fails.
    DeleteConversion(s);
    FreePtr(&s->preview);
    void* picture = DibFromFile(s->source, nullptr, &s->applied);
    if (!picture)
        return 0;
    if (convert) {
        void* fitted = GetJustifyedDib(picture, s->applied.cx, s->applied.cy, 1, 1, 0);
        FreePtr(&picture);
        if (!fitted)
            return 0;
        // The copy takes the source's name with a jpg extension in the temp folder, so a.png
        // becomes a.jpg there. GetUniqueFileName then settles the final name before anything is
        // saved.
        char path[MAX_PATH];
        lstrcpynA(path, ProgramState.TempFolder, MAX_PATH);
        CatPath(path, FileNameOf(s->source));
        ChangeFileExtension(path, "jpg");
        int saved = GetUniqueFileName(path) && SaveDibWithJFIF(path, fitted, s->quality);
        FreePtr(&fitted);
        if (!saved)
            return 0;
        // Set only after the save worked, so current does not name a file that was not written.
        // The saved copy is then read back, which lets the preview show the effect of the chosen
        // quality.
        lstrcpynA(s->current, path, MAX_PATH);
        picture = DibFromFile(s->current, nullptr, &s->applied);
        if (!picture)
            return 0;
    }
    int w = s->previewPlace.right - s->previewPlace.left, h = s->previewPlace.bottom - s->previewPlace.top;
    s->preview = w > 0 && h > 0 ? GetJustifyedDib(picture, w, h, 0, 1, 0) : nullptr;
    FreePtr(&picture);
    // This is what gets sent. SendMailWithDialog later compares this entry with the list's own
    // path to find out whether a temporary copy has to be deleted.
    if (s->block->request.pictureCount > 0)
        lstrcpynA(s->block->pictures[0], s->current, MAX_PATH);
    SetDlgItemTextA(dialog, IDC_MAIL_ATTACH_NAME, FileNameOf(s->current));
    SetSizeText(dialog, IDC_MAIL_ATTACH_SIZE, FileBytes(s->current));
    return 1;
}

static void EnableQuality(HWND dialog, int enable)
{
    static const int ids[] = { IDC_MAIL_QUALITY_LABEL1, IDC_MAIL_QUALITY_LABEL2, IDC_MAIL_QUALITY_LABEL3,
                               IDC_MAIL_QUALITY, IDC_MAIL_QUALITY_VALUE };
    for (int id : ids)
        EnableWindow(GetDlgItem(dialog, id), enable);
}

// Fills both size fields without starting the timer or changing applied. SetDlgItemInt raises
// EN_CHANGE during the call, and ratioLocked makes OnSendMailSizeEdit ignore it; callers that want
// a rebuild restart the timer themselves.
static void ShowWantedSize(HWND dialog, SendMailDialogState* s, SIZE size)
{
    s->ratioLocked = 1;
    SetDlgItemInt(dialog, IDC_MAIL_WIDTH, (UINT)size.cx, FALSE);
    SetDlgItemInt(dialog, IDC_MAIL_HEIGHT, (UINT)size.cy, FALSE);
    s->ratioLocked = 0;
}

// SetTimer with the same id replaces the running timer, so the rebuild comes one second after the
// last change, not once for each keystroke or scroll step.
static void RestartMailTimer(HWND dialog, SendMailDialogState* s)
{
    SetTimer(dialog, TIMER_MAIL_SIZE, 1000, nullptr);
    s->timerPending = 1;
}

// 1 after OK has stored the settings in the profile and in the block, 0 when cancelled.
static int MailSettingsDialog(HWND owner, MailRequestBlock* block)
{
    return (int)DialogBoxParamA(ProgramState.Instance, "SENDMAILSETTINGDIALOG", owner, MailSettingsDlgProc,
                                (LPARAM)block);
}

// Does the work that edits put off: takes over the typed size, sets the conversion box to match,
// then rebuilds attachment, preview and total. It also runs to the end when the size is unchanged,
// because the quality bar and the check boxes use the same timer.
static void OnSendMailTimer(HWND dialog, SendMailDialogState* s)
{
    // A window timer repeats until killed. It has to stop before the question below, whose message
    // loop would otherwise deliver it again.
    KillTimer(dialog, TIMER_MAIL_SIZE);
    s->timerPending = 0;
    if (!s->onePicture)
        return;
    SIZE wanted = { (LONG)GetDlgItemInt(dialog, IDC_MAIL_WIDTH, nullptr, FALSE),
                    (LONG)GetDlgItemInt(dialog, IDC_MAIL_HEIGHT, nullptr, FALSE) };
    if (wanted.cx != s->applied.cx || wanted.cy != s->applied.cy) {
        // The product is formed as a double so that large typed numbers cannot overflow a LONG.
        // 4096 x 3072 is exactly 12582912 and already asks; 4000 x 3000 is 12000000 and does not.
        if ((double)wanted.cx * wanted.cy >= 12582912.0) {
            char text[512];
            FormatProgramString(text, sizeof(text), IDS_ASK_RESIZE_PICTURE, (int)wanted.cx, (int)wanted.cy);
            if (AskQuestionText(dialog, text) != 1) {
                // Refused: the fields go back to the size in use, and the attachment stays as it
                // is.
                ShowWantedSize(dialog, s, s->applied);
                return;
            }
        }
    }
    // An empty field reads as 0, so each side is raised to at least 1 before it is used as a
    // picture size.
    if (wanted.cx < 1)
        wanted.cx = 1;
    if (wanted.cy < 1)
        wanted.cy = 1;
    s->applied = wanted;
    // At any other size than its own the picture has to be encoded again, so the box is checked
    // and locked. For a 1600 x 1200 picture, 800 x 600 locks it; typing 1600 x 1200 again unlocks
    // it but leaves it checked.
    int own = wanted.cx == s->pictureSize.cx && wanted.cy == s->pictureSize.cy;
    int recompressId =
        IsWindowVisible(GetDlgItem(dialog, IDC_MAIL_TO_JPEG)) ? IDC_MAIL_TO_JPEG : IDC_MAIL_RECOMPRESS;
    if (!own)
        CheckDlgButton(dialog, recompressId, BST_CHECKED);
    EnableWindow(GetDlgItem(dialog, recompressId), own);
    EnableQuality(dialog, IsDlgButtonChecked(dialog, recompressId) == BST_CHECKED);
    MakeMailAttachment(dialog, s);
    ShowMailSize(dialog, s);
    InvalidateRect(dialog, nullptr, FALSE);
}

// Keeps the picture's proportions by computing the side the user did not type. Without a known
// picture size there is no ratio, and the early return also avoids a division by zero.
static void OnSendMailSizeEdit(HWND dialog, SendMailDialogState* s, int id)
{
    if (s->ratioLocked || !s->pictureSize.cx || !s->pictureSize.cy)
        return;
    int v = (int)GetDlgItemInt(dialog, id, nullptr, FALSE);
    // Writing the other field raises EN_CHANGE for it in turn; without the lock that would
    // recompute the field the user is typing in.
    s->ratioLocked = 1;
    // Adding 0.5 rounds to the nearest pixel: with a 1600 x 1200 picture, width 801 gives 600.75
    // and so height 601.
    if (id == IDC_MAIL_WIDTH)
        SetDlgItemInt(dialog, IDC_MAIL_HEIGHT,
                      (UINT)((double)v * s->pictureSize.cy / s->pictureSize.cx + 0.5), FALSE);
    else
        SetDlgItemInt(dialog, IDC_MAIL_WIDTH, (UINT)((double)v * s->pictureSize.cx / s->pictureSize.cy + 0.5),
                      FALSE);
    s->ratioLocked = 0;
    RestartMailTimer(dialog, s);
}

// Answer 1 puts the chosen entry into To and remembers its name, answer 2 puts it into Cc. Either
// way the address replaces the field's whole text; other answers change nothing.
static void ApplyAddressBook(HWND dialog, SendMailDialogState* s)
{
    AddressBookEntry chosen = {};
    int answer = RunAddressBookDialog(dialog, 0, &chosen);
    if (answer == 1) {
        SetDlgItemTextA(dialog, IDC_MAIL_TO, chosen.address);
        lstrcpynA(s->block->request.toName, chosen.name, sizeof(s->block->request.toName));
    } else if (answer == 2)
        SetDlgItemTextA(dialog, IDC_MAIL_CC, chosen.address);
}

// Destination n of the mobile destination list for mail kind 100 + n, null when there is none.
static const MobileDestination* DestinationOfKind(int kind)
{
    int n = kind - MAIL_KIND_MOBILE;
    // The lower bound is tested on kind, so a negative n does not reach the array. The pointer
    // returned points into ProgramState's list and must not be freed.
    if (kind < MAIL_KIND_MOBILE || !ProgramState.MobileDestinations || n >= ProgramState.MobileDestinationCount)
        return nullptr;
    return &ProgramState.MobileDestinations[n];
}

// Reads a fixed-size field that may be filled to its last byte without a terminator; strnlen stops
// at the field's size.
static std::string FieldText(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

// The mobile mail's body: the phone's address (the typed part and the destination's domain) on
// the first line, then the text. Null when no phone address was typed.
static char* MobileMailBody(HWND dialog, const MobileDestination* d)
{
    char phone[256] = "";
    GetDlgItemTextA(dialog, IDC_MAIL_PHONE, phone, sizeof(phone));
    if (!phone[0])
        return nullptr;
    int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_MAIL_BODY));
    // One extra character leaves room for the terminator that GetDlgItemTextA writes. The reported
    // length can be larger than the text really copied, so the string is cut at its terminator
    // afterwards.
    std::string text((size_t)length + 1, '\0');
    GetDlgItemTextA(dialog, IDC_MAIL_BODY, &text[0], length + 1);
    text.resize(strlen(text.c_str()));
    // Nothing is inserted between the typed part and the domain, so any separator has to be in one
    // of them already. The blank line sets the address off from the text.
    std::string body = std::string(phone) + FieldText(d->mailDomain, sizeof(d->mailDomain)) + "\r\n\r\n" + text;
    char* block = (char*)AllocPtr(body.size() + 1);
    // The copy leaves out the terminator; the extra byte has to come zeroed from AllocPtr, as the
    // empty body in FillMailRequest also requires. The caller owns the block.
    if (block)
        memcpy(block, body.c_str(), body.size());
    return block;
}

// Moves the fields into the request and returns 1 when it can be sent. On 0 the dialog stays open
// with the message shown, so the user can complete the input.
static int OnSendMailOk(HWND dialog, SendMailDialogState* s)
{
    // A size or quality changed less than a second ago is not in the attachment yet. Messages are
    // pumped here until OnSendMailTimer has run and cleared timerPending; WM_QUIT also ends the
    // wait.
    for (MSG msg; s->timerPending && GetMessageA(&msg, nullptr, 0, 0);) {
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    MailRequest& r = s->block->request;
    const MobileDestination* destination = DestinationOfKind(s->kind);
    if (!destination) { // a mobile mail keeps its destination's gateway address
        GetDlgItemTextA(dialog, IDC_MAIL_TO, r.to, sizeof(r.to));
        GetDlgItemTextA(dialog, IDC_MAIL_CC, r.cc, sizeof(r.cc));
    }
    GetDlgItemTextA(dialog, IDC_MAIL_SUBJECT, r.subject, sizeof(r.subject));
    // Only the first gap is reported, in the order server, recipient, sender. The recipient test
    // runs on r.to, which for a mobile mail is the gateway address; the typed phone part is tested
    // in MobileMailBody.
    int missing = !r.server[0]                                  ? IDS_MAIL_NO_SERVER
                  : !SplitMailAddresses(r.to, nullptr, nullptr) ? IDS_MAIL_NO_TO
                  : !r.sender[0]                                ? IDS_MAIL_NO_SENDER
                                                                : 0;
    if (missing) {
        ShowError(dialog, missing);
        return 0;
    }
    char* body;
    if (destination) {
        body = MobileMailBody(dialog, destination);
        if (!body) {
            ShowError(dialog, IDS_MAIL_NO_TO);
            return 0;
        }
    } else {
        int length = GetWindowTextLengthA(GetDlgItem(dialog, IDC_MAIL_BODY));
        body = (char*)AllocPtr((size_t)length + 1);
        if (!body)
            return 0;
        GetDlgItemTextA(dialog, IDC_MAIL_BODY, body, length + 1);
    }
    // The old body is given up only once the new one exists, so an attempt that stops earlier
    // leaves the block with a valid body.
    FreePtr(&s->block->body);
    s->block->body = body;
    // Setting the count to 0 drops the sound from the request; its path stays in the block.
    if (r.pictureCount == 1 && s->onePicture && IsDlgButtonChecked(dialog, IDC_MAIL_SOUND_ON) != BST_CHECKED)
        r.soundCount = 0;
    return 1;
}

// Fills the controls from the request and makes the first attachment. The order matters: quality,
// source, applied size and preview place must all be set before MakeMailAttachment reads them.
static void OnSendMailInit(HWND dialog, SendMailDialogState* s)
{
    CenterWindow(dialog);
    MailRequest& r = s->block->request;
    s->quality = s->kind < MAIL_KIND_MOBILE ? 2 : 32;
    if (s->kind == MAIL_KIND_ONLINE_ALBUM) {
        char text[256];
        SetWindowTextA(dialog, LoadProgramString(IDS_MAIL_ONLINE_ALBUM_TITLE, text, sizeof(text)));
        SetDlgItemTextA(dialog, IDC_MAIL_TO_LABEL, LoadProgramString(IDS_MAIL_ONLINE_ALBUM_TO, text, sizeof(text)));
        // the longer label takes the front of the address field
        RECT label = { 8, 10, 88, 19 }, field = { 90, 8, 250, 20 };
        MapDialogRect(dialog, &label);
        MapDialogRect(dialog, &field);
        MoveWindow(GetDlgItem(dialog, IDC_MAIL_TO_LABEL), label.left, label.top, label.right - label.left,
                   label.bottom - label.top, FALSE);
        MoveWindow(GetDlgItem(dialog, IDC_MAIL_TO), field.left, field.top, field.right - field.left,
                   field.bottom - field.top, FALSE);
        ShowWindow(GetDlgItem(dialog, IDC_MAIL_CC_LABEL), SW_HIDE);
        ShowWindow(GetDlgItem(dialog, IDC_MAIL_CC), SW_HIDE);
    }
    if (const MobileDestination* d = DestinationOfKind(s->kind)) {
        SetWindowTextA(dialog, FieldText(d->name, sizeof(d->name)).c_str());
        SetDlgItemTextA(dialog, IDC_MAIL_PHONE_DOMAIN, FieldText(d->mailDomain, sizeof(d->mailDomain)).c_str());
        SendDlgItemMessageA(dialog, IDC_MAIL_PHONE, EM_LIMITTEXT, 191, 0);
    }
    SetScrollRange(GetDlgItem(dialog, IDC_MAIL_QUALITY), SB_CTL, 0, 255, FALSE);
    SetScrollPos(GetDlgItem(dialog, IDC_MAIL_QUALITY), SB_CTL, s->quality, TRUE);
    SetDlgItemInt(dialog, IDC_MAIL_QUALITY_VALUE, (UINT)s->quality, FALSE);
    SetDlgItemTextA(dialog, IDC_MAIL_BODY, s->block->body ? s->block->body : "");
    // EM_LIMITTEXT restricts what the user types, not the text the program sets below.
    SendDlgItemMessageA(dialog, IDC_MAIL_TO, EM_LIMITTEXT, 16383, 0);
    SendDlgItemMessageA(dialog, IDC_MAIL_CC, EM_LIMITTEXT, 16383, 0);
    SendDlgItemMessageA(dialog, IDC_MAIL_SUBJECT, EM_LIMITTEXT, 511, 0);
    SetDlgItemTextA(dialog, IDC_MAIL_TO, r.to);
    SetDlgItemTextA(dialog, IDC_MAIL_CC, r.cc);
    SetDlgItemTextA(dialog, IDC_MAIL_SUBJECT, r.subject);
    if (s->kind == MAIL_KIND_ALBUM_FILE && r.pictureCount > 0) {
        SetDlgItemTextA(dialog, IDC_MAIL_ALBUM_NAME, FileNameOf(s->block->pictures[0]));
        SetSizeText(dialog, IDC_MAIL_ALBUM_SIZE, FileBytes(s->block->pictures[0]));
    }
    // The resizing controls work only when the template has a width field and there is exactly one
    // picture. The timer handler and the painting test this flag before they touch picture state.
    s->onePicture =
        s->kind != MAIL_KIND_ALBUM_FILE && r.pictureCount == 1 && GetDlgItem(dialog, IDC_MAIL_WIDTH);
    if (s->onePicture) {
        lstrcpynA(s->source, s->block->pictures[0], MAX_PATH);
        // Starting with current equal to source tells DeleteConversion that there is no temporary
        // copy yet.
        lstrcpynA(s->current, s->source, MAX_PATH);
        // One box stays visible: re-compressing for a picture that is already JPEG, converting to
        // JPEG for other formats. Checked and OnSendMailTimer rely on this to pick the box that
        // counts.
        ShowWindow(
            GetDlgItem(dialog, IsJpegFormat(IsImage(s->source)) ? IDC_MAIL_TO_JPEG : IDC_MAIL_RECOMPRESS),
            SW_HIDE);
        EnableQuality(dialog, 0);
        GetImageSize(s->source, &s->pictureSize);
        s->applied = s->pictureSize;
        // Mobile pictures start reduced so that the longer side is 256; smaller ones are not
        // enlarged. 300 x 200 gets the scale 256/300 and becomes 256 x 171. pictureSize keeps the
        // original size, so later edits still use the true ratio.
        if (s->kind >= MAIL_KIND_MOBILE && s->pictureSize.cx > 0 && s->pictureSize.cy > 0 &&
            (s->pictureSize.cx > 256 || s->pictureSize.cy > 256)) {
            double scale = s->pictureSize.cx >= s->pictureSize.cy ? 256.0 / s->pictureSize.cx
                                                                  : 256.0 / s->pictureSize.cy;
            s->applied.cx = (LONG)(s->pictureSize.cx * scale + 0.5);
            s->applied.cy = (LONG)(s->pictureSize.cy * scale + 0.5);
        }
        ShowWantedSize(dialog, s, s->applied);
        if (r.soundCount > 0 && s->block->sounds[0][0]) {
            lstrcpynA(s->sound, s->block->sounds[0], MAX_PATH);
            CheckDlgButton(dialog, IDC_MAIL_SOUND_ON, BST_CHECKED);
            SetDlgItemTextA(dialog, IDC_MAIL_SOUND_NAME, FileNameOf(s->sound));
            SetSizeText(dialog, IDC_MAIL_SOUND_SIZE, FileBytes(s->sound));
        } else {
            EnableWindow(GetDlgItem(dialog, IDC_MAIL_SOUND_ON), FALSE);
            EnableWindow(GetDlgItem(dialog, IDC_MAIL_PLAY), FALSE);
        }
        HWND place = GetDlgItem(dialog, IDC_MAIL_PREVIEW);
        GetWindowRect(place, &s->previewPlace);
        // GetWindowRect gives screen coordinates, while painting needs them relative to the
        // dialog's client area.
        MapWindowPoints(nullptr, dialog, (POINT*)&s->previewPlace, 2);
        // Without a usable picture there is nothing to send, so the dialog ends with 0, and the
        // return keeps the settings dialog from opening over it.
        if (!MakeMailAttachment(dialog, s)) {
            EndDialog(dialog, 0);
            return;
        }
    }
    ShowMailSize(dialog, s);
    // OK would be refused without a sender and a server, so the settings are asked for at once;
    // cancelling them closes the send dialog too.
    if (!r.sender[0] || !r.server[0]) {
        if (!MailSettingsDialog(dialog, s->block))
            EndDialog(dialog, 0);
    }
}

static void OnSendMailPaint(HWND dialog, SendMailDialogState* s)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even with no picture to draw, because they validate the window;
    // otherwise WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    if (s->onePicture) {
        // The timer invalidates without erasing, so this fill is what removes an earlier, larger
        // preview.
        FillRect(dc, &s->previewPlace, (HBRUSH)GetStockObject(BLACK_BRUSH));
        SIZE size;
        if (s->preview && GetDibSize(s->preview, &size)) {
            // Centres the preview: in a place from 0 to 200, a picture 150 wide starts at 25.
            int x = (s->previewPlace.left + s->previewPlace.right - size.cx) / 2;
            int y = (s->previewPlace.top + s->previewPlace.bottom - size.cy) / 2;
            MyDibBlt(dc, x, y, size.cx, size.cy, s->preview, 0, 0, size.cx, size.cy, 100, (COLORREF)-1, 0);
        }
    }
    EndPaint(dialog, &ps);
}

// A scroll bar control does not move its own thumb, so the new position is set here, shown as a
// number and kept as the quality. The picture is compressed again only when the timer fires.
static void OnSendMailScroll(HWND dialog, SendMailDialogState* s, WPARAM wp)
{
    HWND bar = GetDlgItem(dialog, IDC_MAIL_QUALITY);
    int pos = GetScrollPos(bar, SB_CTL);
    switch (LOWORD(wp)) {
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= 10; break;
    case SB_PAGERIGHT: pos += 10; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = HIWORD(wp); break;
    // Other codes, such as the end of a scroll, leave before the timer is restarted.
    default: return;
    }
    // A page step can leave the range: from 5, a page to the left gives -5, which becomes 0.
    pos = pos < 0 ? 0 : pos > 255 ? 255 : pos;
    SetScrollPos(bar, SB_CTL, pos, TRUE);
    SetDlgItemInt(dialog, IDC_MAIL_QUALITY_VALUE, (UINT)pos, FALSE);
    s->quality = pos;
    RestartMailTimer(dialog, s);
}

static void OnSendMailCommand(HWND dialog, SendMailDialogState* s, int id, int code)
{
    switch (id) {
    case IDOK:
        if (OnSendMailOk(dialog, s))
            EndDialog(dialog, 1);
        break;
    case IDCANCEL: EndDialog(dialog, 0); break;
    case IDC_MAIL_WIDTH:
    case IDC_MAIL_HEIGHT:
        if (code == EN_CHANGE)
            OnSendMailSizeEdit(dialog, s, id);
        break;
    case IDC_MAIL_TO_JPEG:
    case IDC_MAIL_RECOMPRESS: {
        int on = Checked(dialog, IDC_MAIL_TO_JPEG) || Checked(dialog, IDC_MAIL_RECOMPRESS);
        EnableQuality(dialog, on);
        // With conversion off the file goes out unchanged, so the size returns to the picture's
        // own. Setting applied here as well means the timer finds no size change; it then drops
        // the converted copy.
        if (!on) {
            s->applied = s->pictureSize;
            ShowWantedSize(dialog, s, s->applied);
        }
        RestartMailTimer(dialog, s);
        break;
    }
    case IDC_MAIL_SOUND_ON: RestartMailTimer(dialog, s); break;
    case IDC_MAIL_ORIGINAL:
        CheckDlgButton(dialog, IDC_MAIL_TO_JPEG, BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_MAIL_RECOMPRESS, BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_MAIL_TO_JPEG), TRUE);
        EnableWindow(GetDlgItem(dialog, IDC_MAIL_RECOMPRESS), TRUE);
        EnableQuality(dialog, 0);
        // Here only the fields are reset; applied follows when the timer compares the two.
        // ShowWantedSize suppresses the edit notification, so the timer has to be started
        // explicitly.
        ShowWantedSize(dialog, s, s->pictureSize);
        RestartMailTimer(dialog, s);
        break;
    case IDC_MAIL_ACTUAL_SIZE:
        if (s->onePicture) {
            // Loads the current attachment, so a converted copy is shown as it will be sent.
            void* picture = DibFromFile(s->current, nullptr, nullptr);
            if (picture) {
                // Keeps the dialog from being operated while the popup is up. The picture is freed
                // right after the call, so ShowViewerPopup must be finished with it when it
                // returns.
                EnableWindow(dialog, FALSE);
                ShowViewerPopup(FileNameOf(s->current), picture, 1);
                EnableWindow(dialog, TRUE);
                FreePtr(&picture);
            }
        }
        break;
    case IDC_MAIL_PLAY: PlaySoundFile(dialog, s->sound); break;
    case IDC_MAIL_ADDRESS_BOOK: ApplyAddressBook(dialog, s); break;
    case IDC_MAIL_SETTINGS: MailSettingsDialog(dialog, s->block); break;
    }
}

// Keeps the state pointer passed as lp in DWLP_USER. Windows sends some messages before
// WM_INITDIALOG, when that pointer is still null, hence the tests of s.
INT_PTR CALLBACK SendMailDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    SendMailDialogState* s = (SendMailDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        OnSendMailInit(dialog, (SendMailDialogState*)lp);
        return TRUE;
    case WM_TIMER:
        if (s && wp == TIMER_MAIL_SIZE)
            OnSendMailTimer(dialog, s);
        return TRUE;
    case WM_HSCROLL:
        if (s && (HWND)lp == GetDlgItem(dialog, IDC_MAIL_QUALITY))
            OnSendMailScroll(dialog, s, wp);
        return TRUE;
    case WM_PAINT:
        if (!s)
            return FALSE;
        OnSendMailPaint(dialog, s);
        return TRUE;
    case WM_COMMAND:
        if (s)
            OnSendMailCommand(dialog, s, LOWORD(wp), HIWORD(wp));
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        if (s) {
            KillTimer(dialog, TIMER_MAIL_SIZE);
            s->timerPending = 0;
            // Only the preview goes here. A converted file has to outlive the dialog, because the
            // mail is sent after it has closed.
            FreePtr(&s->preview);
        }
        return FALSE;
    }
    return FALSE;
}

// Edits the sender, server and port of the MailRequestBlock passed as lp. OK stores them both in
// the profile for later mails and in the block, so the send dialog already open uses them.
INT_PTR CALLBACK MailSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    MailRequestBlock* b = (MailRequestBlock*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        b = (MailRequestBlock*)lp;
        CenterWindow(dialog);
        SendDlgItemMessageA(dialog, IDC_MAIL_SENDER, EM_LIMITTEXT, 255, 0);
        SendDlgItemMessageA(dialog, IDC_MAIL_SERVER, EM_LIMITTEXT, 255, 0);
        SetDlgItemTextA(dialog, IDC_MAIL_SENDER, b->request.sender);
        SetDlgItemTextA(dialog, IDC_MAIL_SERVER, b->request.server);
        SetDlgItemInt(dialog, IDC_MAIL_PORT, (UINT)b->request.port, FALSE);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK) {
            // Local buffers keep the request and the profile unchanged until the input has passed
            // the checks below.
            char sender[256], server[256];
            GetDlgItemTextA(dialog, IDC_MAIL_SENDER, sender, sizeof(sender));
            GetDlgItemTextA(dialog, IDC_MAIL_SERVER, server, sizeof(server));
            int port = (int)GetDlgItemInt(dialog, IDC_MAIL_PORT, nullptr, FALSE);
            // An empty or non-numeric field reads as 0 and becomes 25, the standard SMTP port.
            if (port == 0)
                port = 25;
            if (!server[0] || !sender[0]) {
                ShowError(dialog, !server[0] ? IDS_MAIL_NO_SERVER : IDS_MAIL_NO_SENDER);
                return TRUE;
            }
            WriteProfileText(kMailSection, "send", sender, ProgramState.ProfilePath);
            WriteProfileText(kMailSection, "smtp", server, ProgramState.ProfilePath);
            WriteProfileInt(kMailSection, "smtpport", port, ProgramState.ProfilePath);
            lstrcpynA(b->request.sender, sender, sizeof(b->request.sender));
            lstrcpynA(b->request.server, server, sizeof(b->request.server));
            b->request.port = port;
            EndDialog(dialog, 1);
        } else if (LOWORD(wp) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    }
    return FALSE;
}

// Shows the wait cursor for as long as the dialog exists.
INT_PTR CALLBACK SendingMailDlgProc(HWND dialog, UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_INITDIALOG:
        CenterWindow(dialog);
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        UpdateWindow(dialog);
        return TRUE;
    case WM_SETCURSOR:
        SetCursor(LoadCursor(nullptr, IDC_WAIT));
        // A dialog procedure returns only whether it handled the message; the message's own result
        // goes through DWLP_MSGRESULT. TRUE there stops the default handling from putting the
        // arrow back.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
    case WM_DESTROY: SetCursor(LoadCursor(nullptr, IDC_ARROW)); return FALSE;
    }
    return FALSE;
}

// To is prefilled with the list that SendMailWithDialog saved under "receive". A sender or server
// still empty after the system's account was asked makes OnSendMailInit open the settings.
void ReadMailSettings(MailRequest* r)
{
    const char* profile = ProgramState.ProfilePath;
    ReadProfileText(kMailSection, "send", "", r->sender, sizeof(r->sender), profile);
    ReadProfileText(kMailSection, "receive", "", r->to, sizeof(r->to), profile);
    ReadProfileText(kMailSection, "smtp", "", r->server, sizeof(r->server), profile);
    r->port = ReadProfileIntRange(kMailSection, "smtpport", 25, 1, 65535, profile);
    if (!r->server[0])
        GetDefaultSmtpServer(r->server);
    if (!r->sender[0])
        GetDefaultMailAddress(r->sender);
}

// Room for at least one path, so a count of 0 still gives a block and null means that memory ran
// out.
static void* AllocPaths(int count)
{
    return AllocPtr((size_t)(count > 0 ? count : 1) * MAX_PATH);
}

// Also called when FillMailRequest gave up halfway, so members it did not reach must still be
// null. The caller's own pointer is not cleared and must not be used afterwards.
static void FreeMailRequestBlock(MailRequestBlock* b)
{
    FreePtr(&b->body);
    FreePtr(&b->pictures);
    FreePtr(&b->texts);
    FreePtr(&b->sounds);
    FreePtr(&b);
}

// Request from the list; 0 when it cannot be made (the memo cannot be read, no memory).
static int FillMailRequest(MailRequestBlock* b, const MailFileList* list)
{
    MailRequest& r = b->request;
    r.kind = list->kind;
    ReadMailSettings(&r);
    if (list->kind >= MAIL_KIND_MOBILE) {
        const MobileDestination* d = DestinationOfKind(list->kind);
        if (!d)
            return 0;
        // Replaces the last To list that ReadMailSettings has just loaded, so it must come after
        // that call.
        lstrcpynA(r.to, FieldText(d->serviceKey, sizeof(d->serviceKey)).c_str(), sizeof(r.to));
    }
    if (list->kind < MAIL_KIND_MOBILE && list->subject && list->subject[0])
        lstrcpynA(r.subject, list->subject, sizeof(r.subject));
    // Each array holds list->count paths. A list item adds at most one entry to each, so the
    // counters below cannot run past the end.
    b->pictures = (char(*)[MAX_PATH])AllocPaths(list->count);
    b->texts = (char(*)[MAX_PATH])AllocPaths(list->count);
    b->sounds = (char(*)[MAX_PATH])AllocPaths(list->count);
    if (!b->pictures || !b->texts || !b->sounds)
        return 0;
    int withSounds = list->kind < MAIL_KIND_MOBILE;
    // For a single item the memo's content becomes the mail body; for several items the memos stay
    // files and go into texts.
    if (list->count == 1) {
        const char* memo = list->texts ? list->texts[0] : "";
        if (memo[0] && CheckFileExistence(memo) == 1) {
            void* text = nullptr;
            if (!LoadFile(memo, &text))
                return 0;
            size_t n = GetPtrLen(text);
            b->body = (char*)AllocPtr(n + 1);
            if (b->body)
                memcpy(b->body, text, n);
            FreePtr(&text);
            if (!b->body)
                return 0;
        }
        const char* picture = list->pictures ? list->pictures[0] : "";
        if (picture[0] && CheckFileExistence(picture) == 1) {
            // A URL link has no picture to attach, so its address is added to the body on a new
            // line and pictureCount stays 0.
            if (IsUrlLinkFile(picture) && list->kind < MAIL_KIND_MOBILE) {
                char url[2048] = "";
                if (GetUrlFromUrlLinkFile(picture, url)) {
                    // add counts the line break and the address. With a body of 2 characters and
                    // an address of 20, add is 22 and 25 bytes are allocated, the last one for the
                    // terminator.
                    size_t had = b->body ? strlen(b->body) : 0, add = strlen(url) + 2;
                    char* grown = (char*)AllocPtr(had + add + 1);
                    if (!grown)
                        return 0;
                    if (had)
                        memcpy(grown, b->body, had);
                    memcpy(grown + had, "\r\n", 2);
                    memcpy(grown + had + 2, url, add - 2);
                    FreePtr(&b->body);
                    b->body = grown;
                }
            } else if (!IsCtrlFile(picture))
                lstrcpynA(b->pictures[r.pictureCount++], picture, MAX_PATH);
        }
        const char* sound = list->sounds ? list->sounds[0] : "";
        if (withSounds && sound[0] && CheckFileExistence(sound) == 1)
            lstrcpynA(b->sounds[r.soundCount++], sound, MAX_PATH);
    } else {
        // Empty entries are skipped, so the arrays have no gaps and their indexes differ from the
        // list's: pictures a, empty, c give pictureCount 2 with c at index 1.
        for (int i = 0; i < list->count; i++) {
            if (list->pictures && list->pictures[i][0])
                lstrcpynA(b->pictures[r.pictureCount++], list->pictures[i], MAX_PATH);
            if (list->texts && list->texts[i][0])
                lstrcpynA(b->texts[r.textCount++], list->texts[i], MAX_PATH);
            if (withSounds && list->sounds && list->sounds[i][0])
                lstrcpynA(b->sounds[r.soundCount++], list->sounds[i], MAX_PATH);
        }
    }
    // A successful request has a body, if only an empty string made of one zeroed byte.
    if (!b->body)
        b->body = (char*)AllocPtr(1);
    return b->body != nullptr;
}

// Picks the template by kind first and by picture count second. A mail without a picture uses the
// same template as one with a single picture.
static const char* SendTemplate(const MailRequest& r)
{
    if (r.kind == MAIL_KIND_ALBUM_FILE)
        return "SENDABMMAILDIALOG";
    if (r.kind >= MAIL_KIND_MOBILE)
        return "IMODEDIRECTDIALOG";
    return r.pictureCount > 1 ? "SENDMULTIPHOTOMAILDIALOG" : "SENDMAILDIALOG";
}

// A result of -1 falls through without a message; 0 and other negative results show the error
// code.
void ShowMailResult(HWND owner, int result, int error)
{
    if (result > 0)
        ShowInformation(owner, IDS_MAIL_SENT);
    else if (result != -1) {
        char text[512];
        FormatProgramString(text, sizeof(text), IDS_MAIL_SEND_ERROR, error);
        ShowErrorText(owner, text);
    }
}

// Returns the result of SendMailRequest, or 0 when the library is not bound, the request cannot be
// made or the dialog is cancelled.
int SendMailWithDialog(HWND owner, const MailFileList* list)
{
    if (!IsMailLibraryBound() || !list)
        return 0;
    MailRequestBlock* b = (MailRequestBlock*)AllocPtr(sizeof(MailRequestBlock));
    if (!b)
        return 0;
    if (!FillMailRequest(b, list)) {
        FreeMailRequestBlock(b);
        return 0;
    }
    // the list's own paths: a picture that differs from them afterwards is a converted copy
    void* kept = AllocPaths(b->request.pictureCount);
    // Must be copied before the dialog runs, because MakeMailAttachment overwrites pictures[0]. If
    // this allocation fails, the cleanup loop below is skipped and no file is deleted.
    if (kept)
        memcpy(kept, b->pictures, (size_t)b->request.pictureCount * MAX_PATH);
    SendMailDialogState state = {};
    state.block = b;
    state.kind = b->request.kind;
    INT_PTR answer = DialogBoxParamA(ProgramState.Instance, SendTemplate(b->request), owner, SendMailDlgProc,
                                     (LPARAM)&state);
    int result = 0;
    if (answer == 1) {
        // Done before sending, so the addresses are remembered even if the mail fails. Mobile
        // mails are left out: their To is the destination's gateway address, not one the user
        // typed.
        if (b->request.kind < MAIL_KIND_MOBILE) {
            AddNewAddressesToBook(b->request.to);
            AddNewAddressesToBook(b->request.cc);
            WriteProfileText(kMailSection, "receive", b->request.to, ProgramState.ProfilePath);
        }
        int error = 0;
        // Sending has to come before the cleanup below, since the request still names the
        // converted copy.
        result = SendMailRequest(owner, b, &error);
        ShowMailResult(owner, result, error);
    }
    // converted attachments are temporary, whether sent or not
    for (int i = 0; kept && i < b->request.pictureCount; i++)
        if (lstrcmpiA(b->pictures[i], (const char*)kept + (size_t)i * MAX_PATH) != 0)
            DeleteFileA(b->pictures[i]);
    FreePtr(&kept);
    FreeMailRequestBlock(b);
    return result;
}
