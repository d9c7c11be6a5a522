// CSV exchange of the address books: the export with its title line, and the import with the
// dialog that maps CSV columns onto the record's fields.
#include "PrintCentre.h"
#include "AddressIds.h"
#include "FileDialogs.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "Common.h"
#include <string.h>

// Turns an address table into CSV text and CSV text back into records. The export first measures
// how many lines names, addresses and notes need, gives each line its own column, builds the whole
// text in memory and then saves it. The import dialog loads a file and fills a map from record
// slots to column indexes; each accepted line then becomes one appended record. Preview and import
// both read through NextLine and GetCsvField, so they split the text alike.
enum { CSV_LINE_MAX = 4095, CSV_FIELD_SIZE = CSV_LINE_MAX + 1 };

// Code page 932 is named outright, so the text splits the same way whatever the system's own code
// page is.
static int IsLead(unsigned char c)
{
    return IsDBCSLeadByteEx(932, c);
}

// One more than the line ends, so text without any is still one line and gets its column.
int CountTextLines(const char* text)
{
    return 1 + CountCrLf(text);
}

void GetTextLine(const char* text, int n, char* out, int size)
{
    const char* p = text;
    for (int i = 0; i < n; i++) {
        const char* end = strstr(p, "\r\n");
        if (!end) {
            out[0] = 0;
            return;
        }
        p = end + 2;
    }
    const char* end = strstr(p, "\r\n");
    int length = end ? (int)(end - p) : (int)strlen(p);
    if (length > size - 1)
        length = size - 1;
    memcpy(out, p, length);
    out[length] = 0;
}

// ---- export

// A growing text block.
struct CsvText {
    char* text;
    // used leaves out the closing zero; room is the size of the allocated block.
    size_t used, room;
    // Once set, Put does nothing more, so the builder can write on and check for lack of memory
    // once at the end.
    int failed;
};

static void Put(CsvText* t, const char* s)
{
    size_t n = strlen(s);
    if (t->failed)
        return;
    if (t->used + n + 1 > t->room) {
        // Asking for twice the need keeps reallocations rare: 4 bytes put into the first block ask
        // for (0 + 4 + 1) * 2 + 4096 = 4106.
        size_t room = (t->used + n + 1) * 2 + 4096;
        char* grown = (char*)ReAllocPtr(t->text, room);
        if (!grown) {
            t->failed = 1;
            return;
        }
        t->text = grown;
        t->room = room;
    }
    // The zero is copied too and the next Put overwrites it, so the block is a complete string
    // after each call.
    memcpy(t->text + t->used, s, n + 1);
    t->used += n;
}

// A title that spans several columns is numbered from 1, while a single column keeps the bare
// title. first holds back the comma before the first title of the line and is shared by all the
// calls for it.
static void PutTitle(CsvText* t, int id, int columns, int* first)
{
    char title[64];
    LoadProgramString(id, title, sizeof(title));
    for (int k = 0; k < columns; k++) {
        char one[80];
        if (columns > 1)
            wsprintfA(one, "%s%d", title, k + 1);
        else
            lstrcpyA(one, title);
        if (!*first)
            Put(t, ",");
        *first = 0;
        Put(t, one);
    }
}

// Writes exactly as many fields as asked, each after a comma, so it can't begin a line. A one-line
// name in a three-column table adds two empty fields, which keeps the later columns aligned.
static void PutLines(CsvText* t, const char* text, int columns)
{
    for (int k = 0; k < columns; k++) {
        char line[256];
        GetTextLine(text, k, line, sizeof(line));
        Put(t, ",");
        Put(t, line);
    }
}

