// Adding a picture beamed from a mobile phone: the infrared receiver library is loaded for the
// one receive and the picture goes into the album through the insertion job.
#include "AddPictures.h"
#include "AlbumCommandTargets.h"
#include "ProgramState.h"
#include "Common.h"

// What the program calls of the receiver library: its dialog, then 0 and the picture's path (a
// file that is the caller's), 2 when cancelled, 1000 to 1003 for errors it has already shown.
typedef int(__cdecl* IrReceiveProc)(char* path);
static const char kReceiverLibrary[] = "BEAMPIC.DLL";

// Receives one picture into path; 0 when one arrived.
static int ReceiveFromPhone(char* path)
{
    char library[MAX_PATH];
    lstrcpynA(library, ProgramState.InstallFolder, MAX_PATH);
    CatPath(library, kReceiverLibrary);
    HMODULE module = LoadLibraryA(library);
    if (!module)
        return -1;
    IrReceiveProc receive = (IrReceiveProc)(void (*)(void))GetProcAddress(module, "GetIrImg");
    int result = -1;
    if (receive) {
        char buffer[MAX_PATH] = "";
        result = receive(buffer);
        // a path that is no file of the disk is taken as nothing received
        if (result == 0 && CheckFileExistence(buffer) != 1)
            result = -1;
        if (result == 0)
            lstrcpynA(path, buffer, MAX_PATH);
    }
    FreeLibrary(module);
    return result;
}

int ImportFromMobilePhone(HWND owner, AlbumRecord* album, int item)
{
    char path[MAX_PATH] = "";
    if (ReceiveFromPhone(path) != 0)
        return 0;
    if (!PrepareTargetAlbum(owner, &album))
        return 0;
    char* list = (char*)AllocPtr(MAX_PATH);
    if (!list)
        return 0;
    lstrcpynA(list, path, MAX_PATH);
    return HandOverInsertJob(owner, album, list, 1, item);
}
