// The whole-bookshelf file: writing a shelf, reading it back as a new shelf.
#include "ShelfFile.h"
#include "ShelfBackup.h"
#include "AlbumRecord.h"
#include "Bookshelf.h"
#include "BookshelfPassword.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include <commdlg.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// path is both input and output: the dialog offers what it holds as the first file name, so it
// must be a terminated string in a buffer of MAX_PATH. Returns 0 when the user cancels.
int AskFile(HWND owner, char* path, int save)
{
    char filter[256], title[128];
    LoadProgramString(IDS_SHELF_FILE_FILTER, filter, sizeof(filter) - 1);
    // The dialog wants strings that each end in a zero, with one more zero after the last. The
    // load leaves a byte spare for it, and it must be set before the bars are replaced, while
    // lstrlenA still sees the whole text: "Shelf|*.bks" has length 11, so byte 12 is cleared.
    filter[lstrlenA(filter) + 1] = 0;
    for (char* p = filter; *p; p++)
        if (*p == '|')
            *p = 0;
    LoadProgramString(save ? IDS_SHELF_FILE_SAVE_TITLE : IDS_SHELF_FILE_OPEN_TITLE, title, sizeof(title));
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrTitle = title;
    ofn.lpstrDefExt = "bks";
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
}

// RemoveDirectoryA only takes an empty folder, so the contents go first.
void RemoveTree(const char* folder)
{
    DeleteAllFilesUnderDir(folder);
    RemoveDirectoryA(folder);
}

} // namespace

int GetBookshelfFileVersion(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char magic[SHELF_FILE_MAGIC_SIZE];
    int version = 0;
    // Compared as 26 bytes without a terminator; the two magics differ only in the last one, '1'
    // or 'r'. A file too short to hold them gives 0.
    if (ReadWhole(file, magic, sizeof(magic)))
        version = !memcmp(magic, SHELF_FILE_MAGIC, sizeof(magic))       ? 2
                  : !memcmp(magic, SHELF_FILE_MAGIC_OLD, sizeof(magic)) ? 1
                                                                        : 0;
    CloseHandle(file);
    return version;
}

// mode only picks the message for a mismatch: 1 speaks of a failed write, other values of a
// damaged file. Each failure is reported here, so callers just return.
int VerifyBookshelfFileChecksum(HWND owner, const char* path, int mode)
{
    int fail = mode == 1 ? IDS_SHELF_FILE_WRITE_FAIL : IDS_SHELF_FILE_DAMAGED;
    WaitCursor wait;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    int ok = ContainerChecksumMatches(owner, file, 0);
    CloseHandle(file);
    if (ok < 0) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    if (!ok)
        ShowError(owner, fail);
    return ok ? 1 : 0;
}

// Yields the digest form for both kinds of header, so the caller can check the answer in one way.
// The mark cannot be mistaken for an old password, since 0xFF inverted is 0, which no password
// starts with.
int ReadShelfFilePassword(const uint8_t header[SHELF_FILE_HEADER_SIZE], char* out)
{
    out[0] = 0;
    const uint8_t* p = header + SHELF_FILE_PASSWORD_AT;
    size_t room = SHELF_FILE_HEADER_SIZE - SHELF_FILE_PASSWORD_AT;
    if (!p[0])
        return 0;
    if (p[0] == SHELF_FILE_DIGEST_MARK) {
        size_t n = strnlen((const char*)p + 1, room - 1);
        // The field has 1024 - 32 = 992 bytes, 991 after the mark. A text that fills them all has
        // no terminator and is refused, as is one too long for out.
        if (n >= SHELF_PASSWORD_TEXT_SIZE || n == room - 1)
            return 0;
        memcpy(out, p + 1, n);
        out[n] = 0;
        return n > 0;
    }
    // an older file: the password itself, bit-inverted; it is made a digest at once
    size_t n = 0;
    // Each byte is inverted back, for example 0xBE to 0x41, 'A'.
    while (n < room && p[n] && n < SHELF_PASSWORD_MAX)
        out[n] = (char)~p[n], n++;
    out[n] = 0;
    return n > 0 && ScrambleShelfPassword(out, SHELF_PASSWORD_TEXT_SIZE);
}

