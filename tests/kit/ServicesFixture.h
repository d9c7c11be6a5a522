// Shared set-up of the tests of the frame services and what uses them: a scratch data folder and the program state over it.
#pragma once
#include <windows.h>
#include <string>

namespace fs_test {

// Sets the program state for a data folder (profile, TempDir, writable, not viewer mode).
void UseDataFolder(const std::string& folder);
bool MakeFolder(const std::string& path);
bool WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
bool IsFolder(const std::string& path);
bool Exists(const std::string& path);
std::string ShortPath(const std::string& path);

} // namespace fs_test
