// What the shelf code asks of the bookshelf window and of the program's top, filled in by them.
// A null entry means there is nothing to do.
#pragma once
#include <windows.h>

struct AlbumRecord;

struct BookshelfHostRecord {
    // The main window (bookshelf or explorer) for the active shelf; nonzero when it exists.
    int (*CreateMainWindow)(void);
    // Frees and loads the shelf's design pictures again after the active shelf changed; 1 ok.
    int (*ReloadShelfDesign)(void);
    // Paints album n as soon as its record is in the table; 0 once the books read so far no longer
    // fit in the view (it is then not called again for this load).
    int (*PaintLoadedBook)(int n);
    // The print centre: runs it (1 when it opened), and tells layout files (".cpt" 1-4, ".zcd" 4) by content.
    int (*RunPrintCentre)(HWND owner, const char* path, AlbumRecord* album, int kind);
    int (*ProbeLayoutFile)(const char* path);
    int (*ProbeGreetingCardFile)(const char* path);
    // The album maintenance and search commands, and saving its pictures to a folder, on the focused
    // album (null: none); > 0 done.
    int (*RunMaintenanceCommand)(HWND owner, AlbumRecord* album, int id);
    // The album statistics report into a new text block (the caller frees it); 1 made.
    int (*BuildAlbumStatisticsText)(AlbumRecord* album, char** out);
    // The explorer: every picture window closes; an album item's picture opens; files of the album
    // folder no item names become items; an album command runs on an album (1 when one ran).
    void (*CloseAllImageWindows)(void);
    int (*OpenItemPicture)(HWND owner, AlbumRecord* album, int item);
    void (*AdoptStrayFiles)(HWND owner, AlbumRecord* album);
    int (*RunAlbumCommand)(HWND owner, AlbumRecord* album, int id);
    int (*IsImageWindowActive)(void); // a picture window is the active window
    // The picture of an album frame, or of the explorer's folder cell when album is null, as the
    // desktop wallpaper; nonzero when set.
    int (*SetPictureAsWallpaper)(HWND owner, AlbumRecord* album, int index);
    // A command file's operation carried out on its files; 0 when there was none to run.
    int (*RunCommandFileJob)(HWND shelf);
    // The shelf's commands the album commands carry out (adding pictures, shows, album files, the
    // clipboard...), on the focused album (or none); -1 for ids they do not take.
    int (*RunShelfCommand)(HWND window, int id, AlbumRecord* focused);
    // The album window's item players close (all: the other player windows too).
    int (*CloseItemPlayers)(int all);
    // The design dialog over the owner window.
    int (*ShowDesignDialog)(HWND owner);
    // A picture at its own size in the viewer popup (wait: until its popups are closed).
    int (*ShowViewerPopup)(const char* title, const void* dib, int wait);
};
extern BookshelfHostRecord BookshelfHost;
