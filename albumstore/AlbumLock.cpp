// The album password: its Password file, the question before a locked album opens, and locking and
// unlocking the album's pictures.
#include "AlbumLock.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemKinds.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumThumbnailWorkers.h"
#include "FileKinds.h"
#include "PasswordDigest.h"
#include "PasswordQuestion.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "StringIds.h"
#include "ProgramState.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <string.h>

// An album counts as locked when its Password file exists, whatever that file holds. A password
// becomes a salted digest block in that file, and a typed one is checked by reading the block back
// and hashing again with the stored salt. Picture work goes frame by frame: convert the file,
// rename its sound and memo to match, then put the new name into the item record. The records then
// differ from the index on disk, so the passes over a whole album end by writing it when something
// changed.
static const char kBlockMark[8] = "ZLPWD01";

// The length is checked before the block is touched, so a refused password leaves the caller's
// block as it was; a failure after that wipes it.
int BuildPasswordBlock(AlbumPasswordBlock* block, const char* password)
{
    size_t length = password ? strlen(password) : 0;
    if (!block || length == 0 || length > ALBUM_PASSWORD_MAX)
        return 0;
    memset(block, 0, sizeof(*block));
    memcpy(block->mark, kBlockMark, sizeof(kBlockMark));
    // The order matters: the digest is taken over the salt, so the salt must be filled first. A
    // fresh salt makes the same password give a different digest each time.
    if (!FillRandomBytes(block->salt, sizeof(block->salt)) ||
        !FillRandomBytes(block->filler, sizeof(block->filler)) ||
        !Sha256OfParts(block->salt, sizeof(block->salt), password, length, block->digest)) {
        SecureZeroMemory(block, sizeof(*block));
        return 0;
    }
    return 1;
}

int PasswordBlockMatches(const AlbumPasswordBlock* block, const char* typed)
{
    size_t length = typed ? strlen(typed) : 0;
    // A typed text over 127 bytes is refused before hashing, since BuildPasswordBlock makes no
    // block for one.
    if (!block || memcmp(block->mark, kBlockMark, sizeof(kBlockMark)) != 0 || length == 0 ||
        length > ALBUM_PASSWORD_MAX)
        return 0;
    uint8_t digest[sizeof(block->digest)];
    if (!Sha256OfParts(block->salt, sizeof(block->salt), typed, length, digest))
        return 0;
    // Each pair of bytes is XORed and the results collected: 0x5A against 0x5A adds nothing, 0x5A
    // against 0x5B leaves a 1 that no later byte can clear. The time taken does not depend on
    // where the first difference lies.
    uint8_t differ = 0; // no early exit on the first differing byte
    for (size_t i = 0; i < sizeof(digest); i++)
        differ |= digest[i] ^ block->digest[i];
    return differ == 0;
}

// path needs room for MAX_PATH characters. The folder is asked for first only to learn whether
// there is one.
static int PasswordPath(const AlbumRecord* album, char* path)
{
    if (!album || !GetAlbumFolder(album, path))
        return 0;
    GetAlbumPasswordPath(album, path);
    return 1;
}

// The contents are not looked at, so an album with a short Password file is still locked.
int IsAlbumLocked(const AlbumRecord* album)
{
    char path[MAX_PATH];
    return PasswordPath(album, path) && CheckFileExistence(path) == 1;
}

int ReadAlbumPasswordBlock(const AlbumRecord* album, AlbumPasswordBlock* block)
{
    char path[MAX_PATH];
    if (!block || !PasswordPath(album, path))
        return 0;
    HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    // ReadFile also succeeds when the file ends early, so the byte count has to be compared. Of a
    // longer file only the first 1024 bytes are used.
    int ok = ReadFile(h, block, sizeof(*block), &got, nullptr) && got == sizeof(*block);
    CloseHandle(h);
    return ok;
}

int CheckAlbumPassword(const AlbumRecord* album, const char* typed)
{
    AlbumPasswordBlock block;
    int right = ReadAlbumPasswordBlock(album, &block) && PasswordBlockMatches(&block, typed);
    SecureZeroMemory(&block, sizeof(block));
    return right;
}

// ---- locking and unlocking the pictures

