// VxClientApi.h - the caller's side of VxClient.dll: its exports and results.
// Results: 0 done, 2 the user declined or cancelled, other codes already shown in an error box
// (GetInformationSync and the news fetch never show one).
#pragma once
#include <windows.h>
#include "ServiceParamBlock.h"

#define VXCLIENT_LIBRARY_NAME "VxClient.dll"

#ifdef VXCLIENT_BUILDING
#define VXCLIENT_EXPORT extern "C"
#else
#define VXCLIENT_EXPORT extern "C" __declspec(dllimport)
#endif

// Each takes the block of a ServiceCall.
VXCLIENT_EXPORT int WINAPI GetInformationAsync(ServiceParamBlock* block);
VXCLIENT_EXPORT int WINAPI GetInformationSync(ServiceParamBlock* block);
VXCLIENT_EXPORT void WINAPI OpenInformation(ServiceParamBlock* block);
VXCLIENT_EXPORT int WINAPI GetUpdater(ServiceParamBlock* block);
VXCLIENT_EXPORT int WINAPI ADGetInfo(ServiceParamBlock* block);
VXCLIENT_EXPORT int WINAPI ADPutAlbum(ServiceParamBlock* block);

typedef int(WINAPI* ServiceExportProc)(ServiceParamBlock* block);
