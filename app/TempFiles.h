// Where a file lies, cleaning the temp folder, help pages and launching other programs.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 when path is folder itself or lies below it: the folder must end at a '\' of the path
// (so TempDir2 is not inside TempDir). ASCII letters compare without case; DBCS-aware.
int IsPathInFolder(const char* path, const char* folder);
int IsSamePathText(const char* a, const char* b);

int IsInShelfDataFolder(const char* path);
int IsInSystemTempFolder(const char* path);
int IsInTempFolder(const char* path);

void DeleteTempFiles(void);

// Command lines for WinExec/CreateProcess: the program in double quotes, then the argument,
// quoted when quoteArgument is set. 0 when a text holds '"' or the result does not fit.
int BuildCommandLine(char* out, int size, const char* program, const char* argument, int quoteArgument);
int BuildBrowserCommandLine(char* out, int size, const char* target); // browser + target; 0 without a browser
int BuildHelpPageCommandLine(char* out, int size,
                             const char* page); // browser + Help\<page> of the install folder
int BuildAboutCommandLine(char* out, int size); // ZVIEWER.EXE above, else ZELMIO.EXE, " about"

int RunHelpCommand(HWND owner, int id, AlbumRecord* album);
void OpenHelpPage(HWND owner, const char* page);
int OpenUrlFromUrlFile(HWND owner, const char* section);
int RunProgramAndWait(HWND ignored, const char* commandLine, int show);

// Item kinds. Stand-ins until the album store answers them from its own records.
int GetPictureFileKind(const char* path);
int GetItemPictureKind(AlbumRecord* album, int item);
int IsNonPictureItem(AlbumRecord* album, int item);
AlbumRecord* FindAlbumByImageWindow(HWND window);
