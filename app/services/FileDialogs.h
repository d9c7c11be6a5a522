// The program's open and save dialogs: filters and titles from the string table, remembered folders
// (SaveIniDir, OpenIniDir), refusals that bring the dialog back.
#pragma once
#include <windows.h>
#include <commdlg.h>

// What the dialogs ask of the layers above; filled by the program's top, null = nothing.
struct FileDialogsHostRecord {
    int (*IsInDataFolder)(const char* path); // inside the active shelf's album data
};
extern FileDialogsHostRecord FileDialogsHost;

// 1 with the chosen path (at most 259 characters); filterIndex (0-based, or null) selects the filter
// shown first and receives the chosen one.
int ShowSaveFileDialog(HWND owner, char* path, const char* startFolder, int filterId, int* filterIndex,
                       int titleId);
// 1 with an existing file in path.
int ShowOpenFileDialog(HWND owner, char* path, const char* startFolder, int filterId, int titleId);
UINT_PTR CALLBACK SaveDialogHookProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// A string-table filter ("text\0pattern\0...", '|' or NUL separated) in out; 1 ok.
int LoadFilterText(int filterId, char* out, int size);
// The extension the filterIndex-th (1-based) pattern of a filter names ("*.bmp" gives "bmp"); "" none.
void FilterExtension(const char* filter, int filterIndex, char* out);

// The picture dialogs: a preview of the selected picture under the file list (OFNTEMPLATEDIALOG).
// A picture inside the shelf's album data is refused unless the any-folder form is used.
int ShowOpenPictureDialog(HWND owner, char* path, const char* startFolder, int filterId, int titleId);
int ShowOpenPictureDialogAnyFolder(HWND owner, char* path, const char* startFolder, int filterId,
                                   int titleId);
// The count of paths in *list (260-byte slots, at most 252; the caller frees it), 0 with *list null.
int ShowOpenPicturesDialog(HWND owner, char** list, const char* startFolder, int filterId, int titleId);
UINT_PTR CALLBACK PreviewOpenHookProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The preview the hook holds now (a packed DIB, or null); for tests.
const void* GetFileDialogPreview(void);

// Shared by the two files of the dialogs.
struct FileDialogTexts {
    char filter[512];
    char title[512];
    char folder[MAX_PATH];
};
void PrepareFileDialog(OPENFILENAMEA* ofn, HWND owner, FileDialogTexts* t, char* buffer, int filterId,
                       int titleId);
void FileDialogStartFolder(const char* given, const char* key, char* out, int* fromProfile);
void RememberFileDialogFolder(const char* key, const char* path);
int IsInFileDialogDataFolder(const char* path);
void OnFileDialogTypeChange(HWND dialog, OFNOTIFYA* note);
