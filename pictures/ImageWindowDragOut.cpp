// The image window's file dragged out of the window to other windows and programs: a changed
// picture goes as a temporary copy, and with Ctrl an album item's sound and memo go along.
#include "ImageWindow.h"
#include "AlbumFileLookups.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "DragOut.h"
#include "MessageBoxes.h"
#include "PicturesStringIds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"

enum { FILE_WATCH_MS = 50, TEMP_NAME_TRIES = 20 };

static int Exists(const char* path)
{
    return path[0] && GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// A new temporary name with the extension of the window's file; 0 when none can be had.
static int TempNameLike(const char* path, char* out)
{
    const char* ext = GetFileExtension(path);
    for (int i = 0; i < TEMP_NAME_TRIES; i++) {
        if (!CreateZelmioTempFileName(ProgramState.TempFolder, out))
            return 0;
        if (!ext)
            return 1;
        ChangeFileExtension(out, ext);
        if (!Exists(out))
            return 1;
    }
    return 0;
}

// The changed picture written as the window's file would be; 1 written to out.
static int WriteChangedCopy(const ImageWindowRecord* record, char* out)
{
    if (!TempNameLike(record->path, out))
        return 0;
    void* frame = record->isAnimation ? CopyImageWindowDib(record) : nullptr;
    const void* picture = record->isAnimation ? frame : record->picture;
    int ok = picture && SaveImage(out, picture, record->formatCode, ProgramOptions.JpegQuality,
                                  GetTransparentColor(record->path), 1);
    FreePtr(&frame);
    if (!ok)
        DeleteFileA(out);
    return ok;
}

// Adds a path to the list of count entries (260 bytes apart); 0 without memory.
static int AddPath(char** list, int* count, const char* path)
{
    char* grown = (char*)ReAllocPtr(*list, (size_t)(*count + 1) * MAX_PATH);
    if (!grown)
        return 0;
    *list = grown;
    lstrcpynA(grown + (size_t)*count * MAX_PATH, path, MAX_PATH);
    (*count)++;
    return 1;
}

// The item's sound and memo, when its frame has them and the files exist; 0 without memory.
static int AddItemFiles(const ImageWindowRecord* record, char** list, int* count)
{
    if (record->albumSlot < 0 || record->albumSlot >= AlbumTable.count)
        return 1;
    const AlbumRecord* album = &AlbumTable.records[record->albumSlot];
    int item = album->items ? FindItemByPath(album, record->path) : -1;
    if (item < 0)
        return 1;
    char path[MAX_PATH];
    if (GetFrameFlag(&album->items[item], FRAME_FLAG_SOUND)) {
        GetItemSoundPath(album, item, path);
        if (Exists(path) && !AddPath(list, count, path))
            return 0;
    }
    if (GetFrameFlag(&album->items[item], FRAME_FLAG_MEMO)) {
        GetItemMemoPath(album, item, path);
        if (Exists(path) && !AddPath(list, count, path))
            return 0;
    }
    return 1;
}

void DragImageWindowFileOut(HWND hwnd)
{
    ReleaseCapture();
    ImageWindowRecord* record;
    if (ProgramState.ViewerMode || !FindImageWindowRecord(hwnd, &record))
        return; // nothing leaves an image window in viewer mode
    if (record->overlayCount > 0 || (record->isAnimation && record->animationPreview)) {
        CommitImageWindowEdits(hwnd, record, 0);
        if (!FindImageWindowRecord(hwnd, &record))
            return;
    }
    char file[MAX_PATH];
    if (record->previousPicture) {
        if (!WriteChangedCopy(record, file))
            return;
    } else {
        lstrcpynA(file, record->path, MAX_PATH);
    }
    char* list = nullptr;
    int count = 0;
    int ok = AddPath(&list, &count, file);
    if (ok && GetKeyState(VK_CONTROL) < 0)
        ok = AddItemFiles(record, &list, &count);
    if (!ok) {
        FreePtr(&list);
        ShowError(hwnd, IDS_OUT_OF_MEMORY);
        return;
    }
    // the worker keeps still while the drag's own loop runs
    SuspendImageWindowWorker();
    record->dragOutRunning = 1;
    DragSelectionOut(hwnd, count, list);
    ResumeImageWindowWorker();
    FreePtr(&list);
    if (IsWindow(hwnd) && FindImageWindowRecord(hwnd, &record))
        record->fileWatchTimer = SetTimer(hwnd, TIMER_FILEWATCH, FILE_WATCH_MS, nullptr);
}
