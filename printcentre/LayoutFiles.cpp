// Print layout files: ".cpt" (versions 1 to 4, only 4 written) and ".zcd" greeting cards. A 32,768-byte
// header (256 in versions 1 and 2), each item as its record, a length and its payload, and a
// trailing copy of the page settings that readers never use.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "Common.h"
#include <commdlg.h>
#include <string.h>

// Saves the pictures, texts and free texts held in the shared PrintCentre state and rebuilds them
// from a file. The current mode picks which of the two signatures is written or accepted. Loading
// checks the signature, takes over settings, orientation and paper colour, empties the page and
// then appends item by item, with payload lengths checked against the file before memory is taken.
// Records are written as raw structures, which makes their memory layout part of the file format:
// a changed field order or size breaks existing files.
static const int CptHeaderSize = 32768, CptOldHeaderSize = 256, CptSettingsOffset = 36;
static const char CptMagic[] = "nycfileheader00"; // + version digit
static const char ZcdMagic[] = "zcdfileheader001";

// Returns 1 only when 16 whole bytes arrived. ReadFile also succeeds on a shorter file and just
// reports fewer bytes, hence the test on the count.
static int ReadMagic(const char* path, char magic[16])
{
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    BOOL ok = ReadFile(f, magic, 16, &got, nullptr);
    CloseHandle(f);
    return ok && got == 16;
}

// 0 stands for "not a layout file", so callers use the result both as a test and as the version: a
// last digit of '3' gives 3, while '0' or '5' gives 0.
static int CptVersion(const char magic[16])
{
    if (memcmp(magic, CptMagic, 15) != 0 || magic[15] < '1' || magic[15] > '4')
        return 0;
    return magic[15] - '0';
}

int ProbeLayoutFile(const char* path)
{
    char magic[16];
    return ReadMagic(path, magic) ? CptVersion(magic) : 0;
}

// Cards have a single signature and share the version 4 layout, hence the fixed 4 on a match.
int ProbeGreetingCardFile(const char* path)
{
    char magic[16];
    return ReadMagic(path, magic) && memcmp(magic, ZcdMagic, 16) == 0 ? 4 : 0;
}

// A short write counts as failure even when WriteFile itself reports success.
static int WriteAll(HANDLE f, const void* data, size_t size)
{
    DWORD done = 0;
    return WriteFile(f, data, (DWORD)size, &done, nullptr) && done == size;
}

int WriteLayoutFile(HWND owner, const char* path)
{
    PrintCentreState* s = PrintCentre;
    HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    unsigned char* header = (unsigned char*)AllocPtr(CptHeaderSize);
    int ok = header != nullptr;
    if (ok) {
        memcpy(header, s->Mode == PCMODE_GREETING ? ZcdMagic : "nycfileheader004", 16);
        // Five 4-byte fields after the 16-byte signature end at 16 + 20 = 36, which is
        // CptSettingsOffset. A sixth field would run into the page settings.
        int32_t fields[5] = { s->PictureCount, s->TextCount, s->Orientation, (int32_t)s->PaperColour,
                              s->FreeTextCount };
        memcpy(header + 16, fields, sizeof(fields));
        memcpy(header + CptSettingsOffset, s->PageSettings, PAGE_SETTINGS_SIZE);
        ok = WriteAll(f, header, CptHeaderSize);
    }
    // Once a write fails, ok stays 0 and neither this loop nor the later ones write anything more.
    for (int i = 0; ok && i < s->PictureCount; i++) {
        const PrintPictureItem& p = s->Pictures[i];
        uint32_t n = p.picture ? (uint32_t)GetPtrLen(p.picture) : 0;
        ok = WriteAll(f, &p.rec, sizeof(p.rec)) && WriteAll(f, &n, 4) && (!n || WriteAll(f, p.picture, n));
    }
    for (int i = 0; ok && i < s->TextCount; i++) {
        const PrintTextItem& t = s->Texts[i];
        // The terminator is not stored; ReadBlock makes room for it again on loading.
        uint32_t n = t.text ? (uint32_t)strlen(t.text) : 0;
        ok = WriteAll(f, &t.rec, sizeof(t.rec)) && WriteAll(f, &n, 4) && (!n || WriteAll(f, t.text, n));
    }
    for (int i = 0; ok && i < s->FreeTextCount; i++) {
        const PrintFreeTextItem& t = s->FreeTexts[i];
        TextFxPointers p = TextFxPointersOf(&t);
        uint32_t n = p.text ? (uint32_t)strlen(p.text) : 0;
        // The two point lists carry no length of their own. Their counts sit in the record, at 8
        // bytes a point, so a FirstCount of 4 means 32 bytes. LoadLayoutFile depends on exactly
        // this order.
        ok = WriteAll(f, &t.rec, sizeof(t.rec)) && WriteAll(f, &n, 4) && (!n || WriteAll(f, p.text, n)) &&
             WriteAll(f, p.firstLine, (size_t)t.rec.FirstCount * 8) &&
             WriteAll(f, p.secondLine, (size_t)t.rec.SecondCount * 8);
    }
    ok = ok && WriteAll(f, s->PageSettings, PAGE_SETTINGS_SIZE);
    FreePtr(&header);
    CloseHandle(f);
    // The deletion has to follow CloseHandle, because the file was opened without sharing. A
    // partial file left behind would still start with a valid signature.
    if (!ok) {
        DeleteFileA(path);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
    }
    return ok;
}

