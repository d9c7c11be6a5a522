// The album index on disk: reader, writer (always through MMalbum.tmp replaced in one step),
// header rewrite, conversion of the oldest versions, and the probes into a closed album.
#include "AlbumIndexFile.h"
#include "StringIds.h"
#include "AlbumIndexFormat.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFileIO.h"
#include "PageLayoutLibrary.h"
#include "AlbumStoreHost.h"
#include "ProgramState.h"
#include "ProgramOptions.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include <stdlib.h>
#include <string.h>
#include "WaitCursor.h"
#include "DamagedAlbums.h"
#include "Common.h"

// Loads an album's items from its index through a file mapping and writes them back through a
// temporary file. ReadAlbumIndex parses the mapped bytes, sets an unreadable file aside for a
// fresh one, and copies the records and, if asked, the thumbnails into the album. Two marks it
// leaves there steer WriteAlbumIndex: itemsWithoutThumbnails stops a write, and partialIndexRead
// makes it keep the old file. A closed album is handled without loading items:
// RewriteAlbumIndexHeader exchanges just the header, and the probes count frames in the mapped
// file. ConvertLegacyAlbum rewrites indexes whose header is shorter than 1024 bytes.
enum { PROGRESS_MIN_FRAMES = 128, COPY_PIECE = 0x100000 };

// The stored handle may outlive its window, so IsWindow is asked first; without a live album
// window the bookshelf owns the message.
static HWND MessageOwner(const AlbumRecord* album)
{
    if (album && album->window && IsWindow(album->window))
        return album->window;
    return ProgramState.BookshelfWindow;
}

// A file the store cannot read: set aside beside itself and reported naming its album, never deleted.
static int SetAsideAndReport(HWND owner, const char* path, const char* albumName)
{
    // 0 means the damaged file still has its name; ReadAlbumIndex then makes no new index there.
    if (!SetAsideDamagedFile(path))
        return 0;
    ReportDamagedAlbum(owner, albumName);
    return 1;
}


// The bar moves in hundredths of the frames: a step of its own costs more than a frame's work.
struct ProgressScope {
    // started is set only when this scope opened the bar itself, so a bar opened by a caller is
    // neither stepped nor closed here.
    int started, total, grain;
    ProgressScope(HWND owner, int wanted, int frames) : started(0), total(frames), grain(frames / 100)
    {
        if (wanted && total > PROGRESS_MIN_FRAMES && !IsProgressActive())
            started = BeginProgress(owner, total, 0);
    }
    void Step(int done)
    {
        // With 1005 frames grain is 10, so the bar moves at 10, 20 and so on; the test for total
        // adds the last step, as 1005 is no multiple of 10.
        if (started && (grain <= 1 || done % grain == 0 || done == total))
            StepProgress(done);
    }
    ~ProgressScope()
    {
        // Runs on any return of the function that holds the scope, so failed reads and writes
        // close the bar too.
        if (started)
            EndProgress();
    }
};

// The album folder's files by case-folded name, so that each item finds its own files by binary
// search instead of comparing against every file.
struct StrayEntry {
    // key points into StrayNames.folded, and index is the row of the same name in StrayNames.list,
    // whose order the sort leaves alone.
    const char* key;
    int index;
};
struct StrayNames {
    char* list; // the folder's names, MAX_PATH bytes each; a claimed one is emptied
    char* folded;
    StrayEntry* sorted;
    int count;
};

static void FoldName(const char* name, char* out)
{
    lstrcpynA(out, name, MAX_PATH);
    CharUpperBuffA(out, (DWORD)strlen(out));
}

static int CompareStrayEntries(const void* a, const void* b)
{
    return strcmp(((const StrayEntry*)a)->key, ((const StrayEntry*)b)->key);
}

