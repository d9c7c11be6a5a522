// Album file export: the header, one entry per frame, the covers, the HTML and music folders as
// stored units, the page layout, and the running checksum at the end.
#include "AlbumFileExport.h"
#include "FolderListing.h"
#include "AlbumFileDialog.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumLock.h"
#include "AlbumRecord.h"
#include "AlbumIndexFormat.h"
#include "AlbumStoreHost.h"
#include "CommonKeyFiles.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "RemovableMedia.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include <string.h>

namespace {

// Writes an album to one file from front to back: a placeholder header, an entry per frame, the
// three covers, the HTML and music folders, the page layout and a 4-byte checksum, with a stub
// program in front when the file is to run by itself. WriteAlbumFile drives the steps and passes
// one ExportRun along, whose file handle, checksum and ok flag they share; once ok is 0, Put
// writes nothing more. The header is written twice, because its entry count and its flag for
// entries without data are known only after the frames. The importer depends on this order of
// parts and covers.
const char* const kCoverFiles[3] = { "@FrCvr@", "@BkCvr@", "@SpCvr@" };
// Bytes 0 to 15 of reserved1 hold two 8-byte file times, so the sound extension starts at 300 -
// 284 = 16. Its 14 bytes take up to 13 characters and the terminator. The importer reads with the
// same two numbers, so both sides must change together.
enum { SOUND_EXT_OFFSET = 300 - 284, SOUND_EXT_SIZE = 14 };

// State of one export. ok starts at 1 and is cleared at the first failure, after which the
// remaining steps are skipped and WriteAlbumFile deletes the file. checksum grows with the bytes
// that go through WriteCounted and WriteFolderUnits; the header's share is added at the end.
struct ExportRun {
    HWND owner;
    HANDLE file;
    uint32_t checksum;
    int ok;
    FolderListing folder; // the album folder's files, asked for every frame's sound and memo
};

// Because the result is the run's ok flag, calls can be chained with && and a failure shows one
// message: later calls skip the write and return 0 without a second box.
int Put(ExportRun* run, const void* data, size_t size)
{
    if (run->ok && !WriteCounted(run->file, data, size, &run->checksum)) {
        ShowError(run->owner, IDS_FILE_WRITE_FAILED);
        run->ok = 0;
    }
    return run->ok;
}

int PutWord(ExportRun* run, uint32_t value)
{
    return Put(run, &value, 4);
}

// Loads a file the frame carries; an existing file that cannot be read ends the export.
int LoadItemFile(ExportRun* run, const char* path, void** bytes)
{
    if (LoadFile(path, bytes))
        return 1;
    char text[MAX_PATH + 128], tail[96];
    LoadProgramString(IDS_ITEM_FILE_UNREADABLE, tail, sizeof(tail));
    wsprintfA(text, "%s%s", path, tail);
    ShowErrorText(run->owner, text);
    run->ok = 0;
    return 0;
}

// Leaves the times at zero when the attributes cannot be read; the importer takes a zero write
// time as "no times stored" and then sets none.
void PutFileTimes(const char* path, AlbumItemRecord* record)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        return;
    memcpy(record->reserved1, &facts.ftCreationTime, 8);
    memcpy(record->reserved1 + 8, &facts.ftLastWriteTime, 8);
}

// The picture of a filled frame, asking for its disc when it has one; 0 when it stays missing.
int FindItemPicture(HWND owner, AlbumRecord* album, int i, char* path)
{
    // CheckFileExistence gives 1 for a file and 2 for a folder, so a folder with the picture's
    // name does not count as found.
    if (!GetItemPicturePath(album, i, path))
        return 0;
    if (CheckFileExistence(path) == 1)
        return 1;
    int32_t medium = album->items[i].mediumId;
    if (!medium || !ProgramOptions.IdMedia) {
        ShowFileNotFoundError(owner, path);
        return 0;
    }
    // Asks again for as long as the user goes on and the picture is still not there; the loop ends
    // with 0 when AskForMedium returns 0.
    while (AskForMedium(owner, path, medium)) {
        if (CheckFileExistence(path) == 1)
            return 1;
    }
    return 0;
}

