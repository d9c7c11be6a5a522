// Picture mail of album frames: the frames' pictures with their texts and sounds, handed to the
// mail dialog.
#include "FrameCommands.h"
#include "AlbumCommandTargets.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemSounds.h"
#include "AlbumSelection.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <vector>

// Collects up to three files per frame (text, picture, sound) into parallel tables of fixed-length
// paths and passes them to the mail dialog. Row n of the three tables belongs to the same frame,
// and an empty string marks a file that is absent. The pictures come from album frames, from a
// path, or from a picture in memory that is first written to a temporary JPEG. The tables live in
// the calling function, so they last until the dialog returns.
static void EnterIfExists(char* slot, const char* path)
{
    slot[0] = 0;
    if (path && path[0] && CheckFileExistence(path) == 1)
        lstrcpynA(slot, path, MAX_PATH);
}

int MailItemPictures(HWND owner, AlbumRecord* album, int index, const char* path, const void* picture,
                     int kind)
{
    char temp[MAX_PATH] = "";
    // A picture in memory takes precedence: its temporary JPEG replaces path, and the album's
    // frames are not looked at.
    if (picture) {
        if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp))
            return 0;
        ChangeFileExtension(temp, "jpg");
        if (!SaveDibWithJFIF(temp, picture, 2)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        path = temp;
    }
    std::vector<int> frames;
    if (album && !picture) {
        if (index != -1 && (!album->items || !IsItemFilled(album, index)))
            return 0;
        if (kind == 0 && index == -1) {
            // The focus frame counts on top of selectionCount, so a selectionCount of 2 gives
            // three turns, n = 0 to 2.
            int count = HasMultiSelection(album) ? album->selectionCount + 1 : 1;
            for (int n = 0; n < count; n++) {
                int f = HasMultiSelection(album) ? GetSelectedItem(album, n) : album->focusItem;
                if (album->items && IsItemFilled(album, f))
                    frames.push_back(f);
            }
        } else
            frames.push_back(index == -1 ? album->focusItem : index);
    }
    // With no frames there is still one row, which takes path.
    int count = frames.empty() ? 1 : (int)frames.size();
    // One zeroed block is cut into three tables of count rows. For count 3 it has 9 rows: texts 0
    // to 2, pictures 3 to 5, sounds 6 to 8.
    std::vector<char> block((size_t)count * 3 * MAX_PATH, 0);
    char(*texts)[MAX_PATH] = (char(*)[MAX_PATH])block.data();
    char(*pictures)[MAX_PATH] = texts + count;
    char(*sounds)[MAX_PATH] = pictures + count;
    for (int n = 0; n < count; n++) {
        texts[n][0] = pictures[n][0] = sounds[n][0] = 0;
        if (frames.empty()) {
            EnterIfExists(pictures[n], path);
            continue;
        }
        char p[MAX_PATH];
        int f = frames[n];
        if (GetItemPicturePath(album, f, p))
            EnterIfExists(pictures[n], p);
        if (ItemHasMemo(album, f)) {
            GetItemMemoPath(album, f, p);
            EnterIfExists(texts[n], p);
        }
        if (ItemHasSound(album, f)) {
            GetItemSoundPath(album, f, p);
            EnterIfExists(sounds[n], p);
        }
    }
    MailFileList list = { kind, album ? album->title : "", texts, pictures, sounds, count };
    int result = SendMailWithDialog(owner, &list);
    // The JPEG has to exist while the dialog runs, so it is deleted after the result is in. An
    // empty temp means none was made.
    if (temp[0])
        DeleteFileA(temp);
    return result;
}

int MailPictureFile(HWND owner, const char* picture, const char* memo, const char* sound, int kind)
{
    char texts[1][MAX_PATH], pictures[1][MAX_PATH], sounds[1][MAX_PATH];
    EnterIfExists(texts[0], memo);
    EnterIfExists(pictures[0], picture);
    EnterIfExists(sounds[0], sound);
    MailFileList list = { kind, "", texts, pictures, sounds, 1 };
    return SendMailWithDialog(owner, &list);
}