// Makes upper-case copies of the names and sorts entries that point to them. On failure both new
// buffers are freed, but list stays with the caller.
static int BuildStrayNames(char* list, int count, StrayNames* names)
{
    names->list = list;
    names->count = count;
    names->folded = (char*)AllocPtr((size_t)count * MAX_PATH);
    names->sorted = (StrayEntry*)AllocPtr((size_t)count * sizeof(StrayEntry));
    if (!names->folded || !names->sorted) {
        FreePtr(&names->folded);
        FreePtr(&names->sorted);
        return 0;
    }
    for (int k = 0; k < count; k++) {
        char* key = names->folded + (size_t)k * MAX_PATH;
        FoldName(list + (size_t)k * MAX_PATH, key);
        names->sorted[k] = { key, k };
    }
    qsort(names->sorted, (size_t)count, sizeof(StrayEntry), CompareStrayEntries);
    return 1;
}

// list is not freed here, because KeepStrayList takes it over afterwards.
static void FreeStrayNames(StrayNames* names)
{
    FreePtr(&names->folded);
    FreePtr(&names->sorted);
}

// Empties every name that starts with prefix (whole: equals it), without regard to case.
static void ClaimNames(StrayNames* names, const char* prefix, int whole)
{
    char key[MAX_PATH];
    FoldName(prefix, key);
    size_t n = strlen(key);
    // An empty prefix would match every name and so hide all strays.
    if (!n)
        return;
    // Finds the first key not below the prefix. Names with the same prefix stand together in the
    // sorted order, so the loop after this can stop at the first mismatch. With A.JPG, A.TXT,
    // AB.JPG and B.JPG, the prefix A claims the first three, while A.TXT as a whole name claims
    // one.
    int lo = 0, hi = names->count;
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (strcmp(names->sorted[mid].key, key) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    for (int k = lo; k < names->count && strncmp(names->sorted[k].key, key, n) == 0; k++)
        if (!whole || names->sorted[k].key[n] == 0)
            names->list[(size_t)names->sorted[k].index * MAX_PATH] = 0;
}

static void ClaimStrayFiles(const AlbumRecord* album, int i, StrayNames* names)
{
    const AlbumItemRecord* record = &album->items[i];
    if (!record->name[0])
        return;
    // An item that is not linked claims whatever begins with its base name: pic.jpg covers pic.txt
    // and pic.wav, but pic2.jpg as well. A linked item claims its memo and sound by their full
    // names, and only when it has a mediumId.
    if (record->kind != ITEM_KIND_LINKED) {
        char base[MAX_PATH];
        lstrcpynA(base, record->name, MAX_PATH);
        char* ext = GetFileExtension(base);
        if (ext)
            ext[-1] = 0;
        ClaimNames(names, base, 0);
    } else if (record->mediumId) {
        char memo[MAX_PATH], sound[MAX_PATH];
        GetItemMemoPath(album, i, memo);
        GetItemSoundPath(album, i, sound);
        if (memo[0])
            ClaimNames(names, GetFileName(memo), 1);
        if (sound[0])
            ClaimNames(names, GetFileName(sound), 1);
    }
}

// The store's own set-aside files stay where they are and are no strays.
static void ClaimSetAsideFiles(StrayNames* names)
{
    for (int k = 0; k < names->count; k++) {
        char* name = names->list + (size_t)k * MAX_PATH;
        if (name[0] && IsSetAsideName(name))
            name[0] = 0;
    }
}

// Items kept in the album folder whose names would lead out of it: they open nothing.
static int CountNamesLeadingOut(const AlbumRecord* album)
{
    int n = 0;
    for (int i = 0; i < album->frameCount; i++) {
        const AlbumItemRecord* record = &album->items[i];
        n += record->name[0] && record->kind != ITEM_KIND_LINKED && !IsPlainFileName(record->name);
    }
    return n;
}

// An index that cannot be read at all was set aside: a fresh empty one is made at once, as the
// shelf's load does, so that the book opens now rather than at the next start.
static int MakeFreshIndex(const AlbumRecord* album, const char* path)
{
    char folder[MAX_PATH];
    // A new index is made only when nothing is left at path, so a file that is still there is not
    // written over.
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable || CheckFileExistence(path) != 0 ||
        !GetAlbumFolder(album, folder))
        return 0;
    return CreateNewAlbumProfile(folder, 8, album->title[0] ? album->title : nullptr, 0, 0, 0);
}

