// Pictures stored as RCDATA resources of the program or of a loaded design pack, in any
// supported format; resource bytes written out to files.
#include "Common.h"
#include "DibUtil.h"
#include "PictureFile.h"

// Finds an RCDATA resource by name and passes its bytes in place to the picture loader or the file
// writer. The public calls all rest on FindRawData, whose null result makes them return null or 0.
// A bitmap is made by way of a temporary DIB, which is freed once the handle exists.
static const void* FindRawData(HMODULE module, const char* name, DWORD* size)
{
    *size = 0;
    if (!name)
        return nullptr;
    // Without a module the program's own executable is searched, even when this code runs inside a
    // DLL.
    if (!module)
        module = GetModuleHandleA(nullptr);
    HRSRC res = FindResourceA(module, name, (LPCSTR)RT_RCDATA);
    if (!res)
        return nullptr;
    HGLOBAL loaded = LoadResource(module, res);
    *size = SizeofResource(module, res);
    // The bytes belong to the module: they are never freed and stay valid only while it is loaded.
    return loaded && *size ? LockResource(loaded) : nullptr;
}

COMMON_API void* GetDibFromRawDataRes(HMODULE module, const char* name)
{
    DWORD size = 0;
    const void* data = FindRawData(module, name, &size);
    return data ? DibFromMemoryImage(data, size) : nullptr;
}

COMMON_API HBITMAP GetBitmapFromRawDataRes(HMODULE module, const char* name)
{
    void* dib = GetDibFromRawDataRes(module, name);
    if (!dib)
        return nullptr;
    HDC dc = GetDC(nullptr);
    // CBM_INIT copies the pixels into the new bitmap, so the DIB can be freed below.
    HBITMAP bmp =
        CreateDIBitmap(dc, DibHeader(dib), CBM_INIT, DibBits(dib), (BITMAPINFO*)dib, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    FreePtr(&dib);
    return bmp;
}

COMMON_API int SaveRawResData(HMODULE module, const char* name, const char* path)
{
    DWORD size = 0;
    const void* data = FindRawData(module, name, &size);
    return data ? WritePictureFile(path, (const uint8_t*)data, size) : 0;
}
