// The spread page file: written from the shown spread, read back as a new spread before it.
#include "SpreadPageFile.h"
#include "AlbumFolder.h"
#include "AlbumItemMedia.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include <string.h>
#include <string>

namespace {

// Turns the shown spread into one memory block, and inserts such a block as a new spread in front
// of the shown one. The block is a header, a record for each frame and a last one for the
// background; a filled record is followed by length-prefixed pieces: thumbnail, picture, then memo
// and sound if flagged. The writer and ParseFrames must keep the same order, since the pieces
// carry no type of their own. Reading checks the complete block before the album grows, then saves
// the pieces as files.
#define NULL_THUMBNAIL_MARK "zelmionullthumb"
// The sound extension travels inside reserved1 at offset 16, in 14 bytes that hold up to 13
// characters and a zero. The mark is counted without its zero.
enum { NULL_MARK_SIZE = 15, SOUND_EXT_OFFSET = 300 - 284, SOUND_EXT_SIZE = 14 };

bool ShowsSpread(const AlbumRecord* album)
{
    return album && album->window && !album->frontCoverShown && !album->backCoverShown && album->items;
}

// The format that Reader::Piece takes apart: a 4-byte length, then the bytes, so the 15-byte mark
// takes up 19.
void PutPiece(std::string& out, const void* data, size_t size)
{
    uint32_t n = (uint32_t)size;
    out.append((const char*)&n, 4);
    out.append((const char*)data, size);
}

bool PutFilePiece(std::string& out, const char* path)
{
    void* bytes = nullptr;
    if (!LoadFile(path, &bytes))
        return false;
    PutPiece(out, bytes, GetPtrLen(bytes));
    FreePtr(&bytes);
    return true;
}

// The background as lossless JPEG bytes, through a temporary file.
bool BackgroundBytes(AlbumRecord* album, std::string& out)
{
    HBITMAP bitmap = HostGetSpreadBackground(album);
    void* dib = bitmap ? DibFromBitmap(bitmap, nullptr, 0) : nullptr;
    if (!dib)
        return false;
    char temp[MAX_PATH];
    bool ok = CreateZelmioTempFileName(ProgramState.TempFolder, temp) && SaveDibWithLosslessJpeg(temp, dib);
    FreePtr(&dib);
    void* bytes = nullptr;
    ok = ok && LoadFile(temp, &bytes);
    DeleteFileA(temp);
    if (ok)
        out.assign((const char*)bytes, GetPtrLen(bytes));
    FreePtr(&bytes);
    return ok;
}

// A cursor over the caller's block. at must not exceed size, and the pointers handed out lead into
// the block itself, so it must stay alive while they are used.
struct Reader {
    const uint8_t* data;
    size_t size, at;
    bool Take(size_t n, const uint8_t** p)
    {
        // Comparing with the bytes left avoids an overflow in at + n: at 90 of 100, a request for
        // 11 fails and at stays where it is.
        if (n > size - at)
            return false;
        *p = data + at;
        at += n;
        return true;
    }
    bool Piece(const uint8_t** p, uint32_t* n)
    {
        const uint8_t* word;
        if (!Take(4, &word))
            return false;
        memcpy(n, word, 4);
        return Take(*n, p);
    }
};

// record is a copy, while the pointers lead into the block. memo and sound stay null when their
// flag is off, and ReadSpreadPageFile uses that as its test.
struct StoredFrame {
    AlbumItemRecord record;
    const uint8_t *thumb, *picture, *memo, *sound;
    uint32_t thumbSize, pictureSize, memoSize, soundSize;
};

// Accepts 1 to 13 letters or digits ended by a zero within the field. A dot, colon or slash is
// refused, since the text later becomes part of a file path.
bool PlainExtension(const char* field, char* ext)
{
    size_t n = 0;
    while (n < SOUND_EXT_SIZE && field[n])
        n++;
    if (!n || n >= SOUND_EXT_SIZE)
        return false;
    for (size_t k = 0; k < n; k++) {
        char c = field[k];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    }
    memcpy(ext, field, n);
    ext[n] = 0;
    return true;
}

// Walks the whole block first: every piece inside it, every name a bare file name.
bool ParseFrames(Reader& r, uint32_t count, StoredFrame* frames)
{
    for (uint32_t j = 0; j < count; j++) {
        StoredFrame& f = frames[j];
        memset(&f, 0, sizeof(f));
        const uint8_t* p;
        if (!r.Take(sizeof(AlbumItemRecord), &p))
            return false;
        memcpy(&f.record, p, sizeof(f.record));
        f.record.name[ITEM_NAME_SIZE - 1] = 0;
        // The writer stores 0 here for an empty frame, which has no pieces; the next record
        // follows at once.
        if (!f.record.thumbnail)
            continue;
        if (!IsPlainFileName(f.record.name) || !r.Piece(&f.thumb, &f.thumbSize) ||
            !r.Piece(&f.picture, &f.pictureSize))
            return false;
        if (GetFrameFlag(&f.record, FRAME_FLAG_MEMO) && !r.Piece(&f.memo, &f.memoSize))
            return false;
        if (GetFrameFlag(&f.record, FRAME_FLAG_SOUND)) {
            char ext[SOUND_EXT_SIZE + 1];
            if (!PlainExtension((const char*)f.record.reserved1 + SOUND_EXT_OFFSET, ext) ||
                !r.Piece(&f.sound, &f.soundSize))
                return false;
        }
    }
    return true;
}

} // namespace