// Takes ownership of list: it becomes album->strayFiles when a name is left, and is freed
// otherwise.
static void KeepStrayList(AlbumRecord* album, char* list, int count)
{
    int kept = 0;
    for (int k = 0; k < count; k++)
        if (list[(size_t)k * MAX_PATH]) {
            // Closes the gaps of the claimed names: if rows 0 and 2 are left, row 2 moves to row 1
            // and the count is 2. kept never passes k, so no row is overwritten before it was
            // looked at.
            if (kept != k)
                memcpy(list + (size_t)kept * MAX_PATH, list + (size_t)k * MAX_PATH, MAX_PATH);
            kept++;
        }
    FreePtr(&album->strayFiles);
    album->strayFileCount = 0;
    if (kept) {
        album->strayFiles = list;
        album->strayFileCount = kept;
    } else {
        FreePtr(&list);
    }
}

void CheckAlbumFolder(AlbumRecord* album)
{
    if (!album->items)
        return;
    char albumName[MAX_PATH];
    // Counted before the tests for write access, so names that lead out are reported in viewer
    // mode as well.
    int outside = CountNamesLeadingOut(album);
    if (outside)
        ReportUnusableAlbum(MessageOwner(album), DamagedAlbumName(album, albumName), IDS_ALBUM_NAMES_OUTSIDE,
                            outside);
    char folder[MAX_PATH];
    if (!ProgramState.DataFolderWritable || ProgramState.ViewerMode || GetAlbumNumber(album) < 0 ||
        !GetAlbumFolder(album, folder))
        return;
    char* list = nullptr;
    int listCount = 0;
    CollectFilePathUnderDir(folder, &list, &listCount, 1, 1);
    StrayNames strayNames = {};
    if (!list || !BuildStrayNames(list, listCount, &strayNames)) {
        FreePtr(&list); // without memory for the search no file is taken as stray
        return;
    }
    // The claims must be complete before KeepStrayList packs the rows, because the sorted entries
    // refer to them by row number.
    ClaimSetAsideFiles(&strayNames);
    for (int i = 0; i < album->frameCount; i++)
        ClaimStrayFiles(album, i, &strayNames);
    FreeStrayNames(&strayNames);
    KeepStrayList(album, list, listCount);
}

