// What the picture windows ask of the album commands above them. The program's top fills
// PicturesHost at start-up and tests install fakes; a null entry means the command is not there.
#pragma once
#include <windows.h>

struct AlbumRecord;

struct PicturesHostRecord {
    // runs a control button's command word for a frame of the album; 1 when the command ran
    int (*RunControlButtonCommand)(AlbumRecord* album, int frame, int word);
    // the image window's picture handed on: the print centre with a picture file and its kind
    int (*RunPrintCentre)(HWND owner, const char* path, AlbumRecord* album, int kind);
    // the mail dialog with one picture and its memo and sound files (each may be "")
    int (*MailPictureFile)(HWND owner, const char* picture, const char* memo, const char* sound, int kind);
    // the plug-in of a menu id run over the picture (*dib replaced when it came back changed); 1 ran
    int (*RunPicturePlugin)(HWND owner, int command, void** dib, const char* path);
    // whether the picture file carries the printer's print-matching data
    int (*HasPimData)(const char* path);
    // the stand-alone calendar print of a picture (the caller keeps the DIB); its result
    int (*PrintCalendarPages)(HWND owner, const void* dib, const char* documentName);
    // the album catalogue print of an album (its selection as a grid, else its pages); its result
    int (*PrintAlbumCatalog)(HWND owner, AlbumRecord* album);
    // the design dialog over the picture window
    int (*ShowDesignDialog)(HWND owner);
    // the clip-art catalogue, its choice pasted onto the image window's picture
    int (*AddClipArt)(HWND owner, HWND imageWindow);
    // the program update from the online service
    int (*RunUpdater)(HWND owner);
    // a picture file written anew: the explorer's folder cell of its file name remade
    int (*RefreshExplorerThumbnail)(const char* path);
};
extern PicturesHostRecord PicturesHost;

// 0 when the entry is null.
int HostRunControlButtonCommand(AlbumRecord* album, int frame, int word);
int HostRunPrintCentre(HWND owner, const char* path, AlbumRecord* album, int kind);
int HostMailPictureFile(HWND owner, const char* picture, const char* memo, const char* sound, int kind);
int HostRunPicturePlugin(HWND owner, int command, void** dib, const char* path);
int HostHasPimData(const char* path);
int HostPrintCalendarPages(HWND owner, const void* dib, const char* documentName);
int HostPrintAlbumCatalog(HWND owner, AlbumRecord* album);
