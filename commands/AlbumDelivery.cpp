// The album handed to the delivery service: ADGetInfo for the limits, the album written as a
// self-running program, its cover as a small JPEG, the addressing dialog and ADPutAlbum.
#include "AlbumDelivery.h"
#include "AddressBook.h"
#include "AlbumFileExport.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "AlbumCommandTargets.h"
#include "MailDialogIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "ShelfOnline.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonText.h"
#include <string.h>

// Sends an album to the delivery service as a temporary self-running file with a small cover
// picture. SendAlbumToDeliveryService first asks the service for its limits, then writes and
// measures the album, and only then opens the dialog, so a too large album costs the user no
// typing. The dialog works on a DeliveryDialogState that lives on the caller's stack and is
// reached through DWLP_USER. Its texts go to the service through the shared ServiceBlock, and the
// temporary files are deleted once the transfer or the dialog is over.
static const char kDeliverySection[] = "SendAbm";

int NormalizeDeliveryAddresses(const char* text, char* out, int size)
{
    int n = 0, count = 0;
    // Starting as if a comma had just been written drops leading separators too: " a@x; b@y "
    // becomes "a@x,b@y" and counts 2.
    char last = ',';
    for (const char* p = text; *p && n < size - 1; p++) {
        char c = *p == ' ' || *p == ';' ? ',' : *p;
        if (c == ',' && last == ',')
            continue;
        out[n++] = c;
        // Counted as it is written, so an address whose "@" no longer fits into out is not
        // counted.
        count += c == '@';
        last = c;
    }
    // Runs are already collapsed, so at most one comma can be left at the end.
    if (n > 0 && out[n - 1] == ',')
        n--;
    out[n] = 0;
    return count;
}

int FitsDeliveryLimit(double bytes, int megabytes)
{
    // The limit itself still fits: for 10 megabytes 10485760 bytes pass and 10485761 do not.
    return bytes <= (double)megabytes * 1048576.0;
}

void CutDeliveryComment(char* comment)
{
    int n = 0;
    for (const char* p = comment; *p;) {
        // Steps by whole characters of code page 932. With 255 single bytes before a double-byte
        // character the next stop would be 257, so the text is cut at 255 and not inside the
        // character.
        const char* next = CharNextExA(932, p, 0);
        if (next - comment > 256)
            break;
        n = (int)(next - comment);
        p = next;
    }
    comment[n] = 0;
}