// A bare item header stands for a frame without data. Its picture, sound and memo lengths stay 0,
// and total equals the header size, so the reader finds the next entry right behind it. The record
// keeps the frame's other settings, but not the thumbnail state or the explorer cell, which is a
// window handle of the running program.
void PutEmptyEntry(ExportRun* run, const AlbumItemRecord* source)
{
    AlbumFileItemHeader head;
    memset(&head, 0, sizeof(head));
    head.total = ALBUM_FILE_ITEM_HEADER_SIZE;
    head.lengthWord = ALBUM_INDEX_ENTRY_HEAD;
    head.record = *source;
    head.record.thumbnail = THUMB_NONE;
    head.record.explorerCell = 0;
    Put(run, &head, sizeof(head));
}

// The frame's sound (not an empty recording) and its memo (not empty), as far as they exist.
void ListedCompanions(const FolderListing* listing, const AlbumRecord* album, int i, char* sound, char* memo)
{
    char base[MAX_PATH];
    // Returns with sound and memo untouched, so the caller has to pass them in as empty strings.
    if (!GetItemCompanionBase(album, i, base))
        return;
    FileFacts facts;
    GetItemMemoPath(album, i, memo);
    if (memo[0] && (!FileFactsOf(listing, memo, &facts) || facts.length == 0))
        memo[0] = 0;
    // GetFileExtension points behind the dot, so ext[-1] is the dot itself: "trip.jpg" becomes
    // "trip", the base under which a sound with some extension is searched.
    char* ext = GetFileExtension(base);
    if (ext)
        ext[-1] = 0;
    // A sound of exactly EMPTY_WAV_SIZE bytes holds no recording and is left out, as is one whose
    // facts the listing cannot give.
    if (FindListedSoundFile(listing, base, sound) &&
        (!FileFactsOf(listing, sound, &facts) || facts.length == EMPTY_WAV_SIZE))
        sound[0] = 0;
}

