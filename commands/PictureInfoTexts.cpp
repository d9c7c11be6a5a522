// The album commands that put a picture's facts into its frame's text memo: one item, or every item.
#include "AlbumCommandTargets.h"
#include "ImageInfo.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumItemPicture.h"
#include "MessageBoxes.h"
#include "Progress.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Whether a file can be made in the folder that holds path.
static int FolderOfFileWritable(const char* path)
{
    char folder[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    char* slash = strrchr(folder, '\\');
    if (!slash)
        return 0;
    *slash = 0;
    char probe[MAX_PATH];
    // Passing 0 as the unique number makes GetTempFileNameA create an empty file, so success
    // proves write access and the probe has to be deleted afterwards. A path without a backslash,
    // such as an empty memo path, has already counted as not writable.
    if (!GetTempFileNameA(folder, "zi", 0, probe))
        return 0;
    DeleteFileA(probe);
    return 1;
}

// The run over the whole album goes on to the next item after INFO_FAILED but stops at
// INFO_WRITE_FAILED.
enum { INFO_DONE = 1, INFO_FAILED = 0, INFO_WRITE_FAILED = -1 };

// Steps 3..6 of the one-item command: the text made and attached as the item's memo.
static int PutInfoOfItem(HWND owner, AlbumRecord* album, int item)
{
    char path[MAX_PATH] = "";
    if (!GetItemPicturePath(album, item, path) || !path[0])
        return INFO_FAILED;
    AlbumItemRecord* record = &album->items[item];
    // The record's time stamp is copied as ITEM_TIME_SIZE bytes, and the local copy adds the
    // terminating zero that the string calls need.
    char stamp[ITEM_TIME_SIZE + 1];
    memcpy(stamp, record->timeStamp, ITEM_TIME_SIZE);
    stamp[ITEM_TIME_SIZE] = 0;
    // A correct stamp in the record wins. Otherwise the file's own time, if correct, goes into the
    // record as well as into the text.
    if (!IsCorrectImgTime(stamp)) {
        const char* fromFile = ImageTimeStr(path);
        if (fromFile && IsCorrectImgTime(fromFile)) {
            memcpy(record->timeStamp, fromFile, ITEM_TIME_SIZE);
            memcpy(stamp, fromFile, ITEM_TIME_SIZE);
        }
    }
    char* text = FormatImageInfo(path, stamp, 1, 0);
    if (!text)
        return INFO_FAILED;
    char temp[MAX_PATH];
    int written = CreateZelmioTempFileName(ProgramState.TempFolder, temp) &&
                  SaveFile(temp, text, strlen(text) + 1, nullptr, nullptr);
    FreePtr(&text);
    if (!written) {
        DeleteFileA(temp);
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return INFO_WRITE_FAILED;
    }
    // The old memo is deleted once the new text is on disk, so a failure up to here leaves the
    // item's memo as it was.
    DeleteItemMemoFile(album, item);
    int ok = SetItemMemo(owner, album, item, temp);
    DeleteFileA(temp);
    return ok ? INFO_DONE : INFO_FAILED;
}

int PutImageInfoIntoText(HWND owner, AlbumRecord* album, int item)
{
    if (!album || !album->items || item < 0 || item >= album->frameCount || !IsItemFilled(album, item))
        return 0;
    char memo[MAX_PATH] = "";
    GetItemMemoPath(album, item, memo);
    if (!FolderOfFileWritable(memo)) {
        ShowError(owner, IDS_DRIVE_WRITE_PROTECTED);
        return 0;
    }
    // An item without a memo skips the question. Declining here or in the next dialog returns 1,
    // because a choice of the user is not a failure.
    if (ItemHasMemo(album, item) && AskQuestionDN(owner, IDS_INFO_REPLACES_TEXT) != 1)
        return 1;
    if (!ShowImageInfoDialog(owner))
        return 1;
    int result = PutInfoOfItem(owner, album, item);
    InvalidateRect(owner, nullptr, FALSE);
    return result == INFO_DONE;
}

int PutImageInfoIntoAllTexts(HWND owner, AlbumRecord* album)
{
    if (!album)
        return 0;
    if (AskQuestionDN(owner, IDS_INFO_REPLACES_ALL_TEXTS) != 1 || !ShowImageInfoDialog(owner) ||
        AskQuestion(owner, IDS_REALLY_RUN) != 1)
        return 1;
    // Remembers whether the records were in memory before the call; if not, they are read here and
    // the index is written back at the end.
    int loaded = album->items != nullptr;
    if (!loaded && !ReadAlbumIndex(album, READ_INDEX_RECORDS))
        return 0;
    BeginProgress(owner, album->frameCount, 1);
    // Keeps the write-protect message to one per run, however many memos lie in a folder that
    // refuses files.
    int toldReadOnly = 0;
    for (int i = 0; i < album->frameCount; i++) {
        if (IsItemFilled(album, i)) {
            char memo[MAX_PATH] = "";
            GetItemMemoPath(album, i, memo);
            if (!FolderOfFileWritable(memo)) {
                if (!toldReadOnly)
                    ShowError(owner, IDS_DRIVE_WRITE_PROTECTED);
                toldReadOnly = 1;
            } else if (PutInfoOfItem(owner, album, i) == INFO_WRITE_FAILED) {
                // The temp folder is the same for the next items, so a failed write ends the loop.
                // The progress is still closed below.
                break;
            }
        }
        StepProgress(i + 1);
    }
    EndProgress();
    if (!loaded)
        WriteAlbumIndex(album, 1, 0, 0);
    InvalidateRect(owner, nullptr, FALSE);
    return 1;
}
