// Times writing and reading an album index of 1,000 and 10,000 frames with 8 KiB thumbnails.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "AlbumStoreHost.h"

// Measures index throughput against the plain speed of memory. main points the host at a temporary
// folder, makes one album, and for each size runs three rounds of filling, writing and reading,
// keeping the shortest time of each. The same number of bytes as the index file is then written to
// memory for comparison, and one table row is printed. The folder callback and program settings
// must be in place before the album table is allocated and the album appended.
static double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
}

// Drops the items of the previous round and sets the count to zero before resizing, so each round
// starts from new records.
static void FillAlbum(AlbumRecord* album, int frames, size_t thumbBytes)
{
    FreeAlbumItems(album);
    album->frameCount = 0;
    ResizeAlbumItems(album, frames);
    for (int i = 0; i < frames; i++) {
        AlbumItemRecord* r = &album->items[i];
        wsprintfA(r->name, "IMG_%05d.JPG", i);
        r->kind = 1;
        // Eight frames share a page value and the values are even: frame 17 gives 2 * (17 / 8) =
        // 4.
        r->frameSpec.page = (uint16_t)(2 * (i / 8));
        uint8_t* thumb = (uint8_t*)AllocPtr(thumbBytes);
        // The bytes depend on position and frame, so thumbnails of neighbouring frames differ:
        // byte 1 of frame 2 is 9.
        for (size_t k = 0; k < thumbBytes; k++)
            thumb[k] = (uint8_t)(k * 7 + i);
        SetItemThumbnail(album, i, thumb);
    }
}

// Static, because the callback returns a pointer to it that must stay valid after the call.
static char BenchFolder[MAX_PATH];

static const char* BenchShelfFolder(void)
{
    return BenchFolder;
}

// The machine's own cost of bringing the same number of bytes into memory: fresh pages, then again.
static void TimeFreshMemory(size_t bytes, double* fresh, double* warm)
{
    LARGE_INTEGER a, b, c;
    uint8_t* p = (uint8_t*)VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (!p) {
        *fresh = *warm = 0;
        return;
    }
    QueryPerformanceCounter(&a);
    // Windows supplies a committed page on first touch, so this pass includes the page faults; the
    // second pass finds the pages present.
    memset(p, 1, bytes);
    QueryPerformanceCounter(&b);
    memset(p, 2, bytes);
    QueryPerformanceCounter(&c);
    VirtualFree(p, 0, MEM_RELEASE);
    *fresh = Seconds(a, b);
    *warm = Seconds(b, c);
}

int main()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    char root[MAX_PATH];
    // The process id keeps simultaneous runs in separate folders.
    wsprintfA(root, "%szelmio-bench-%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(root, nullptr);
    lstrcpynA(BenchFolder, root, MAX_PATH);
    AlbumStoreHost.GetShelfAlbumFolder = BenchShelfFolder;
    lstrcpynA(ProgramState.TempFolder, root, MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    ProgramOptions.JpegTnQuality = -1;
    AllocateAlbumTable();
    if (!AppendNewAlbum(nullptr, nullptr)) {
        printf("no album\n");
        return 1;
    }
    const size_t thumbBytes = 8192;
    const int sizes[] = { 1000, 10000 };
    printf("frames  write_s  read_s  MB/s_write  MB/s_read  MB/s_fresh_memory  MB/s_warm_memory  file_bytes  "
           "overhead\n");
    for (int frames : sizes) {
        // Start values far above a real run, so the first round replaces them.
        double bestWrite = 1e9, bestRead = 1e9;
        unsigned long long fileBytes = 0;
        // The shortest of three is kept, since other activity on the machine mostly adds time.
        for (int round = 0; round < 3; round++) {
            AlbumRecord* album = GetAlbumRecord(0);
            FillAlbum(album, frames, thumbBytes);
            LARGE_INTEGER a, b, c;
            QueryPerformanceCounter(&a);
            if (!WriteAlbumIndex(album, 1, 0, 1)) {
                printf("write failed\n");
                return 1;
            }
            // One reading ends the write and starts the read. The file has only just been written,
            // so the read may come from the system's cache and not from the disk.
            QueryPerformanceCounter(&b);
            album->layoutType = LAYOUT_TYPE_OWN;
            if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
                printf("read failed\n");
                return 1;
            }
            QueryPerformanceCounter(&c);
            if (Seconds(a, b) < bestWrite)
                bestWrite = Seconds(a, b);
            if (Seconds(b, c) < bestRead)
                bestRead = Seconds(b, c);
            char index[MAX_PATH];
            GetAlbumIndexPath(album, index);
            WIN32_FILE_ATTRIBUTE_DATA info;
            GetFileAttributesExA(index, GetFileExInfoStandard, &info);
            // The high half is widened before the shift, as shifting a 32-bit value by 32 is
            // undefined.
            fileBytes = ((unsigned long long)info.nFileSizeHigh << 32) | info.nFileSizeLow;
            FreeAlbumItems(album);
        }
        // Baseline for the overhead column: 1000 frames give 1000 * (432 + 8192) = 8,624,000
        // bytes, so a file of 8,632,624 bytes would show +0.100%.
        unsigned long long dataBytes = (unsigned long long)frames * (432 + thumbBytes);
        double fresh, warm;
        TimeFreshMemory((size_t)fileBytes, &fresh, &warm);
        double mb = fileBytes / 1048576.0;
        // A memory time of zero, which also stands for a failed allocation, prints as 0.0 and
        // avoids a division by zero.
        printf("%6d  %7.3f  %6.3f  %10.1f  %9.1f  %17.1f  %16.1f  %10llu  %+.3f%%\n", frames, bestWrite, bestRead,
               mb / bestWrite, mb / bestRead, fresh > 0 ? mb / fresh : 0.0, warm > 0 ? mb / warm : 0.0, fileBytes,
               100.0 * ((double)fileBytes - (double)dataBytes) / (double)dataBytes);
    }
    FreeAlbumTable();
    char cmd[MAX_PATH + 16];
    wsprintfA(cmd, "%s\\0\\MMalbum", root);
    // RemoveDirectoryA removes only empty folders, so the order is index file, album folder, root.
    DeleteFileA(cmd);
    wsprintfA(cmd, "%s\\0", root);
    RemoveDirectoryA(cmd);
    RemoveDirectoryA(root);
    return 0;
}
