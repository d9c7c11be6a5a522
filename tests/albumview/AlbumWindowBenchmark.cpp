// Measures the album window: open command to the first painted spread (100 and 10,000 frames),
// painting one spread at zoom 100 and 200, the thumbnail maker on twelve-megapixel JPEG files
// against libjpeg-turbo's own scaled decode of the same files, and the memory an open album of
// 10,000 frames holds. Run with scripts/run-bench albumwindow_benchmark [jpeg files].
#include <windows.h>
#include <psapi.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include <vector>
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumView.h"
#include "AlbumWindowInternal.h"
#include "AlbumDesignImages.h"
#include "DesignPacks.h"
#include "StoreHostSetup.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "TestKit.h"
#include "Common.h"
#include <jpeglib.h>

// Builds albums in a scratch folder, times the work on them and prints the figures; a slow result
// is reported but fails nothing. The main function first sets up the folders, hooks and program
// state that the album code asks for, then times the opening and painting of a small and a large
// album, and last the thumbnail maker against a plain decode. Times are taken in seconds as
// differences of one clock and mostly printed in milliseconds. The albums are made with their
// index on disk, and a record is fetched again by number after calls that work on it.
static double Now()
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

// Committed private memory of the process (Wine leaves PrivateUsage at 0; the page-file count is the same)
static double PrivateMegabytes()
{
    PROCESS_MEMORY_COUNTERS_EX m = {};
    // Windows tells the extended structure from the shorter one by its size, so cb has to be set
    // and the pointer cast to the shorter type.
    m.cb = sizeof(m);
    GetProcessMemoryInfo(GetCurrentProcess(), (PROCESS_MEMORY_COUNTERS*)&m, sizeof(m));
    SIZE_T bytes = m.PrivateUsage ? m.PrivateUsage : m.PagefileUsage;
    // Counts in units of 1024 x 1024 bytes: 52,428,800 bytes give 50.0.
    return bytes / 1048576.0;
}

// Filled in by main before the hooks below are installed. They are static so that the pointers the
// hooks return stay valid for the whole run.
static char ShelfFolder[MAX_PATH], ProfilePath[MAX_PATH];
static const char* BenchShelfFolder(void)
{
    return ShelfFolder;
}
static const char* BenchProfile(void)
{
    return ProfilePath;
}

// An album of n frames, four a spread, each with a 200 x 150 JFIF thumbnail; the first 16 have
// their picture file.
static AlbumRecord* MakeAlbum(int n, const std::string& picture)
{
    // The thumbnail is encoded on the first call and kept for later ones. Each item is given its
    // own copy of it, so no two records share a block.
    static void* thumb = nullptr;
    if (!thumb) {
        void* dib = CreateDib(200, 150, 24, RGB(40, 90, 160));
        EncodeThumbnail(dib, &thumb, 40, 1);
        FreePtr(&dib);
    }
    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = n;
    lstrcpynA(model.title, "bench", sizeof(model.title));
    if (!AppendNewAlbum(nullptr, &model))
        return nullptr;
    // A new album is added at the end of the table, so the last place is the one just made.
    AlbumRecord* album = GetAlbumRecord(AlbumTable.count - 1);
    FreeAlbumItems(album);
    // The items were just freed, so the count goes to zero before the list is grown to n.
    album->frameCount = 0;
    ResizeAlbumItems(album, n);
    char folder[MAX_PATH];
    GetAlbumFolder(album, folder);
    static const Srect frames[4] = {
        { 60, 80, 440, 450 }, { 60, 520, 440, 900 }, { 560, 80, 940, 450 }, { 560, 520, 940, 900 }
    };
    for (int i = 0; i < n; i++) {
        AlbumItemRecord* r = &album->items[i];
        // OpenAndTime creates its small files under the same pattern; the two must stay alike, or
        // items would lack their files.
        wsprintfA(r->name, "IMG_%05d.jpg", i);
        r->kind = 1;
        // Each group of four goes on the left page number of its spread: items 0 to 3 get page 0,
        // and item 5 gets 2 * (5 / 4) = 2 with the second frame. For 10,000 items the last page is
        // 4998, well within 16 bits.
        r->frameSpec.page = (uint16_t)(2 * (i / 4));
        r->frameSpec.frame = frames[i % 4];
        SetItemThumbnail(album, i, GetPtrCopy(thumb));
        if (i < 16) {
            char path[MAX_PATH];
            lstrcpynA(path, folder, MAX_PATH);
            CatPath(path, r->name);
            CopyFileA(picture.c_str(), path, FALSE);
        }
    }
    album->zoom = 100;
    WriteAlbumIndex(album, 1, 0, 1);
    return GetAlbumRecord(AlbumTable.count - 1);
}