// The caller frees the returned block; null means that memory ran out.
char* BuildAddressCsv(const AddressTable* table)
{
    // The widest record decides the columns, and the title line needs them before any record is
    // written, hence the separate pass.
    int names = 1, addresses = 1, notes = 1;
    for (int i = 0; i < table->count; i++) {
        const AddressRecord& r = table->records[i];
        if (CountTextLines(r.name) > names)
            names = CountTextLines(r.name);
        if (CountTextLines(r.address) > addresses)
            addresses = CountTextLines(r.address);
        if (CountTextLines(r.notes) > notes)
            notes = CountTextLines(r.notes);
    }
    CsvText t = {};
    // An empty string just fits this one-byte block; the first longer one makes Put enlarge it.
    t.text = (char*)AllocPtr(1);
    if (!t.text)
        return nullptr;
    t.room = 1;
    int first = 1;
    PutTitle(&t, IDS_ADDR_CSV_TITLE_FURIGANA, 1, &first);
    PutTitle(&t, IDS_ADDR_CSV_TITLE_NAME, names, &first);
    PutTitle(&t, IDS_ADDR_CSV_TITLE_NAME + 1, 1, &first); // honorific
    PutTitle(&t, IDS_ADDR_CSV_TITLE_NAME + 2, 1, &first); // group
    PutTitle(&t, IDS_ADDR_CSV_TITLE_NAME + 3, 1, &first); // postal code
    PutTitle(&t, IDS_ADDR_CSV_TITLE_NAME + 4, addresses, &first);
    for (int id = IDS_ADDR_CSV_TITLE_NAME + 5; id <= IDS_ADDR_CSV_TITLE_NAME + 8; id++)
        PutTitle(&t, id, 1, &first);
    PutTitle(&t, IDS_ADDR_CSV_TITLE_NAME + 9, notes, &first);
    Put(&t, "\r\n");
    // The title line is step 1 and record i is step i + 2. Three records end at step 4, the count
    // + 1 that ExportAddressCsv sets as the total.
    if (IsProgressActive())
        StepProgress(1);
    for (int i = 0; i < table->count; i++) {
        const AddressRecord& r = table->records[i];
        char text[64] = "";
        Put(&t, r.furigana);
        PutLines(&t, r.name, names);
        if (r.honorific <= 10)
            LoadProgramString(IDS_ADDR_HONORIFIC_FIRST + r.honorific, text, sizeof(text));
        Put(&t, ",");
        Put(&t, text);
        // Without clearing, a group outside 1 to 3 would repeat the honorific in the group column.
        text[0] = 0;
        if (r.group >= 1 && r.group <= 3)
            LoadProgramString(IDS_ADDR_GROUP_FIRST + r.group, text, sizeof(text));
        Put(&t, ",");
        Put(&t, text);
        Put(&t, ",");
        // The two halves share one column with no hyphen: "123" and "4567" give 1234567, which the
        // import splits again after the third digit.
        Put(&t, r.postal1);
        Put(&t, r.postal2);
        PutLines(&t, r.address, addresses);
        const char* plain[4] = { r.telephone, r.fax, r.mobile, r.email };
        for (const char* v : plain) {
            Put(&t, ",");
            Put(&t, v);
        }
        PutLines(&t, r.notes, notes);
        Put(&t, "\r\n");
        if (IsProgressActive())
            StepProgress(i + 2);
    }
    if (t.failed) {
        FreePtr(&t.text);
        return nullptr;
    }
    return t.text;
}

void ExportAddressCsv(HWND owner, AddressTable* table)
{
    if (!table || table->count <= 0)
        return;
    char path[MAX_PATH];
    // The table is recognised by its address: the shared recipients table starts with one file
    // name, any other table with the other.
    int recipients = PrintCentre && table == &PrintCentre->AddressSide.Recipients;
    lstrcpyA(path, recipients ? "TODATA.CSV" : "FROMDATA.CSV");
    if (!ShowSaveFileDialog(owner, path, nullptr, IDS_CSV_FILE_FILTER, nullptr, IDS_ADDR_CSV_SAVE_TITLE))
        return;
    BeginProgress(owner, table->count + 1, 0);
    char* text = BuildAddressCsv(table);
    // Ended before the null check, so the progress closes on the failing path too.
    EndProgress();
    if (!text) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return;
    }
    if (!SaveFile(path, text, strlen(text), nullptr, nullptr))
        ShowError(owner, IDS_FILE_WRITE_FAILED);
    FreePtr(&text);
}

