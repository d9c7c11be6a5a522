// The address books ATNDB1.DAT (recipients) and ATNDB2.DAT (senders), the address-print settings,
// the current card and the postal-code lookup in YUBIN.DAT.
#include "PrintCentre.h"
#include "AddressIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Holds two address tables as arrays of fixed-size records, which the data files store byte for
// byte. LoadAddressData fills the shared print-centre state, which must exist by then;
// SaveAddressData drops blank records, writes the tables and only then frees them. In between,
// recipients are reached through an order array while senders are indexed directly, and
// SyncCurrentCard copies the selected pair to the current card. Postal lookup searches the loaded
// table by the start of the code and asks the user when several lines match.
static const char RecipientFile[] = "ATNDB1.DAT";
static const char SenderFile[] = "ATNDB2.DAT";
static const char PostalFile[] = "YUBIN.DAT";

static int IsLead(unsigned char c)
{
    return IsDBCSLeadByteEx(932, c);
}

// limit counts bytes without the closing zero, so field needs limit + 1. A double-byte character
// that would cross the limit is left out: with limit 3, two of them copy only 2 bytes.
void CopyFieldText(char* field, const char* text, int limit)
{
    int n = 0;
    while (text[n] && n < limit) {
        int step = IsLead((unsigned char)text[n]) && text[n + 1] ? 2 : 1;
        if (n + step > limit)
            break;
        n += step;
    }
    // memmove lets text overlap field, for instance when a field is shortened in place.
    memmove(field, text, n);
    field[n] = 0;
}

// Single-byte characters other than digits are dropped, so "12-34" gives "1234", while a
// double-byte character that is no digit still takes a place as '0'. out needs limit + 1 bytes.
void NormalisePostalText(const char* typed, char* out, int limit)
{
    // "０" is 0x82 0x4F and "９" 0x82 0x58; the rest of that lead byte's row (kana) are no digits
    int n = 0;
    for (const unsigned char* p = (const unsigned char*)typed; *p && n < limit;) {
        if (IsLead(*p) && p[1]) {
            out[n++] = p[0] == 0x82 && p[1] >= 0x4F && p[1] <= 0x58 ? (char)('0' + (p[1] - 0x4F)) : '0';
            p += 2;
        } else {
            if (*p >= '0' && *p <= '9')
                out[n++] = (char)*p;
            p++;
        }
    }
    out[n] = 0;
}

// The reading, honorific and group are not looked at, so a record holding only those counts as
// blank and RemoveBlankRecords removes it.
int IsAddressRecordEmpty(const AddressRecord* r)
{
    return !r->name[0] && !r->postal1[0] && !r->postal2[0] && !r->address[0] && !r->telephone[0] &&
           !r->fax[0] && !r->mobile[0] && !r->email[0] && !r->notes[0];
}

// Null when memory runs out; CurrentRecipient then takes positions as record indexes, which means
// the same order.
static int* IdentityOrder(int count)
{
    int* order = (int*)AllocPtr((size_t)count * sizeof(int));
    if (order)
        for (int i = 0; i < count; i++)
            order[i] = i;
    return order;
}

// The result only says whether the file was read. The table is reset first, so it must not still
// own blocks when this is called.
int LoadAddressTable(const char* path, AddressTable* table, int withOrder)
{
    memset(table, 0, sizeof(*table));
    void* block = nullptr;
    int read = LoadFile(path, &block);
    size_t size = read && block ? GetPtrLen(block) : 0;
    int count = (int)(size / sizeof(AddressRecord));
    if (count > ADDR_TABLE_MAX)
        count = ADDR_TABLE_MAX;
    // bytes after the last whole record are dropped here, so they are never written back
    table->records = (AddressRecord*)AllocPtr((size_t)count * sizeof(AddressRecord));
    if (table->records && count)
        memcpy(table->records, block, (size_t)count * sizeof(AddressRecord));
    else
        count = 0;
    FreePtr(&block);
    table->count = count;
    if (withOrder)
        table->order = IdentityOrder(count);
    return read;
}