// Loads the items when they are not loaded; *loaded tells whether this call did. The table may
// move meanwhile, so the album comes back by its number.
static AlbumRecord* ItemsLoaded(AlbumRecord* album, int* loaded)
{
    *loaded = 0;
    if (album->items)
        return album;
    // The number is taken before the read, while the pointer is still sure to lie in the table.
    int number = GetAlbumNumber(album);
    if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
        return nullptr;
    *loaded = 1;
    AlbumRecord* moved = GetAlbumRecord(number);
    return moved ? moved : album;
}

// A linked item keeps the whole path, since its file lies outside the album folder; the others
// keep the bare file name.
static void PutItemFile(AlbumRecord* album, int i, const char* path)
{
    AlbumItemRecord* item = &album->items[i];
    lstrcpynA(item->name, item->kind == FILE_KIND_LINKED ? path : GetFileName(path), sizeof(item->name));
}

// The sound and memo follow a picture whose name changed.
struct Companions {
    char sound[MAX_PATH];
    char memo[MAX_PATH];
};

// To be called before the conversion, while the record still carries the old picture name. An
// empty string stands for a companion that does not exist.
static void NoteCompanions(AlbumRecord* album, int i, Companions* c)
{
    c->sound[0] = c->memo[0] = 0;
    if (ItemHasSound(album, i))
        GetItemSoundPath(album, i, c->sound);
    if (ItemHasMemo(album, i))
        GetItemMemoPath(album, i, c->memo);
}

// With a.wav as from and b.jpg as picture, the file is renamed to b.wav. An empty from or a null
// ext means there is nothing to move.
static void MoveCompanion(const char* from, const char* picture, const char* ext)
{
    if (!from[0] || !ext)
        return;
    char to[MAX_PATH];
    lstrcpynA(to, picture, MAX_PATH);
    ChangeFileExtension(to, ext);
    if (lstrcmpiA(from, to) != 0)
        MoveFileA(from, to);
}

static void FollowPicture(const Companions* c, const char* oldPicture, const char* newPicture)
{
    // Only the file names are compared; when the conversion kept the name, the companions already
    // match.
    if (lstrcmpiA(GetFileName(oldPicture), GetFileName(newPicture)) == 0)
        return;
    MoveCompanion(c->sound, newPicture, GetFileExtension(c->sound));
    MoveCompanion(c->memo, newPicture, "txt");
}

// Frame i's plain still picture locked; 1 when it was.
static int LockPicture(AlbumRecord* album, int i)
{
    char path[MAX_PATH], locked[MAX_PATH];
    // Any nonzero answer of IsKeyFile, masks included, leaves the picture alone, so a locked
    // picture is not locked a second time.
    if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, path) || CheckFileExistence(path) != 1 ||
        IsKeyFile(path) != 0 || !GetItemPictureKind(album, i))
        return 0;
    Companions c;
    NoteCompanions(album, i, &c);
    if (!ConvertToKeyfile(path, locked, nullptr, 0))
        return 0;
    FollowPicture(&c, path, locked);
    PutItemFile(album, i, locked);
    return 1;
}

// Frame i's picture locked with an album password made plain (masks stay); 1 when it was.
static int UnlockPicture(AlbumRecord* album, int i)
{
    char path[MAX_PATH], plain[MAX_PATH];
    int kind;
    // Only kinds from 1 up to just below KEYFILE_MASK_FIRST are undone here.
    if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, path) || (kind = IsKeyFile(path)) <= 0 ||
        kind >= KEYFILE_MASK_FIRST)
        return 0;
    Companions c;
    NoteCompanions(album, i, &c);
    if (!RetlieveFromKeyfile(path, plain))
        return 0;
    FollowPicture(&c, path, plain);
    PutItemFile(album, i, plain);
    // The kind is read anew from the plain file. A linked item must keep FILE_KIND_LINKED, because
    // PutItemFile goes by it to store the whole path.
    if (album->items[i].kind != FILE_KIND_LINKED)
        album->items[i].kind = IsImage(plain);
    return 1;
}

// Both return how many pictures changed.
static int LockPictures(HWND owner, AlbumRecord* album)
{
    int changed = 0;
    BeginProgress(owner, album->frameCount, 0);
    for (int i = 0; i < album->frameCount; i++) {
        changed += LockPicture(album, i);
        StepProgress(i + 1);
    }
    EndProgress();
    return changed;
}