// ---- import

// The next line from at: its start and length; 0 at the end, -1 for a line that is too long.
static int NextLine(const char* text, size_t length, size_t* at, const char** line, int* lineLength)
{
    while (*at < length) {
        size_t start = *at, end = start;
        // Only the pair CR LF ends a line; a lone CR or LF inside the text stays part of it.
        while (end < length && !(text[end] == '\r' && end + 1 < length && text[end + 1] == '\n'))
            end++;
        *at = end < length ? end + 2 : length;
        size_t n = end - start;
        // a last line without CR LF may still carry a lone line end or an end-of-file mark
        while (end == length && n > 0 &&
               (text[start + n - 1] == '\r' || text[start + n - 1] == '\n' || text[start + n - 1] == 0x1A ||
                text[start + n - 1] == 0))
            n--;
        // Callers loop only while the result is positive, so an overlong line ends the preview or
        // the import there; records appended before it stay.
        if (n > CSV_LINE_MAX)
            return -1;
        // Blank lines are passed over. If trimming emptied the last line, at already equals length
        // and the loop ends.
        if (n == 0)
            continue;
        *line = text + start;
        *lineLength = (int)n;
        return 1;
    }
    return 0;
}

// One more than the commas, so "a,b,,c" has 4 columns. Double-byte characters are stepped over
// whole.
static int CountLineColumns(const char* line, int n)
{
    int columns = 1;
    for (int i = 0; i < n; i++) {
        if (IsLead((unsigned char)line[i]) && i + 1 < n)
            i++;
        else if (line[i] == ',')
            columns++;
    }
    return columns;
}

// Only the first line is counted, and it sets the number of columns for the whole file. An empty
// or overlong first line gives 0.
int CountCsvTextColumns(const char* text, size_t length)
{
    size_t end = 0;
    while (end < length && !(text[end] == '\r' && end + 1 < length && text[end + 1] == '\n'))
        end++;
    if (end == 0 || end > CSV_LINE_MAX)
        return 0;
    return CountLineColumns(text, (int)end);
}

int CountCsvColumns(const char* path)
{
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    // A first line that fills all 4096 bytes without an end is above CSV_LINE_MAX and so gives 0
    // columns.
    char head[4096];
    DWORD got = 0;
    // A failed read counts as an empty file and ends as 0 columns.
    if (!ReadFile(h, head, sizeof(head), &got, nullptr))
        got = 0;
    CloseHandle(h);
    return CountCsvTextColumns(head, got);
}

// Counts commas up to the wanted column, copies that field and returns its length in bytes. Column
// 1 of a,"b",c first collects three bytes, then loses its quotes and returns 1.
int GetCsvField(const char* line, int n, int column, int columns, char* out, int size)
{
    int current = 0, used = 0;
    out[0] = 0;
    // Stopping at columns ignores surplus fields on lines longer than the first one.
    for (int i = 0; i < n && current < columns; i++) {
        unsigned char c = (unsigned char)line[i];
        int two = IsLead(c) && i + 1 < n;
        if (!two && c == ',') {
            if (current == column)
                break;
            current++;
            continue;
        }
        if (current == column) {
            int bytes = two ? 2 : 1;
            // The strict comparison keeps a byte for the closing zero, and a double-byte character
            // goes in whole or not at all.
            if (used + bytes < size) {
                memcpy(out + used, line + i, bytes);
                used += bytes;
            }
        }
        if (two)
            i++;
    }
    // A line with too few commas never reaches the column and gives an empty field.
    if (current != column)
        used = 0;
    out[used] = 0;
    if (used >= 2 && out[0] == '"' && out[used - 1] == '"') {
        memmove(out, out + 1, used - 2);
        out[used - 2] = 0;
        used -= 2;
    }
    return used;
}