// One frame with its data; 0 when it went without data (the caller notes that), the run's ok
// flag tells about failures.
int PutFilledEntry(ExportRun* run, AlbumRecord* album, int i, const char* picture, int decodeLocked)
{
    char sound[MAX_PATH] = "", memo[MAX_PATH] = "";
    ListedCompanions(&run->folder, album, i, sound, memo);
    AlbumItemRecord record = album->items[i];
    char source[MAX_PATH], decoded[MAX_PATH] = "";
    lstrcpynA(source, picture, MAX_PATH);
    // In the file a linked picture becomes an ordinary one: the bare file name replaces the stored
    // link, and the kind is worked out from the picture. The change is made on a copy, so the open
    // album keeps its link.
    if (record.kind == ITEM_KIND_LINKED) {
        lstrcpynA(record.name, GetFileName(picture), ITEM_NAME_SIZE);
        record.kind = GetFileKind(picture);
    }
    if (decodeLocked && IsKeyFile(picture)) {
        char name[MAX_PATH] = "";
        if (GetOriginalNameOfKeyFile(picture, name) && name[0])
            lstrcpynA(record.name, GetFileName(name), ITEM_NAME_SIZE);
        // decoded goes in as the locked picture's path and comes back as the path of the decoded
        // copy. On failure it must be emptied, because the delete further down would otherwise
        // remove the user's original; the picture is then stored in its locked form.
        lstrcpynA(decoded, picture, MAX_PATH);
        if (!GetKeyDecodedFile(decoded, 0)) {
            decoded[0] = 0;
        } else {
            lstrcpynA(source, decoded, MAX_PATH);
        }
    }
    void* thumb = GetItemThumbnail(album, i);
    void *pictureBytes = nullptr, *soundBytes = nullptr, *memoBytes = nullptr;
    // Everything is loaded before the entry's first byte is written, because the header in front
    // needs all the lengths. The first file that fails stops the chain and clears the run's ok.
    int loaded = LoadItemFile(run, source, &pictureBytes) &&
                 (!sound[0] || LoadItemFile(run, sound, &soundBytes)) &&
                 (!memo[0] || LoadItemFile(run, memo, &memoBytes));
    // The decoded copy is removed whether or not loading succeeded; its bytes are in memory by
    // now.
    if (decoded[0])
        DeleteFileA(decoded);
    if (loaded) {
        AlbumFileItemHeader head;
        memset(&head, 0, sizeof(head));
        // These fields describe the frame inside the file: a thumbnail may follow, no disc is
        // needed since the picture travels along, and no window cell belongs to it. reserved1 is
        // cleared first because the times and the sound extension are then put into it.
        record.thumbnail = 1;
        record.mediumId = 0;
        record.explorerCell = 0;
        memset(record.reserved1, 0, sizeof(record.reserved1));
        // Times come from the picture itself, not from source, which may be a decoded copy made a
        // moment ago.
        PutFileTimes(picture, &record);
        if (sound[0]) {
            const char* ext = GetFileExtension(sound);
            if (ext)
                lstrcpynA((char*)record.reserved1 + SOUND_EXT_OFFSET, ext, SOUND_EXT_SIZE);
        }
        head.pictureLength = (uint32_t)GetPtrLen(pictureBytes);
        head.soundLength = soundBytes ? (uint32_t)GetPtrLen(soundBytes) : 0;
        head.memoLength = memoBytes ? (uint32_t)GetPtrLen(memoBytes) : 0;
        uint32_t thumbLength = thumb ? (uint32_t)GetPtrLen(thumb) : 0;
        // The thumbnail has no length field of its own: the importer subtracts the other parts
        // from total. With a thumbnail of 5000 bytes, a picture of 200000, no sound and a memo of
        // 120, total is the header size + 205120, and 205120 - 200120 gives back 5000.
        head.lengthWord = thumbLength + ALBUM_INDEX_ENTRY_HEAD;
        head.total = ALBUM_FILE_ITEM_HEADER_SIZE + thumbLength + head.pictureLength + head.soundLength +
                     head.memoLength;
        head.record = record;
        // The importer reads the parts in this order: thumbnail, picture, sound, memo. Absent
        // parts write nothing, and their length of 0 says so.
        Put(run, &head, sizeof(head)) && (!thumbLength || Put(run, thumb, thumbLength)) &&
            Put(run, pictureBytes, head.pictureLength) &&
            (!soundBytes || Put(run, soundBytes, head.soundLength)) &&
            (!memoBytes || Put(run, memoBytes, head.memoLength));
    }
    FreePtr(&pictureBytes);
    FreePtr(&soundBytes);
    FreePtr(&memoBytes);
    return loaded;
}

// Three records follow the separator, one per cover: a word 0 for a missing cover, or a word 1,
// the length and the bytes. A cover that cannot be read is stored as missing and does not end the
// export. The 0 must still be written, or the reader would take the next cover for this one.
void PutCovers(ExportRun* run, const AlbumRecord* album)
{
    Put(run, ALBUM_COVER_SEPARATOR, sizeof(ALBUM_COVER_SEPARATOR) - 1);
    for (int c = 0; c < 3 && run->ok; c++) {
        char path[MAX_PATH];
        lstrcpynA(path, kCoverFiles[c], MAX_PATH);
        GetAlbumFilePath(album, path);
        void* bytes = nullptr;
        if (CheckFileExistence(path) != 1 || !LoadFile(path, &bytes)) {
            PutWord(run, 0);
            continue;
        }
        PutWord(run, 1) && PutWord(run, (uint32_t)GetPtrLen(bytes)) && Put(run, bytes, GetPtrLen(bytes));
        FreePtr(&bytes);
    }
}

