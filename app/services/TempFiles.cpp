// The program's temporary folder: where a file lies, and cleaning it at the end.
#include "TempFiles.h"
#include "PathFolders.h"
#include "ProgramState.h"
#include "Common.h"
#include <shlwapi.h>

int IsInSystemTempFolder(const char* path)
{
    char temp[MAX_PATH];
    if (!path || !path[0] || !MyGetTempPath(temp) || !IsSameDriveLetter(path, temp))
        return 0;
    return IsPathInFolderShort(path, temp);
}

int IsInTempFolder(const char* path)
{
    if (IsPathInFolderShort(path, ProgramState.TempFolder))
        return 1;
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    return n && n < MAX_PATH && IsPathInFolderShort(path, temp);
}

static int DeleteTempEntry(const char* path, const WIN32_FIND_DATAA* fd, void*)
{
    // the system also matches short names; only our own long names count
    if (!PathMatchSpecA(fd->cFileName, "*.tm*"))
        return 1;
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        DeleteAllFilesUnderDir(path);
        RemoveDirectoryA(path);
    } else {
        DeleteFileA(path);
    }
    return 1;
}

// Every "*.tm*" entry of TempDir: folders with all they hold, files with any attributes.
void DeleteTempFiles(void)
{
    if (ProgramState.TempFolder[0])
        EnumDirEntries(ProgramState.TempFolder, "*.tm*", DeleteTempEntry, nullptr);
}
