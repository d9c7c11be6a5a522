// The two system libraries stay loaded for the life of the process once found.
#include <initguid.h> // the X-file interface ids live here
#include "D3dRuntime.h"

typedef IDirect3D8*(WINAPI* Direct3DCreate8Proc)(UINT);
typedef HRESULT(WINAPI* DirectXFileCreateProc)(IDirectXFile**);

static FARPROC SystemEntry(const char* library, const char* name)
{
    HMODULE module = GetModuleHandleA(library);
    if (!module)
        module = LoadLibraryA(library);
    return module ? GetProcAddress(module, name) : nullptr;
}

IDirect3D8* CreateDirect3D8(UINT sdkVersion)
{
    Direct3DCreate8Proc create = (Direct3DCreate8Proc)(void*)SystemEntry("d3d8.dll", "Direct3DCreate8");
    return create ? create(sdkVersion) : nullptr;
}

HRESULT CreateDirectXFile(IDirectXFile** file)
{
    *file = nullptr;
    DirectXFileCreateProc create =
        (DirectXFileCreateProc)(void*)SystemEntry("d3dxof.dll", "DirectXFileCreate");
    return create ? create(file) : E_FAIL;
}
