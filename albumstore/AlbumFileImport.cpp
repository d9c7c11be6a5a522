// Album file import: the header's settings, every frame entry with its files, the covers, the HTML
// and music units and the page layout. Every length is held against the bytes that remain and every
// name against the folder it lands in.
#include "AlbumFileImport.h"
#include "FolderListing.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemMedia.h"
#include "AlbumItemRecord.h"
#include "AlbumLock.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailKinds.h"
#include "MessageBoxes.h"
#include "PageLayoutLibrary.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include <string.h>

namespace {

// Reads an album file into an album: ReadAlbumFile checks the header, takes over the settings,
// then reads the frames in order and finally the covers, the HTML and music units and the page
// layout, which it finds by their separators. The helpers share one ImportRun, whose file position
// moves on with each read and whose result stops the work at the first failure. Lengths are
// compared with the bytes left before the checksum. On failure the receiving album is emptied, and
// one that was inserted for the import is deleted.
const char* const kCoverFiles[3] = { "@FrCvr@", "@BkCvr@", "@SpCvr@" };
enum { SOUND_EXT_OFFSET = 300 - 284, SOUND_EXT_SIZE = 14, ITEM_TIMES_SIZE = 30 };
// IMPORT_UNSAFE means contents that do not fit together, such as a length larger than the rest of
// the file. It is set without a message; ReadAlbumFile shows one at the end.
enum { IMPORT_OK = 1, IMPORT_FAILED = 0, IMPORT_UNSAFE = -1 };

// dataEnd leaves out the 4 checksum bytes, so a file of 1000 bytes gives 996. The listing spares a
// look at the disk for each frame, but it has to learn of each new file, or a later frame could be
// given a name that is already taken.
struct ImportRun {
    HWND owner;
    HANDLE file;
    uint64_t dataEnd; // before the checksum
    int result;
    FolderListing target; // the new album's folder, kept up to date as files land in it
};

// A position at or behind dataEnd gives 0 instead of a huge unsigned difference.
uint64_t Remaining(ImportRun* run)
{
    uint64_t at = GetFilePosition(run->file);
    return at < run->dataEnd ? run->dataEnd - at : 0;
}

// A length the file cannot hold is refused before anything is allocated.
int ReadBlock(ImportRun* run, uint32_t n, void** block)
{
    *block = nullptr;
    // Not a failed read but a false length, hence the other result. On success the block belongs
    // to the caller; on failure it is null.
    if (n > Remaining(run)) {
        run->result = IMPORT_UNSAFE;
        return 0;
    }
    *block = AllocPtr(n);
    if (!*block || !ReadWhole(run->file, *block, n)) {
        FreePtr(block);
        ShowError(run->owner, IDS_ALBUM_FILE_READ_FAILED);
        run->result = IMPORT_FAILED;
        return 0;
    }
    return 1;
}

int ReadWord(ImportRun* run, uint32_t* value)
{
    if (Remaining(run) < 4 || !ReadWhole(run->file, value, 4)) {
        run->result = IMPORT_UNSAFE;
        return 0;
    }
    return 1;
}

// The times must come from the record as stored in the file, since the album's copy has them
// cleared. They belong to the picture, and its sound and memo get them too.
int SaveItemBytes(ImportRun* run, const char* path, const void* bytes, const AlbumItemRecord* stored)
{
    FILETIME created, written;
    memcpy(&created, stored->reserved1, 8);
    memcpy(&written, stored->reserved1 + 8, 8);
    // A write time of zero means that the exporter could not read the times; the file then keeps
    // the times it gets on being written.
    bool timed = written.dwLowDateTime || written.dwHighDateTime;
    if (SaveFile(path, bytes, GetPtrLen(bytes), timed ? &created : nullptr, timed ? &written : nullptr)) {
        // Makes the new name known to UniqueListedName for the frames that follow.
        AddListedFile(&run->target, path, GetPtrLen(bytes));
        return 1;
    }
    ShowError(run->owner, IDS_FILE_WRITE_FAILED);
    run->result = IMPORT_FAILED;
    return 0;
}

// The stored sound extension when it is a short plain one, else "wav".
void SoundExtension(const AlbumItemRecord* stored, char* ext)
{
    const char* field = (const char*)stored->reserved1 + SOUND_EXT_OFFSET;
    lstrcpyA(ext, "wav");
    size_t n = 0;
    // The field may fill its 14 bytes without a terminator, so the scan stops at its size; such a
    // field gives "wav".
    while (n < SOUND_EXT_SIZE && field[n])
        n++;
    if (n == 0 || n >= SOUND_EXT_SIZE)
        return;
    for (size_t k = 0; k < n; k++) {
        char c = field[k];
        // Letters and digits only, so the extension cannot bring a dot, colon or backslash into
        // the path: "mp3" is taken, "a.b" becomes "wav".
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return;
    }
    memcpy(ext, field, n);
    ext[n] = 0;
}

// Reads one entry and writes its files. The steps depend on each other: lengths are checked before
// memory is taken, the picture is saved before the record is stored, and the record is stored
// before the sound and memo, whose paths are derived from it. A 0 may come back while run->result
// is still IMPORT_OK; the caller turns that into a failure.
int ReadFrame(ImportRun* run, AlbumRecord* album, int i, int fileLayoutType, int hasLink, const char* folder)
{
    AlbumFileItemHeader head;
    if (Remaining(run) < sizeof(head) || !ReadWhole(run->file, &head, sizeof(head))) {
        run->result = IMPORT_UNSAFE;
        return 0;
    }
    // Summed in 64 bits because three 32-bit lengths can overflow: 0xFFFFFFF0 + 0x20 would wrap to
    // 0x10 and pass the check.
    uint64_t parts = (uint64_t)head.pictureLength + head.soundLength + head.memoLength;
    // The order counts: total must be at least the header size before that size is subtracted from
    // it, or the difference would wrap.
    if (head.total < ALBUM_FILE_ITEM_HEADER_SIZE || parts > head.total - ALBUM_FILE_ITEM_HEADER_SIZE ||
        head.total - ALBUM_FILE_ITEM_HEADER_SIZE > Remaining(run)) {
        run->result = IMPORT_UNSAFE;
        return 0;
    }
    // What total has left over is the thumbnail: 205120 bytes behind the header less 200120 for
    // picture, sound and memo leave 5000.
    uint32_t thumbLength = (uint32_t)(head.total - ALBUM_FILE_ITEM_HEADER_SIZE - parts);
    AlbumItemRecord stored = head.record;
    // The file may hold a name without a terminator; this one is set before the name is used as a
    // string.
    stored.name[ITEM_NAME_SIZE - 1] = 0;
    AlbumItemRecord* item = &album->items[i];
    AlbumItemRecord record = stored;
    // Only layout type 7 brings its own frame specs. For the other types the item keeps the one
    // that InstallDefaultPageLayout gave it.
    if (fileLayoutType != 7)
        record.frameSpec = item->frameSpec;
    // The cell is a window handle of this program, so the receiving item's own is kept, not the
    // file's.
    record.explorerCell = item->explorerCell;
    record.thumbnail = THUMB_NONE;
    record.mediumId = 0;
    memset(record.reserved1, 0, ITEM_TIMES_SIZE);
    if (!stored.name[0] || !head.pictureLength) {
        *item = record;
        // an entry without data carries nothing after its header
        if (head.total != ALBUM_FILE_ITEM_HEADER_SIZE)
            return SetFilePosition(run->file,
                                   GetFilePosition(run->file) + (head.total - ALBUM_FILE_ITEM_HEADER_SIZE));
        return 1;
    }
    // the stored name lands in the album (or link) folder: a bare file name only
    if (!IsPlainFileName(stored.name)) {
        run->result = IMPORT_UNSAFE;
        return 0;
    }
    void *thumb = nullptr, *picture = nullptr, *sound = nullptr, *memo = nullptr;
    // The thumbnail is asked for even when its length is 0, while an absent sound or memo is
    // skipped and its pointer stays null, which later serves as the test for it.
    int ok = ReadBlock(run, thumbLength, &thumb) && ReadBlock(run, head.pictureLength, &picture) &&
             (!head.soundLength || ReadBlock(run, head.soundLength, &sound)) &&
             (!head.memoLength || ReadBlock(run, head.memoLength, &memo));
    if (ok) {
        char target[MAX_PATH];
        lstrcpynA(target, hasLink ? album->linkFolder : folder, MAX_PATH);
        CatPath(target, stored.name);
        // UniqueListedName may change target when the name is taken, so the record's name is
        // copied from target afterwards and not from the stored name.
        ok = UniqueListedName(&run->target, target) && SaveItemBytes(run, target, picture, &stored);
        if (ok) {
            // An album with a link folder keeps the picture there and records its path; otherwise
            // the bare name within the album folder is enough.
            if (hasLink) {
                lstrcpynA(record.name, target, ITEM_NAME_SIZE);
                record.kind = ITEM_KIND_LINKED;
            } else {
                lstrcpynA(record.name, GetFileName(target), ITEM_NAME_SIZE);
            }
            // The flags follow the blocks that were really read, not the flags stored in the file.
            SetFrameFlag(&record, FRAME_FLAG_SOUND, sound != nullptr);
            SetFrameFlag(&record, FRAME_FLAG_MEMO, memo != nullptr);
            *item = record;
            if (!thumbLength) {
                FreePtr(&thumb);
                item->thumbnail = THUMB_NONE;
                SetNullThumbnail(album, i);
            } else {
                SetItemThumbnail(album, i, thumb);
                // The album owns the thumbnail now; without this the cleanup below would free it a
                // second time.
                thumb = nullptr;
            }
        }
        // The companion path is built from the item just stored, so a picture that was renamed to
        // be unique takes its sound and memo along under the new name.
        if (ok && sound) {
            char path[MAX_PATH] = "", ext[SOUND_EXT_SIZE + 1];
            if (GetItemCompanionBase(album, i, path)) {
                SoundExtension(&stored, ext);
                ChangeFileExtension(path, ext);
            }
            ok = path[0] && SaveItemBytes(run, path, sound, &stored);
        }
        if (ok && memo) {
            char path[MAX_PATH];
            GetItemMemoPath(album, i, path);
            ok = path[0] && SaveItemBytes(run, path, memo, &stored);
        }
    }
    FreePtr(&thumb);
    FreePtr(&picture);
    FreePtr(&sound);
    FreePtr(&memo);
    return ok;
}

// Matches PutCovers of the export: three records, each a word 0, or a word 1 with length and
// bytes. The file names come from the fixed array, so the file decides nothing but the contents.
int ReadCovers(ImportRun* run, const AlbumRecord* album)
{
    for (int c = 0; c < 3; c++) {
        uint32_t present = 0, length = 0;
        if (!ReadWord(run, &present))
            return 0;
        if (!present)
            continue;
        void* bytes = nullptr;
        if (!ReadWord(run, &length) || !ReadBlock(run, length, &bytes))
            return 0;
        char path[MAX_PATH];
        lstrcpynA(path, kCoverFiles[c], MAX_PATH);
        GetAlbumFilePath(album, path);
        int ok = SaveFile(path, bytes, length, nullptr, nullptr);
        FreePtr(&bytes);
        if (!ok) {
            ShowError(run->owner, IDS_FILE_WRITE_FAILED);
            run->result = IMPORT_FAILED;
            return 0;
        }
    }
    return 1;
}

// Units until one that is none, is empty or has no path.
int ReadUnitSection(ImportRun* run, const char* folder)
{
    // An existing folder is used as it is; a missing one is created before the first unit is
    // restored.
    if (CheckFileExistence(folder) != 2 && !CreateDirectoryA(folder, nullptr)) {
        ShowError(run->owner, IDS_FILE_WRITE_FAILED);
        run->result = IMPORT_FAILED;
        return 0;
    }
    for (;;) {
        uint64_t at = GetFilePosition(run->file);
        StoredFileUnitHeader unit;
        if (Remaining(run) < STORED_UNIT_HEADER_SIZE || !ReadSerializedFileUnitHdr(run->file, &unit) ||
            !unit.length || !unit.path[0]) {
            // The end of a section is not marked, so the next separator or the end of the data
            // shows up here as a header that does not fit. The position goes back to where that
            // header began, and this is the normal, successful end.
            SetFilePosition(run->file, at);
            return 1;
        }
        // The bytes left are passed along so that a unit's length can be held against them.
        int done = RestoreUnitBytes(run->file, &unit, folder, Remaining(run));
        if (done != UNIT_DONE) {
            if (done == UNIT_FAILED)
                ShowError(run->owner, IDS_FILE_WRITE_FAILED);
            run->result = done == UNIT_REFUSED ? IMPORT_UNSAFE : IMPORT_FAILED;
            return 0;
        }
    }
}

// The font is created once as a test and deleted at once. An empty face name or a failed creation
// leads to the default from fallback, so the album ends up with a font either way.
void TakeFont(LOGFONTA* font, const StoredLogFont* stored, void (*fallback)(LOGFONTA*))
{
    LOGFONTA candidate;
    memcpy(&candidate, stored, sizeof(candidate));
    // The stored face name may fill its field, so the terminator is set before the name is tested.
    candidate.lfFaceName[LF_FACESIZE - 1] = 0;
    HFONT made = candidate.lfFaceName[0] ? CreateFontIndirectA(&candidate) : nullptr;
    if (made) {
        DeleteObject(made);
        *font = candidate;
    } else {
        fallback(font);
    }
}

// Values with a known range are replaced when they fall outside it: a mount design of 9 becomes 3,
// an unknown cover style 0, and a thumbnail size of 0 becomes 136 by 96. Title, layout type and
// bookmarks are left to the caller.
void TakeSettings(AlbumRecord* a, const AlbumFileHeader* h)
{
    a->coverStyle = h->coverStyle >= 0 && h->coverStyle < COVER_STYLE_COUNT ? h->coverStyle : 0;
    a->mountDesign = h->mountDesign >= 0 && h->mountDesign <= 7 ? h->mountDesign : 3;
    a->zoom = h->zoom;
    a->thumbWidth = h->thumbWidth ? h->thumbWidth : 136;
    a->thumbHeight = h->thumbHeight ? h->thumbHeight : 96;
    a->HideSldr = h->HideSldr;
    a->ThumbType = h->ThumbType;
    a->YokoTitle = h->YokoTitle;
    a->HideCurl = h->HideCurl;
    a->Play1Snd = h->Play1Snd;
    a->ndbktn = h->ndbktn;
    a->ndselr = h->ndselr;
    a->ftc = h->ftc;
    a->tc = (COLORREF)h->tc;
    a->ndbktxt = h->ndbktxt;
    a->ndtai = h->ndtai;
    a->stdwdt = h->stdwdt;
    a->hidekm = h->hidekm;
    a->hidelam = h->hidelam;
    a->hidelm = h->hidelm;
    a->jpegq = h->jpegq;
    a->j2kq = h->j2kq;
    a->HidePgNum = h->HidePgNum;
    a->Opening = h->Opening;
    a->PgngOrdr = h->PgngOrdr;
    a->TagDisp = h->TagDisp;
    // A layout other than type 7 is locked whatever the file says.
    a->layoutLock = h->layoutType == 7 ? h->layoutLock : 1;
    a->DspIco = h->DspIco;
    a->playMusicOnOpen = h->playMusicOnOpen;
    memcpy(a->reservedB, h->reservedB, sizeof(a->reservedB));
    memcpy(a->reservedC, h->reservedC, sizeof(a->reservedC));
    a->reservedA = h->reservedA;
    TakeFont(&a->AbmTxtF, &h->AbmTxtF, GetDefAbmTxtFont);
    TakeFont(&a->AbmBkTtlF, &h->AbmBkTtlF, GetDefAbmBkTitleFont);
}

// When this is false, the receiving album keeps the bookmarks it has: the file then has neither
// bookmark text nor entries without data.
bool TakesBookmarks(const AlbumFileHeader* h)
{
    if (h->hasEmptyEntries)
        return true;
    for (int b = 0; b < ALBUM_BOOKMARK_COUNT; b++)
        if (h->bookmarks[b].text[0])
            return true;
    return false;
}

// Back to a fresh empty album with the file's settings: its frames empty, its folder emptied.
void EmptyReceivingAlbum(AlbumRecord* album, const char* folder)
{
    if (album->items) {
        for (int i = 0; i < album->frameCount; i++) {
            // Thumbnails go first, because clearing the record loses what it knows about them.
            FreeItemThumbnail(album, i);
            // The cell is a live window handle and has to survive the clearing of its item.
            HWND cell = GetItemExplorerCell(&album->items[i]);
            memset(&album->items[i], 0, sizeof(AlbumItemRecord));
            SetItemExplorerCell(&album->items[i], cell);
        }
        InstallDefaultPageLayout(album);
    }
    // The index file goes with the rest of the folder, so it is written again right after: from
    // the items when they are loaded, otherwise as a new album profile.
    DeleteAllFilesUnderDir(folder);
    if (album->items)
        WriteAlbumIndex(album, 0, 0, 1);
    else
        CreateNewAlbumProfile(folder, album->frameCount, album->title, album->coverStyle, album->layoutType,
                              album->mountDesign);
    EnsureAlbumCovers(album);
}

} // namespace

