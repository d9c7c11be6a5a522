// Shared set-up of the tests of the frame services and what uses them.
#include "ServicesFixture.h"
#include "TestKit.h"
#include "ProgramState.h"

namespace fs_test {

// Points the global ProgramState at a test's folder and wraps the few file calls the tests need.
// UseDataFolder only records paths, so the folder and its TempDir must be made separately, for
// instance with MakeFolder. The path helpers report failure through their return value and raise
// no test failure themselves.
void UseDataFolder(const std::string& folder)
{
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpynA(ProgramState.DataFolder, folder.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.InstallFolder, folder.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ProfilePath, (folder + "\\Profile.dat").c_str(), MAX_PATH);
    lstrcpynA(ProgramState.TempFolder, (folder + "\\TempDir").c_str(), MAX_PATH);
    ProgramState.DataFolderWritable = 1;
    ProgramState.ViewerMode = 0;
}

bool MakeFolder(const std::string& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool WriteText(const std::string& path, const std::string& text)
{
    return testkit::WriteFileBytes(path, text);
}

std::string ReadText(const std::string& path)
{
    return testkit::ReadFileBytes(path);
}

bool IsFolder(const std::string& path)
{
    DWORD a = GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ShortPath(const std::string& path)
{
    char out[MAX_PATH];
    DWORD n = GetShortPathNameA(path.c_str(), out, MAX_PATH);
    // Zero means failure, and MAX_PATH or more means the buffer was too small; both fall back to
    // the path as given.
    return n && n < MAX_PATH ? std::string(out) : path;
}

} // namespace fs_test
