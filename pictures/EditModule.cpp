// The editing add-on: a picture editor installed beside the program as PLOVEDIT\PLOVEDIT.DLL, bound at
// start-up when present and handed one picture at a time.
#include "PictureEditing.h"
#include "Pictures.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "AlbumItemPicture.h"
#include "AlbumRecord.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"
#include <stddef.h>
#include <stdint.h>

// What the add-on is handed, by address: two 32-bit words; the 64-bit build keeps the full handle
// and pointer beside them.
struct EditModuleBlock {
    uint32_t picture; // HGLOBAL of a packed DIB; on return the handle of the picture to take back
    uint32_t path;    // address of the picture file's path (char[260]), for the add-on's information
#ifdef _WIN64
    HGLOBAL pictureHandle;
    const char* pathPointer;
#endif
};
#ifndef _WIN64
static_assert(sizeof(EditModuleBlock) == 8, "layout");
#endif
static_assert(offsetof(EditModuleBlock, path) == 4, "layout");

typedef int(WINAPI* EditModuleEntry)(EditModuleBlock* block);

static HMODULE EditModule;
static EditModuleEntry EditModuleCall;
static char EditModuleFolder[MAX_PATH];

int LoadEditModule(void)
{
    if (EditModule)
        return 1;
    lstrcpynA(EditModuleFolder, ProgramState.InstallFolder, MAX_PATH);
    CatPath(EditModuleFolder, "PLOVEDIT");
    char path[MAX_PATH];
    lstrcpynA(path, EditModuleFolder, MAX_PATH);
    CatPath(path, "PLOVEDIT.DLL");
    if (CheckFileExistence(path) != 1)
        return 0;
    HMODULE module = LoadLibraryA(path);
    EditModuleEntry entry =
        module ? (EditModuleEntry)(void*)GetProcAddress(module, "KickVestorinBrenza") : nullptr;
    if (!entry) {
        if (module)
            FreeLibrary(module);
        return 0;
    }
    EditModule = module;
    EditModuleCall = entry;
    return 1;
}

void FreeEditModule(void)
{
    if (EditModule)
        FreeLibrary(EditModule);
    EditModule = nullptr;
    EditModuleCall = nullptr;
}

int IsEditModuleBound(void)
{
    return EditModuleCall != nullptr;
}

// Hands dib (consumed) to the add-on; the changed picture or null.
static void* HandOver(HWND owner, void* dib, const char* path)
{
    uint32_t before = CalcCheckSum(dib, GetPtrLen(dib));
    HGLOBAL handle = PtrToHandle(dib);
    if (!handle) {
        FreePtr(&dib);
        return nullptr;
    }
    static char pathCopy[MAX_PATH];
    lstrcpynA(pathCopy, path, MAX_PATH);
    EditModuleBlock block = {};
    block.picture = (uint32_t)(uintptr_t)handle;
    block.path = (uint32_t)(uintptr_t)pathCopy;
#ifdef _WIN64
    block.pictureHandle = handle;
    block.pathPointer = pathCopy;
#endif
    char current[MAX_PATH] = "";
    GetCurrentDirectoryShortPath(current);
    SetCurrentDirectoryA(EditModuleFolder);
    BeginModalState();
    int taken = EditModuleCall(&block);
    EndModalState(owner);
    if (current[0])
        SetCurrentDirectoryA(current);
#ifdef _WIN64
    HGLOBAL back = block.pictureHandle;
#else
    HGLOBAL back = (HGLOBAL)(uintptr_t)block.picture;
#endif
    if (!taken) {
        if (back)
            GlobalFree(back);
        return nullptr;
    }
    void* edited = back ? PtrFromHandle(back) : nullptr;
    if (back)
        GlobalFree(back);
    if (edited && (!GetDibBitCount(edited) || CalcCheckSum(edited, GetPtrLen(edited)) == before))
        FreePtr(&edited); // unchanged, or no picture at all
    return edited;
}

void* EditDibWithModule(HWND owner, void* dib, const char* path)
{
    if (!EditModuleCall || !dib || !GetPictureFileKind(path)) {
        FreePtr(&dib);
        return nullptr;
    }
    return HandOver(owner, dib, path);
}

void* EditItemWithModule(HWND owner, AlbumRecord* album, int item)
{
    if (!EditModuleCall || !GetItemPictureKind(album, item))
        return nullptr;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, item, path))
        return nullptr;
    COLORREF transparent;
    void* dib = BuildItemPictureDib(owner, album, item, 0, nullptr, &transparent, 1);
    return dib ? HandOver(owner, dib, path) : nullptr;
}
