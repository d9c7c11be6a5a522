// The program's temporary folder: where a file lies, and cleaning it at the end.
#pragma once

int IsInSystemTempFolder(const char* path);
int IsInTempFolder(const char* path);
void DeleteTempFiles(void); // every "*.tm*" entry of TempDir