int ReadAlbumIndex(AlbumRecord* album, unsigned flags)
{
    const int progress = (flags & READ_INDEX_PROGRESS) != 0;
    const int thumbnails = (flags & READ_INDEX_THUMBNAILS) != 0;
    const int strays = (flags & READ_INDEX_STRAYS) != 0;
    AnimationPause pause;
    // Reset before anything can fail, so even a failed read leaves the album at its first item.
    album->spreadFirstItem = 0;
    album->focusItem = 0;
    WaitCursor cursor;
    char path[MAX_PATH];
    path[0] = 0;
    GetAlbumIndexPath(album, path);
    if (!path[0])
        return 0;
    char albumName[MAX_PATH];
    if (CheckFileExistence(path) == 2) {
        // a folder in the index's place: nothing to read, nothing to set aside
        DamagedAlbumName(album, albumName);
        ReportUnusableAlbum(MessageOwner(album), albumName, IDS_ALBUM_INDEX_NOT_A_FILE, 0);
        return 0;
    }
    ScopedMappedFile mapped;
    MappedFile& view = mapped.view;
    if (!OpenMappedFile(path, &view))
        return 0;
    AlbumIndexImage image;
    // -1 stands for lack of memory, 0 for an index that cannot be read, and 2 for one cut short,
    // of which the frames read so far are used.
    int parsed = ParseAlbumIndexImage(view.data, view.size, album->layoutType == LAYOUT_TYPE_OWN, &image);
    if (parsed == -1) {
        ShowError(MessageOwner(album), IDS_OUT_OF_MEMORY);
        return 0;
    }
    if (parsed == 0) {
        mapped.Close(); // the damaged file is moved aside
        if (!SetAsideAndReport(MessageOwner(album), path, DamagedAlbumName(album, albumName)) ||
            !MakeFreshIndex(album, path))
            return 0;
        // The fresh index is mapped and parsed like the first one; a second failure gives up
        // instead of setting files aside again.
        if (!OpenMappedFile(path, &view))
            return 0;
        parsed = ParseAlbumIndexImage(view.data, view.size, album->layoutType == 7, &image);
        if (parsed <= 0)
            return 0;
    }
    // The old items go only now, so a read that fails earlier leaves them as they were.
    FreeAlbumItems(album);
    int count = image.records ? image.framesRead : image.frameCount;
    album->frameCount = 0;
    if (!ResizeAlbumItems(album, count)) {
        FreeAlbumIndexImage(&image);
        FreeAlbumItems(album);
        // The count is put back although the items are gone, so the album still knows how many
        // frames its index holds.
        album->frameCount = count;
        ShowError(MessageOwner(album), IDS_OUT_OF_MEMORY);
        return 0;
    }
    ProgressScope bar(MessageOwner(album), progress, count);
    int ok = 1;
    for (int i = 0; ok && image.records && i < count; i++) {
        album->items[i] = image.records[i];
        // Cleared after the record is copied, so a frame without thumbnail bytes does not keep the
        // value that came with the record.
        album->items[i].thumbnail = THUMB_NONE;
        if (image.thumbSizes[i]) {
            if (thumbnails) {
                // The thumbnail gets a block of its own, since the image and the mapping are both
                // released before this function returns.
                void* block = AllocPtr(image.thumbSizes[i]);
                if (!block) {
                    ok = 0;
                    break;
                }
                memcpy(block, image.thumbs[i], image.thumbSizes[i]);
                SetItemThumbnail(album, i, block);
            } else {
                SetItemThumbnailNotLoaded(album, i);
            }
        }
        bar.Step(i + 1);
    }
    // Copied out because the image is freed before LoadAlbumReadFields needs the header.
    AlbumIndexHeader header = image.header;
    int partial = parsed == 2;
    FreeAlbumIndexImage(&image);
    mapped.Close();
    if (!ok) {
        // a part of the album for want of memory would be written back short: load nothing
        FreeAlbumItems(album);
        album->frameCount = count;
        ShowError(MessageOwner(album), IDS_OUT_OF_MEMORY);
        return 0;
    }
    album->itemsWithoutThumbnails = !thumbnails;
    if (strays && thumbnails)
        CheckAlbumFolder(album);
    album->partialIndexRead = partial;
    LoadAlbumReadFields(album, &header, ProgramOptions.JpegTnQuality);
    InstallDefaultPageLayout(album);
    HostRelayAlbumPages(album);
    return 1;
}

// Writes the header, then for each frame a head of fixed size followed directly by its thumbnail
// bytes. The loop ends at the first write error, and EndBufferedWriter gives the final result.
static int WriteIndexFile(AlbumRecord* album, HANDLE file, int freeItems, ProgressScope* bar)
{
    BufferedWriter writer;
    if (!BeginBufferedWriter(&writer, file))
        return 0;
    AlbumIndexHeader* header = (AlbumIndexHeader*)AllocPtr(sizeof(AlbumIndexHeader));
    if (!header) {
        EndBufferedWriter(&writer);
        return 0;
    }
    StoreAlbumHeaderFields(album, header);
    PutBytes(&writer, header, sizeof(*header));
    FreePtr(&header);
    for (int i = 0; i < album->frameCount && writer.ok; i++) {
        void* thumb = GetItemThumbnail(album, i);
        uint32_t n = thumb ? (uint32_t)GetPtrLen(thumb) : 0;
        // The changes go into a copy, so the loaded record keeps its own thumbnail state.
        AlbumItemRecord record = album->items[i];
        if (!thumb)
            record.thumbnail = THUMB_NONE;
        uint8_t head[ALBUM_INDEX_ENTRY_HEAD];
        BuildIndexEntryHead(head, &record, n);
        PutBytes(&writer, head, sizeof(head));
        if (n)
            PutBytes(&writer, thumb, n);
        // Thumbnails are released one by one as they are written, which lowers memory use during
        // the write; WriteAlbumIndex then frees the items on success and failure alike.
        if (freeItems && thumb)
            FreeItemThumbnail(album, i);
        bar->Step(i + 1);
    }
    return EndBufferedWriter(&writer);
}

