// Pictures from a scanner or camera through COMMON's TWAIN layer: the user picks a source, the source
// shows its own window, and each picture it hands over is saved and added at once.
#include "AddPictures.h"
#include "AlbumCommandTargets.h"
#include "AlbumFileInsert.h"
#include "AlbumRecord.h"
#include "Explorer.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"

int CALLBACK TwainImageReceived(HGLOBAL image, void* context)
{
    TwainAcquireRecord* record = (TwainAcquireRecord*)context;
    record->picture = image;
    if (!image || !SaveImageFromTwain(record))
        return 0;
    record->count++;
    int result;
    if (IsExplorerShowingFolder()) {
        result = AddPictureToExplorerFolder(record->savedPath, 2);
    } else {
        // the one file just saved: the folder is the program's temporary folder, which holds more
        result = BeginInsertFiles(record->owner, record->savedPath, (AlbumRecord*)record->album,
                                  record->position, 0);
        if (result && record->position >= 0)
            record->position++; // the next picture after this one
    }
    if (CheckFileExistence(record->savedPath) == 1)
        DeleteFileA(record->savedPath);
    return result;
}

int AcquireFromTwain(HWND owner, AlbumRecord* album, int item)
{
    BeginModalState();
    if (!SelectTwainDevice(owner)) {
        EndModalState(owner);
        ShowInformation(owner, IDS_NO_TWAIN_DEVICE);
        return 0;
    }
    if (!PrepareTargetAlbum(owner, &album)) {
        EndModalState(owner);
        return 0;
    }
    TwainAcquireRecord record = {};
    lstrcpynA(record.folder, ProgramState.TempFolder, MAX_PATH);
    CreateDirectoryA(record.folder, nullptr);
    record.album = album;
    record.owner = owner;
    record.position = item;
    AcquireFromTwainDevice(owner, TwainImageReceived, &record);
    EndModalState(owner);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return 1;
}
