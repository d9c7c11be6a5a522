// Where an album's items lie: a link folder of its own, or a CD; moving items out there and back in.
#include "AlbumItemMedia.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemFiles.h"
#include "AlbumItemKinds.h"
#include "AlbumItemPicture.h"
#include "AlbumItemSounds.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "RemovableMedia.h"
#include "StringIds.h"
#include "PathFolders.h"
#include <stdio.h>
#include <string.h>

namespace {

// The folder is the one the file lies in: compared without case, and in short form when both exist
// (a chooser may give either form).
int IsFolderOf(const char* path, const char* folder)
{
    // Cutting at the last backslash leaves the folder without a trailing one, so "D:\Pics\a.jpg"
    // gives "D:\Pics". A path without a backslash belongs to no folder.
    char parent[MAX_PATH];
    lstrcpynA(parent, path, MAX_PATH);
    char* slash = FindLastBackslash(parent);
    if (!slash)
        return 0;
    *slash = 0;
    char wanted[MAX_PATH];
    lstrcpynA(wanted, folder, MAX_PATH);
    size_t n = strlen(wanted);
    // The given folder may end in a backslash, which parent lacks: "D:\Pics\" becomes "D:\Pics"
    // before comparing. Three characters or fewer, as in "D:\", are left as they are.
    if (n > 3 && FindLastBackslash(wanted) == wanted + n - 1)
        wanted[n - 1] = 0;
    if (!lstrcmpiA(parent, wanted))
        return 1;
    char a[MAX_PATH], b[MAX_PATH];
    // GetShortPathNameA gives 0 on failure and the needed size when the buffer is too small, so
    // both results must lie between before a and b can be read.
    DWORD na = GetShortPathNameA(parent, a, MAX_PATH), nb = GetShortPathNameA(wanted, b, MAX_PATH);
    return na && na < MAX_PATH && nb && nb < MAX_PATH && !lstrcmpiA(a, b);
}

// base + "." + ext, 0 when it would not fit
int WithExtension(const char* base, const char* ext, char* out)
{
    // The 1 stands for the dot, and >= keeps a place for the closing zero: at most 259 characters
    // pass.
    if (strlen(base) + 1 + strlen(ext) >= MAX_PATH)
        return 0;
    lstrcpynA(out, base, MAX_PATH);
    lstrcatA(out, ".");
    lstrcatA(out, ext);
    return 1;
}

// Moves, copying when the move fails, or copies; the target gets normal attributes.
int Transfer(const char* source, const char* target, int move)
{
    int ok = 0;
    // A failed delete after the fallback copy still counts as success, so a source that cannot be
    // removed stays behind as a second copy. The TRUE makes CopyFileA refuse an existing target.
    if (move)
        ok = MoveFileExA(source, target, MOVEFILE_COPY_ALLOWED) ||
             (CopyFileA(source, target, TRUE) && (DeleteFileA(source), 1));
    else
        ok = CopyFileA(source, target, TRUE) != 0;
    // CopyFileA carries attributes over, and a read-only one would make a later delete or
    // overwrite of the target fail.
    if (ok)
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    return ok;
}

} // namespace

// Where item i's picture goes in folder (a unique name there), and its memo and sound paths
// (empty when it has none); 0 when the name does not fit.
static int PlanItemTransfer(AlbumRecord* album, int i, const char* source, const char* folder, char* target,
                            char* memo, char* sound)
{
    if (strlen(folder) + 1 + strlen(GetFileName(source)) >= MAX_PATH)
        return 0;
    lstrcpynA(target, folder, MAX_PATH);
    CatPath(target, GetFileName(source));
    // The unique name may be longer than the one measured above, so the length is checked again.
    if (!GetUniqueFileName(target) || strlen(target) >= MAX_PATH)
        return 0;
    // Both callers rewrite the record after the transfer, so the companions' old paths are taken
    // here, while the record still describes the old place.
    memo[0] = sound[0] = 0;
    if (ItemHasMemo(album, i))
        GetItemMemoPath(album, i, memo);
    if (ItemHasSound(album, i))
        GetItemSoundPath(album, i, sound);
    return 1;
}

int MoveItemToFolder(AlbumRecord* album, int i, const char* folder, int move)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount || !IsItemFilled(album, i) || !folder ||
        !folder[0])
        return 0;
    char source[MAX_PATH], target[MAX_PATH];
    if (!GetItemPicturePath(album, i, source))
        return 0;
    // Already there: this counts as done, and the record keeps its kind and name.
    if (IsFolderOf(source, folder))
        return 1;
    char memo[MAX_PATH], sound[MAX_PATH];
    if (!PlanItemTransfer(album, i, source, folder, target, memo, sound))
        return 0;
    // the picture first: when it cannot go, its companions stay with it
    if (!Transfer(source, target, move))
        return 0;
    // The companions take their base name from target and not from source, since target may have
    // been renamed to be unique and the three files belong together by base name.
    char base[MAX_PATH], to[MAX_PATH];
    PathWithoutExtension(target, base);
    // A memo or sound that cannot follow does not undo the move; the result speaks for the picture
    // alone.
    if (memo[0] && WithExtension(base, "txt", to))
        Transfer(memo, to, move);
    const char* soundExt = sound[0] ? GetFileExtension(sound) : nullptr;
    if (soundExt && WithExtension(base, soundExt, to))
        Transfer(sound, to, move);
    AlbumItemRecord* record = &album->items[i];
    // A linked item holds the full path in name, where an ordinary one holds the bare file name.
    // The medium id is cleared because the file now lies in folder and no longer on the disc it
    // was noted for.
    record->kind = ITEM_KIND_LINKED;
    lstrcpynA(record->name, target, ITEM_NAME_SIZE);
    record->mediumId = 0;
    return 1;
}