// Puts the written index in place; after a cut-short read the old file is kept aside first.
static int PutIndexInPlace(AlbumRecord* album, const char* temp, const char* path)
{
    // Only a cut-short read with a file still at path needs the longer way; after a complete read
    // the old index may simply be replaced.
    if (!album->partialIndexRead || CheckFileExistence(path) != 1)
        return ReplaceFileWith(temp, path);
    char aside[MAX_PATH + 8];
    wsprintfA(aside, "%s.bad", path);
    if (!GetUniqueFileName(aside) || !MoveFileA(path, aside))
        return 0;
    // If the new index cannot take the name, the old one is moved back, so that the album is not
    // left without an index.
    if (!ReplaceFileWith(temp, path)) {
        MoveFileA(aside, path);
        return 0;
    }
    return 1;
}

// Returns 1 also when there is nothing to write or writing is not allowed, so an album can be
// closed in viewer mode without an error. With freeItems the items are gone after any return, even
// a failed one, so a caller that wants to try again must pass 0.
int WriteAlbumIndex(AlbumRecord* album, int freeItems, int progress, int write)
{
    AnimationPause pause;
    HostStopAlbumThumbnailThread(album);
    ProgressScope bar(MessageOwner(album), progress, album->frameCount);
    WaitCursor cursor;
    if (!album->items || !write || ProgramState.ViewerMode || !ProgramState.DataFolderWritable) {
        if (freeItems)
            FreeAlbumItems(album);
        return 1;
    }
    if (album->itemsWithoutThumbnails) {
        // the thumbnail bytes are not in memory: writing would lose them
        if (freeItems)
            FreeAlbumItems(album);
        return 0;
    }
    char path[MAX_PATH], temp[MAX_PATH];
    path[0] = 0;
    GetAlbumIndexPath(album, path);
    lstrcpynA(temp, path, MAX_PATH);
    ChangeFileExtension(temp, "tmp");
    HANDLE file = path[0] ? CreateTemporaryFile(temp) : INVALID_HANDLE_VALUE;
    if (file == INVALID_HANDLE_VALUE) {
        if (freeItems)
            FreeAlbumItems(album);
        ShowFileCreateError(MessageOwner(album), temp);
        return 0;
    }
    int ok = WriteIndexFile(album, file, freeItems, &bar);
    // Closed before PutIndexInPlace, which has to rename the file.
    CloseHandle(file);
    if (ok)
        ok = PutIndexInPlace(album, temp, path);
    if (!ok) {
        DeleteFileA(temp);
        if (freeItems)
            FreeAlbumItems(album);
        ShowError(MessageOwner(album), IDS_FILE_WRITE_FAILED);
        return 0;
    }
    album->partialIndexRead = 0;
    if (freeItems)
        FreeAlbumItems(album);
    return 1;
}

// Writes in pieces of at most 1 MiB: 2,500,000 bytes go out as two full pieces and one of 402,848.
// A size of 0 returns 1 without touching data, so ConvertLegacyAlbum may pass a null thumbnail.
static int CopyBytesTo(HANDLE file, const uint8_t* data, size_t size)
{
    while (size) {
        DWORD piece = size > (size_t)COPY_PIECE ? (DWORD)COPY_PIECE : (DWORD)size;
        DWORD put = 0;
        if (!WriteFile(file, data, piece, &put, nullptr) || put != piece)
            return 0;
        data += piece;
        size -= piece;
    }
    return 1;
}

