// TempFiles.h - the library's temporary files: "QB*.tmp" made by the system in the temporary folder.
#pragma once
#include <string>

// Creates a new empty file; throws CQbException 1010 when there is no folder or file.
std::string CreateQbTempFile();
// True only for a file of that kind directly in the temporary folder.
bool IsOwnTempFile(const std::string& path);