static int UnlockPictures(AlbumRecord* album)
{
    int changed = 0;
    // No owner window is passed down to here, so the progress gets the window that has the focus.
    BeginProgress(GetFocus(), album->frameCount, 0);
    for (int i = 0; i < album->frameCount; i++) {
        changed += UnlockPicture(album, i);
        StepProgress(i + 1);
    }
    EndProgress();
    return changed;
}

// After pictures were renamed: items loaded here go back and are freed; items the caller holds are
// written at once too, so the index on the disk never names files that are gone.
static void WriteBackItems(AlbumRecord* album, int loadedHere, int changed)
{
    // Items loaded here are handed back even when no picture changed, as they have to be released
    // in any case.
    if (loadedHere)
        WriteAlbumIndex(album, 1, 0, 1);
    else if (changed)
        WriteAlbumIndex(album, 0, 0, 1);
}

// Changes only the record in memory; writing the index is left to the caller.
int MatchPictureLockToAlbum(AlbumRecord* album, int i)
{
    if (!album || !album->items)
        return 0;
    return IsAlbumLocked(album) ? LockPicture(album, i) : UnlockPicture(album, i);
}

int UnlockAlbum(AlbumRecord* album)
{
    if (!album)
        return 0;
    AlbumWorkersHold hold(album);
    int loaded;
    // The items are loaded before the Password file is deleted, so an album that cannot be loaded
    // stays locked.
    AlbumRecord* record = ItemsLoaded(album, &loaded);
    if (!record)
        return 0;
    char path[MAX_PATH];
    if (PasswordPath(record, path) && CheckFileExistence(path) == 1)
        DeleteFileA(path);
    WriteBackItems(record, loaded, UnlockPictures(record));
    return 1;
}

int LockAlbum(HWND owner, AlbumRecord* album, const char* password, int lockPictures)
{
    char path[MAX_PATH];
    if (!PasswordPath(album, path))
        return 0;
    AlbumPasswordBlock block;
    // With no new password the old block is read into memory now, because its file is deleted
    // below and written again from this copy.
    int made =
        password && *password ? BuildPasswordBlock(&block, password) : ReadAlbumPasswordBlock(album, &block);
    if (!made)
        return 0;
    // Must come after the block is made: UnlockAlbum deletes the Password file that may just have
    // been read.
    if (!lockPictures)
        UnlockAlbum(album);
    DeleteFileA(path);
    int written = SaveFile(path, &block, sizeof(block), nullptr, nullptr);
    SecureZeroMemory(&block, sizeof(block));
    if (!written)
        return 0;
    // Pictures are locked only once the Password file is written; a failed write has already
    // returned and left them as they were.
    if (lockPictures) {
        AlbumWorkersHold hold(album);
        int loaded;
        AlbumRecord* record = ItemsLoaded(album, &loaded);
        if (record) {
            WriteBackItems(record, loaded, LockPictures(owner, record));
            // Loading may have moved the table, and the window is read through this pointer below.
            album = record;
        }
    }
    if (album->window && IsWindow(album->window))
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}

// Stops at the first match. Masked pictures do not count, and items that are not loaded give 0.
int HasLockedPictures(AlbumRecord* album)
{
    if (!album || !album->items)
        return 0;
    for (int i = 0; i < album->frameCount; i++) {
        char path[MAX_PATH];
        int kind;
        if (IsItemFilled(album, i) && GetItemPicturePath(album, i, path) && (kind = IsKeyFile(path)) > 0 &&
            kind < KEYFILE_MASK_FIRST)
            return 1;
    }
    return 0;
}

// ---- the question

static int CheckAlbumQuery(void* album, const char* typed)
{
    // Fits CheckAlbumPassword to the callback form of the question; album is the pointer
    // AskAlbumPassword passed along.
    return CheckAlbumPassword((const AlbumRecord*)album, typed);
}

int AskAlbumPassword(HWND owner, AlbumRecord* album)
{
    if (!album)
        return 0;
    char prompt[256];
    LoadProgramString(IDS_ENTER_PASSWORD, prompt, sizeof(prompt));
    return AskPasswordQuestion(owner, prompt, CheckAlbumQuery, album);
}
