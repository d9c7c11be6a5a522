// The online service client's block, the news fetched in the background and shown on request.
#include "ShelfOnline.h"
#include "BookshelfView.h"
#include "AppMessages.h"
#include "ProgramState.h"
#include "TimerIds.h"
#include "Common.h"
#include <stdio.h>
#include <string.h>

ServiceCall ServiceBlock;

static const char kApplicationName[] = "ZELMIO";

static HMODULE ServiceLibrary;

// The shelf window that asked for news; the client's thread only posts to it.
static HWND NewsWindow;

void InitServiceParamBlock(void)
{
    memset(&ServiceBlock, 0, sizeof(ServiceBlock));
    lstrcpynA(ServiceBlock.block.appName, kApplicationName, sizeof(ServiceBlock.block.appName));
    snprintf(
        ServiceBlock.block.version, sizeof(ServiceBlock.block.version), "%u.%u.%u.%u",
        (unsigned)HIWORD(ProgramState.ProgramVersion[0]), (unsigned)LOWORD(ProgramState.ProgramVersion[0]),
        (unsigned)HIWORD(ProgramState.ProgramVersion[1]), (unsigned)LOWORD(ProgramState.ProgramVersion[1]));
    ServiceBlock.block.reserved = 1;
}

int BindServiceClient(void)
{
    if (ServiceLibrary)
        return 1;
    char path[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    CatPath(path, VXCLIENT_LIBRARY_NAME);
    ServiceLibrary = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    return ServiceLibrary != nullptr;
}

void FreeServiceClient(void)
{
    if (ServiceLibrary)
        FreeLibrary(ServiceLibrary);
    ServiceLibrary = nullptr;
}

ServiceExportProc ServiceExport(const char* name)
{
    if (!BindServiceClient())
        return nullptr;
    return (ServiceExportProc)(void*)GetProcAddress(ServiceLibrary, name);
}

static void __cdecl NewsCallback(int result)
{
    OnNewsArrived(result);
}

void RequestNewsAsync(HWND window)
{
    ServiceExportProc start = ServiceExport("GetInformationAsync");
    if (!start)
        return;
    NewsWindow = window;
    SetServiceOwner(&ServiceBlock.block, window);
    SetServiceCallback(&ServiceBlock, NewsCallback);
    start(&ServiceBlock.block); // the client copies the block: its exchange area is free again
    SetServiceCallback(&ServiceBlock, nullptr);
}

int OnNewsArrived(int result)
{
    // runs on the client's thread: the shelf's timer is started on the shelf's own thread
    if (result == 0 && NewsWindow)
        PostMessageA(NewsWindow, UM_NEWSARRIVED, 0, 0);
    return result;
}

LRESULT OnShelfNewsArrived(HWND window, UINT, WPARAM, LPARAM)
{
    if (ShelfView.newsCounter != 0)
        return 0; // the button blinks once a run
    ShelfView.newsCounter = 1;
    SetTimer(window, TIMER_SHELF_NEWS, 1000, nullptr);
    return 0;
}

void ShowNews(HWND window)
{
    typedef void(WINAPI * OpenInformationProc)(ServiceParamBlock*);
    OpenInformationProc open = (OpenInformationProc)(void*)ServiceExport("OpenInformation");
    if (!open)
        return;
    SetServiceOwner(&ServiceBlock.block, window);
    open(&ServiceBlock.block);
}

void SetNewsWindow(HWND window)
{
    NewsWindow = window;
}