// Writes data to target through a temporary file beside it, so a failed write keeps the old file.
int WriteFileThroughTemp(const char* target, const void* data, size_t size)
{
    char folder[MAX_PATH], temp[MAX_PATH];
    lstrcpynA(folder, target, MAX_PATH);
    char* slash = FindLastBackslash(folder);
    // Cutting at the last backslash leaves the folder of the target; a bare file name uses the
    // current folder.
    if (slash)
        *slash = 0;
    else
        lstrcpyA(folder, ".");
    if (!CreateZelmioTempFileName(folder, temp))
        return 0;
    if (!SaveFile(temp, data, size, nullptr, nullptr)) {
        DeleteFileA(temp);
        return 0;
    }
    if (!ReplaceFileWith(temp, target)) {
        DeleteFileA(temp);
        return 0;
    }
    return 1;
}

// Gives 1 when written, 0 when there is nothing to write and -1 on failure. An empty table leaves
// the existing file untouched.
int SaveAddressTable(const char* path, const AddressTable* table)
{
    if (table->count <= 0 || !table->records)
        return 0;
    return WriteFileThroughTemp(path, table->records, (size_t)table->count * sizeof(AddressRecord)) ? 1 : -1;
}

void RemoveBlankRecords(AddressTable* t)
{
    int i = 0;
    // i stays put after a removal, because the next record has moved into its place.
    while (i < t->count) {
        if (!IsAddressRecordEmpty(&t->records[i])) {
            i++;
            continue;
        }
        if (t->count == 1) {
            // a table never shrinks below one record this way
            memset(&t->records[0], 0, sizeof(AddressRecord));
            break;
        }
        // With 5 records and i = 1, the 3 records behind it move down by one.
        memmove(&t->records[i], &t->records[i + 1], (size_t)(t->count - i - 1) * sizeof(AddressRecord));
        t->count--;
    }
    // Removals shift the record indexes, so the old order no longer fits and is replaced by the
    // stored order.
    if (t->order) {
        FreePtr(&t->order);
        t->order = IdentityOrder(t->count);
    }
    // For an empty table this gives -1, which the next test brings back to 0.
    if (t->current > t->count - 1)
        t->current = t->count - 1;
    if (t->current < 0)
        t->current = 0;
}

void FreeAddressTable(AddressTable* t)
{
    FreePtr(&t->records);
    FreePtr(&t->order);
    t->count = t->current = 0;
}

// record is read after the block has grown, so it must not point into this table's own records.
int AppendAddressRecord(HWND owner, AddressTable* t, const AddressRecord* record)
{
    if (t->count > ADDR_TABLE_MAX - 1) {
        ShowInformation(owner, IDS_ADDR_TABLE_FULL);
        return 0;
    }
    AddressRecord* grown =
        (AddressRecord*)ReAllocPtr(t->records, (size_t)(t->count + 1) * sizeof(AddressRecord));
    if (!grown)
        return 0;
    // Stored at once, because the old block may be gone even if growing the order fails below.
    // count rises only at the end, so a failure leaves the table's contents as they were.
    t->records = grown;
    if (t->order) {
        int* order = (int*)ReAllocPtr(t->order, (size_t)(t->count + 1) * sizeof(int));
        if (!order)
            return 0;
        t->order = order;
        // The new record also comes last in the displayed order.
        t->order[t->count] = t->count;
    }
    t->records[t->count] = *record;
    t->count++;
    return 1;
}

AddressRecord* CurrentRecipient(AddressTable* t)
{
    if (t->count <= 0 || t->current < 0 || t->current >= t->count)
        return nullptr;
    // current is a position in the order, not a record index: with the order 2, 0, 1 and current
    // 0, the result is record 2.
    int index = t->order ? t->order[t->current] : t->current;
    return index >= 0 && index < t->count ? &t->records[index] : nullptr;
}

// The card holds copies, so this has to run again after a record or the selection changes. A side
// without a selected record is cleared.
void SyncCurrentCard(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s)
        return;
    AddressSideState& a = s->AddressSide;
    const AddressRecord* to = CurrentRecipient(&a.Recipients);
    // Senders are loaded without an order, so current indexes the records directly; a negative
    // value means the first.
    const AddressRecord* from = a.Senders.count > 0 && a.Senders.current < a.Senders.count
                                    ? &a.Senders.records[a.Senders.current < 0 ? 0 : a.Senders.current]
                                    : nullptr;
    if (to)
        s->CurrentAddress.recipient = *to;
    else
        memset(&s->CurrentAddress.recipient, 0, sizeof(AddressRecord));
    if (from)
        s->CurrentAddress.sender = *from;
    else
        memset(&s->CurrentAddress.sender, 0, sizeof(AddressRecord));
}

static int CALLBACK FindFontProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM lp)
{
    lstrcpynA((char*)lp, font->lfFaceName, LF_FACESIZE);
    return 0; // the first match is enough
}