// Full-width digits, hyphens and spaces of a postal field become their ASCII forms.
static void NarrowPostalField(const char* in, char* out, int size)
{
    int n = 0;
    for (const unsigned char* p = (const unsigned char*)in; *p && n < size - 1;) {
        if (IsLead(*p) && p[1]) {
            // Full-width digits are consecutive in code page 932: 0x82 0x51 gives '0' + 2, which
            // is '2'.
            if (p[0] == 0x82 && p[1] >= 0x4F && p[1] <= 0x58)
                out[n++] = (char)('0' + p[1] - 0x4F);
            else if (p[0] == 0x81 && (p[1] == 0x7C || p[1] == 0x5D || p[1] == 0x5B))
                out[n++] = '-';
            else if (p[0] == 0x81 && p[1] == 0x40)
                out[n++] = ' ';
            else if (n + 2 < size) {
                out[n++] = (char)p[0];
                out[n++] = (char)p[1];
            }
            p += 2;
        } else {
            out[n++] = (char)*p++;
        }
    }
    out[n] = 0;
}

// bytes limits the input read, not the digits kept: "12-4" with 3 gives "12". out needs room for
// bytes + 1.
static void KeepDigits(const char* in, int bytes, char* out)
{
    int n = 0;
    for (int i = 0; i < bytes && in[i]; i++)
        if (in[i] >= '0' && in[i] <= '9')
            out[n++] = in[i];
    out[n] = 0;
}

// Appends a further line to a multi-line field, unless the field is nearly full already.
static void JoinLine(char* field, int limit, const char* line)
{
    int have = (int)strlen(field);
    // CR LF and at least one byte of text must still fit: with a limit of 40, a field of 37 bytes
    // takes another line and one of 38 does not.
    if (have > limit - 3)
        return;
    char joined[CSV_FIELD_SIZE + 256];
    // An empty field takes the line without a leading CR LF, so it doesn't start with a blank line
    // when the first column was empty or not mapped.
    wsprintfA(joined, have ? "%s\r\n" : "%s", field);
    lstrcpynA(joined + strlen(joined), line, CSV_FIELD_SIZE);
    CopyFieldText(field, joined, limit);
}

// The result is the offset from first, by exact comparison. Text that matches nothing gives 0, the
// same as a match with the first string.
static int MatchString(int first, int count, const char* field)
{
    for (int k = 0; k < count; k++) {
        char text[64];
        LoadProgramString(first + k, text, sizeof(text));
        if (!strcmp(text, field))
            return k;
    }
    return 0;
}