// Handles the messages waiting now and returns once the queue is empty; it does not wait for more.
static void Pump()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A bare FindFirstFile listing of the folder: the least any check of its files costs.
static double BareListingMs(const char* folder, int* names)
{
    double a = Now();
    char pattern[MAX_PATH];
    wsprintfA(pattern, "%s\\*", folder);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    *names = 0;
    if (find != INVALID_HANDLE_VALUE) {
        // FindFirstFile has already delivered a name, so the count goes up before the next one is
        // asked for. The entries "." and ".." are counted too.
        do
            ++*names;
        while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    return (Now() - a) * 1000;
}

static void OpenAndTime(int frames, const std::string& picture)
{
    AlbumRecord* album = MakeAlbum(frames, picture);
    if (!album) {
        printf("no album of %d frames\n", frames);
        return;
    }
    // The record is looked up by this number after the calls below, since a pointer kept across
    // them may no longer be the right one.
    int n = GetAlbumNumber(album);
    // every item has its file in the folder, as in a real album (small ones past the first 16)
    char folder[MAX_PATH];
    GetAlbumFolder(album, folder);
    // MakeAlbum copied real pictures for the first 16 items, so an album of 100 gets 84 files of
    // one byte here. Only their presence counts, as the thumbnails are already in the index.
    for (int i = 16; i < frames; i++) {
        char path[MAX_PATH];
        wsprintfA(path, "%s\\IMG_%05d.jpg", folder, i);
        HANDLE f = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD put;
        WriteFile(f, "x", 1, &put, nullptr);
        CloseHandle(f);
    }
    int names = 0;
    double listing = BareListingMs(folder, &names);
    listing = BareListingMs(folder, &names); // the second, warm like the check's
    // the index read alone, for comparison with the whole opening
    double r0 = Now();
    // This span is the yardstick for the ratio printed after the window has opened. The write that
    // follows each read lies outside the timed part.
    ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
    double r1 = Now();
    WriteAlbumIndex(album, 1, 0, 0);
    album = GetAlbumRecord(n);
    // as the window reads it: with progress and the stray-file check
    double r2 = Now();
    ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS | READ_INDEX_STRAYS);
    double r3 = Now();
    WriteAlbumIndex(album, 1, 0, 0);
    // as the window reads it now: with progress, the folder checked after the first spread
    album = GetAlbumRecord(n);
    double r4 = Now();
    // The same read as before without the stray-file flag. The ratio printed sets this one over
    // the other: 80 ms against 100 ms gives 0.80, the rest being the cost of the folder check.
    ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS);
    double r5 = Now();
    WriteAlbumIndex(album, 1, 0, 0);
    printf("%6d frames: index read alone %7.1f ms, with progress and strays %7.1f ms, with progress before the "
           "first spread %7.1f ms, ratio %.2f\n",
           frames, (r1 - r0) * 1000, (r3 - r2) * 1000, (r5 - r4) * 1000, (r5 - r4) / (r3 - r2));
    album = GetAlbumRecord(n);
    ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
    double c0 = Now();
    // Times the folder check alone, on items already loaded, to set it against the bare listing of
    // the same folder.
    CheckAlbumFolder(album);
    double c1 = Now();
    WriteAlbumIndex(album, 1, 0, 0);
    album = GetAlbumRecord(n);
    printf("%6d files: stray check %7.1f ms, bare listing %7.1f ms, ratio %.2f\n", names, (c1 - c0) * 1000,
           listing, (c1 - c0) * 1000 / listing);
    // Taken before the window opens, so the memory held takes in the loaded items as well as the
    // window.
    double before = PrivateMegabytes();
    double t0 = Now();
    OpenAlbumWindow(nullptr, album, 1);
    album = GetAlbumRecord(n);
    HWND window = album->window;
    if (!window) {
        printf("the window did not open\n");
        return;
    }
    // UpdateWindow has the pending paint done before it returns, so the time to the cover includes
    // drawing it.
    UpdateWindow(window);
    double cover = Now();
    // SendMessage returns only when the key has been handled, so both page turns fall inside the
    // measured time.
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    UpdateWindow(window);
    double spread = Now();
    Pump();
    double held = PrivateMegabytes() - before;
    printf("%6d frames: open to front cover %7.1f ms, to first painted spread %7.1f ms, memory held %6.1f MB\n",
           frames, (cover - t0) * 1000, (spread - t0) * 1000, held);
    // The goal is 150 ms above 1000 frames and 60 ms otherwise; it is printed beside the result
    // for the reader to compare.
    printf("%6d frames: first painted spread %7.1f ms (goal %d ms), index read %7.1f ms, bare listing "
           "%7.1f ms, ratio to the index read %.2f\n",
           frames, (spread - t0) * 1000, frames > 1000 ? 150 : 60, (r1 - r0) * 1000, listing,
           (spread - t0) / (r1 - r0));
    for (int zoom : { 100, 200 }) {
        album = GetAlbumRecord(n);
        // The album starts at zoom 100, so that round normally uses the open window. For another
        // zoom the window is closed, the value set in the record and the window opened again, then
        // turned to the same spread.
        if (album->zoom != zoom) {
            DestroyWindow(window);
            Pump();
            album = GetAlbumRecord(n);
            album->zoom = zoom;
            OpenAlbumWindow(nullptr, album, 1);
            album = GetAlbumRecord(n);
            window = album->window;
            SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
            SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
            UpdateWindow(window);
        }
        const int rounds = 20;
        double a = Now();
        for (int k = 0; k < rounds; k++) {
            RedrawAlbum(album, nullptr);
            // each paint starts over: no cached pictures of the spread
            for (int e = 0; e < ALBUM_SPREAD_CACHE_ENTRIES; e++)
                FreePtr(&album->spreadPictureCache[e].picture);
        }
        // The mean over all rounds, with the clearing of the cache included: 0.3 s for 20 rounds
        // gives 15 ms.
        double b = Now();
        printf("%6d frames: one spread at zoom %d (actual %d) painted in %6.2f ms\n", frames, zoom, album->zoom,
               (b - a) * 1000 / rounds);
    }
    DestroyWindow(window);
    Pump();
}

