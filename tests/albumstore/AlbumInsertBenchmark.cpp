// Times inserting 500 twelve-megapixel JPEG files into an album against a plain copy of the same
// files and libjpeg-turbo's own scaled decode of them (the least a thumbnail needs) in the same run.
// Usage: albuminsert_benchmark [files]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "AlbumFileInsert.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumTableStartup.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <jpeglib.h>
#include <vector>

// Builds byte-distinct JPEG files below the temporary folder, then times three phases on them: a
// CopyFileA loop, a reduced decode of those copies, and BeginInsertFiles into a fresh album. The
// host callbacks and program state are set before the first album call, so that the album code
// finds its folders and needs no window. Counter readings taken around each phase become seconds
// for the report. The exit code is 0 when the filled frames equal the files asked for, 2 when they
// differ, and 1 when the photos or the album cannot be made.
static double Seconds(LARGE_INTEGER a, LARGE_INTEGER b)
{
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return (double)(b.QuadPart - a.QuadPart) / (double)f.QuadPart;
}

static LARGE_INTEGER Now(void)
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

static char BenchFolder[MAX_PATH];

static const char* BenchShelfFolder(void)
{
    return BenchFolder;
}

// Opening succeeds once the items are in memory. An album that already has them is not read a
// second time, so the insertion is not charged for it.
static int BenchOpenAlbumWindow(HWND, AlbumRecord* album, int)
{
    return album->items || ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
}

// A 4000 x 3000 picture with a gradient and a few bands, so that the coder has work to do.
static void* MakePhoto(int seed)
{
    void* dib = CreateDib(4000, 3000, 24, RGB(0, 0, 0));
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    // DIB rows are padded to a multiple of 4 bytes. 4000 pixels give 12000, which needs no
    // padding; 4001 would give 12003 and be raised to 12004.
    int stride = (h->biWidth * 3 + 3) & ~3;
    for (int y = 0; y < h->biHeight; y++) {
        uint8_t* row = bits + (size_t)y * stride;
        for (int x = 0; x < h->biWidth; x++) {
            // Bytes are in blue, green, red order and the casts wrap at 256: for seed 3 the last
            // column gives 249 + 120 = 369, stored as 113. The seed shifts blue and red, which
            // makes the four pictures differ.
            row[3 * x + 0] = (uint8_t)(x / 16 + seed * 40);
            row[3 * x + 1] = (uint8_t)(y / 12 + ((x / 200) % 2) * 60);
            row[3 * x + 2] = (uint8_t)((x + y) / 28 + seed * 17);
        }
    }
    return dib;
}