// Units follow the separator without a count or an end mark; the importer stops at the first bytes
// that do not read as a unit. The folder is passed twice, as the start of the walk and as its
// root.
void PutFolderSection(ExportRun* run, const char* separator, const char* folder)
{
    if (!Put(run, separator, lstrlenA(separator)))
        return;
    if (!WriteFolderUnits(run->file, folder, folder, &run->checksum)) {
        ShowError(run->owner, IDS_FILE_WRITE_FAILED);
        run->ok = 0;
    }
}

void DefaultExportPath(const AlbumRecord* album, char* path)
{
    char folder[MAX_PATH];
    // The folder of the last export to a default path is proposed again; if it no longer exists as
    // a folder, the documents folder takes its place.
    GetPrivateProfileStringA("common", "SaveAbmDir", ProgramState.MyDocumentsFolder, folder, MAX_PATH,
                             ProgramState.ProfilePath);
    if (CheckFileExistence(folder) != 2)
        lstrcpynA(folder, ProgramState.MyDocumentsFolder, MAX_PATH);
    char name[ALBUM_TITLE_SIZE + 8];
    int n = 0;
    for (const char* p = album->title; *p && n < ALBUM_TITLE_SIZE - 1;) {
        const char* next = StepDBCS(p);
        bool bad = next == p + 1 && strchr("\\/:*?\"<>|", *p);
        while (p < next)
            name[n++] = bad ? '_' : *p++;
    }
    name[n] = 0;
    lstrcpyA(name + n, ProgramOptions.abmexe ? ".exe" : ".abm");
    lstrcpynA(path, folder, MAX_PATH);
    // An empty title leaves n at 0, and the file is then called album.exe or album.abm.
    CatPath(path, n ? name : (ProgramOptions.abmexe ? "album.exe" : "album.abm"));
}

} // namespace

void StoreAlbumFileHeaderFields(const AlbumRecord* a, AlbumFileHeader* h)
{
    // WriteAlbumFile overwrites this count with the number of entries it really wrote.
    h->frameCount = a->frameCount;
    lstrcpynA(h->title, a->title, ALBUM_TITLE_SIZE);
    h->coverStyle = a->coverStyle;
    h->layoutType = a->layoutType;
    h->mountDesign = a->mountDesign;
    h->thumbWidth = a->thumbWidth;
    h->thumbHeight = a->thumbHeight;
    memcpy(h->bookmarks, a->bookmarks, sizeof(h->bookmarks));
    PutAlbumDisplayFields(a, h);
}

