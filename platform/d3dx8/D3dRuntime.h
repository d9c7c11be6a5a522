// Direct3D 8 and the X-file API, loaded at run time from the system's d3d8.dll and d3dxof.dll.
#pragma once
#include <windows.h>
#include <d3d8.h>
#include <dxfile.h>

// Null when d3d8.dll or its entry point is missing, or the object cannot be made.
IDirect3D8* CreateDirect3D8(UINT sdkVersion);
// An HRESULT of DirectXFileCreate, or E_FAIL when d3dxof.dll is missing.
HRESULT CreateDirectXFile(IDirectXFile** file);
