// VNotePictureSave.cpp - writing a note's picture to its file.
#include <windows.h>
#include "VNotePicture.h"

bool VNotePicture::SaveBody(const char* path) const
{
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = body.empty() || WriteFile(file, body.data(), (DWORD)body.size(), &written, NULL);
    ok = ok && written == (DWORD)body.size();
    ok = CloseHandle(file) && ok;
    if (!ok)
        DeleteFileA(path); // a cut picture is of no use to the caller
    return ok != FALSE;
}