int WriteSpreadPageFile(AlbumRecord* album, void** blockOut)
{
    if (blockOut)
        *blockOut = nullptr;
    if (!blockOut || !ShowsSpread(album))
        return 0;
    AnimationPause pause;
    HostStopAlbumThumbnailThread(album);
    std::string background;
    if (!BackgroundBytes(album, background))
        return 0;
    int first = album->spreadFirstItem;
    int n = CountSpreadItems(album, first);
    char pageCfg[MAX_PATH] = "";
    GetAlbumPageCfgPath(album, pageCfg);
    SpreadPageHeader header;
    memcpy(header.magic, SPREAD_PAGE_MAGIC, SPREAD_PAGE_MAGIC_SIZE);
    // One more than the frames, for the background record. The checksum lets a reader with the
    // same page configuration leave that record out.
    header.records = (uint32_t)n + 1;
    header.pageCfgChecksum = CalcFileCheckSum(pageCfg);
    std::string out((const char*)&header, sizeof(header));
    int started = !IsProgressActive() ? BeginProgress(album->window, n + 1, 0) : 0;
    bool ok = true;
    for (int k = 0; k < n && ok; k++) {
        int i = first + k;
        AlbumItemRecord record = album->items[i];
        char picture[MAX_PATH] = "", memo[MAX_PATH] = "", sound[MAX_PATH] = "";
        void* thumb = GetItemThumbnail(album, i);
        // All of these must hold for the frame to travel filled, because the reader expects both a
        // thumbnail and a picture behind a filled record.
        bool data = record.thumbnail && thumb && GetItemPicturePath(album, i, picture) &&
                    CheckFileExistence(picture) == 1;
        if (data) {
            lstrcpynA(record.name, GetFileName(picture), ITEM_NAME_SIZE);
            if (ItemHasMemo(album, i))
                GetItemMemoPath(album, i, memo);
            if (ItemHasSound(album, i))
                GetItemSoundPath(album, i, sound);
        }
        // a frame whose picture is missing travels as an empty frame
        record.thumbnail = data ? 1 : 0;
        // The place in this album means nothing in another one; the reader assigns its own page.
        record.frameSpec.page = 0;
        record.explorerCell = 0;
        // The flags follow the paths found above and not the item, so that they match the pieces
        // appended below.
        SetFrameFlag(&record, FRAME_FLAG_MEMO, memo[0] != 0);
        SetFrameFlag(&record, FRAME_FLAG_SOUND, sound[0] != 0);
        SetFrameFlag(&record, FRAME_FLAG_LAYOUT, 0);
        memset(record.reserved1 + SOUND_EXT_OFFSET, 0, SOUND_EXT_SIZE);
        memset(record.timeStamp, 0, ITEM_TIME_SIZE);
        if (sound[0]) {
            const char* ext = GetFileExtension(sound);
            if (ext)
                lstrcpynA((char*)record.reserved1 + SOUND_EXT_OFFSET, ext, SOUND_EXT_SIZE);
            const char* stamp = ImageTimeStr(sound);
            if (stamp)
                memcpy(record.timeStamp, stamp, strnlen(stamp, ITEM_TIME_SIZE));
        }
        out.append((const char*)&record, sizeof(record));
        if (data) {
            PutPiece(out, thumb, GetPtrLen(thumb));
            ok = PutFilePiece(out, picture) && (!memo[0] || PutFilePiece(out, memo)) &&
                 (!sound[0] || PutFilePiece(out, sound));
        }
        if (started)
            StepProgress(k + 1);
    }
    if (ok) {
        AlbumItemRecord back;
        memset(&back, 0, sizeof(back));
        back.thumbnail = 1;
        lstrcpyA(back.name, "back.jpg");
        back.kind = SPREAD_BACKGROUND_KIND;
        SetSrect(&back.frameSpec.frame, 0, 0, 1000, 1000);
        SetFrameFlag(&back, FRAME_FLAG_LAYOUT, 1);
        out.append((const char*)&back, sizeof(back));
        // The background has no thumbnail, yet ParseFrames reads a piece in that place, so the
        // mark fills it.
        PutPiece(out, NULL_THUMBNAIL_MARK, NULL_MARK_SIZE);
        PutPiece(out, background.data(), background.size());
    }
    if (started)
        EndProgress();
    if (!ok) {
        ShowError(album->window, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    void* block = AllocPtr(out.size());
    if (!block) {
        ShowError(album->window, IDS_OUT_OF_MEMORY);
        return 0;
    }
    memcpy(block, out.data(), out.size());
    *blockOut = block;
    return 1;
}

// A block that cannot be used returns 0 before the items change. Once frames are inserted, a
// failed save also returns 0, but the new frames stay in the album.
int ReadSpreadPageFile(AlbumRecord* album, const void* block)
{
    if (!block || !ShowsSpread(album))
        return 0;
    size_t size = GetPtrLen(block);
    const uint8_t* data = (const uint8_t*)block;
    if (size < SPREAD_PAGE_HEADER_SIZE || memcmp(data, SPREAD_PAGE_MAGIC, SPREAD_PAGE_MAGIC_SIZE))
        return 0;
    SpreadPageHeader header;
    memcpy(&header, data, sizeof(header));
    // A record takes at least sizeof(AlbumItemRecord) bytes, so a count that cannot fit is refused
    // before it sizes the allocation.
    if (!header.records || header.records > (size - SPREAD_PAGE_HEADER_SIZE) / sizeof(AlbumItemRecord))
        return 0;
    HostStopAlbumThumbnailThread(album);
    AnimationPause pause;
    uint32_t a = header.records;
    char pageCfg[MAX_PATH] = "";
    GetAlbumPageCfgPath(album, pageCfg);
    // The background stands last, so counting one less leaves it out, though its pieces are still
    // checked. A block holding nothing but the background then gives a = 0 and is refused.
    if (CalcFileCheckSum(pageCfg) == header.pageCfgChecksum)
        a = header.records - 1; // the same page design: the background needs no frame
    StoredFrame* frames = (StoredFrame*)AllocPtr(sizeof(StoredFrame) * header.records);
    if (!frames)
        return 0;
    Reader r = { data, size, SPREAD_PAGE_HEADER_SIZE };
    if (!ParseFrames(r, header.records, frames) || !a) {
        FreePtr(&frames);
        return 0;
    }
    int number = GetAlbumNumber(album);
    int first = album->spreadFirstItem, count = album->frameCount;
    if (first < 0 || first > count || !ResizeAlbumItems(album, count + (int)a)) {
        FreePtr(&frames);
        return 0;
    }
    album = GetAlbumRecord(number);
    uint16_t page = first < count ? album->items[first].frameSpec.page : 0;
    // With first = 8, count = 24 and a = 7, items 8 to 23 move to 15 to 30 and their pages rise by
    // 2, leaving 8 to 14 for the block.
    MoveAlbumItems(album, first + (int)a, first, count - first);
    for (int i = first + (int)a; i < count + (int)a; i++)
        album->items[i].frameSpec.page = (uint16_t)(album->items[i].frameSpec.page + 2);
    for (uint32_t j = 0; j < a; j++) {
        memset(&album->items[first + j], 0, sizeof(AlbumItemRecord));
        album->thumbnails[first + j] = nullptr;
    }
    char folder[MAX_PATH] = "";
    GetAlbumFolder(album, folder);
    int hasLink = HasLinkFolder(album);
    int started = !IsProgressActive() ? BeginProgress(album->window, (int)a, 0) : 0;
    int ok = 1;
    for (uint32_t j = 0; j < a && ok; j++) {
        StoredFrame& f = frames[j];
        int i = first + (int)j;
        AlbumItemRecord record = f.record;
        // The stored 1 only marks a filled frame; the thumbnail itself is set once the picture is
        // saved.
        record.thumbnail = THUMB_NONE;
        record.explorerCell = 0;
        record.frameSpec.page = page;
        album->items[i] = record;
        if (f.record.thumbnail) {
            char path[MAX_PATH];
            lstrcpynA(path, hasLink ? album->linkFolder : folder, MAX_PATH);
            CatPath(path, f.record.name);
            // path may come back changed, so the item name, memo and sound below are derived from
            // it and not from the stored name.
            ok = GetUniqueFileName(path) && SaveFile(path, f.picture, f.pictureSize, nullptr, nullptr);
            // Without memory for the thumbnail the import goes on, and the item keeps THUMB_NONE.
            void* thumb = ok ? AllocPtr(f.thumbSize) : nullptr;
            if (thumb) {
                memcpy(thumb, f.thumb, f.thumbSize);
                SetItemThumbnail(album, i, thumb);
            }
            AlbumItemRecord* item = &album->items[i];
            if (ok && hasLink) {
                // A linked item keeps the full path, one in the album folder just the file name.
                lstrcpynA(item->name, path, ITEM_NAME_SIZE);
                item->kind = ITEM_KIND_LINKED;
            } else if (ok) {
                lstrcpynA(item->name, GetFileName(path), ITEM_NAME_SIZE);
                // The kind is worked out anew from the saved file, except for the background,
                // which is recognized by its kind.
                if (f.record.kind != SPREAD_BACKGROUND_KIND)
                    item->kind = IsImage(path);
            }
            if (ok && f.memo) {
                char memo[MAX_PATH];
                lstrcpynA(memo, path, MAX_PATH);
                ChangeFileExtension(memo, "txt");
                ok = SaveFile(memo, f.memo, f.memoSize, nullptr, nullptr);
            }
            if (ok && f.sound) {
                char sound[MAX_PATH], ext[SOUND_EXT_SIZE + 1];
                lstrcpynA(sound, path, MAX_PATH);
                // ParseFrames has already accepted this extension, so the result needs no test.
                // The field only carries it inside the block and is cleared in the album's item
                // below.
                PlainExtension((const char*)f.record.reserved1 + SOUND_EXT_OFFSET, ext);
                ChangeFileExtension(sound, ext);
                ok = SaveFile(sound, f.sound, f.soundSize, nullptr, nullptr);
            }
            memset(item->reserved1 + SOUND_EXT_OFFSET, 0, SOUND_EXT_SIZE);
            if (!ok)
                ShowError(album->window, IDS_FILE_WRITE_FAILED);
        }
        if (started)
            StepProgress((int)j + 1);
    }
    if (started)
        EndProgress();
    FreePtr(&frames);
    return ok;
}
