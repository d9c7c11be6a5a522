// Times sorting an album of 10,000 frames, and searching a shelf of 100 albums x 100 frames for
// memo text and for identical pictures, beside the time of reading every picture file once.
#include <windows.h>
#include <stdio.h>
#include <string.h>
#include <string>
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumSearch.h"
#include "AlbumSort.h"
#include "AlbumTableStartup.h"
#include "AlbumStoreHost.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"

// Builds a throwaway shelf in the temporary folder and prints how long sorting and searching take
// on it. A single in-memory album is sorted first and deleted; then the shelf is written to disk,
// read once in full as the yardstick, and searched for text and for identical pictures. The
// searches take their criteria from the shared SearchState and leave their hits in SearchHits, so
// each result is picked up before the next search. The folder hook and the album table must be in
// place before the first album is appended.
static char BenchFolder[MAX_PATH];
static const char* BenchShelfFolder(void)
{
    return BenchFolder;
}

// Seconds on the performance counter's own scale; just the difference between two calls means
// anything.
static double Now(void)
{
    LARGE_INTEGER f, t;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&t);
    return (double)t.QuadPart / (double)f.QuadPart;
}

static void Write(const std::string& path, const std::string& bytes)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
    CloseHandle(h);
}

static void Fill(AlbumRecord* album, int frames)
{
    // Called anew for each round, because the sort leaves the frames in order and a second round
    // would otherwise time sorted input.
    FreeAlbumItems(album);
    album->frameCount = 0;
    ResizeAlbumItems(album, frames);
    for (int i = 0; i < frames; i++) {
        // 7919 shares no factor with 10,000, so the names are scattered without repeats: frame 1
        // gets 07919, frame 2 gets 15838 % 10000 = 05838.
        AlbumItemRecord* r = &album->items[i];
        // names out of order so that the sort has work to do
        wsprintfA(r->name, "IMG_%05d.JPG", (i * 7919) % frames);
        r->kind = 1;
        // Eight frames share a spread and pages count by two, so frame 17 lies on page 4.
        r->frameSpec.page = (uint16_t)(2 * (i / 8));
        void* thumb = AllocPtr(64);
        SetItemThumbnail(album, i, thumb);
    }
}

int main(int argc, char** argv)
{
    int albums = argc > 1 ? atoi(argv[1]) : 100, frames = argc > 2 ? atoi(argv[2]) : 100;
    int pictureBytes = argc > 3 ? atoi(argv[3]) : 10000;
    char temp[MAX_PATH], root[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps runs at the same time in separate folders.
    wsprintfA(root, "%szelmio-maint-bench-%lu", temp, GetCurrentProcessId());
    CreateDirectoryA(root, nullptr);
    lstrcpynA(BenchFolder, root, MAX_PATH);
    AlbumStoreHost.GetShelfAlbumFolder = BenchShelfFolder;
    lstrcpynA(ProgramState.TempFolder, root, MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    ProgramOptions.JpegTnQuality = -1;
    AllocateAlbumTable();

    // sorting 10,000 frames by name, in memory
    AppendNewAlbum(nullptr, nullptr);
    // Larger than any real round, so the first round replaces it; the fastest of three is the
    // least disturbed by other work.
    double best = 1e9;
    for (int round = 0; round < 3; round++) {
        Fill(GetAlbumRecord(0), 10000);
        double a = Now();
        MergeSortItems(GetAlbumRecord(0), 10000, CompareItemsByName, 0);
        double b = Now();
        if (b - a < best)
            best = b - a;
    }
    printf("sort 10000 frames by name: %.4f s\n", best);
    FreeAlbumItems(GetAlbumRecord(0));
    // The table must be empty again, since the loop below expects the album appended in pass n to
    // be record n.
    DeleteAlbum(nullptr, 0);

    // the shelf: every picture of its own bytes except one pair in ten, and a memo each
    for (int n = 0; n < albums; n++) {
        AlbumRecord model;
        InitAlbumRecord(&model);
        model.frameCount = frames;
        AppendNewAlbum(nullptr, &model);
        AlbumRecord* album = GetAlbumRecord(n);
        ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
        char folder[MAX_PATH];
        GetAlbumFolder(album, folder);
        for (int i = 0; i < album->frameCount && i < frames; i++) {
            wsprintfA(album->items[i].name, "P%03d_%03d.jpg", n, i);
            album->items[i].kind = 1;
            SetItemThumbnail(album, i, AllocPtr(64));
            std::string bytes((size_t)pictureBytes, 'x');
            // Picture 9 takes the id of picture 8, 19 that of 18 and so on, which makes the pairs
            // with equal bytes.
            int id = (n * frames + i) % 10 == 9 ? n * frames + i - 1 : n * frames + i;
            memcpy(&bytes[0], &id, sizeof(id));
            bytes[bytes.size() - 1] = (char)id; // equal lengths, different last bytes
            Write(std::string(folder) + "\\" + album->items[i].name, bytes);
            char memo[MAX_PATH];
            wsprintfA(memo, "%s\\P%03d_%03d.txt", folder, n, i);
            Write(memo, "memo text with words " + std::to_string(i));
        }
        WriteAlbumIndex(album, 1, 0, 1);
    }
    // reading every picture once, the reference
    double a = Now();
    char* buffer = (char*)AllocPtr(0x10000);
    unsigned long long total = 0;
    for (int n = 0; n < albums; n++) {
        char folder[MAX_PATH];
        GetAlbumFolder(GetAlbumRecord(n), folder);
        for (int i = 0; i < frames; i++) {
            char path[MAX_PATH];
            wsprintfA(path, "%s\\P%03d_%03d.jpg", folder, n, i);
            HANDLE h = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
            DWORD got = 0;
            while (ReadFile(h, buffer, 0x10000, &got, nullptr) && got)
                total += got;
            CloseHandle(h);
        }
    }
    double readOnce = Now() - a;
    FreePtr(&buffer);
    SearchState.scope = 1;
    SearchState.sizeFrom = SearchState.sizeTo = -1;
    // An array rather than a literal, because the word list holds pointers to writable char.
    char wordText[] = "words 5";
    char* words[1] = { wordText };
    SearchState.words = words;
    SearchState.wordCount = 1;
    a = Now();
    RunTextSearch(nullptr, GetAlbumRecord(0));
    double text = Now() - a;
    // Copied now, because SearchHits.count is printed further down for the second search.
    int textHits = SearchHits.count;
    SearchState.wordCount = 0;
    SearchState.words = nullptr;
    a = Now();
    RunSamePictureSearch(nullptr, GetAlbumRecord(0));
    double same = Now() - a;
    printf("shelf %d albums x %d frames, %d-byte pictures (%llu bytes)\n", albums, frames, pictureBytes,
           total);
    printf("read every picture once: %.3f s\n", readOnce);
    printf("text search: %.3f s, %d hits\n", text, textHits);
    printf("identical-picture search: %.3f s, %d hits, %.2f x reading once\n", same, SearchHits.count,
           readOnce > 0 ? same / readOnce : 0.0);
    FreeSearchHits();
    // From the last to the first, so that a deletion does not shift the numbers still to come.
    // RemoveDirectoryA takes just an empty folder, so the albums have to go before it.
    for (int n = AlbumTable.count - 1; n >= 0; n--)
        DeleteAlbum(nullptr, n);
    FreeAlbumTable();
    RemoveDirectoryA(root);
    return 0;
}
