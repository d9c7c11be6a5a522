// TempFiles.cpp - making and recognising the library's temporary files.
#include "OnlineTempFiles.h"
#include <windows.h>
#include <string.h>
#include "QbException.h"

// Creates temporary files and recognises their paths later, before the news cache deletes one.
// Both sides start from TempFolder, so a file made under another temporary folder is no longer
// recognised.
enum { NO_TEMPORARY_FILE = 1010 };

static std::string TempFolder()
{
    char folder[MAX_PATH + 1] = "";
    DWORD n = GetTempPathA(MAX_PATH, folder);
    // A result above MAX_PATH is the size needed, not a length written, so it counts as failure.
    return n == 0 || n > MAX_PATH ? std::string() : std::string(folder);
}

std::string CreateQbTempFile()
{
    std::string folder = TempFolder();
    if (folder.empty())
        throw CQbException(NO_TEMPORARY_FILE);
    char path[MAX_PATH] = "";
    // The 0 makes the system pick an unused name and create the file.
    if (GetTempFileNameA(folder.c_str(), "QB", 0, path) == 0)
        throw CQbException(NO_TEMPORARY_FILE);
    return path;
}

bool IsOwnTempFile(const std::string& path)
{
    std::string folder = TempFolder();
    if (folder.empty() || path.size() <= folder.size() ||
        _strnicmp(path.c_str(), folder.c_str(), folder.size()))
        return false;
    std::string name = path.substr(folder.size());
    // Seven characters are the shortest match, as in "QB1.tmp".
    if (name.size() < 7 || _strnicmp(name.c_str(), "QB", 2) != 0 ||
        _stricmp(name.c_str() + name.size() - 4, ".tmp") != 0)
        return false;
    // "QB" + hexadecimal digits + ".tmp": nothing that could reach another folder
    for (size_t i = 2; i + 4 < name.size(); i++) {
        char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}