int RewriteAlbumIndexHeader(HWND owner, AlbumRecord* album)
{
    // A loaded album is left alone, because WriteAlbumIndex stores its header together with the
    // items.
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable || album->items)
        return 1;
    char path[MAX_PATH], temp[MAX_PATH];
    path[0] = 0;
    GetAlbumIndexPath(album, path);
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!path[0] || !OpenMappedFile(path, &view))
        return 0;
    int headerSize = GetAlbumIndexHeaderSize(view.data, view.size);
    // older headers are converted when the shelf loads; only the last two are rewritten here
    if ((headerSize != ALBUM_INDEX_HEADER_SIZE && headerSize != 1024) || view.size < (size_t)headerSize) {
        return 0;
    }
    AlbumIndexHeader* header = (AlbumIndexHeader*)AllocPtr(sizeof(AlbumIndexHeader));
    if (!header) {
        CloseMappedFile(&view);
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    // the bytes of a current header stay as read; an "MMalbu3" header becomes a current one
    memcpy(header, view.data, headerSize);
    memcpy(header->magic, "MMalbu4", 8);
    PutAlbumHeaderFields(album, header);
    lstrcpynA(temp, path, MAX_PATH);
    ChangeFileExtension(temp, "tmp");
    HANDLE file = CreateTemporaryFile(temp);
    if (file == INVALID_HANDLE_VALUE) {
        FreePtr(&header);
        CloseMappedFile(&view);
        ShowFileCreateError(owner, temp);
        return 0;
    }
    // The bytes after the old header are copied unchanged, so the item entries carry over without
    // being parsed, even where the new header has another size.
    int ok = CopyBytesTo(file, (const uint8_t*)header, sizeof(*header)) &&
             CopyBytesTo(file, view.data + headerSize, view.size - headerSize);
    FreePtr(&header);
    CloseHandle(file);
    // Windows does not let a file be replaced while it is mapped, so the mapping goes before
    // ReplaceFileWith.
    CloseMappedFile(&view);
    if (ok)
        ok = ReplaceFileWith(temp, path);
    if (!ok) {
        DeleteFileA(temp);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    return 1;
}

// MoveFileA fails when the target exists, and AdoptOldItemFiles relies on that to notice a name
// already taken.
static int MoveWithExtension(const char* from, const char* picture, const char* ext)
{
    char to[MAX_PATH];
    lstrcpynA(to, picture, MAX_PATH);
    ChangeFileExtension(to, ext);
    return MoveFileA(from, to) != 0;
}

// Old memo "<i>.txt" and sound "<i>.wav" take the picture's base name.
static void AdoptOldItemFiles(const char* folder, int i, AlbumItemRecord* record)
{
    if (!record->name[0] || record->kind == ITEM_KIND_LINKED)
        return;
    char picture[MAX_PATH], oldMemo[MAX_PATH], oldSound[MAX_PATH], xxx[MAX_PATH], yyy[MAX_PATH];
    char number[16];
    lstrcpynA(picture, folder, MAX_PATH);
    CatPath(picture, record->name);
    wsprintfA(number, "%d.txt", i);
    lstrcpynA(oldMemo, folder, MAX_PATH);
    CatPath(oldMemo, number);
    wsprintfA(number, "%d.wav", i);
    lstrcpynA(oldSound, folder, MAX_PATH);
    CatPath(oldSound, number);
    lstrcpynA(xxx, picture, MAX_PATH);
    ChangeFileExtension(xxx, "xxx");
    lstrcpynA(yyy, picture, MAX_PATH);
    ChangeFileExtension(yyy, "yyy");
    // Both files first leave their numbered names for a parking name beside the picture: for item
    // 3 with picture 5.jpg, 3.txt becomes 5.xxx and then 5.txt. Without the flag, or when this
    // move fails, there is nothing to place and the step counts as done.
    int memo = GetFrameFlag(record, FRAME_FLAG_MEMO) && MoveFileA(oldMemo, xxx);
    int sound = GetFrameFlag(record, FRAME_FLAG_SOUND) && MoveFileA(oldSound, yyy);
    int memoPlaced = !memo || MoveWithExtension(xxx, picture, "txt");
    // The sound is tried only once the memo is in place, so after a clash it is still parked as
    // yyy, where the fallback below picks it up.
    int soundPlaced = !sound || (memoPlaced && MoveWithExtension(yyy, picture, "wav"));
    if (memoPlaced && soundPlaced)
        return;
    // a file of that name is there already: the picture moves to a free name and its files follow
    char unique[MAX_PATH];
    lstrcpynA(unique, picture, MAX_PATH);
    if (!GetUniqueFileName(unique) || !MoveFileA(picture, unique))
        return;
    // The record takes the new name, which the caller then writes into the converted index.
    lstrcpynA(record->name, GetFileName(unique), ITEM_NAME_SIZE);
    if (memo) {
        char placed[MAX_PATH];
        lstrcpynA(placed, picture, MAX_PATH);
        ChangeFileExtension(placed, "txt");
        // memoPlaced tells whether the memo already has its txt name or is still parked as xxx.
        MoveWithExtension(memoPlaced ? placed : xxx, unique, "txt");
    }
    if (sound)
        MoveWithExtension(yyy, unique, "wav");
}

// buffer must have room for an AlbumIndexHeader and receives the header. The result is 1 once that
// header could be read, even if the conversion then fails, so 1 does not prove that the file was
// rewritten.
int ConvertLegacyAlbum(void* buffer, int n)
{
    AlbumIndexHeader* header = (AlbumIndexHeader*)buffer;
    memset(header, 0, sizeof(*header));
    char path[MAX_PATH] = "MMalbum";
    GetNumberedAlbumFilePath(n, path);
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!OpenMappedFile(path, &view))
        return 0;
    int headerSize = 0;
    if (!ParseAlbumIndexHeader(view.data, view.size, header, &headerSize)) {
        CloseMappedFile(&view);
        char albumName[MAX_PATH];
        SetAsideAndReport(ProgramState.BookshelfWindow, path, DamagedAlbumNameOf(n, albumName));
        return 0;
    }
    // A header of this size needs no conversion here, and buffer already holds its fields.
    if (headerSize >= 1024) {
        return 1;
    }
    memcpy(header->magic, "MMalbu4", 8);
    char temp[MAX_PATH], folder[MAX_PATH];
    lstrcpynA(temp, path, MAX_PATH);
    ChangeFileExtension(temp, "tmp");
    GetNumberedAlbumFolder(n, folder);
    HANDLE file = CreateTemporaryFile(temp);
    if (file == INVALID_HANDLE_VALUE) {
        CloseMappedFile(&view);
        ShowFileCreateError(ProgramState.BookshelfWindow, temp);
        return 1;
    }
    int ok = CopyBytesTo(file, (const uint8_t*)header, sizeof(*header));
    int count = header->frameCount > 0 ? header->frameCount : 0, copied = 0;
    size_t offset = (size_t)headerSize;
    while (ok && copied < count) {
        AlbumItemRecord record;
        const uint8_t* thumb = nullptr;
        uint32_t thumbSize = 0;
        // Moves offset on past the entry it reads; a failure ends the loop, and the entries copied
        // so far are kept.
        if (!ParseIndexEntry(view.data, view.size, &offset, &record, &thumb, &thumbSize))
            break;
        // Comes before BuildIndexEntryHead, because adopting the old files may change the name in
        // the record.
        if (thumbSize)
            AdoptOldItemFiles(folder, copied, &record);
        uint8_t head[ALBUM_INDEX_ENTRY_HEAD];
        BuildIndexEntryHead(head, &record, thumbSize);
        ok = CopyBytesTo(file, head, sizeof(head)) && CopyBytesTo(file, thumb, thumbSize);
        copied++;
    }
    int partial = copied < count;
    if (ok && partial) {
        // The header went out with the old count, so it is written again over the start of the
        // file: with 40 frames announced and 25 copied, it now says 25 and fits the entries behind
        // it.
        header->frameCount = copied;
        DWORD put = 0;
        ok = SetFilePointer(file, 0, nullptr, FILE_BEGIN) == 0 &&
             WriteFile(file, header, sizeof(*header), &put, nullptr) && put == sizeof(*header);
    }
    CloseHandle(file);
    CloseMappedFile(&view);
    if (!ok) {
        DeleteFileA(temp);
        return 1;
    }
    // a cut-short old index stays aside instead of being written over
    if (partial)
        SetAsideDamagedFile(path);
    if (!ReplaceFileWith(temp, path))
        DeleteFileA(temp);
    return 1;
}