// The dialog wants each name and pattern ended by a zero and the whole list by one more.
// "Cards|*.zcd" becomes "Cards", zero, "*.zcd", zero, zero. Loading with size - 1 leaves room for
// the last zero, which is set before the bars are replaced because lstrlenA would afterwards stop
// at the first of them.
static void MakeFilter(int id, char* out, int size)
{
    LoadProgramString(id, out, size - 1);
    out[lstrlenA(out) + 1] = 0;
    for (char* p = out; *p; p++)
        if (*p == '|')
            *p = 0;
}

static int AskLayoutPath(HWND owner, int save, char* path)
{
    int greeting = PrintCentre->Mode == PCMODE_GREETING;
    char filter[256], title[128];
    MakeFilter(greeting ? IDS_PC_ZCD_FILTER : IDS_PC_CPT_FILTER, filter, sizeof(filter));
    LoadProgramString(greeting ? (save ? IDS_PC_ZCD_SAVE_TITLE : IDS_PC_ZCD_OPEN_TITLE)
                               : (save ? IDS_PC_CPT_SAVE_TITLE : IDS_PC_CPT_OPEN_TITLE),
                      title, sizeof(title));
    // The dialog reads this buffer as the proposed file name, so it must not hold leftover bytes.
    path[0] = 0;
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = greeting ? "zcd" : "cpt";
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
}

int SaveLayoutFile(HWND owner)
{
    char path[MAX_PATH];
    if (!AskLayoutPath(owner, 1, path))
        return 0;
    return WriteLayoutFile(owner, path);
}

static int ReadAll(HANDLE f, void* data, size_t size)
{
    DWORD done = 0;
    return ReadFile(f, data, (DWORD)size, &done, nullptr) && done == size;
}

// A block of n bytes read whole, plus a terminator when asked; null when short or too large.
static void* ReadBlock(HANDLE f, uint32_t n, int terminate)
{
    LARGE_INTEGER pos = {}, size = {};
    // Moving by zero from the current position changes nothing and returns that position.
    SetFilePointerEx(f, pos, &pos, FILE_CURRENT);
    GetFileSizeEx(f, &size);
    // Tested before allocating, so a damaged length such as 4,000,000,000 in a 1 MB file costs no
    // memory.
    if ((int64_t)n > size.QuadPart - pos.QuadPart)
        return nullptr; // a length past the end of the file
    void* block = AllocPtr((size_t)n + (terminate ? 1 : 0));
    if (!block)
        return nullptr;
    // A failed read returns null through the last line, which counts on FreePtr clearing the
    // pointer it is given.
    if (n && !ReadAll(f, block, n))
        FreePtr(&block);
    return block;
}

// A picture block must be a whole packed DIB: a header, its colour table and every row it claims.
static int IsWholeDib(const void* block)
{
    size_t have = GetPtrLen(block);
    if (have < sizeof(BITMAPINFOHEADER))
        return 0;
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)block;
    int bits = h->biBitCount;
    // A negative height marks rows stored from the top down and is accepted. The limits on width
    // and height also keep the size sum below far inside 64 bits.
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > have || h->biWidth <= 0 || h->biHeight == 0 ||
        h->biWidth > 65535 || h->biHeight > 65535 || h->biHeight < -65535 ||
        (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) || h->biCompression != BI_RGB)
        return 0;
    // A biClrUsed of 0 means a full table, for example 256 entries at 8 bits.
    uint64_t colours = bits <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << bits) : 0;
    // Rows are padded to 4 bytes: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes.
    uint64_t stride = (((uint64_t)h->biWidth * bits + 31) / 32) * 4;
    uint64_t rows = (uint64_t)(h->biHeight < 0 ? -h->biHeight : h->biHeight);
    return h->biSize + colours * 4 + stride * rows <= have;
}

// Makes room for one element more than count. Callers store the result only after testing it, so a
// failure does not overwrite their pointer to the existing array.
static void* GrowArray(void* array, int count, size_t size)
{
    return array ? ReAllocPtr(array, size * (count + 1)) : AllocPtr(size * (count + 1));
}