// Fills r from one line; 0 when the line is to be skipped.
static int RecordFromLine(const char* line, int n, int columns, const int* map, AddressRecord* r)
{
    // Slots that are not mapped or have an empty field keep these zeros.
    memset(r, 0, sizeof(*r));
    static char field[CSV_FIELD_SIZE];
    // Ascending slots matter: 1, 5 and 12 set the first line of name, address and notes, and the
    // slots after them append to it.
    for (int slot = 0; slot < CSV_SLOT_COUNT; slot++) {
        if (map[slot] < 0)
            continue;
        // Empty fields leave before the switch, so a missing postal code or telephone number does
        // not reject the line.
        if (!GetCsvField(line, n, map[slot], columns, field, sizeof(field)))
            continue;
        switch (slot) {
        case 0: CopyFieldText(r->furigana, field, ADDR_FURIGANA_MAX); break;
        case 1: CopyFieldText(r->name, field, ADDR_NAME_MAX); break;
        case 2:
        case 3: JoinLine(r->name, ADDR_NAME_MAX, field); break;
        case 4: {
            char postal[64];
            NarrowPostalField(field, postal, sizeof(postal));
            // A filled postal field that doesn't start with a digit rejects the whole line, which
            // also drops a title line whose heading there is a word. The telephone slot does the
            // same.
            if (postal[0] < '0' || postal[0] > '9')
                return 0;
            KeepDigits(postal, 3, r->postal1);
            int len = (int)strlen(postal);
            if (len > 3) {
                // The second half starts after a separator if there is one: "123-4567" is read
                // from offset 4, "1234567" from offset 3.
                const char* second = postal[3] == '-' || postal[3] == ' ' ? postal + 4 : postal + 3;
                KeepDigits(second, 4, r->postal2);
            }
            break;
        }
        case 5: CopyFieldText(r->address, field, ADDR_ADDRESS_MAX); break;
        case 6:
        case 7: JoinLine(r->address, ADDR_ADDRESS_MAX, field); break;
        case 8:
            if (field[0] < '0' || field[0] > '9')
                return 0;
            CopyFieldText(r->telephone, field, ADDR_PHONE_MAX);
            break;
        case 9: CopyFieldText(r->fax, field, ADDR_PHONE_MAX); break;
        case 10: CopyFieldText(r->mobile, field, ADDR_PHONE_MAX); break;
        case 11: CopyFieldText(r->email, field, ADDR_EMAIL_MAX); break;
        case 12: CopyFieldText(r->notes, field, ADDR_NOTES_MAX); break;
        case 13:
        case 14:
        case 15: JoinLine(r->notes, ADDR_NOTES_MAX, field); break;
        case 16:
            r->honorific = (uint8_t)MatchString(IDS_ADDR_HONORIFIC_FIRST, ADDR_HONORIFIC_COUNT, field);
            break;
        case 17: r->group = (uint8_t)MatchString(IDS_ADDR_GROUP_FIRST, ADDR_GROUP_COUNT, field); break;
        }
    }
    return 1;
}

void ImportAddressCsv(HWND owner, const char* text, size_t length, int columns, const int* map,
                      AddressTable* table)
{
    int used = 0;
    for (int slot = 0; slot < CSV_SLOT_COUNT; slot++)
        used |= map[slot] >= 0;
    // With nothing mapped, each line would pass RecordFromLine and append a blank record.
    if (!used || !text)
        return;
    // Progress counts blocks of 512 bytes and appears only above 51200 bytes, which means at least
    // 100 steps.
    int progress = length > 51200 && BeginProgress(owner, (int)(length / 512), 0);
    size_t at = 0;
    const char* line;
    int n;
    while (NextLine(text, length, &at, &line, &n) > 0) {
        AddressRecord r;
        if (progress)
            StepProgress((int)(at / 512));
        if (!RecordFromLine(line, n, columns, map, &r))
            continue;
        // A full table or lack of memory stops the import, but the records appended so far remain.
        if (!AppendAddressRecord(owner, table, &r))
            break;
    }
    if (progress)
        EndProgress();
}

// ---- the import dialog

struct CsvImportState {
    // Belongs to the dialog's caller; text below is the dialog's own and is freed in WM_DESTROY.
    AddressTable* table;
    char* text;
    size_t length;
    int columns;
    // The zero-based CSV column for each slot, or a negative value when the slot is not mapped.
    int map[CSV_SLOT_COUNT];
};

// Slots 0, 16 and 17 have controls of their own; 1 to 15 follow one another, so slot 5 is
// IDC_IMPORT_COMBO_FIRST + 4. Those control numbers must stay consecutive.
static int ComboOfSlot(int slot)
{
    if (slot == 0)
        return IDC_IMPORT_FURIGANA;
    if (slot == 16)
        return IDC_IMPORT_HONORIFIC;
    if (slot == 17)
        return IDC_IMPORT_GROUP;
    return IDC_IMPORT_COMBO_FIRST + slot - 1;
}

// The reverse of ComboOfSlot; -1 lets the preview ignore notifications from other controls.
static int SlotOfCombo(int id)
{
    for (int slot = 0; slot < CSV_SLOT_COUNT; slot++)
        if (ComboOfSlot(slot) == id)
            return slot;
    return -1;
}