void MoveItemsToFolder(AlbumRecord* album, const char* folder, int abortable, int move)
{
    if (!album || !album->items)
        return;
    // The work runs even when no progress display could be started; started keeps the step, abort
    // and end calls paired with a successful begin.
    int started = BeginProgress(GetFocus(), album->frameCount, abortable) != 0;
    for (int i = 0; i < album->frameCount; i++) {
        if (started && abortable && IsProgressAborted())
            break;
        // The result is ignored, so one item that cannot go does not hold up those after it. Items
        // moved before an abort stay moved.
        if (IsItemFilled(album, i) && GetItemPictureKind(album, i))
            MoveItemToFolder(album, i, folder, move);
        if (started)
            StepProgress(i + 1);
    }
    if (started)
        EndProgress();
}

int MoveLinkedItemIntoAlbum(HWND owner, AlbumRecord* album, int i, int move)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount || !IsItemFilled(album, i))
        return 0;
    AlbumItemRecord* record = &album->items[i];
    if (record->kind != ITEM_KIND_LINKED)
        return 0;
    char source[MAX_PATH], folder[MAX_PATH], target[MAX_PATH];
    // The path is copied out because record->name is overwritten further down, while the loop and
    // its message still need the source.
    lstrcpynA(source, record->name, MAX_PATH);
    // A file that already lies in the album folder gives 0 here, unlike MoveItemToFolder, which
    // reports 1 for the same case.
    if (!GetAlbumFolder(album, folder) || IsFolderOf(source, folder))
        return 0;
    char memo[MAX_PATH], sound[MAX_PATH];
    if (!PlanItemTransfer(album, i, source, folder, target, memo, sound))
        return 0;
    // Repeats until the transfer works or the user cancels. The record is untouched so far, so
    // cancelling leaves the item linked as before.
    for (;;) {
        int ok;
        if (move) {
            ok = Transfer(source, target, 1);
        } else {
            ok = Transfer(source, target, 0);
            // The disc is asked for when copying, if the source is really absent, the item has a
            // medium id and the option is on. Other failures, such as a full disk, go straight to
            // the message.
            if (!ok && CheckFileExistence(source) != 1 && record->mediumId && ProgramOptions.IdMedia &&
                AskForMedium(owner, source, record->mediumId))
                ok = Transfer(source, target, 0);
        }
        if (ok)
            break;
        char text[1024];
        FormatProgramString(text, sizeof(text), IDS_LINKED_COPY_FAILED, source, target);
        if (ShowMessageBox(owner, text, ProgramState.ProgramTitle, MB_RETRYCANCEL | MB_ICONEXCLAMATION) !=
            IDRETRY)
            return 0;
    }
    char base[MAX_PATH], to[MAX_PATH];
    PathWithoutExtension(target, base);
    // The picture is in by now, so a memo that fails to follow costs the item its memo flag and
    // not the whole transfer. Otherwise the record would claim a memo that is not beside the
    // picture.
    if (memo[0] && CheckFileExistence(memo) == 1) {
        if (!WithExtension(base, "txt", to) || !Transfer(memo, to, move))
            SetFrameFlag(record, FRAME_FLAG_MEMO, 0);
    }
    const char* soundExt = sound[0] && CheckFileExistence(sound) == 1 ? GetFileExtension(sound) : nullptr;
    if (soundExt) {
        if (!WithExtension(base, soundExt, to) || !Transfer(sound, to, move))
            SetFrameFlag(record, FRAME_FLAG_SOUND, 0);
    }
    // From here the item is ordinary: bare name, kind taken from the file itself, no medium.
    lstrcpynA(record->name, GetFileName(target), ITEM_NAME_SIZE);
    record->kind = GetFileKind(target);
    record->mediumId = 0;
    // Animations and pictures with a transparent colour are left in their format. The kind tests
    // skip a picture that is already of the wanted family, and the result of converting does not
    // change the return value.
    if ((ProgramOptions.Jpeg == 1 || ProgramOptions.Jpeg == 2) &&
        !GetFrameFlag(record, FRAME_FLAG_ANIMATION) && GetTransparentColor(target) == (COLORREF)-1) {
        if (ProgramOptions.Jpeg == 1 && !IsJpegFellow(record->kind))
            ConvertItemPictureFormat(owner, album, i, CONVERT_TO_JPEG, 0, 0, 0, -1);
        else if (ProgramOptions.Jpeg == 2 && !IsJ2kFellow(record->kind))
            ConvertItemPictureFormat(owner, album, i, IMAGE_FORMAT_J2K, 0, 0, 0, -1);
    }
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    return 1;
}
