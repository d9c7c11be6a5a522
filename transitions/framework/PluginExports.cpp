// The four exports and the entry routine every plug-in shares.
#include "TransitionPlugin.h"
#include <string.h>

// Fills a caller's parameter record with the plug-in's defaults, lets a dialog edit it and plays
// the effect from it, all driven by kTransitionInfo. The module handle is stored at process
// attach, before any export can run, and is passed to the dialog. Playing goes through
// PrepareTransitionRun, and PlayTransition runs only when that reports kRunReady.
static HINSTANCE g_module;

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = module;
    return TRUE;
}

extern "C" int __stdcall GetTransisionDefaultParams(TransitionParams* params)
{
    if (!params)
        return 0;
    // Effect words without a listed default end up 0, whatever the record held before.
    memset(params->Effect, 0, sizeof(params->Effect));
    params->Wait = kTransitionInfo.wait;
    for (int i = 0; i < kTransitionInfo.defaultCount; i++)
        params->Effect[kTransitionInfo.defaults[i].index] = kTransitionInfo.defaults[i].value;
    return 0;
}

extern "C" char* __stdcall GetTransisionName(char* buffer)
{
    if (buffer)
        lstrcpyA(buffer, kTransitionInfo.name);
    return buffer;
}

extern "C" BOOL __stdcall GetTransisionParams(TransitionParams* params)
{
    if (!params)
        return FALSE;
    return ShowParamsDialog(g_module, &kTransitionInfo.dialog, params);
}

extern "C" int __stdcall TransisionFunction(TransitionParams* params)
{
    TransitionRun run;
    const RunStart start = PrepareTransitionRun(params, kTransitionInfo.wholeArea, run);
    if (start == kRunNoPicture)
        return 0;
    // Entries of -1 are unused slots. A zero word returns before Result is written and takes
    // precedence over emptyAreaResult.
    for (int word : kTransitionInfo.sizeWords)
        if (word >= 0 && params->Effect[word] == 0)
            return 0;
    int result = start == kRunReady ? PlayTransition(run) : kTransitionInfo.emptyAreaResult;
    params->Result = result ? 1 : 0;
    return params->Result;
}