void PreviewCsvColumn(HWND d, int comboId, const char* text, size_t length, int columns, int* map)
{
    int slot = SlotOfCombo(comboId);
    if (slot < 0)
        return;
    int sel = (int)SendDlgItemMessageA(d, comboId, CB_GETCURSEL, 0, 0);
    // Entry 0 is the blank one, so entry 3 means column 2 and entry 0 gives -1, not mapped.
    map[slot] = sel - 1;
    HWND list = GetDlgItem(d, IDC_IMPORT_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (map[slot] < 0) {
        SetDlgItemTextA(d, IDC_IMPORT_LABEL, "");
        return;
    }
    char label[128];
    FormatProgramString(label, sizeof(label), IDS_ADDR_CSV_COLUMN, map[slot] + 1);
    SetDlgItemTextA(d, IDC_IMPORT_LABEL, label);
    size_t at = 0;
    const char* line;
    int n;
    static char field[CSV_FIELD_SIZE];
    // Lists the raw field of each line, including lines that RecordFromLine would skip.
    while (NextLine(text, length, &at, &line, &n) > 0) {
        GetCsvField(line, n, map[slot], columns, field, sizeof(field));
        SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)field);
    }
}

INT_PTR CALLBACK ImportAddressCsvDlgProc(HWND d, UINT msg, WPARAM wp, LPARAM lp)
{
    CsvImportState* st = (CsvImportState*)GetWindowLongPtrA(d, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        st = (CsvImportState*)AllocPtr(sizeof(CsvImportState));
        if (!st) {
            EndDialog(d, 0);
            return TRUE;
        }
        // Stored before the file is chosen, so WM_DESTROY can free the state after each of the
        // early exits below.
        SetWindowLongPtrA(d, DWLP_USER, (LONG_PTR)st);
        st->table = (AddressTable*)lp;
        for (int& m : st->map)
            m = -1;
        CenterWindow(d);
        char path[MAX_PATH] = "";
        if (!ShowOpenFileDialog(d, path, nullptr, IDS_CSV_FILE_FILTER, IDS_CSV_OPEN_TITLE)) {
            EndDialog(d, 0);
            return TRUE;
        }
        st->columns = CountCsvColumns(path);
        // A file that can't be opened has 0 columns and gets the same message as one with a single
        // column.
        if (st->columns < 2) {
            ShowError(d, IDS_ADDR_NOT_CSV);
            EndDialog(d, 0);
            return TRUE;
        }
        void* block = nullptr;
        if (!LoadFile(path, &block) || !block) {
            EndDialog(d, 0);
            return TRUE;
        }
        st->text = (char*)block;
        st->length = GetPtrLen(block);
        for (int slot = 0; slot < CSV_SLOT_COUNT; slot++) {
            HWND combo = GetDlgItem(d, ComboOfSlot(slot));
            // The blank entry must come first: it puts number k at index k, which PreviewCsvColumn
            // relies on.
            SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM) "");
            for (int k = 1; k <= st->columns; k++) {
                char number[16];
                wsprintfA(number, "%d", k);
                SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)number);
            }
            SendMessageA(combo, CB_SETCURSEL, 0, 0);
        }
        return TRUE;
    }
    case WM_COMMAND:
        // Messages can arrive before WM_INITDIALOG has stored the state.
        if (!st)
            break;
        if (HIWORD(wp) == CBN_SELCHANGE) {
            PreviewCsvColumn(d, LOWORD(wp), st->text, st->length, st->columns, st->map);
            return TRUE;
        }
        if (LOWORD(wp) == IDOK) {
            ImportAddressCsv(d, st->text, st->length, st->columns, st->map, st->table);
            EndDialog(d, 1);
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(d, 0);
            return TRUE;
        }
        break;
    case WM_DESTROY:
        if (st) {
            FreePtr(&st->text);
            FreePtr(&st);
            SetWindowLongPtrA(d, DWLP_USER, 0);
        }
        break;
    }
    return FALSE;
}