// A twelve-megapixel JPEG (4000 x 3000) with some detail to code.
static bool MakeBigJpeg(const std::string& path)
{
    void* dib = CreateDib(4000, 3000, 24, RGB(120, 140, 90));
    if (!dib)
        return false;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    // A 24-bit bitmap has no colour table here, so the pixels begin right after the header.
    uint8_t* bits = (uint8_t*)(h + 1);
    for (int y = 0; y < 3000; y++)
        for (int x = 0; x < 4000; x++) {
            // A row takes 4000 * 3 = 12,000 bytes, already a multiple of four, so it needs no
            // padding.
            uint8_t* p = bits + (size_t)y * 12000 + x * 3;
            p[0] = (uint8_t)(x * 255 / 4000);
            p[1] = (uint8_t)(y * 255 / 3000);
            // The first two channels are smooth slopes across and down the picture; this one
            // changes from pixel to pixel, which gives the coder fine detail. At x = 5, y = 3 it
            // is 6.
            p[2] = (uint8_t)((x ^ y) & 0xFF);
        }
    bool ok = SaveDibWithJFIF(path.c_str(), dib, 40) != 0;
    FreePtr(&dib);
    return ok;
}

// libjpeg-turbo's own decode of the file at the largest 1/8 step that still covers 256 x 256.
static bool ScaledDecode(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return false;
    jpeg_decompress_struct d;
    jpeg_error_mgr err;
    // The error handler has to be in place before the decoder is created, as creating it may
    // already report an error.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_stdio_src(&d, f);
    // The header gives the picture size the scale is chosen from. It also sets the defaults, so
    // the scale and colour settings must come after it.
    jpeg_read_header(&d, TRUE);
    d.scale_num = 1;
    d.scale_denom = 8;
    // Stops at the first step that is at least 256 wide and 192 high, or at full size. For 4000 x
    // 3000 the first step already gives 500 x 375; for 800 x 600 it goes on to 3/8, which is 300 x
    // 225.
    while (d.scale_num < 8 && (d.image_width * d.scale_num / 8 < 256 || d.image_height * d.scale_num / 8 < 192))
        d.scale_num++;
    d.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&d);
    // The output width is known only once decompression has started. One row is enough, as each
    // line overwrites the last and only the decoding is of interest.
    std::vector<uint8_t> row(d.output_width * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW r = row.data();
        jpeg_read_scanlines(&d, &r, 1);
    }
    // libjpeg expects every line to have been read before this call, which the loop above sees to.
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    fclose(f);
    return true;
}

