// A stand-in for the online client's GetUpdater: it reports the archive the test chose (as the
// real client does after a download whose digest matched), or the result the test chose.
#include <windows.h>
#include "ServiceParamBlock.h"

static char archive[MAX_PATH];
static int result;
static int calls;

extern "C" __declspec(dllexport) void StandInSetUpdate(const char* path, int code)
{
    lstrcpynA(archive, path ? path : "", sizeof(archive));
    result = code;
    calls = 0;
}

extern "C" __declspec(dllexport) int StandInCalls(void)
{
    return calls;
}

extern "C" __declspec(dllexport) int WINAPI GetUpdater(ServiceParamBlock* block)
{
    calls++;
    if (result == 0)
        lstrcpynA((char*)block->exchange, archive, sizeof(block->exchange));
    return result;
}