static double FileBytes(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // A null or empty path gives 0, which lets the size display add the cover without asking
    // whether there is one.
    if (!path || !path[0] || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    return (double)data.nFileSizeHigh * 4294967296.0 + data.nFileSizeLow;
}

static void ShowDeliverySize(HWND dialog, DeliveryDialogState* s)
{
    char text[64] = "";
    // The comment is part of what is sent, so it must already be cut when this runs, or the size
    // would include bytes that are dropped.
    double bytes = FileBytes(s->albumPath) + FileBytes(s->coverPath) + (double)strlen(s->comment);
    GetByteSizeString(bytes / 1048576.0, text, 0);
    SetDlgItemTextA(dialog, 14673, text);
}

static void OnSendAlbumInit(HWND dialog, DeliveryDialogState* s)
{
    CenterWindow(dialog);
    // The path is empty when no cover could be made; s->cover then stays null and the paint code
    // draws nothing.
    if (s->coverPath && s->coverPath[0])
        s->cover = DibFromFile(s->coverPath, nullptr, nullptr);
    HWND place = GetDlgItem(dialog, 14687);
    GetWindowRect(place, &s->coverPlace);
    // A RECT is passed as its two corner points, turning screen coordinates into the dialog's,
    // which painting needs.
    MapWindowPoints(nullptr, dialog, (POINT*)&s->coverPlace, 2);
    // One less than the addresses field holds, leaving room for the terminating zero.
    SendDlgItemMessageA(dialog, IDC_MAIL_TO, EM_LIMITTEXT, 2047, 0);
    SendDlgItemMessageA(dialog, 14674, EM_LIMITTEXT, 128, 0);
    SendDlgItemMessageA(dialog, 14671, EM_LIMITTEXT, 127, 0);
    SetDlgItemTextA(dialog, IDC_MAIL_TO, s->addresses);
    SetDlgItemTextA(dialog, 14674, s->comment);
    SetDlgItemTextA(dialog, 14671, s->title);
    char hint[512];
    FormatProgramString(hint, sizeof(hint), IDS_DELIVERY_HINT, s->persons);
    SetDlgItemTextA(dialog, IDC_MAIL_HINT, hint);
    ShowDeliverySize(dialog, s);
}

static void OnSendAlbumPaint(HWND dialog, DeliveryDialogState* s)
{
    PAINTSTRUCT ps;
    // BeginPaint and EndPaint run even without a cover; otherwise the area would stay invalid and
    // WM_PAINT would keep coming.
    HDC dc = BeginPaint(dialog, &ps);
    SIZE size;
    if (s->cover && GetDibSize(s->cover, &size) && size.cx > 0 && size.cy > 0) {
        RECT r = { 0, 0, size.cx, size.cy };
        int w = s->coverPlace.right - s->coverPlace.left, h = s->coverPlace.bottom - s->coverPlace.top;
        GetJustifyedRect(&r, w, h, 1);
        // Half of the room left over goes before the picture: a width of 150 in a place 200 wide
        // starts 25 to the right.
        int x = s->coverPlace.left + (w - (r.right - r.left)) / 2,
            y = s->coverPlace.top + (h - (r.bottom - r.top)) / 2;
        MyDibBlt(dc, x, y, r.right - r.left, r.bottom - r.top, s->cover, 0, 0, size.cx, size.cy, 100,
                 (COLORREF)-1, 1);
    }
    EndPaint(dialog, &ps);
}

static int OnSendAlbumOk(HWND dialog, DeliveryDialogState* s)
{
    char text[2048], normal[2048];
    GetDlgItemTextA(dialog, IDC_MAIL_TO, text, sizeof(text));
    // Both checks work on the count of "@" signs. A 0 returned from here keeps the dialog open,
    // and the title and addresses in s change only after both checks have passed.
    int count = NormalizeDeliveryAddresses(text, normal, sizeof(normal));
    if (count > s->persons) {
        char message[512];
        FormatProgramString(message, sizeof(message), IDS_DELIVERY_TOO_MANY, count, s->persons);
        ShowInformationText(dialog, message);
        return 0;
    }
    if (count == 0) {
        ShowInformation(dialog, IDS_DELIVERY_NO_ADDRESS);
        return 0;
    }
    lstrcpynA(s->addresses, normal, sizeof(s->addresses));
    GetDlgItemTextA(dialog, 14671, s->title, 127);
    GetDlgItemTextA(dialog, 14674, s->comment, sizeof(s->comment));
    CutDeliveryComment(s->comment);
    return 1;
}

INT_PTR CALLBACK SendAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null until WM_INITDIALOG has stored the pointer; messages that arrive earlier are caught by
    // the checks on s below.
    DeliveryDialogState* s = (DeliveryDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lp);
        // Gets lp and not s, since s was read before the pointer was stored.
        OnSendAlbumInit(dialog, (DeliveryDialogState*)lp);
        return TRUE;
    case WM_PAINT:
        if (!s)
            return FALSE;
        OnSendAlbumPaint(dialog, s);
        return TRUE;
    case WM_COMMAND:
        if (!s)
            return TRUE;
        switch (LOWORD(wp)) {
        case 14674:
            if (HIWORD(wp) == EN_CHANGE) {
                // Only the copy in s is cut, not the text in the control, so the size shown is
                // that of the comment as it would be sent.
                GetDlgItemTextA(dialog, 14674, s->comment, sizeof(s->comment));
                CutDeliveryComment(s->comment);
                ShowDeliverySize(dialog, s);
            }
            break;
        case IDC_MAIL_ADDRESS_BOOK: {
            AddressBookEntry chosen = {};
            // The chosen entry replaces whatever was typed in the address field.
            if (RunAddressBookDialog(dialog, 1, &chosen) == 1 && chosen.address[0])
                SetDlgItemTextA(dialog, IDC_MAIL_TO, chosen.address);
            break;
        }
        case IDOK:
            if (OnSendAlbumOk(dialog, s))
                EndDialog(dialog, 1);
            break;
        case IDCANCEL: EndDialog(dialog, 0); break;
        }
        return TRUE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY:
        // The dialog owns the cover picture it loaded; freeing it here covers OK, Cancel and
        // closing alike.
        if (s)
            FreePtr(&s->cover);
        return FALSE;
    }
    return FALSE;
}