void DefaultAtenaPrintConfig(AtenaPrintConfig* c)
{
    memset(c, 0, sizeof(*c));
    GetDefFont(&c->postalFont, 18);
    GetDefFont2(&c->nameFont, 32);
    char wanted[LF_FACESIZE] = "", found[LF_FACESIZE] = "";
    LoadProgramString(IDS_ADDR_BRUSH_FONT, wanted, sizeof(wanted));
    HDC screen = GetDC(nullptr);
    if (screen && wanted[0]) {
        LOGFONTA probe = {};
        probe.lfCharSet = DEFAULT_CHARSET;
        lstrcpynA(probe.lfFaceName, wanted, LF_FACESIZE);
        EnumFontFamiliesExA(screen, &probe, FindFontProc, (LPARAM)found, 0);
    }
    if (screen)
        ReleaseDC(nullptr, screen);
    // found stays empty when the wanted font is not installed, and the name font then keeps its
    // default face.
    if (found[0])
        lstrcpynA(c->nameFont.lfFaceName, found, LF_FACESIZE);
    // Copied after the face is settled, so names and addresses share one font and differ only in
    // height.
    c->addressFont = c->nameFont;
    c->addressFont.lfHeight = 22;
}

void ReadAtenaPrintConfig(AtenaPrintConfig* c)
{
    AtenaPrintConfig stored;
    if (ReadProfileStruct("pcprnt", "atenacfg", &stored, sizeof(stored), ProgramState.ProfilePath)) {
        *c = stored;
        // Only card types 0 and 1 are accepted from the profile; other stored values become 0.
        if (c->cardType != 0 && c->cardType != 1)
            c->cardType = 0;
    } else {
        DefaultAtenaPrintConfig(c);
    }
}

static void DataPath(const char* name, char* out)
{
    lstrcpynA(out, ProgramState.DataFolder, MAX_PATH);
    CatPath(out, name);
}

int LoadAddressData(void)
{
    PrintCentreState* s = PrintCentre;
    AddressSideState& a = s->AddressSide;
    LoadProgramString(IDS_ADDR_LIST_LABEL, a.ListLabel, sizeof(a.ListLabel));
    char path[MAX_PATH];
    DataPath(PostalFile, path);
    void* postal = nullptr;
    // A missing postal table is no failure here: LookUpPostalAddress returns 0 when it gets none.
    if (LoadFile(path, &postal))
        a.PostalTable = (char*)postal;
    DataPath(RecipientFile, path);
    LoadAddressTable(path, &a.Recipients, 1);
    DataPath(SenderFile, path);
    LoadAddressTable(path, &a.Senders, 0);
    s->PrintList = (AddressCardEntry*)AllocPtr(0);
    s->PrintListCount = 0;
    SetAddressCardLayouts();
    ReadAtenaPrintConfig(&a.AtenaConfig);
    // Missing data files do not count as such; the three pointers alone decide the result.
    return a.Recipients.records && a.Senders.records && s->PrintList;
}

void RemoveEmptyAddressRecords(void)
{
    RemoveBlankRecords(&PrintCentre->AddressSide.Senders);
    RemoveBlankRecords(&PrintCentre->AddressSide.Recipients);
}

void SaveAddressData(void)
{
    PrintCentreState* s = PrintCentre;
    AddressSideState& a = s->AddressSide;
    if (a.PrintListFont) {
        DeleteObject(a.PrintListFont);
        a.PrintListFont = nullptr;
    }
    FreeCardBackground();
    // Comes before the saving, so blank records never reach the files.
    RemoveEmptyAddressRecords();
    HWND owner = s->FrameWindow;
    char path[MAX_PATH];
    DataPath(RecipientFile, path);
    if (SaveAddressTable(path, &a.Recipients) < 0)
        ShowError(owner, IDS_FILE_WRITE_FAILED);
    DataPath(SenderFile, path);
    if (SaveAddressTable(path, &a.Senders) < 0)
        ShowError(owner, IDS_FILE_WRITE_FAILED);
    FreeAddressTable(&a.Recipients);
    FreeAddressTable(&a.Senders);
    FreePrintList();
    FreePtr(&a.PostalTable);
    WriteProfileStruct("pcprnt", "atenacfg", &a.AtenaConfig, sizeof(a.AtenaConfig), ProgramState.ProfilePath);
}

// ---- postal codes

