// Moving an album's data out of the album folder into a folder the user chooses, as linked items.
#include "Commands.h"
#include "AlbumRecord.h"
#include "AlbumDataMoves.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemSounds.h"
#include "Bookshelf.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "RemovableMedia.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include <stdio.h>

namespace {

// Adds up the bytes of an album's pictures, sounds and memos, and sends that data to a folder the
// user picks. MoveAlbumDataOut takes the folder from the shared FolderChooserResult record,
// confirms it, remembers it in the shelf's profile and compares the free space with
// GetAlbumDataSize before MoveAlbumDataToFolder does the work. The size pass needs item records in
// memory, so it reads the index of an album that has none and ends with WriteAlbumIndex in that
// case only.
const char SaveFolderKey[] = "SaveAiDir";

// A missing file or a directory counts as 0 bytes, so one lost item does not stop the sum.
unsigned long long FileBytes(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32; high 1
    // and low 0 give 4294967296.
    return ((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

} // namespace

unsigned long long GetAlbumDataSize(AlbumRecord* album)
{
    if (!album)
        return 0;
    WaitCursor cursor;
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_RECORDS))
            return 0;
        loadedHere = 1;
    }
    unsigned long long total = 0;
    for (int i = 0; i < album->frameCount; i++) {
        char path[MAX_PATH];
        if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, path))
            continue;
        const AlbumItemRecord* record = &album->items[i];
        // The medium is asked for before the size is read; a file that is still missing afterwards
        // adds 0.
        if (CheckFileExistence(path) != 1 && record->mediumId)
            AskForMedium(album->window, path, record->mediumId);
        total += FileBytes(path);
        char companion[MAX_PATH];
        if (ItemHasSound(album, i)) {
            GetItemSoundPath(album, i, companion);
            total += FileBytes(companion);
        }
        if (ItemHasMemo(album, i)) {
            GetItemMemoPath(album, i, companion);
            total += FileBytes(companion);
        }
    }
    if (loadedHere)
        WriteAlbumIndex(album, 1, 0, 0);
    return total;
}

int MoveAlbumDataOut(HWND owner, AlbumRecord* album)
{
    if (!album)
        return 0;
    FolderChooserResultRecord& r = FolderChooserResult;
    char start[MAX_PATH] = "";
    ReadProfileText("common", SaveFolderKey, "", start, sizeof(start), ActiveBookshelf.profilePath);
    // The remembered folder may be gone since the last time, so it is the start only while it
    // still exists as a folder.
    lstrcpynA(r.folder, start[0] && CheckFileExistence(start) == 2 ? start : ProgramState.MyDocumentsFolder,
              MAX_PATH);
    r.mode = 3;
    if (DialogBoxParamA(ProgramState.Instance, IDD_SELECT_FOLDER, owner, SelectFolderDlgProc, 0) != IDOK)
        return 1;
    char folder[MAX_PATH], longPath[MAX_PATH];
    lstrcpynA(folder, r.folder, MAX_PATH);
    if (!GetLongPath(folder, longPath))
        lstrcpynA(longPath, folder, MAX_PATH);
    char text[1024];
    if (!AskQuestionText(owner, FormatProgramString(text, sizeof(text), IDS_SAVE_DATA_THERE, longPath)))
        return 1;
    // Stored before the space check, so the choice is remembered even when the disk turns out too
    // full.
    WriteProfileText("common", SaveFolderKey, folder, ActiveBookshelf.profilePath);
    // Free space is scaled from megabytes in floating point: 5000 becomes 5242880000, more than 32
    // bits hold.
    if (GetFreeDiskSpace(folder) * 1048576.0 < (double)GetAlbumDataSize(album)) {
        ShowError(owner, IDS_NO_SPACE_TO_SAVE);
        return 0;
    }
    // the linked items name their files in the long form the user knows
    return MoveAlbumDataToFolder(owner, album, longPath);
}