int WriteAlbumFile(HWND owner, char* pathInOut, AlbumRecord* album, int showDialog, int showProgress,
                   int decodeLocked)
{
    if (!pathInOut || !album || GetAlbumNumber(album) < 0)
        return 0;
    // Noted before the path is filled in, because only an export that started without a path
    // updates the remembered folder at the end.
    int defaultPath = !pathInOut[0];
    if (defaultPath)
        DefaultExportPath(album, pathInOut);
    const char* ext = GetFileExtension(pathInOut);
    int selfRunning = ext && !lstrcmpiA(ext, "exe");
    // The kind is kept as an option, from which DefaultExportPath takes the extension next time.
    ProgramOptions.abmexe = selfRunning;
    WaitCursor wait;
    EnsureAlbumCovers(album);
    char html[MAX_PATH], bgm[MAX_PATH], pageCfg[MAX_PATH];
    GetAlbumHtmlFolder(album, html);
    GetAlbumBgmFolder(album, bgm);
    GetAlbumPageCfgPath(album, pageCfg);
    int hasHtml = CheckFileExistence(html) == 2, hasBgm = CheckFileExistence(bgm) == 2;
    AlbumPasswordBlock password;
    // The album's own password block is reused, so the file opens with the album's password
    // without anyone typing it. Decoded contents exclude a lock.
    int locked = !decodeLocked && IsAlbumLocked(album) && ReadAlbumPasswordBlock(album, &password);
    if (showDialog) {
        AlbumFileDialogData choice = {};
        lstrcpynA(choice.path, pathInOut, MAX_PATH);
        choice.selfRunning = selfRunning;
        choice.lock = choice.hasPassword = locked;
        if (!RunAlbumFileDialog(owner, &choice))
            return 0;
        lstrcpynA(pathInOut, choice.path, MAX_PATH);
        selfRunning = choice.selfRunning;
        ProgramOptions.abmexe = selfRunning;
        // Three outcomes: no lock is wanted, a typed password gets a new block, or an empty entry
        // leaves locked and the block as they were read from the album.
        if (decodeLocked || !choice.lock) {
            locked = 0;
        } else if (choice.password[0]) {
            locked = BuildPasswordBlock(&password, choice.password);
            // The plain password is wiped as soon as the block is built from it, also when
            // building it failed.
            SecureZeroMemory(choice.password, sizeof(choice.password));
            if (!locked)
                return 0;
        }
    }

    // The number outlives the record pointer: after the index has been read, the record is fetched
    // again by its number. loadedHere makes sure that items loaded just for this export are freed
    // at the end.
    int number = GetAlbumNumber(album), loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return 0;
        loadedHere = 1;
        album = GetAlbumRecord(number);
    }
    AnimationPause pause;
    // Done before the frames are walked, so the thumbnail thread does not work on the items
    // meanwhile.
    HostStopAlbumThumbnailThread(album);

    ExportRun run = { owner, INVALID_HANDLE_VALUE, 0, 1, {} };
    char albumFolder[MAX_PATH];
    if (GetAlbumFolder(album, albumFolder))
        ListFolderFiles(albumFolder, &run.folder);
    uint64_t headerOffset = 0;
    if (selfRunning) {
        // The stub program is saved to the target first and then opened with OPEN_EXISTING, since
        // CREATE_ALWAYS would empty it again.
        if (!SaveRawResData(nullptr, "ABMSTUBEXE", pathInOut)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            run.ok = 0;
        } else {
            run.file =
                CreateFileA(pathInOut, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            if (run.file == INVALID_HANDLE_VALUE) {
                ShowError(owner, IDS_FILE_READ_FAILED);
                run.ok = 0;
            } else {
                // The album data starts behind the stub and its separator. With a stub of 400000
                // bytes the header lies at 400000 + ALBUM_STUB_SEPARATOR_SIZE; in a plain album
                // file it lies at 0. Stub and separator are written with WriteWhole and so stay
                // out of the checksum.
                headerOffset = GetOpenFileSize(run.file);
                SetFilePosition(run.file, headerOffset);
                if (!WriteWhole(run.file, ALBUM_STUB_SEPARATOR, ALBUM_STUB_SEPARATOR_SIZE)) {
                    ShowError(owner, IDS_FILE_WRITE_FAILED);
                    run.ok = 0;
                }
                headerOffset += ALBUM_STUB_SEPARATOR_SIZE;
            }
        }
    } else {
        run.file =
            CreateFileA(pathInOut, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (run.file == INVALID_HANDLE_VALUE) {
            ShowFileCreateError(owner, pathInOut);
            run.ok = 0;
        }
    }
    size_t headerSize = ALBUM_FILE_HEADER_SIZE + (locked ? ALBUM_FILE_PASSWORD_SIZE : 0);
    uint8_t* header = (uint8_t*)AllocPtr(headerSize);
    if (!header && run.ok) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        run.ok = 0;
    }
    // Reserves the header's room so that the entries land behind it. WriteWhole keeps these
    // provisional bytes out of the checksum.
    if (run.ok && !WriteWhole(run.file, header, headerSize)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        run.ok = 0;
    }
    // Progress that a caller has already begun is left alone, and then this export neither steps
    // nor ends it.
    int started =
        run.ok && showProgress && !IsProgressActive() ? BeginProgress(owner, album->frameCount, 0) : 0;
    int entries = 0, withoutData = 0;
    for (int i = 0; i < album->frameCount && run.ok; i++) {
        char picture[MAX_PATH];
        if (IsItemFilled(album, i) && FindItemPicture(owner, album, i, picture)) {
            // A 0 here means that a file could not be loaded; the message has been shown and
            // run.ok is already cleared.
            if (!PutFilledEntry(&run, album, i, picture, decodeLocked))
                break;
        } else {
            // Also reached by a filled frame whose picture stays missing, so the positions of the
            // later frames are kept.
            PutEmptyEntry(&run, &album->items[i]);
            withoutData = 1;
        }
        entries++;
        if (started)
            StepProgress(i + 1);
    }
    if (started)
        EndProgress();
    if (run.ok)
        PutCovers(&run, album);
    if (run.ok && hasHtml)
        PutFolderSection(&run, ALBUM_HTML_SEPARATOR, html);
    if (run.ok && hasBgm)
        PutFolderSection(&run, ALBUM_BGM_SEPARATOR, bgm);
    // An existing page layout that cannot be read ends the export, unlike a cover, which may be
    // left out.
    if (run.ok && CheckFileExistence(pageCfg) == 1) {
        void* bytes = nullptr;
        if (!LoadFile(pageCfg, &bytes)) {
            ShowError(owner, IDS_FILE_READ_FAILED);
            run.ok = 0;
        } else {
            Put(&run, ALBUM_PAGECFG_SEPARATOR, sizeof(ALBUM_PAGECFG_SEPARATOR) - 1) &&
                PutWord(&run, (uint32_t)GetPtrLen(bytes)) && Put(&run, bytes, GetPtrLen(bytes));
            FreePtr(&bytes);
        }
    }
    if (run.ok && entries > 0) {
        AlbumFileHeader* h = (AlbumFileHeader*)header;
        StoreAlbumFileHeaderFields(album, h);
        memcpy(h->magic, locked ? ALBUM_FILE_LOCKED_MAGIC : ALBUM_FILE_MAGIC, 8);
        // Counts the entries really in the file, which the importer reads one after the other.
        h->frameCount = entries;
        h->hasEmptyEntries = withoutData;
        h->hasHtml = hasHtml;
        h->hasBgm = hasBgm;
        if (locked)
            memcpy(header + ALBUM_FILE_HEADER_SIZE, &password, ALBUM_FILE_PASSWORD_SIZE);
        uint64_t end = GetFilePosition(run.file);
        // The checksum is a plain sum, so the finished header can be added last although it stands
        // first in the file. Its 4 bytes at the end are not part of it.
        run.checksum += CalcCheckSum(header, headerSize);
        if (!SetFilePosition(run.file, headerOffset) || !WriteWhole(run.file, header, headerSize) ||
            !SetFilePosition(run.file, end) || !WriteWhole(run.file, &run.checksum, 4)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            run.ok = 0;
        }
    }
    // An album without frames writes no entry and counts as a failure, so its file is deleted too.
    int ok = run.ok && entries > 0;
    FreePtr(&header);
    // The handle was opened without sharing, so it has to be closed before the file can be
    // deleted.
    if (run.file != INVALID_HANDLE_VALUE)
        CloseHandle(run.file);
    if (!ok)
        DeleteFileA(pathInOut);
    if (loadedHere)
        FreeAlbumItems(album);
    if (ok && defaultPath) {
        char folder[MAX_PATH];
        lstrcpynA(folder, pathInOut, MAX_PATH);
        char* slash = FindLastBackslash(folder);
        if (slash) {
            *slash = 0;
            WritePrivateProfileStringA("common", "SaveAbmDir", folder, ProgramState.ProfilePath);
        }
    }
    return ok;
}