int FindPostalAddresses(const char* table, size_t size, const char* code, char** out)
{
    *out = nullptr;
    size_t codeLength = strlen(code);
    size_t used = 0, room = 0;
    int found = 0;
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        // Lines end at CR LF only, and a last line may end with the table.
        while (end < size && !(table[end] == '\r' && end + 1 < size && table[end + 1] == '\n'))
            end++;
        size_t next = end < size ? end + 2 : size;
        size_t length = end - at;
        // a last line without CR LF may still carry a lone line end or an end-of-file mark
        while (end == size && length > 0 &&
               (table[at + length - 1] == '\r' || table[at + length - 1] == '\n' ||
                table[at + length - 1] == 0x1A || table[at + length - 1] == 0))
            length--;
        // A line this long stops the whole search with -1, and matches found so far are freed.
        if (length > 254) {
            FreePtr(out);
            return -1;
        }
        // The code is compared with the start of the line, so a shorter code finds more: "123"
        // matches each line that begins with it. Codes above 7 characters match nothing.
        if (length >= codeLength && length > 0 && codeLength <= 7 && !memcmp(table + at, code, codeLength)) {
            // The text starts at offset 8. A line of 20 bytes gives 12 bytes of text; one of 8 or
            // fewer gives an empty string that is still counted.
            size_t textLength = length > 8 ? length - 8 : 0;
            if (used + textLength + 1 > room) {
                room = (used + textLength + 1) * 2 + 256;
                char* grown = (char*)ReAllocPtr(*out, room);
                if (!grown) {
                    FreePtr(out);
                    return 0;
                }
                *out = grown;
            }
            if (textLength)
                memcpy(*out + used, table + at + 8, textLength);
            // Matches lie one after another, each closed by a zero, so readers step on by strlen +
            // 1 and need the returned count to know where to stop.
            used += textLength;
            (*out)[used++] = 0;
            found++;
        }
        at = next;
    }
    return found;
}

struct AddressChoice {
    const char* texts;
    int count;
    // Index of the picked text, or -1 when nothing was picked.
    int chosen;
};

INT_PTR CALLBACK SelectAddressDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    AddressChoice* c = (AddressChoice*)GetWindowLongPtrA(d, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        SetWindowLongPtrA(d, DWLP_USER, lp);
        c = (AddressChoice*)lp;
        CenterWindow(d);
        HWND list = GetDlgItem(d, IDC_SELADDR_LIST);
        const char* p = c->texts;
        for (int i = 0; i < c->count; i++, p += strlen(p) + 1)
            SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)p);
        // With the first entry selected, OK works at once without a click in the list.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wp) == IDOK || (LOWORD(wp) == IDC_SELADDR_LIST && HIWORD(wp) == LBN_DBLCLK)) {
            c->chosen = (int)SendDlgItemMessageA(d, IDC_SELADDR_LIST, LB_GETCURSEL, 0, 0);
            EndDialog(d, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            c->chosen = -1;
            EndDialog(d, 0);
            return TRUE;
        }
        break;
    }
    return FALSE;
}

// field needs ADDR_ADDRESS_MAX + 1 bytes and is cleared first, so it stays empty after no match or
// a cancel. Those still return 1; 0 means no table, no code or a line that was too long.
int LookUpPostalAddress(HWND owner, char* field, const char* code, const char* table)
{
    memset(field, 0, ADDR_ADDRESS_MAX + 1);
    if (!table || !code || !*code)
        return 0;
    char* found = nullptr;
    int n = FindPostalAddresses(table, GetPtrLen(table), code, &found);
    if (n < 0)
        return 0;
    if (n == 0) {
        ShowInformation(owner, IDS_ADDR_NO_POSTAL_MATCH);
    } else if (n == 1) {
        CopyFieldText(field, found, ADDR_ADDRESS_MAX);
    } else {
        AddressChoice choice = { found, n, -1 };
        DialogBoxParamA(GetModuleHandleA(nullptr), "SELADDRDIALOG", owner, SelectAddressDlgProc,
                        (LPARAM)&choice);
        // chosen is still -1 after a cancel or if the dialog could not be created.
        if (choice.chosen >= 0 && choice.chosen < n) {
            const char* p = found;
            for (int i = 0; i < choice.chosen; i++)
                p += strlen(p) + 1;
            CopyFieldText(field, p, ADDR_ADDRESS_MAX);
        }
    }
    FreePtr(&found);
    return 1;
}