// The frame counts of an album's index file without reading its items; 0 when unknown.
static int ProbeIndexFile(AlbumRecord* album, int* frames, int* empty, int* complete)
{
    char path[MAX_PATH];
    path[0] = 0;
    GetAlbumIndexPath(album, path);
    ScopedMappedFile viewScope;
    MappedFile& view = viewScope.view;
    if (!path[0] || !OpenMappedFile(path, &view))
        return 0;
    int known = ProbeAlbumIndex(view.data, view.size, frames, empty, complete);
    return known;
}

int IsAlbumEmpty(AlbumRecord* album)
{
    if (album->items) {
        for (int i = 0; i < album->frameCount; i++)
            if (IsItemFilled(album, i))
                return 0;
        return 1;
    }
    // A cut-short index cannot prove an album empty, so the answer is 1 only when the probe was
    // complete and found as many empty frames as frames. An index that cannot be probed gives 0,
    // as for an album with contents.
    int frames = 0, empty = 0, complete = 0;
    return ProbeIndexFile(album, &frames, &empty, &complete) && complete && empty == frames;
}

int CountEmptyFrames(HWND, AlbumRecord* album)
{
    if (album->items) {
        int empty = 0;
        for (int i = 0; i < album->frameCount; i++)
            if (!IsItemFilled(album, i))
                empty++;
        return empty;
    }
    // An index that cannot be probed gives 0; unlike in IsAlbumEmpty, a cut-short one still gives
    // its count.
    int frames = 0, empty = 0, complete = 0;
    return ProbeIndexFile(album, &frames, &empty, &complete) ? empty : 0;
}

