// The scanner-button job: the still-image service names the device's TWAIN source, a new album is
// opened under that name, and each picture the source hands over is added at the album's end.
#include "ScannerButtonJob.h"
#include "StillImage.h"
#include "AlbumCommandHost.h"
#include "AlbumCreation.h"
#include "AlbumFileInsert.h"
#include "AlbumIndexFile.h"
#include "AlbumRecord.h"
#include "AlbumView.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Asks the still-image service which TWAIN source belongs to the device that launched the program,
// then makes an album titled with that name and acquires pictures into it. RunScannerButtonJob
// reads the name first, so no album is made when there is none. The album window has to be open
// before the acquisition, because it is the window handed to the source and to each insert.
// AddScannedPicture is the callback for the pictures and reaches the album through the ScannerJob
// given as its context.
int ReadLaunchingTwainSource(char* out, int size)
{
    out[0] = 0;
    HMODULE module = LoadLibraryA("STI.DLL");
    if (!module)
        return 0;
    StiCreateInstanceProc create =
        (StiCreateInstanceProc)(void (*)(void))GetProcAddress(module, "StiCreateInstanceW");
    StillImage* sti = nullptr;
    int ok = 0;
    if (create && SUCCEEDED(create(ProgramState.Instance, STILL_IMAGE_VERSION, &sti, nullptr)) && sti) {
        WCHAR device[STILL_IMAGE_NAME_LENGTH + 1] = {}, event[STILL_IMAGE_NAME_LENGTH + 1] = {};
        DWORD code = 0;
        WCHAR value[] = L"TwainDS";
        WCHAR name[128] = {};
        // One WCHAR is held back, 256 - 2 = 254 bytes, so the zeroed array stays terminated even
        // when the value fills it.
        DWORD type = 0, bytes = sizeof(name) - sizeof(WCHAR);
        if (SUCCEEDED(sti->methods->GetSTILaunchInformation(sti, device, &code, event)) &&
            SUCCEEDED(sti->methods->GetDeviceValue(sti, device, value, &type, (BYTE*)name, &bytes)) && name[0])
            ok = WideCharToMultiByte(CP_ACP, 0, name, -1, out, size, nullptr, nullptr) > 1;
        sti->methods->Release(sti);
    }
    FreeLibrary(module);
    // A failed conversion may leave part of the name in out, so it is emptied again.
    if (!ok)
        out[0] = 0;
    return ok;
}

struct ScannerJob {
    HWND window;
    AlbumRecord* album;
    int added;
};

static int CALLBACK AddScannedPicture(HGLOBAL picture, void* context)
{
    ScannerJob* job = (ScannerJob*)context;
    char path[MAX_PATH];
    if (!picture || !CreateZelmioTempFileName(ProgramState.TempFolder, path))
        return 0;
    // Renamed before the save, so that the save, the insert and the final delete all use the .bmp
    // path.
    ChangeFileExtension(path, "bmp");
    if (!SaveDibH(path, picture)) {
        DeleteFileA(path);
        return 0;
    }
    if (AddFileToAlbum(job->window, path, job->album, -1, 0, 0))
        job->added++;
    if (CheckFileExistence(path) == 1)
        DeleteFileA(path);
    return 1;
}

int RunScannerButtonJob(HWND owner)
{
    CloseItemPlayers(1);
    char source[128];
    if (!ReadLaunchingTwainSource(source, sizeof(source)))
        return 0;
    if (!CreateAlbum(owner, -1, 0)) {
        ShowError(owner, IDS_ALBUM_MAKE_FAILED);
        return 0;
    }
    // The new album is looked up as the last entry of the table.
    int n = AlbumTable.count - 1;
    AlbumRecord* album = GetAlbumRecord(n);
    if (!album || !OpenAlbumWindow(owner, album, 1)) {
        // An album whose window did not open is removed again, so a failed job leaves no empty
        // album behind.
        if (album)
            DeleteAlbum(owner, n);
        return 0;
    }
    lstrcpynA(album->title, source, ALBUM_TITLE_SIZE);
    RewriteAlbumIndexHeader(owner, album);
    CreateDirectoryA(ProgramState.TempFolder, nullptr);
    ScannerJob job = { album->window, album, 0 };
    BeginModalState();
    AcquireFromNamedTwainSource(album->window, source, 1, AddScannedPicture, &job);
    EndModalState(album->window);
    return 1;
}
