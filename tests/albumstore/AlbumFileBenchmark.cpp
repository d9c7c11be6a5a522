// Times exporting an album of 1,000 photos (300 KB each, 300 MB in all) to an album file and
// importing it back, each against a plain copy of the same files in the same run, and the backup
// of a shelf of 50 albums (of 20 of those photos each, to keep the disk use at 300 MB) against
// copying them. Usage: albumfile_benchmark [photos] [KB per photo] [albums] [photos per album]
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string>
#include "AlbumFileExport.h"
#include "AlbumFileImport.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumTableStartup.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StoredFileUnits.h"

// Builds an album of generated photos in a scratch folder under the temp path, then times plain
// copies, an export, an import and a backup, and prints the export, import and backup times with
// their ratio to a copy. The clock readings are chained, one step's end being the next one's
// start, so work placed between two readings counts toward that step. The album code works from
// globals that main fills before it allocates the album table. The exit code is 0 only if export,
// import and backup all succeeded.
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

// Static because the host callback below takes no arguments and returns a pointer that has to
// outlive the call.
static char BenchFolder[MAX_PATH];
static const char* BenchShelfFolder(void)
{
    return BenchFolder;
}

// Copies the files directly inside from. CopyFileA copies no directories, so sub-folders do not
// come along. A target folder that already exists is reused, since CreateDirectoryA then merely
// fails.
static void CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA e;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &e);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = e.cFileName;
        if (name != "." && name != "..")
            CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
    } while (FindNextFileA(find, &e));
    FindClose(find);
}

int main(int argc, char** argv)
{
    int photos = argc > 1 ? atoi(argv[1]) : 1000;
    int kilobytes = argc > 2 ? atoi(argv[2]) : 300;
    int albums = argc > 3 ? atoi(argv[3]) : 50;
    int perAlbum = argc > 4 ? atoi(argv[4]) : 20;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its path with a backslash, so the folder name is appended without one.
    std::string root = std::string(temp) + "albumfile_bench";
    CreateDirectoryA(root.c_str(), nullptr);
    std::string shelf = root + "\\albums";
    CreateDirectoryA(shelf.c_str(), nullptr);
    lstrcpynA(BenchFolder, shelf.c_str(), MAX_PATH);
    AlbumStoreHostRecord host = {};
    host.GetShelfAlbumFolder = BenchShelfFolder;
    AlbumStoreHost = host;
    lstrcpynA(ProgramState.TempFolder, root.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.InstallFolder, root.c_str(), MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    ProgramState.DataFolderWritable = 1;
    ProgramOptions.JpegTnQuality = -1;
    if (!AllocateAlbumTable())
        return 1;

    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = photos;
    lstrcpyA(model.title, "bench");
    if (!AppendNewAlbum(nullptr, &model))
        return 1;
    AlbumRecord* album = GetAlbumRecord(0);
    ResizeAlbumItems(album, photos);
    char folder[MAX_PATH];
    GetAlbumFolder(album, folder);
    // The cast comes before the multiplication, so a large argument such as 3,000,000 KB does not
    // overflow int.
    std::string bytes((size_t)kilobytes * 1024, 0);
    for (int i = 0; i < photos; i++) {
        // One byte in 97 is set, 3,168 of the 307,200 in a 300 KB photo. The values depend on i,
        // so neighbouring photos differ.
        for (size_t k = 0; k < bytes.size(); k += 97)
            bytes[k] = (char)(i + k);
        char name[32];
        // Photo 12 becomes p0012.jpg. The sample loop further down builds the same names and has
        // to stay in step with this format.
        wsprintfA(name, "p%04d.jpg", i);
        lstrcpyA(album->items[i].name, name);
        album->items[i].kind = 1;
        void* thumb = AllocPtr(4000);
        SetItemThumbnail(album, i, thumb);
        SaveFile((std::string(folder) + "\\" + name).c_str(), bytes.data(), bytes.size(), nullptr, nullptr);
    }
    WriteAlbumIndex(album, 0, 0, 1);

    // the plain copy of the same files, out and back in
    LARGE_INTEGER t0 = Now();
    CopyTree(folder, root + "\\copy");
    LARGE_INTEGER t1 = Now();
    CopyTree(root + "\\copy", root + "\\copyback");
    LARGE_INTEGER t2 = Now();
    char path[MAX_PATH];
    lstrcpyA(path, (root + "\\bench.abm").c_str());
    int exported = WriteAlbumFile(nullptr, path, GetAlbumRecord(0), 0, 0, 0);
    LARGE_INTEGER t3 = Now();
    // The import gets an empty album of 8 frames as its target. Appending it lies between t3 and
    // t4, so it counts as import time.
    model.frameCount = 8;
    AppendNewAlbum(nullptr, &model);
    int imported = ReadAlbumFile(nullptr, path, GetAlbumRecord(1));
    LARGE_INTEGER t4 = Now();
    double copyOut = Seconds(t0, t1), copyIn = Seconds(t1, t2), out = Seconds(t2, t3), in = Seconds(t3, t4);
    printf("photos %d x %d KB: plain copy %.2f s, export %.2f s (%.2fx) %s\n", photos, kilobytes, copyOut,
           out, out / copyOut, exported ? "" : "FAILED");
    printf("photos %d x %d KB: plain copy %.2f s, import %.2f s (%.2fx) %s\n", photos, kilobytes, copyIn, in,
           in / copyIn, imported ? "" : "FAILED");

    // a shelf of several such albums into one file of units, against copying them
    DeleteAlbum(nullptr, 1);
    std::string sample = root + "\\sample";
    CreateDirectoryA(sample.c_str(), nullptr);
    for (int i = 0; i < perAlbum && i < photos; i++) {
        char name[32];
        wsprintfA(name, "\\p%04d.jpg", i);
        CopyFileA((std::string(folder) + name).c_str(), (sample + name).c_str(), FALSE);
    }
    LARGE_INTEGER t5 = Now();
    // These copies are both the timed baseline and the input of the unit writer below, so they
    // must exist before it runs.
    for (int n = 0; n < albums; n++)
        CopyTree(sample, root + "\\shelfcopy" + std::to_string(n));
    LARGE_INTEGER t6 = Now();
    HANDLE file =
        CreateFileA((root + "\\BACKUP.ZBK").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    uint32_t sum = 0;
    int ok = 1;
    // Paths are stored relative to root, which keeps the album's folder in them, as in
    // shelfcopy0\p0000.jpg, so photos of the same name stay apart.
    for (int n = 0; n < albums && ok; n++)
        ok = WriteFolderUnits(file, root.c_str(), (root + "\\shelfcopy" + std::to_string(n)).c_str(), &sum);
    CloseHandle(file);
    LARGE_INTEGER t7 = Now();
    printf("backup of %d albums of %d photos: plain copy %.2f s, units %.2f s (%.2fx) %s\n", albums, perAlbum,
           Seconds(t5, t6), Seconds(t6, t7), Seconds(t6, t7) / Seconds(t5, t6), ok ? "" : "FAILED");
    FreeAlbumTable();
    char command[MAX_PATH + 32];
    wsprintfA(command, "cmd /c rd /s /q \"%s\"", root.c_str());
    // the scratch files go before the program ends
    STARTUPINFOA start;
    ZeroMemory(&start, sizeof(start));
    start.cb = sizeof(start);
    PROCESS_INFORMATION process;
    if (CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &start,
                       &process)) {
        // The wait keeps the program from ending before the scratch folder has been removed.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    return exported && imported && ok ? 0 : 1;
}