int ReadExactly(HWND owner, HANDLE file, void* buffer, size_t n)
{
    if (ReadWhole(file, buffer, n))
        return 1;
    ShowError(owner, IDS_ALBUM_FILE_READ_FAILED);
    return 0;
}

// Nothing is written unless all n bytes could be read, so a file that ends early leaves the target
// as it was.
int CopyBytesToFile(HWND owner, HANDLE file, const char* path, size_t n)
{
    void* bytes = AllocPtr(n);
    if (!bytes || !ReadWhole(file, bytes, n)) {
        FreePtr(&bytes);
        ShowError(owner, IDS_ALBUM_FILE_READ_FAILED);
        return 0;
    }
    int ok = SaveFile(path, bytes, n, nullptr, nullptr);
    FreePtr(&bytes);
    if (!ok)
        ShowError(owner, IDS_FILE_WRITE_FAILED);
    return ok;
}

static size_t LongestSeparator(const SeparatorEntry* list, int n)
{
    size_t longest = 0;
    for (int k = 0; k < n; k++)
        longest = (size_t)lstrlenA(list[k].text) > longest ? (size_t)lstrlenA(list[k].text) : longest;
    return longest;
}

// Notes for each text the position just behind it, where its section's data begins, or -1 when it
// does not occur. Each hit overwrites the one before, so the last occurrence counts. from lets the
// caller leave out the bytes in front.
int FindSeparators(HWND owner, HANDLE file, SeparatorEntry* list, int n, uint64_t from)
{
    for (int k = 0; k < n; k++)
        list[k].position = -1;
    size_t longest = LongestSeparator(list, n);
    uint8_t* piece = (uint8_t*)AllocPtr(ALBUM_FILE_PIECE + longest);
    if (!piece) {
        ShowError(owner, IDS_ALBUM_FILE_READ_FAILED);
        return 0;
    }
    uint64_t at = from;
    int ok = 1;
    for (;;) {
        DWORD got = 0;
        if (!SetFilePosition(file, at) || !ReadFile(file, piece, ALBUM_FILE_PIECE, &got, nullptr)) {
            ShowError(owner, IDS_ALBUM_FILE_READ_FAILED);
            ok = 0;
            break;
        }
        for (int k = 0; k < n; k++) {
            size_t length = (size_t)lstrlenA(list[k].text);
            if (!length || length > got)
                continue;
            // One past the last place where the text can start: with 100 bytes read and a text of
            // 10, starts 0 to 90 are tried.
            const uint8_t* end = piece + got - length + 1;
            for (const uint8_t* p = piece; p < end; p++) {
                p = (const uint8_t*)memchr(p, (uint8_t)list[k].text[0], (size_t)(end - p));
                if (!p)
                    break;
                if (!memcmp(p, list[k].text, length))
                    list[k].position = (int64_t)(at + (uint64_t)(p - piece) + length);
            }
        }
        // A short read is the end of the file. When the file ends exactly with a full piece, the
        // next round reads just the overlap and stops here.
        if (got < (DWORD)ALBUM_FILE_PIECE)
            break;
        at += got - longest; // a separator across two pieces is found in the next one
        MSG msg;
        // Dispatches paint messages only, so the windows are redrawn during a long search without
        // keys or clicks being handled in between.
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    FreePtr(&piece);
    return ok;
}

// Searches from the current position for the first occurrence and leaves the file just behind it.
// A text that is not found gives 0 without a message; a read error gives 0 with one.
int FindSeparatorForward(HWND owner, HANDLE file, const char* text)
{
    size_t length = (size_t)lstrlenA(text);
    uint8_t* piece = (uint8_t*)AllocPtr(ALBUM_FILE_PIECE);
    if (!piece || !length) {
        FreePtr(&piece);
        ShowError(owner, IDS_ALBUM_FILE_READ_FAILED);
        return 0;
    }
    uint64_t at = GetFilePosition(file);
    int found = 0;
    for (;;) {
        DWORD got = 0;
        if (!SetFilePosition(file, at) || !ReadFile(file, piece, ALBUM_FILE_PIECE, &got, nullptr)) {
            ShowError(owner, IDS_ALBUM_FILE_READ_FAILED);
            break;
        }
        for (size_t i = 0; i + length <= got && !found; i++)
            if (piece[i] == (uint8_t)text[0] && !memcmp(piece + i, text, length)) {
                found = SetFilePosition(file, at + i + length);
            }
        // Once no more than length bytes arrive, nothing new can be found, and stopping here keeps
        // the search from creeping on.
        if (found || got < (DWORD)ALBUM_FILE_PIECE || got <= length)
            break;
        // The next piece begins at the first start not yet tried. With a text of 10 bytes the last
        // 9 are read again, so a text across two pieces is found.
        at += got - length + 1;
    }
    FreePtr(&piece);
    return found;
}

int ReadAlbumFile(HWND owner, const char* path, AlbumRecord* album)
{
    if (!album || !path || GetAlbumNumber(album) < 0)
        return 0;
    uint8_t* buffer = (uint8_t*)AllocPtr(ALBUM_FILE_HEADER_BUFFER);
    if (!buffer) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    AlbumFileHeader* h = (AlbumFileHeader*)buffer;
    int version = 0, damaged = 0;
    DWORD offset = 0;
    uint8_t password[ALBUM_FILE_PASSWORD_SIZE];
    if (!GetAlbumFileHeader(path, buffer, &version, password, 1, &damaged, &offset)) {
        // A damaged file can still be read if the user agrees; other failures end here without a
        // further message.
        int goOn = damaged && AskQuestion(owner, IDS_ALBUM_FILE_DAMAGED);
        if (damaged && !goOn)
            ShowError(owner, IDS_NOT_ALBUM_FILE);
        if (!goOn) {
            FreePtr(&buffer);
            return 0;
        }
    }
    WIN32_FILE_ATTRIBUTE_DATA facts;
    // Checked only for paths with a drive letter. The size is rounded down to megabytes and 1 is
    // added, so a file of 10.4 MB needs 11 free.
    if (path[0] && path[1] == ':' && GetFileAttributesExA(path, GetFileExInfoStandard, &facts)) {
        double megabytes = (((uint64_t)facts.nFileSizeHigh << 32) | facts.nFileSizeLow) / 1048576.0;
        const char* data = ProgramState.DataFolder[0] ? ProgramState.DataFolder : HostGetShelfAlbumFolder();
        if (data && data[0] && (uint64_t)megabytes + 1 > GetFreeDiskSpace(data)) {
            ShowError(owner, IDS_NO_SPACE_TO_SAVE);
            FreePtr(&buffer);
            return 0;
        }
    }
    WaitCursor wait;
    int number = GetAlbumNumber(album), inserted = 0;
    // An album that has contents is not overwritten: a new one is inserted at its number and
    // receives the file. inserted remembers this, so a failed import can delete it again.
    if (!IsAlbumEmpty(album)) {
        AlbumRecord model;
        InitAlbumRecord(&model);
        lstrcpynA(model.title, h->title, ALBUM_TITLE_SIZE);
        if (!InsertNewAlbumAt(owner, number, &model)) {
            FreePtr(&buffer);
            return 0;
        }
        inserted = 1;
        album = GetAlbumRecord(number);
    }
    // the items first: reading the index refreshes settings that the file's must then replace
    int loadedHere = 0, itemsReady = album->items != nullptr;
    // A failed read does not return here; it becomes IMPORT_FAILED further down, so the usual
    // cleanup still runs.
    if (!itemsReady) {
        itemsReady = loadedHere = ReadAlbumIndex(album, READ_INDEX_THUMBNAILS) ? 1 : 0;
        album = GetAlbumRecord(number);
    }
    lstrcpynA(album->title, h->title, ALBUM_TITLE_SIZE);
    TakeSettings(album, h);
    bool locked = !memcmp(h->magic, ALBUM_FILE_LOCKED_MAGIC, 8);
    char folder[MAX_PATH];
    GetAlbumFolder(album, folder);
    // An album that is locked already keeps its own password.
    if (locked && !IsAlbumLocked(album)) {
        // the block carries the password's salted digest: it becomes the album's Password file
        char passwordPath[MAX_PATH];
        GetAlbumPasswordPath(album, passwordPath);
        SaveFile(passwordPath, password, sizeof(password), nullptr, nullptr);
    }
    if (TakesBookmarks(h))
        memcpy(album->bookmarks, h->bookmarks, sizeof(album->bookmarks));

    ImportRun run = { owner, INVALID_HANDLE_VALUE, 0, IMPORT_OK, {} };
    ListFolderFiles(folder, &run.target);
    run.file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (run.file == INVALID_HANDLE_VALUE) {
        ShowError(owner, IDS_FILE_READ_FAILED);
        run.result = IMPORT_FAILED;
    } else {
        uint64_t size = GetOpenFileSize(run.file);
        // The last 4 bytes are the checksum; a file too short to have one leaves nothing to read.
        run.dataEnd = size >= 4 ? size - 4 : 0;
        // The first entry follows the header and, in a locked file, the password block. offset is
        // where the header starts, behind the stub in a self-running file.
        SetFilePosition(run.file,
                        (uint64_t)offset + ALBUM_FILE_HEADER_SIZE + (locked ? ALBUM_FILE_PASSWORD_SIZE : 0));
        if (!itemsReady)
            run.result = IMPORT_FAILED;
    }
    AnimationPause pause;
    if (run.result == IMPORT_OK) {
        HostStopAlbumThumbnailThread(album);
        int count = h->frameCount > 0 ? h->frameCount : 0;
        // Freed while frameCount still has the old number; after the resize it would no longer
        // tell which items hold a thumbnail.
        for (int i = 0; i < album->frameCount; i++)
            FreeItemThumbnail(album, i);
        if (!ResizeAlbumItems(album, count)) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            run.result = IMPORT_FAILED;
        } else {
            album->frameCount = count;
            // An unknown layout type becomes 7. The default layout has to be installed before the
            // frames are read, since ReadFrame keeps its frame specs for the other types.
            album->layoutType = h->layoutType >= 0 && h->layoutType <= 7 ? h->layoutType : 7;
            InstallDefaultPageLayout(album);
        }
    }
    if (run.result == IMPORT_OK) {
        int hasLink = HasLinkFolder(album);
        int started =
            album->frameCount > 1 && !IsProgressActive() ? BeginProgress(owner, album->frameCount, 1) : 0;
        for (int i = 0; i < album->frameCount && run.result == IMPORT_OK; i++) {
            // Stopping leaves the result at IMPORT_OK, so the frames read so far are kept.
            if (started && IsProgressAborted())
                break;
            // Some failures in ReadFrame, such as a position that cannot be set, return 0 without
            // setting a result; without this line the loop would go on from a wrong position.
            if (!ReadFrame(&run, album, i, h->layoutType, hasLink, folder) && run.result == IMPORT_OK)
                run.result = IMPORT_FAILED;
            if (started)
                StepProgress(i + 1);
        }
        if (started)
            EndProgress();
    }
    if (run.result == IMPORT_OK) {
        SeparatorEntry list[4] = { { ALBUM_COVER_SEPARATOR, -1 },
                                   { ALBUM_HTML_SEPARATOR, -1 },
                                   { ALBUM_BGM_SEPARATOR, -1 },
                                   { ALBUM_PAGECFG_SEPARATOR, -1 } };
        // the sections follow the frames, whose bytes may hold a separator's text by chance
        if (!FindSeparators(owner, run.file, list, 4, GetFilePosition(run.file)))
            run.result = IMPORT_FAILED;
        char html[MAX_PATH], bgm[MAX_PATH], pageCfg[MAX_PATH];
        GetAlbumHtmlFolder(album, html);
        GetAlbumBgmFolder(album, bgm);
        GetAlbumPageCfgPath(album, pageCfg);
        // Must match the order of list: 0 the covers, which need no folder, 1 HTML, 2 music.
        const char* folders[3] = { nullptr, html, bgm };
        for (int k = 0; k < 3 && run.result == IMPORT_OK; k++) {
            // A section that is absent is no error and is skipped.
            if (list[k].position < 0 || (uint64_t)list[k].position > run.dataEnd)
                continue;
            SetFilePosition(run.file, (uint64_t)list[k].position);
            // Both return values can be ignored, because a failure is noted in run.result, which
            // ends the loop.
            if (k == 0)
                ReadCovers(&run, album);
            else
                ReadUnitSection(&run, folders[k]);
        }
        // Only layout type 7 has a page layout of its own; for other types the section is skipped
        // even when the file has one.
        if (run.result == IMPORT_OK && h->layoutType == 7 && list[3].position >= 0 &&
            (uint64_t)list[3].position <= run.dataEnd) {
            SetFilePosition(run.file, (uint64_t)list[3].position);
            uint32_t length = 0;
            void* bytes = nullptr;
            if (ReadWord(&run, &length) && ReadBlock(&run, length, &bytes)) {
                if (!SaveFile(pageCfg, bytes, length, nullptr, nullptr)) {
                    ShowError(owner, IDS_FILE_WRITE_FAILED);
                    run.result = IMPORT_FAILED;
                }
                FreePtr(&bytes);
            }
        }
    }
    if (run.file != INVALID_HANDLE_VALUE)
        CloseHandle(run.file);
    if (run.result == IMPORT_UNSAFE)
        ShowError(owner, IDS_ALBUM_FILE_UNSAFE);
    int ok = run.result == IMPORT_OK;
    if (ok) {
        HostRelayAlbumPages(album);
        EnsureAlbumCovers(album);
        if (album->items)
            WriteAlbumIndex(album, loadedHere && !album->window, 0, 1);
    } else {
        // Takes back whatever was imported before the failure, so no half-filled album remains.
        EmptyReceivingAlbum(album, folder);
        if (loadedHere && !album->window && album->items)
            FreeAlbumItems(album);
    }
    FreePtr(&buffer);
    // An album inserted for this import goes away again, while an empty one that was there before
    // stays, empty.
    if (!ok && inserted)
        DeleteAlbum(owner, number);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return ok;
}
