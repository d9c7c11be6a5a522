// Design packs: resource-only libraries (.ZPT) that carry the pictures of the program's look, and
// the bookend, the sixth kind of design part. Choices live in the active shelf's BKSPROF.DAT.
#pragma once
#include <windows.h>

enum DesignPackKind {
    DESIGN_BOOKSHELF = 0,
    DESIGN_ALBUM = 1,
    DESIGN_MENUSHEET = 2,
    DESIGN_PRINTCENTRE = 3,
    DESIGN_WIZARD = 4,
    DESIGN_BOOKEND = 5,
    DESIGN_KIND_COUNT = 6
};

// What the design layer needs of the windows above it; the bookshelf fills it in, null = nothing to do.
struct DesignHooks {
    const char* (*ShelfProfilePath)(void);   // BKSPROF.DAT of the active shelf
    void (*GetBookshelfSize)(SIZE* size);    // the window size the shelf pictures are scaled to
    void (*SuspendShelfWorker)(int suspend); // 1 suspend, 0 resume the bookend animation worker
    void (*ForgetShelfSpines)(void);         // frees every album's cached shelf-spine picture
    void (*AlbumPackChanged)(void);          // open album windows drop cached backgrounds and covers
    void (*RepaintBookshelf)(void);
    void (*RedrawAlbumWindows)(void); // repaints every open album window with its title buttons
};
extern DesignHooks DesignServices;

// A pack loaded for its resources only: no code of it runs. Null when it does not load.
HMODULE LoadDesignLibrary(const char* path);

// The generic operations, by kind (the bookend included).
int IsDesignPackOfKind(int kind, const char* path);
int LocateDesignPart(int kind, char* out);
void SaveDesignPartChoice(int kind, const char* path);
void SelectDesignPart(int kind, const char* path);
int FindInstalledDesignPart(int kind, const char* path, char* out);
void InstallDesignPart(int kind, const char* path);
// The kind's files in the install folder ("skinshelf*.zpt", "bookend*.*") and the name an installed
// copy or a scheme's part has ("SKINSHELF.ZPT"; null for the bookend).
const char* DesignKindPattern(int kind);
const char* DesignKindFileName(int kind);

int IsBookshelfPack(const char* path);
int LocateBookshelfPack(char* out);
void SaveBookshelfPackChoice(const char* path);
void SelectBookshelfPack(const char* path);
int FindInstalledBookshelfPack(const char* path, char* out);
void InstallBookshelfPack(const char* path);

int IsAlbumPack(const char* path);
int LocateAlbumPack(char* out);
void SaveAlbumPackChoice(const char* path);
void SelectAlbumPack(const char* path);
int FindInstalledAlbumPack(const char* path, char* out);
void InstallAlbumPack(const char* path);

int IsMenuSheetPack(const char* path);
int LocateMenuSheetPack(char* out);
void SaveMenuSheetPackChoice(const char* path);
void SelectMenuSheetPack(const char* path);
int FindInstalledMenuSheetPack(const char* path, char* out);
void InstallMenuSheetPack(const char* path);
HMODULE OpenMenuSheetPack(void);
void CloseMenuSheetPack(HMODULE module);

int IsPrintCentrePack(const char* path);
int LocatePrintCentrePack(char* out);
void SavePrintCentrePackChoice(const char* path);
void SelectPrintCentrePack(const char* path);
int FindInstalledPrintCentrePack(const char* path, char* out);
void InstallPrintCentrePack(const char* path);
HMODULE OpenPrintCentrePack(void);
void ClosePrintCentrePack(HMODULE module);

int IsWizardPack(const char* path);
int LocateWizardPack(char* out);
void SaveWizardPackChoice(const char* path);
void SelectWizardPack(const char* path);
int FindInstalledWizardPack(const char* path, char* out);
void InstallWizardPack(const char* path);
HMODULE OpenWizardPack(void);
void CloseWizardPack(HMODULE module);
