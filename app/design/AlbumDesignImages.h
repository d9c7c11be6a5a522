// The album windows' pictures: desk, page surfaces, gutters, page curls, buttons and marks, loaded
// once for the whole program from the album design pack, loose RES files and the program itself.
#pragma once
#include <windows.h>

enum { ALBUM_SURFACE_STYLES = 8 };

struct AlbumDesignImagesRecord {
    int loaded;
    void* windowButtons; // DIB: square cells side by side
    int windowButtonCell;
    HBITMAP deskStripH, deskStripV, desk;
    SIZE deskSize;
    HBITMAP menuButton; // two cells side by side: window active, inactive
    SIZE menuButtonSize;
    HBITMAP linkMark;
    SIZE linkMarkSize;
    HBITMAP lossMark;
    HBITMAP surfaces[ALBUM_SURFACE_STYLES];
    SIZE surfaceCell;
    HBITMAP gutters[ALBUM_SURFACE_STYLES];
    SIZE gutterCell;
    HBITMAP buttons[ALBUM_SURFACE_STYLES]; // ABMBTN over each surface
    SIZE buttonCell;
    HBITMAP soundIcon, memoIcon;
    HBITMAP curls[ALBUM_SURFACE_STYLES];
    SIZE curlSize; // one corner: half the cell width
    void* trash;
    SIZE trashSize;
    void* altButtons;
    int altButtonCell;
    HFONT bookmarkFont;
    HFONT pageNumberFont;
};
extern AlbumDesignImagesRecord AlbumDesignImages;

int LoadAlbumPackImages(void);
// The desk picture stretched over a window's client area (its frame band left out), or a plain brown.
void DrawAlbumDesk(HDC dc, HWND window);
void FreeAlbumPackImages(void);

// The album design pack kept loaded for covers and album pictures (one cached module).
HMODULE LoadDesignModule(void);
void FreeDesignModule(void);