int main(int argc, char** argv)
{
    // Without a buffer each line shows as soon as it is printed, so results already measured are
    // not lost if a later step stops the run.
    setvbuf(stdout, nullptr, _IONBF, 0);
    int files = argc > 1 ? atoi(argv[1]) : 100;
    std::string root = testkit::ScratchFolder("albumwindow-bench");
    std::string albums = root + "\\albums";
    CreateDirectoryA(albums.c_str(), nullptr);
    CreateDirectoryA((root + "\\temp").c_str(), nullptr);
    CreateDirectoryA((root + "\\install").c_str(), nullptr);
    // CreateDirectory makes only the last folder of a path, so each parent is created before its
    // child.
    std::string design = root + "\\install\\DEFDESIGN";
    CreateDirectoryA(design.c_str(), nullptr);
    CreateDirectoryA((design + "\\0").c_str(), nullptr);
    CopyFileA((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINALBUM.ZPT").c_str(), (design + "\\0\\SKINALBUM.ZPT").c_str(),
              FALSE);
    lstrcpynA(ShelfFolder, albums.c_str(), MAX_PATH);
    lstrcpynA(ProfilePath, (root + "\\install\\BKSPROF.DAT").c_str(), MAX_PATH);
    InstallAlbumStoreHost();
    // Set after the install, so that the benchmark's own folder and the absent count callback are
    // what remains.
    AlbumStoreHost.GetShelfAlbumFolder = BenchShelfFolder;
    AlbumStoreHost.OnAlbumCountChanged = nullptr;
    // The hooks are emptied first, which leaves the profile path as the only one set.
    DesignServices = DesignHooks{};
    DesignServices.ShelfProfilePath = BenchProfile;
    lstrcpynA(ProgramState.TempFolder, (root + "\\temp").c_str(), MAX_PATH);
    lstrcpynA(ProgramState.InstallFolder, (root + "\\install").c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ClassNames[CLASS_ALBUM], "ZelmioBench_album", 256);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    ProgramState.WorkArea = { 0, 0, 1400, 1000 };
    ProgramOptions.JpegTnQuality = -1;
    AllocateAlbumTable();

    std::string big = root + "\\big.jpg";
    if (!MakeBigJpeg(big)) {
        printf("could not write the test JPEG\n");
        return 1;
    }
    OpenAndTime(100, big);
    OpenAndTime(10000, big);

    // the same twelve-megapixel file under 100 names, so neither side gains from a cache of names
    std::vector<std::string> paths;
    for (int i = 0; i < files; i++) {
        char name[32];
        wsprintfA(name, "\\p%03d.jpg", i);
        paths.push_back(root + name);
        CopyFileA(big.c_str(), paths.back().c_str(), FALSE);
    }
    // This small album only lends its settings to the maker: each file below is passed with item
    // 0, whatever its name.
    AlbumRecord* album = MakeAlbum(8, big);
    ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
    album->ThumbType = 1;
    album->jpegq = 40;
    double a = Now();
    int made = 0;
    for (const std::string& p : paths) {
        int animated = 0;
        void* block = MakeItemThumbnail(nullptr, album, 0, p.c_str(), nullptr, &animated);
        made += block != nullptr;
        // Freed within the loop, so the blocks do not pile up over the run.
        FreePtr(&block);
    }
    double b = Now();
    int decoded = 0;
    for (const std::string& p : paths)
        decoded += ScaledDecode(p);
    double c = Now();
    // A ratio above 1 means the maker took longer than the plain decode: 3 s against 2 s gives
    // 1.50.
    printf("thumbnails of %d twelve-megapixel JPEG files: maker %.2f s (%d made), libjpeg-turbo scaled decode "
           "%.2f s (%d decoded), ratio %.2f\n",
           files, b - a, made, c - b, decoded, (b - a) / (c - b));
    // The album's items go before the table that holds their record.
    FreeAlbumItems(album);
    FreeAlbumPackImages();
    FreeDesignModule();
    FreeAlbumTable();
    testkit::RemoveTree(root);
    return 0;
}