int LoadLayoutFile(HWND owner, const char* path)
{
    PrintCentreState* s = PrintCentre;
    char chosen[MAX_PATH];
    if (!path) {
        if (!AskLayoutPath(owner, 0, chosen))
            return 0;
        path = chosen;
    }
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    char magic[16];
    if (!ReadAll(f, magic, 16)) {
        CloseHandle(f);
        return 0;
    }
    int version;
    if (s->Mode == PCMODE_GREETING) {
        version = memcmp(magic, ZcdMagic, 16) == 0 ? 4 : 0;
        if (!version) {
            CloseHandle(f);
            ShowError(owner, IDS_PC_NOT_GREETING_FILE);
            return 0;
        }
    } else {
        version = CptVersion(magic);
        if (!version) {
            CloseHandle(f);
            ShowError(owner, IDS_PC_NOT_LAYOUT_FILE);
            return 0;
        }
    }
    int headerSize = version >= 3 ? CptHeaderSize : CptOldHeaderSize;
    unsigned char* header = (unsigned char*)AllocPtr(headerSize);
    // The header block includes the signature already read, and its offsets count from the start
    // of the file.
    SetFilePointer(f, 0, nullptr, FILE_BEGIN);
    if (!header || !ReadAll(f, header, headerSize)) {
        FreePtr(&header);
        CloseHandle(f);
        return 0;
    }
    int32_t fields[5] = {};
    // Versions 1 and 2 have four fields. The fifth, the number of free texts, then stays 0.
    memcpy(fields, header + 16, version >= 3 ? 20 : 16);
    if (version >= 3)
        memcpy(s->PageSettings, header + CptSettingsOffset, PAGE_SETTINGS_SIZE);
    FreePtr(&header);
    int pictures = fields[0], texts = fields[1], freeTexts = version >= 3 ? fields[4] : 0;
    // SendMessageA returns only after the frame has handled the command, so this step is over
    // before the old items are freed and new ones read.
    if (fields[2] != s->Orientation && s->FrameWindow)
        SendMessageA(s->FrameWindow, WM_COMMAND, fields[2] ? 109 : 108, 0);
    s->PaperColour = (COLORREF)fields[3];
    // From here on the former page is gone. If a later read fails, the items loaded so far stay on
    // the page and the function returns 0.
    FreePageItems();
    int ok = 1;
    for (int i = 0; ok && i < pictures; i++) {
        PrintPictureItem item = {};
        uint32_t n = 0;
        ok = ReadAll(f, &item.rec, sizeof(item.rec)) && ReadAll(f, &n, 4) &&
             (item.picture = ReadBlock(f, n, 0)) != nullptr && IsWholeDib(item.picture);
        void* grown = ok ? GrowArray(s->Pictures, s->PictureCount, sizeof(PrintPictureItem)) : nullptr;
        if (!grown) {
            FreePtr(&item.picture);
            ok = 0;
            break;
        }
        s->Pictures = (PrintPictureItem*)grown;
        item.corrected = nullptr;
        // The address words in the file belong to the run that wrote it, so they are replaced by
        // the addresses of the blocks just read.
        item.rec.picture = AddressWord(item.picture);
        item.rec.corrected = 0;
        s->Pictures[s->PictureCount++] = item;
    }
    for (int i = 0; ok && i < texts; i++) {
        PrintTextItem item = {};
        uint32_t n = 0;
        ok = ReadAll(f, &item.rec, sizeof(item.rec)) && ReadAll(f, &n, 4) &&
             (item.text = (char*)ReadBlock(f, n, 1)) != nullptr;
        void* grown = ok ? GrowArray(s->Texts, s->TextCount, sizeof(PrintTextItem)) : nullptr;
        if (!grown) {
            FreePtr(&item.text);
            ok = 0;
            break;
        }
        s->Texts = (PrintTextItem*)grown;
        item.rec.text = AddressWord(item.text);
        if (version < 3)
            item.rec.page = 0;
        s->Texts[s->TextCount++] = item;
    }
    for (int i = 0; ok && i < freeTexts; i++) {
        PrintFreeTextItem item = {};
        uint32_t n = 0;
        char* text = nullptr;
        POINT *first = nullptr, *second = nullptr;
        ok = ReadAll(f, &item.rec, sizeof(item.rec)) && ReadAll(f, &n, 4) &&
             (text = (char*)ReadBlock(f, n, 1)) != nullptr;
        uint32_t c1 = (uint32_t)item.rec.FirstCount, c2 = (uint32_t)item.rec.SecondCount;
        // The bound keeps count times 8 inside 32 bits: 0x10000000 * 8 is 0x80000000, whereas
        // 0x20000000 * 8 would wrap to 0. A negative count becomes a huge unsigned number and is
        // refused as well.
        ok = ok && c1 < 0x10000000 && c2 < 0x10000000 && (first = (POINT*)ReadBlock(f, c1 * 8, 0)) &&
             (second = (POINT*)ReadBlock(f, c2 * 8, 0));
        void* grown = ok ? GrowArray(s->FreeTexts, s->FreeTextCount, sizeof(PrintFreeTextItem)) : nullptr;
        // The blocks do not belong to the page yet and FreePageItems could not reach them, so they
        // are released here.
        if (!grown) {
            FreePtr(&text);
            FreePtr(&first);
            FreePtr(&second);
            ok = 0;
            break;
        }
        s->FreeTexts = (PrintFreeTextItem*)grown;
        SetTextFxPointers(&item, first, second, text);
        s->FreeTexts[s->FreeTextCount++] = item;
    }
    CloseHandle(f);
    // Repainted after a failed read too, because the page contents have already changed.
    if (s->ViewWindow)
        InvalidateRect(s->ViewWindow, nullptr, FALSE);
    return ok;
}