// libjpeg-turbo's decode of the file at the smallest n/8 that still covers 256 x 192.
static bool ScaledDecode(const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = 8;
    // For 4000 x 3000 the first step already gives 500 x 375, so the scale stays 1/8. A 1000 x 700
    // picture would go on to 3/8, which gives 375 x 262. The limit of 8 ends the search at full
    // size for small pictures.
    while (d.scale_num < 8 && (d.image_width * d.scale_num / 8 < 256 || d.image_height * d.scale_num / 8 < 192))
        d.scale_num++;
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    // output_width is known only after jpeg_start_decompress. One row is enough, since the pixels
    // are overwritten and only the decoding time counts.
    std::vector<uint8_t> row(d.output_width * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(f);
    return true;
}

int main(int argc, char** argv)
{
    int files = argc > 1 ? atoi(argv[1]) : 500;
    // Text that is not a number becomes 0 in atoi and so falls back to 500, as does a count above
    // what one insertion list holds.
    if (files < 1 || files > INSERT_LIST_MAX)
        files = 500;
    char temp[MAX_PATH], root[MAX_PATH], source[MAX_PATH], plain[MAX_PATH], ownTemp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    wsprintfA(root, "%szelmio-insert-bench-%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(root, nullptr);
    wsprintfA(source, "%s\\camera", root);
    wsprintfA(plain, "%s\\plain", root);
    wsprintfA(ownTemp, "%s\\temp", root);
    wsprintfA(BenchFolder, "%s\\albums", root);
    CreateDirectoryA(source, nullptr);
    CreateDirectoryA(plain, nullptr);
    CreateDirectoryA(ownTemp, nullptr);
    CreateDirectoryA(BenchFolder, nullptr);
    AlbumStoreHost.GetShelfAlbumFolder = BenchShelfFolder;
    AlbumStoreHost.OpenAlbumWindow = BenchOpenAlbumWindow;
    lstrcpynA(ProgramState.TempFolder, ownTemp, MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    ProgramOptions.JpegTnQuality = -1;
    // Linked files would not be copied, and the comparison with the plain copy would mean nothing.
    ProgramOptions.Link = 0;
    AllocateAlbumTable();

    // four distinct photos, each file of them unique by a few bytes after the picture
    printf("making %d JPEG files of 4000 x 3000 ...\n", files);
    LARGE_INTEGER t0 = Now();
    char photo[4][MAX_PATH];
    for (int k = 0; k < 4; k++) {
        void* dib = MakePhoto(k);
        wsprintfA(photo[k], "%s\\seed%d.jpg", root, k);
        if (!dib || !SaveDibWithJFIF(photo[k], dib, 24)) {
            printf("cannot make the photos\n");
            return 1;
        }
        FreePtr(&dib);
    }
    double totalBytes = 0;
    for (int i = 0; i < files; i++) {
        char path[MAX_PATH];
        wsprintfA(path, "%s\\IMG_%04d.JPG", source, i);
        CopyFileA(photo[i % 4], path, FALSE);
        // A JPEG reader stops at the end-of-image marker, so the four appended bytes change the
        // file's contents without changing the picture.
        HANDLE f = CreateFileA(path, FILE_APPEND_DATA, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        DWORD written;
        WriteFile(f, &i, sizeof(i), &written, nullptr);
        totalBytes += (double)GetFileSize(f, nullptr);
        CloseHandle(f);
    }
    LARGE_INTEGER t1 = Now();
    printf("made them in %.1f s, %.1f MB each\n", Seconds(t0, t1), totalBytes / files / 1048576.0);

    // the plain copy
    LARGE_INTEGER c0 = Now();
    for (int i = 0; i < files; i++) {
        char from[MAX_PATH], to[MAX_PATH];
        wsprintfA(from, "%s\\IMG_%04d.JPG", source, i);
        wsprintfA(to, "%s\\IMG_%04d.JPG", plain, i);
        CopyFileA(from, to, FALSE);
    }
    LARGE_INTEGER c1 = Now();
    int decoded = 0;
    for (int i = 0; i < files; i++) {
        char from[MAX_PATH];
        wsprintfA(from, "%s\\IMG_%04d.JPG", plain, i);
        decoded += ScaledDecode(from);
    }
    LARGE_INTEGER c2 = Now();

    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = 8;
    if (!AppendNewAlbum(nullptr, &model)) {
        printf("no album\n");
        return 1;
    }
    AlbumRecord* album = GetAlbumRecord(0);
    ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
    album->layoutLock = 1;
    LARGE_INTEGER i0 = Now();
    BeginInsertFiles(nullptr, source, album, -1, 0);
    LARGE_INTEGER i1 = Now();
    // The record is looked up again, so that the count does not rest on a pointer taken before the
    // insertion.
    album = GetAlbumRecord(0);
    int added = 0;
    for (int i = 0; i < album->frameCount; i++)
        added += IsItemFilled(album, i);

    double copySeconds = Seconds(c0, c1), decodeSeconds = Seconds(c1, c2), insertSeconds = Seconds(i0, i1);
    // With 2 s of copying, 6 s of decoding and 10 s of insertion, the last line reports 5.0 times
    // the copy and 1.25 times this sum.
    double reference = copySeconds + decodeSeconds;
    printf("plain copy: %d files in %.2f s, %.1f ms per file\n", files, copySeconds, 1000 * copySeconds / files);
    printf("scaled decode (libjpeg-turbo): %d files in %.2f s, %.1f ms per file\n", decoded, decodeSeconds,
           1000 * decodeSeconds / files);
    printf("insertion : %d files added in %.2f s, %.1f ms per file (%.1f times the plain copy, %.2f times copy "
           "and scaled decode)\n",
           added, insertSeconds, 1000 * insertSeconds / files, copySeconds > 0 ? insertSeconds / copySeconds : 0.0,
           reference > 0 ? insertSeconds / reference : 0.0);
    FreeAlbumTable();
    DeleteAllFilesUnderDir(root);
    RemoveDirectoryA(root);
    return added == files ? 0 : 2;
}
