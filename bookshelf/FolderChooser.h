// The program's own folder and drive choosers. Every chooser takes its input from and leaves its
// result in the one record FolderChooserResult, which the caller fills before DialogBoxParamA.
#pragma once
#include <windows.h>

struct CatalogCell;

struct FolderChooserResultRecord {
    char folder[MAX_PATH]; // in: start folder ("." = current directory); out: chosen folder, short form
    int includeSubfolders;
    int mode;                  // SELDIRDIALOG: 1 folder and 14 formats, 2 folder and 4 formats, 3 folder only
    int formatIndex;           // modes 1 and 2
    char extensions[MAX_PATH]; // ";"-separated, without dots; empty = off
    char nameWords[MAX_PATH];  // ";"-separated; empty = off
    int minimumSize, maximumSize; // KB; -1 = no size condition
    int searchConditions;         // out: "use search conditions"
    // working fields of the album and picture choosers
    HWND catalogue;
    int catalogueScroll, catalogueScrollMax;
    int* selection;
    int selectionCount;
    CatalogCell* cells;
    int cellCount;
    int cellWidth, cellHeight;
    int importMode;
    int chosenCount;
    char* chosenFiles; // 260-byte full paths; the caller takes the block over
};
extern FolderChooserResultRecord FolderChooserResult;

INT_PTR CALLBACK SelectFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK SelectDriveDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK MakeFolderDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp); // lp: char[260]
// SELIMGDIRDIALOG: folder, include sub-folders, search conditions switch, import mode (0 chosen
// files, 1 all pictures, 2 by the search conditions) and, for 0, the chosen files.
INT_PTR CALLBACK SelectFolderPicturesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// SELABMSDIALOG: album files of a folder; on OK the folder and the chosen files, in list order or
// in the order the catalogue's cells were picked.
INT_PTR CALLBACK SelectAlbumFilesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK SearchConditionsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// A [common] value older versions kept in the active shelf's profile moves to Profile.dat on first
// use; otherwise it is read from Profile.dat (fallback when missing).
void MoveShelfProfileText(const char* key, const char* fallback, char* out, int size);
// The chooser's folder walked (sub-folders when recursive) under its search conditions when they
// are on: sizes in KB, words and extensions ";"-separated. The list (260-byte paths, unsorted) and
// its count come back for the caller to free; 0 with no list when the walk was stopped.
int WalkChosenFolder(int recursive, char** list, int* count);

// Drive combo (IDC_CHOOSER_DRIVE) filled; the entry of folder's drive selected. Drives listed.
int FillDriveCombo(HWND dialog, const char* folder);
// Drive combo, sub-folder and file lists of the current directory; folder (260 bytes) becomes its
// short form and the buttons follow it. Drives listed.
int FillFolderChooserLists(HWND dialog, char* folder, int first);
// Enters path; when the current directory changed from folder, folder follows and the lists are refilled.
void EnterChooserFolder(HWND dialog, char* folder, const char* path);
// The drive entry chosen in the combo becomes the current directory (or, failing, the folder).
void OnChooserDriveChange(HWND dialog, char* folder);
// Sub-folder list, up, desktop and My Documents; 1 when the command was one of them.
int OnChooserNavigation(HWND dialog, char* folder, int id, int code);

// Size range of the search conditions: one fix per call (negative minimum, negative maximum, maximum
// below minimum), returning 0 when it changed something and the dialog should stay open; 1 accepted.
int NormaliseSizeRange(int* minimum, int* maximum);
// Format list of the folder chooser in a mode (1: 14 entries, 2: 4 entries); count into *count.
const char* const* GetChooserFormats(int mode, int* count);
