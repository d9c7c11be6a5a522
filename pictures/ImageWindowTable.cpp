// The table of open image windows and the look-ups over it.
#include "ImageWindow.h"
#include "PictureEditing.h"
#include "Pictures.h"
#include "AlbumRecord.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

ImageWindowTableRecord ImageWindowTable;

int AllocateImageWindowTable(void)
{
    if (!ImageWindowTable.records)
        ImageWindowTable.records = (ImageWindowRecord*)AllocPtr(0);
    ImageWindowTable.count = 0;
    return ImageWindowTable.records != nullptr;
}

void FreeImageWindowTable(void)
{
    StopImageWindowWorker();
    FreeImageWindowResources();
    FreePtr(&ImageWindowTable.records);
    ImageWindowTable.count = 0;
}

int IsImageWindow(HWND window)
{
    char name[256];
    if (!window || !GetClassNameA(window, name, sizeof(name)))
        return 0;
    return lstrcmpiA(name, ProgramState.ClassNames[CLASS_IMAGE]) == 0;
}

int FindImageWindowRecord(HWND window, ImageWindowRecord** record)
{
    *record = nullptr;
    for (int i = 0; window && i < ImageWindowTable.count; i++) {
        if (ImageWindowTable.records[i].hwnd == window) {
            *record = &ImageWindowTable.records[i];
            return 1;
        }
    }
    return 0;
}

int ImageWindowIndex(const ImageWindowRecord* record)
{
    for (int i = 0; record && i < ImageWindowTable.count; i++)
        if (&ImageWindowTable.records[i] == record)
            return i;
    return -1;
}

int AppendImageWindowRecord(const ImageWindowRecord* record)
{
    size_t need = sizeof(ImageWindowRecord) * (size_t)(ImageWindowTable.count + 1);
    ImageWindowRecord* grown = (ImageWindowRecord*)ReAllocPtr(ImageWindowTable.records, need);
    if (!grown)
        return 0;
    ImageWindowTable.records = grown;
    grown[ImageWindowTable.count++] = *record;
    return 1;
}

void RemoveImageWindowRecord(HWND window)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record))
        return;
    int index = ImageWindowIndex(record);
    // the caller holds the animation worker
    memmove(record, record + 1, sizeof(ImageWindowRecord) * (size_t)(ImageWindowTable.count - index - 1));
    ImageWindowTable.count--;
}

void NormalisePicturePath(const char* path, char* out, int size)
{
    char full[MAX_PATH];
    DWORD n = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    if (!n || n >= MAX_PATH)
        lstrcpynA(full, path, MAX_PATH);
    // A short (8.3) spelling and a long one name the same file
    char longPath[MAX_PATH];
    n = GetLongPathNameA(full, longPath, MAX_PATH);
    lstrcpynA(out, n && n < MAX_PATH ? longPath : full, size);
}

HWND FindImageWindowOfFile(const char* path)
{
    if (ImageWindowTable.count <= 0) // no look-up of the file's long name for nothing
        return nullptr;
    char wanted[MAX_PATH], shown[MAX_PATH];
    NormalisePicturePath(path, wanted, MAX_PATH);
    for (int i = 0; i < ImageWindowTable.count; i++) {
        NormalisePicturePath(ImageWindowTable.records[i].path, shown, MAX_PATH);
        // lstrcmpiA folds case the way the file system does, DBCS included
        if (lstrcmpiA(wanted, shown) == 0)
            return ImageWindowTable.records[i].hwnd;
    }
    return nullptr;
}

void CloseAllImageWindows(void)
{
    for (int i = 0; i < ImageWindowTable.count; i++)
        PostMessageA(ImageWindowTable.records[i].hwnd, WM_CLOSE, 0, 0);
}

void CloseImageWindowsOfAlbums(int first, int last)
{
    if (first > last) {
        int t = first;
        first = last;
        last = t;
    }
    for (int i = ImageWindowTable.count - 1; i >= 0; i--) {
        if (i >= ImageWindowTable.count)
            continue;
        int slot = ImageWindowTable.records[i].albumSlot;
        if (slot >= first && slot <= last) {
            HWND window = ImageWindowTable.records[i].hwnd;
            // the album goes whatever the answer: a closed question drops the change
            AskToKeepImageWindowChange(window, &ImageWindowTable.records[i]);
            DestroyWindow(window);
        }
    }
}

void RenumberAlbumImageWindows(int from, int to)
{
    for (int i = 0; i < ImageWindowTable.count; i++)
        if (ImageWindowTable.records[i].albumSlot == from)
            ImageWindowTable.records[i].albumSlot = to;
}

void DestroyImageWindowsOfAlbum(int album)
{
    CloseImageWindowsOfAlbums(album, album);
}

// The album whose picture the window shows, through the window's album slot.
AlbumRecord* FindAlbumByImageWindow(HWND window)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record) || record->albumSlot < 0)
        return nullptr;
    return GetAlbumRecord(record->albumSlot);
}

// Picture windows keep no edits yet, so there is nothing to commit.
void CloseImageWindowsOfPicture(int, const char*) {}