void ChangeAlbumType(AlbumRecord* album, int type, int option)
{
    // The number is kept because the record pointer may go stale; the record is looked up by it
    // again after the old window closes and after the new one opens.
    int n = GetAlbumNumber(album);
    if (album->window && IsWindow(album->window)) {
        HostStopAlbumThumbnailThread(album);
        HostSuspendAlbumAnimation();
        // Stays set from before the old window is destroyed until the new one is open, so code
        // that runs in between can tell this from a plain close.
        album->windowRecreating = 1;
        HostResumeAlbumAnimation();
        // Saved before DestroyWindow, after which the position could no longer be asked for.
        RECT rect;
        if (GetWindowRect(album->window, &rect))
            album->windowRect = rect;
        DestroyWindow(album->window);
        album = GetAlbumRecord(n); // the window's close may have moved the table
        if (!album)
            return;
        album->window = nullptr;
        // The type changes between the two windows, so the old one closes with the old type and
        // the new one opens with the new.
        album->layoutType = type;
        HostOpenAlbumWindow(ProgramState.BookshelfWindow, album, option);
        album = GetAlbumRecord(n);
        if (!album)
            return;
        album->windowRecreating = 0;
    } else {
        album->layoutType = type;
        // Without a window the new type goes to disk through the header alone. For a loaded album
        // this call does nothing, and the type waits in memory until the items are written.
        RewriteAlbumIndexHeader(ProgramState.BookshelfWindow, album);
    }
    char pageCfg[MAX_PATH], library[MAX_PATH];
    pageCfg[0] = 0;
    GetAlbumPageCfgPath(album, pageCfg);
    // TRUE makes CopyFileA fail when the target exists, so a page set-up file already in the
    // folder is not replaced by the default.
    if (type == 7 && pageCfg[0] && !CheckFileExistence(pageCfg) && GetDefaultLayoutPath(library))
        CopyFileA(library, pageCfg, TRUE);
}