int WriteBookshelfFile(HWND owner, int shelf, const char* path)
{
    uint8_t header[SHELF_FILE_HEADER_SIZE] = {};
    memcpy(header, SHELF_FILE_MAGIC, SHELF_FILE_MAGIC_SIZE);
    char stored[SHELF_PASSWORD_TEXT_SIZE];
    if (GetBookshelfPassword(shelf, stored) && stored[0]) {
        // the stored digest form, never the password
        size_t n = strnlen(stored, sizeof(stored));
        // The mark and a terminating zero take the two extra bytes; the zero comes from the
        // cleared header.
        if (n + 2 > SHELF_FILE_HEADER_SIZE - SHELF_FILE_PASSWORD_AT)
            return 0;
        header[SHELF_FILE_PASSWORD_AT] = SHELF_FILE_DIGEST_MARK;
        memcpy(header + SHELF_FILE_PASSWORD_AT + 1, stored, n);
    }
    WaitCursor wait;
    char albums[MAX_PATH], folder[MAX_PATH];
    GetBookshelfAlbumFolder(shelf, albums);
    GetBookshelfFolder(shelf, folder);
    std::vector<std::string> files;
    CollectFilesUnder(albums, files);
    // When both folders are the same, a second pass would store every file twice.
    if (lstrcmpiA(albums, folder))
        CollectFilesUnder(folder, files);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    // The sum runs over the header and all units. It is written last by WriteWhole, which does not
    // add to it, so the final four bytes stay outside the sum. A shelf without files gives 1024 +
    // 4 = 1028 bytes.
    uint32_t sum = 0;
    int ok = WriteCounted(file, header, sizeof(header), &sum);
    // Progress begun by a caller is left alone; only what was started here is stepped and ended.
    int started = ok && !IsProgressActive() ? BeginProgress(owner, (int)files.size(), 0) : 0;
    for (size_t i = 0; i < files.size() && ok; i++) {
        size_t at = 0;
        const char* f = files[i].c_str();
        // Names are stored relative to the shelf folder or else the album folder, so they can be
        // restored elsewhere: with D:\S as the folder, D:\S\A\x.jpg is stored as A\x.jpg.
        if (RelativeNameOffset(f, folder, &at) || RelativeNameOffset(f, albums, &at))
            ok = WriteFileUnit(file, f, f + at, &sum);
        if (started)
            StepProgress((int)i + 1);
    }
    if (started)
        EndProgress();
    ok = ok && WriteWhole(file, &sum, 4);
    CloseHandle(file);
    if (!ok) {
        DeleteFileA(path);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    if (!VerifyBookshelfFileChecksum(owner, path, 1)) {
        DeleteFileA(path);
        return 0;
    }
    return 1;
}

int ExportBookshelfFile(HWND owner)
{
    if (AlbumTable.count <= 0)
        return 0;
    // Album windows are destroyed before the folders are measured and read.
    for (int n = AlbumTable.count - 1; n >= 0; n--) {
        AlbumRecord* album = GetAlbumRecord(n);
        if (album && album->window)
            DestroyWindow(album->window);
    }
    int files = 0, more = 0;
    double megabytes = GetFileSizeUnderDir(ActiveBookshelf.albumFolder, nullptr, &files);
    if (lstrcmpiA(ActiveBookshelf.albumFolder, ActiveBookshelf.shelfFolder)) {
        megabytes += GetFileSizeUnderDir(ActiveBookshelf.shelfFolder, nullptr, &more);
        files += more;
    }
    // Allows 384 bytes per file on top of the contents, and the + 1 rounds up: 1000 files of 50 MB
    // in all give 50.37, so 51.
    int needed = (int)(files * 384.0 / 1048576 + megabytes) + 1;
    char format[1024], text[1100];
    LoadProgramString(IDS_SHELF_FILE_CONFIRM, format, sizeof(format));
    wsprintfA(text, format, needed);
    if (!ConfirmOperationText(owner, text))
        return 0;
    char path[MAX_PATH];
    wsprintfA(path, "%s.BKS", ActiveBookshelf.name[0] ? ActiveBookshelf.name : "BOOKSHELF");
    if (!AskFile(owner, path, 1))
        return 0;
    double freeMB = GetFreeDiskSpace(path);
    if (freeMB < megabytes + 1) {
        ShowSpaceNeeded(owner, path[0], freeMB, (unsigned long)needed);
        return 0;
    }
    return WriteBookshelfFile(owner, ActiveBookshelf.active, path);
}

int ImportBookshelfFile(HWND owner, const char* given)
{
    char path[MAX_PATH] = "";
    if (given)
        lstrcpynA(path, given, MAX_PATH);
    else if (!AskFile(owner, path, 0))
        return 0;
    int version = GetBookshelfFileVersion(path);
    if (!version) {
        ShowError(owner, IDS_NOT_BACKUP_FILE);
        return 0;
    }
    WIN32_FILE_ATTRIBUTE_DATA facts;
    uint64_t size = 0;
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        size = ((uint64_t)facts.nFileSizeHigh << 32) | facts.nFileSizeLow;
    double freeMB = GetFreeDiskSpace(ActiveBookshelf.shelfFolder);
    // Free space is cut to whole megabytes and the need rounded up: a 10 MB file asks for 11, so
    // 10.9 free is refused.
    if ((uint64_t)freeMB < size / 1048576 + 1) {
        ShowSpaceNeeded(owner, ActiveBookshelf.shelfFolder[0], freeMB, (unsigned long)(size / 1048576 + 1));
        return 0;
    }
    if (!VerifyBookshelfFileChecksum(owner, path, 2))
        return 0;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    // An older file has its units right after the magic; a current one has them after the full
    // header, where the read below leaves the position.
    if (version == 1) {
        SetFilePosition(file, SHELF_FILE_MAGIC_SIZE);
    } else {
        uint8_t header[SHELF_FILE_HEADER_SIZE];
        if (!ReadWhole(file, header, sizeof(header))) {
            CloseHandle(file);
            ShowError(owner, IDS_SHELF_FILE_DAMAGED);
            return 0;
        }
        char stored[SHELF_PASSWORD_TEXT_SIZE];
        // A password field that is set but cannot be read refuses the import rather than skipping
        // the question. The shelf is not made yet, so -1 is passed for its index.
        if (header[SHELF_FILE_PASSWORD_AT] &&
            (!ReadShelfFilePassword(header, stored) || !AskBookshelfPassword(owner, -1, stored))) {
            CloseHandle(file);
            return 0;
        }
    }
    // The new shelf takes the index after the last one.
    int shelf = ActiveBookshelf.count;
    char folder[MAX_PATH];
    GetBookshelfFolder(shelf, folder);
    // every unit is looked at before the new shelf is made
    int units = CheckUnitsToEnd(file, GetFilePosition(file), size - 4, folder);
    if (units != UNIT_DONE) {
        CloseHandle(file);
        ShowError(owner, units == UNIT_REFUSED ? IDS_ALBUM_FILE_UNSAFE : IDS_SHELF_FILE_DAMAGED);
        return 0;
    }
    ShowInformation(owner, IDS_SHELF_FILE_NEW_SHELF);
    GetBookshelfAlbumFolder(shelf, folder);
    if (CheckFileExistence(folder) != 2 && !CreateDirectoryA(folder, nullptr)) {
        CloseHandle(file);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    WaitCursor wait;
    // The last four bytes are the checksum, not a unit.
    uint64_t end = size - 4;
    // Progress counts megabytes of the file, not units: 5.5 MB gives 6 steps.
    int started = !IsProgressActive() ? BeginProgress(owner, (int)(end / 1048576) + 1, 0) : 0;
    int ok = 1, cut = 0, unsafe = 0;
    while (GetFilePosition(file) < end) {
        StoredFileUnitHeader unit;
        // A header that would run into the checksum counts as damage.
        if (end - GetFilePosition(file) < STORED_UNIT_HEADER_SIZE ||
            !ReadSerializedFileUnitHdr(file, &unit)) {
            ok = 0;
            break;
        }
        int done = RestoreUnitBytes(file, &unit, folder, end - GetFilePosition(file));
        if (done == UNIT_REFUSED) {
            ok = 0;
            unsafe = 1;
            break;
        }
        // The user may go on after a unit that failed; a "no" ends the loop but keeps ok set, so
        // the part already restored is not removed without asking.
        if (done == UNIT_FAILED && !AskQuestion(owner, IDS_CONTINUE_PROCESSING)) {
            cut = 1;
            break;
        }
        if (started)
            StepProgress((int)(GetFilePosition(file) / 1048576));
    }
    if (started)
        EndProgress();
    CloseHandle(file);
    if (unsafe)
        ShowError(owner, IDS_ALBUM_FILE_UNSAFE);
    if (!ok) {
        // nothing half-read stays behind as a shelf
        ShowError(owner, IDS_SHELF_FILE_READ_FAIL);
        RemoveTree(folder);
        return 0;
    }
    if (cut && AskQuestion(owner, IDS_SHELF_FILE_PARTIAL)) {
        RemoveTree(folder);
        return 0;
    }
    // The shelves are set up again before the switch below, which needs the new index to exist.
    if (!InitBookshelves()) {
        PostMessageA(owner, WM_CLOSE, 0, 0);
        return 0;
    }
    if (owner && !IsExplorerMode())
        SwitchBookshelf(shelf);
    return 1;
}
