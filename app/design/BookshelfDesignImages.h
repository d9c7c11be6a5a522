// The bookshelf's pictures: the frame, the backdrop with its bookend, marks and the caption font,
// scaled from a reference height of 480 pixels to the bookshelf window's height.
#pragma once
#include <windows.h>

enum { BOOKSHELF_REFERENCE_HEIGHT = 480, BOOKSHELF_FRAME_TILES = 8 };

struct BookshelfDesignImagesRecord {
    int loaded;
    int referenceHeight;
    int windowHeight; // h
    int bookUnit;     // u = h * 50 / 480
    HBITMAP lockMark;
    SIZE lockMarkSize;
    HBITMAP focusMark;
    SIZE focusMarkSize; // width: one of the two cells
    HBITMAP linkMark;
    SIZE linkMarkSize;
    HBITMAP frameBitmap; // fw x fh: left column, right column, then 8 tiles of fw x t
    int frameWidth, frameHeight;
    int columnWidth; // fw / 2
    int tileHeight;  // t = fw / 2
    HBITMAP plate;
    SIZE plateCell;
    void* toolButtons; // DIB iw x 3iw
    int toolButtonCell;
    int thumbnailBox;      // both sides
    int thumbnailBaseline; // y of the thumbnails' bottom edge
    SIZE backdropSize;
    SIZE shelfEndPictureSize; // BKSBTM as drawn, before it is scaled into the frames
    HBITMAP* backdropFrames;
    int backdropCount;
    int backdropIndex;
    int backdropDelay; // milliseconds
    HBITMAP bookStrip;
    HFONT captionFont;
};
extern BookshelfDesignImagesRecord BookshelfDesignImages;

int LoadBookshelfPackImages(void);
void FreeBookshelfPackImages(void);
int LoadBookshelfFrameImages(HMODULE pack);
void FreeBookshelfFrameImages(void);
int ReloadBookshelfPackOnResize(HWND bookshelf);

// Frame tiles as the painter uses them.
enum {
    FRAME_TILE_TOP = 0,
    FRAME_TILE_BOTTOM = 1,
    FRAME_TILE_TOPLEFT = 2,
    FRAME_TILE_TOPRIGHT = 3,
    FRAME_TILE_BOTTOMLEFT = 4,
    FRAME_TILE_BOTTOMRIGHT = 5,
    FRAME_TILE_PLATE = 6,
    FRAME_TILE_TRACK = 7
};
