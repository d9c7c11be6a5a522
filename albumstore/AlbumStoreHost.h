// What the album store asks of the windows above it: the album window, the picture windows, the
// bookshelf and the album commands. The program's top fills AlbumStoreHost at start-up and tests
// install fakes; a null entry means there is nothing to do (no such window is open).
#pragma once
#include <windows.h>

struct AlbumRecord;

struct AlbumStoreHostRecord {
    // the album window
    void (*SuspendAlbumAnimation)(void); // the one album animation worker
    void (*ResumeAlbumAnimation)(void);
    int (*StopAlbumThumbnailThread)(AlbumRecord* album);
    void (*FreeSpreadBitmapCache)(AlbumRecord* album);
    void (*ClearSelection)(AlbumRecord* album);
    int (*RemoveFromSelection)(AlbumRecord* album, int frame, int shiftHigher);
    int (*OpenAlbumWindow)(HWND owner, AlbumRecord* album, int show);
    void (*RelayAlbumPages)(AlbumRecord* album);
    int (*LayoutCurrentSpread)(AlbumRecord* album);
    COLORREF (*GetItemTransparentColor)(AlbumRecord* album, int i); // -1 none
    void (*GetSpreadRect)(AlbumRecord* album, RECT* out);           // in the album window's client area
    HBITMAP (*GetSpreadBackground)(AlbumRecord* album); // the painted page background, the window's own
    // the picture windows
    void (*CloseImageWindowsOfAlbums)(int first, int last); // destroys them without saving
    void (*RenumberAlbumImageWindows)(int from, int to);    // after an album moved from -> to
    void (*CloseImageWindowsOfPicture)(int album,
                                       const char* path); // commits their edits, then destroys them
    void (*DestroyImageWindowsOfAlbum)(int album);
    // opens a file for viewing by its kind; nonzero when something was opened
    int (*OpenItemFile)(HWND owner, const char* path, int album, int item, int openFlag, int actionFlag);
    // the album commands
    int (*ClearAlbumContents)(AlbumRecord* album); // empties every frame and deletes the items' files
    // the bookshelf
    const char* (*GetShelfAlbumFolder)(void); // the active shelf's album folder
    void (*OnAlbumCountChanged)(int count);   // keeps the shelf's focus and scroll range inside the table
    // the frame settings dialog of item i on one of its pages (FRAME_SETTINGS_*)
    int (*ShowFrameSettings)(HWND owner, AlbumRecord* album, int i, int page);
    // the quality asked before a picture is converted: kind 1 JPEG, 2 JPEG 2000; 1 on OK with *quality
    int (*AskConversionQuality)(HWND owner, int kind, const char* path, int albumWide, int* quality);
};
enum { FRAME_SETTINGS_MEMO_PAGE = 1 };
extern AlbumStoreHostRecord AlbumStoreHost;

// The store's calls through the host, each with what it means when the entry is null.
void HostSuspendAlbumAnimation(void);
void HostResumeAlbumAnimation(void);
int HostStopAlbumThumbnailThread(AlbumRecord* album);
void HostFreeSpreadBitmapCache(AlbumRecord* album);
void HostClearSelection(AlbumRecord* album);
void HostRemoveFromSelection(AlbumRecord* album, int frame, int shiftHigher);
int HostOpenAlbumWindow(HWND owner, AlbumRecord* album, int show);
void HostRelayAlbumPages(AlbumRecord* album);
int HostLayoutCurrentSpread(AlbumRecord* album);
COLORREF HostGetItemTransparentColor(AlbumRecord* album, int i);
void HostGetSpreadRect(AlbumRecord* album, RECT* out);
HBITMAP HostGetSpreadBackground(AlbumRecord* album); // null when there is none
void HostCloseImageWindowsOfAlbums(int first, int last);
void HostRenumberAlbumImageWindows(int from, int to);
void HostCloseImageWindowsOfPicture(int album, const char* path);
void HostDestroyImageWindowsOfAlbum(int album);
int HostOpenItemFile(HWND owner, const char* path, int album, int item, int openFlag, int actionFlag);
int HostClearAlbumContents(AlbumRecord* album);
int HostAskConversionQuality(HWND owner, int kind, const char* path, int albumWide, int* quality); // 1 without a dialog
const char* HostGetShelfAlbumFolder(void);
void HostOnAlbumCountChanged(int count);
int HostShowFrameSettings(HWND owner, AlbumRecord* album, int i, int page); // 0 when there is none

// Pauses the album animation for one scope.
struct AnimationPause {
    AnimationPause() { HostSuspendAlbumAnimation(); }
    ~AnimationPause() { HostResumeAlbumAnimation(); }
    AnimationPause(const AnimationPause&) = delete;
    AnimationPause& operator=(const AnimationPause&) = delete;
};
