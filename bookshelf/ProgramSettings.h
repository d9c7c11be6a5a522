// The program settings dialog: its working copies, the host it asks for what lies above the shelf,
// and the order in which OK applies the changes.
#pragma once
#include <windows.h>
#include "ProgramOptions.h"

// What the settings ask of the windows above the shelf; filled by the program's top, null = nothing.
struct ProgramSettingsHostRecord {
    void (*RebuildMenuSheet)(void);         // the menu-sheet icon size changed
    int (*IsPageFlipLoaded)(void);          // nonzero while the 3D page-flip library is bound
    void (*ReloadPageFlip)(int load);       // unbinds it, and binds it again when load is nonzero
    void (*RebindMail)(void);               // frees and binds the mail library again
    void (*CloseViewWindows)(void);         // every picture and album window, before shelves move
    void (*ChooseTipInfoItems)(HWND owner); // which picture facts the tips list
    int (*AskSaveQuality)(HWND owner, int mode, int* quality); // mode 1 JPEG, 2 JPEG 2000; 1 on OK
    // An album's thumbnail quality, without a sample picture; mode and answer as above.
    int (*AskThumbnailQuality)(HWND owner, int mode, int* quality);
};
extern ProgramSettingsHostRecord ProgramSettingsHost;

enum { SHELF_NAME_SIZE = 128 };

// One row of the shelf list: the shelf's position when the dialog opened (-1: added here) and its name.
struct ShelfListEntry {
    int32_t sourceIndex;
    char name[SHELF_NAME_SIZE];
};
static_assert(sizeof(ShelfListEntry) == 132, "layout");

struct ProgramSettingsWorkspace {
    ProgramOptionsRecord copy; // the pages read and write only this
    ViewerPrgEntry* tools;     // memory block of toolCount entries
    int toolCount;
    ShelfListEntry* shelves; // memory block of shelfCount entries (room for shelfRoom)
    int shelfCount;
    int shelfRoom;
    int currentShelf;
    int touched;
};
extern ProgramSettingsWorkspace ProgramSettingsWork;

// 1 when cancelled or everything was applied; 0 when the shelf deletion was declined or a folder
// operation on the shelves failed (the options are applied by then).
int ShowSettingsDialog(HWND owner);
INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The active shelf's name, password and album data folder; returns 1.
int ShowBookshelfSettingsDialog(HWND owner);
INT_PTR CALLBACK BookshelfSettingsDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ShelfNameTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ShelfPasswordTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK DataFolderTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);

// The working copies as the dialog fills them when it opens, and what OK does with them.
int BeginProgramSettings(void);
void EndProgramSettings(void);
int ApplyProgramSettings(HWND owner);

// The shelf list page's actions on the working list (the page's buttons call these).
void AddShelfEntry(int insert);
int RemoveShelfEntry(HWND owner);        // asks first for an existing shelf; 1 when removed
void MoveShelfEntry(int how);            // -1 up, 1 down, -2 first, 2 last
int SetShelfEntryName(const char* name); // 0 for a name a folder could not carry

// The pages' procedures.
INT_PTR CALLBACK ShelfListTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK DisplayTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK JpegQualityTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK MenuTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PictureWindowTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK PhotoCdTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AssociationTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK FileKindProgramTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ToolListTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK CompatibilityTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK OtherTabProc(HWND page, UINT msg, WPARAM wp, LPARAM lp);

// The program choosers.
INT_PTR CALLBACK FileKindProgramDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp); // lp: kind 0..39
INT_PTR CALLBACK ProgramPathDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);     // lp: char[260]
INT_PTR CALLBACK ToolEntryDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);       // lp: ViewerPrgEntry*
// Empty, an existing file, or a bare name the search path finds.
int IsAcceptableProgramPath(const char* path);

// The extensions of the association page and the program's own association target.
extern const char* const kAssociationExtensions[20];
void GetAssociationTarget(char* out); // ZELMIO.EXE in the install folder
int IsAssociatedWithUs(const char* extension);
void WriteAssociations(const int checked[20]);