int SaveDeliveryCover(AlbumRecord* album, char* path)
{
    // Stays empty on each failure below, which is how the caller knows there is no cover to send
    // or delete.
    path[0] = 0;
    void* cover = RenderAlbumCover(album);
    if (!cover)
        return 0;
    void* fitted = GetJustifyedDib(cover, 256, 256, 1, 1, 0);
    // The fitted picture is a separate one, so the full-size cover can go before the file is
    // written.
    FreePtr(&cover);
    char made[MAX_PATH];
    int saved = fitted && CreateZelmioTempFileName(ProgramState.TempFolder, made);
    if (saved) {
        ChangeFileExtension(made, "jpg");
        saved = SaveDibWithJFIF(made, fitted, 64);
    }
    FreePtr(&fitted);
    if (saved)
        lstrcpynA(path, made, MAX_PATH);
    return saved;
}

int SendAlbumToDeliveryService(HWND owner, AlbumRecord* album)
{
    // Both exports are looked up before any work, so the album is not written out for a service
    // that cannot take it.
    ServiceExportProc getInfo = ServiceExport("ADGetInfo"), putAlbum = ServiceExport("ADPutAlbum");
    if (!album || !getInfo || !putAlbum)
        return 0;
    ServiceCall& call = ServiceBlock;
    SetServiceOwner(&call.block, owner);
    if (getInfo(&call.block) != 0)
        return 0; // the client has told the user
    DeliveryDialogState s = {};
    int limit = GetServiceWord(&call.block, SPB_SIZE_LIMIT);
    s.persons = GetServiceWord(&call.block, SPB_PERSONS);
    lstrcpynA(s.title, album->title, sizeof(s.title));

    char albumPath[MAX_PATH] = "", coverPath[MAX_PATH] = "";
    // Both paths start empty, and coverPath stays so unless SaveDeliveryCover succeeds.
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, albumPath))
        return 0;
    ChangeFileExtension(albumPath, "exe");
    if (!WriteAlbumFile(owner, albumPath, album, 0, 1, 0)) {
        // A failed write may leave part of the file behind.
        DeleteFileA(albumPath);
        return 0;
    }
    int result = 0;
    // The refusal leaves result at 0 and falls through to the deletion at the end.
    if (!FitsDeliveryLimit(FileBytes(albumPath), limit)) {
        char message[512];
        FormatProgramString(message, sizeof(message), IDS_DELIVERY_TOO_LARGE, limit);
        ShowInformationText(owner, message);
    } else {
        SaveDeliveryCover(album, coverPath); // without a cover the service gets an empty path
        ReadProfileText(kDeliverySection, "cmnt", "", s.comment, sizeof(s.comment), ProgramState.ProfilePath);
        CutDeliveryComment(s.comment);
        ReadProfileText(kDeliverySection, "toaddr", "", s.addresses, sizeof(s.addresses),
                        ProgramState.ProfilePath);
        // Pointers to local buffers are enough here, as DialogBoxParamA returns only after the
        // dialog has closed.
        s.albumPath = albumPath;
        s.coverPath = coverPath;
        if (DialogBoxParamA(ProgramState.Instance, "SENDABMDLG", owner, SendAlbumDlgProc, (LPARAM)&s) == 1) {
            // Remembered before the transfer, so addresses and comment need not be typed again if
            // it fails.
            WriteProfileText(kDeliverySection, "toaddr", s.addresses, ProgramState.ProfilePath);
            WriteProfileText(kDeliverySection, "cmnt", s.comment, ProgramState.ProfilePath);
            SetServiceOwner(&call.block, owner);
            SetDeliveryInputs(&call, albumPath, coverPath, s.title, s.comment, s.addresses);
            result = putAlbum(&call.block) == 0;
            // The shared block outlives this function, so the pointers to its local buffers are
            // taken out again.
            SetDeliveryInputs(&call, nullptr, nullptr, nullptr, nullptr, nullptr);
        } else
            result = 1;
    }
    // Must come after putAlbum, which is given the paths of these files.
    DeleteFileA(albumPath);
    if (coverPath[0])
        DeleteFileA(coverPath);
    return result;
}
