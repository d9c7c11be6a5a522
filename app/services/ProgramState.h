// Program-wide state filled at start-up and read everywhere.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "AlbumFormats.h"

struct MobileDestination {
    char name[64];
    char mailDomain[64];
    char serviceKey[64];
    int32_t commandId; // 21500 + index
};
static_assert(sizeof(MobileDestination) == 196, "layout");

enum { CLASS_BOOKSHELF = 0, CLASS_EXPLORER = 1, CLASS_ALBUM = 2, CLASS_IMAGE = 3 };
enum { ACCEL_BOOKSHELF = 0, ACCEL_ALBUM = 1, ACCEL_IMAGE = 2 };
enum { CURSOR_COUNT = 20 };

struct ProgramPresence {
    int pageFlipLibrary; // FLIP3D.DLL in the install folder
    int bookCrafterPlugin;
    int pageSmithPlugin;
    int clipArt;   // CLIPART\0
    int yubinFile; // YUBIN.DAT in the data folder
};

struct SliderPictureInfo {
    HBITMAP bitmap;
    int trackLength, trackHeight, thumbWidth, thumbHeight;
};

struct ProgramStateRecord {
    HINSTANCE Instance;
    char InstallFolder[MAX_PATH];
    char DataFolder[MAX_PATH];
    char TempFolder[MAX_PATH];
    char ProfilePath[MAX_PATH];
    char UrlFilePath[MAX_PATH];
    char MyDocumentsFolder[MAX_PATH];
    char ProgramTitle[MAX_PATH];
    char BrowserPath[MAX_PATH];
    char CdWriterPath[MAX_PATH];
    int CdWriterKind;
    char ClassNames[4][256];
    SIZE ScreenSize;
    RECT WorkArea;
    int DisplayBpp;
    int SoundAvailable;
    int ViewerMode;
    int DataFolderWritable;
    int ModalBusy;
    int SlideShowAutoPlay;
    int SavedFontSmoothing;
    ProgramPresence PresenceFlags;
    uint32_t ProgramVersion[2];
    char StiDeviceName[256];
    char StiEventName[256];
    char CardJobDrive;
    int CommandFileMode;
    char* PendingFiles; // block of 260-byte paths
    int PendingFileCount;
    HANDLE InstanceMutex;
    HANDLE CardJobMutexes[2];
    HANDLE CommandFileMutexes[2];
    HACCEL AccelTables[3];
    HFONT DefaultFont;
    HCURSOR Cursors[CURSOR_COUNT];
    SliderPictureInfo SliderPicture;
    HCURSOR SavedCursor;
    FrameSpec DefaultFrames[4]; // the frames of a page without a layout
    MobileDestination* MobileDestinations;
    int MobileDestinationCount;
    int MenuCommandPending;
    // added by the neighbouring subsystems
    HWND BookshelfWindow;
    HWND ExplorerWindow;
    int ExplorerMode;
    int WizardRunning;
    int PrintCentreRunning; // 1 while the print centre is open
    int DragOutRunning;
    int ItemMediaStarting; // an album spread's movies, web panes and stereo viewers are being made
    DWORD LastInputTime;
};

extern ProgramStateRecord ProgramState;

// Cursor slots in the order they are loaded.
enum {
    CUR_DRAGCOPY,
    CUR_DRAGCOPY2,
    CUR_DRAGMOVE,
    CUR_DRAGMOVE2,
    CUR_HANDCUR,
    CUR_HANDCUR2,
    CUR_HANDCUR3,
    CUR_HANDLCUR,
    CUR_HANDRCUR,
    CUR_HANDLLCUR,
    CUR_HANDRRCUR,
    CUR_ZOOMCUR0,
    CUR_ZOOMCUR1,
    CUR_ZOOMCUR2,
    CUR_SPLITCUR,
    CUR_ARW_NE,
    CUR_ARW_NW,
    CUR_ARW_SE,
    CUR_ARW_SW,
    CUR_FLIPCUR
};
