// Deleting frames, their sounds and texts, and playing a frame's sound.
#include "FrameCommands.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemFiles.h"
#include "AlbumItemMoves.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumSelection.h"
#include "AlbumWindowInternal.h"
#include "FileKinds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"

// Removes frames from an album together with their files, and deletes or plays the sound and
// deletes the text of a single frame. The frames to delete are collected first and then worked
// through from the highest index down, so that removing one does not shift those still to come.
// The album is looked up again by its number around each deletion, because its record can move.
// The single-frame functions check the index and the item before they act.
std::vector<int> FramesToDelete(const AlbumRecord* album)
{
    std::vector<int> frames;
    if (HasMultiSelection(album)) {
        int count = album->selectionCount + 1;
        for (int n = count - 1; n >= 0; n--)
            frames.push_back(GetSelectedItem(album, n));
    } else if (album->focusItem >= 0 && album->focusItem < album->frameCount)
        frames.push_back(album->focusItem);
    return frames;
}

int DeleteSelectedItems(HWND owner, AlbumRecord** album)
{
    // The number remains usable when the table moves, while the pointer does not.
    int number = GetAlbumNumber(*album);
    if (number < 0 || !(*album)->items)
        return 1;
    std::vector<int> frames = FramesToDelete(*album);
    // Only after the frames are collected, since FramesToDelete reads the selection.
    ClearSelection(*album);
    // Deleting inside the trash album itself does not send the items to the trash again.
    int toTrash = ProgramOptions.TrashAbm && !IsTrashAlbumRecord(*album);
    for (int i : frames) {
        AlbumRecord* a = GetAlbumRecord(number);
        // The album or its frames may have changed during an earlier pass, so the index is checked
        // against the present count.
        if (!a || !a->items || i >= a->frameCount)
            continue;
        if (IsItemFilled(a, i))
            DeleteItemFiles(owner, a, i, 1, toTrash);
        else
            RemoveFrame(owner, a, i);
        *album = GetAlbumRecord(number); // a new trash album may have moved the table
    }
    *album = GetAlbumRecord(number);
    // Deletions can leave the current frame past the end: with 5 frames left, 7 becomes 4, and
    // with none left it becomes 0. The record itself may be gone, so callers must expect *album to
    // be null.
    if (*album && (*album)->focusItem >= (*album)->frameCount)
        (*album)->focusItem = (*album)->frameCount > 0 ? (*album)->frameCount - 1 : 0;
    if (*album && (*album)->window)
        InvalidateRect((*album)->window, nullptr, FALSE);
    return 1;
}

int PlayItemSound(HWND owner, AlbumRecord* album, int frame)
{
    if (!ProgramState.SoundAvailable || !album->items || frame < 0 || frame >= album->frameCount ||
        !ItemHasSound(album, frame))
        return 0;
    char path[MAX_PATH];
    GetItemSoundPath(album, frame, path);
    if (CheckFileExistence(path) != 1) {
        DeleteItemSoundFile(album, frame); // the file went away outside the program
        if (album->window)
            InvalidateRect(album->window, nullptr, FALSE);
        return 0;
    }
    PlaySoundFile(owner, path);
    return 1;
}

int DeleteItemSound(HWND, AlbumRecord* album, int frame)
{
    // Nothing to delete is not an error: the result is 1 either way, and the window is repainted
    // only after a deletion.
    if (album->items && frame >= 0 && frame < album->frameCount && ItemHasSound(album, frame)) {
        DeleteItemSoundFile(album, frame);
        if (album->window)
            InvalidateRect(album->window, nullptr, FALSE);
    }
    return 1;
}

int DeleteItemText(HWND, AlbumRecord* album, int frame)
{
    if (album->items && frame >= 0 && frame < album->frameCount && ItemHasMemo(album, frame)) {
        DeleteItemMemoFile(album, frame);
        if (album->window)
            InvalidateRect(album->window, nullptr, FALSE);
    }
    return 1;
}
