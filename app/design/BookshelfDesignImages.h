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
// While deferring, an animated bookend gets its first frame only; the others wait for
// BuildPendingBookendFrames.
void DeferBookendFrames(int defer);
void BuildPendingBookendFrames(void);

// Tiles of the frame picture as the painter uses them; each is two m x m cells wide.
enum {
    FRAME_TILE_BORDER = 0,     // the top and the bottom band
    FRAME_TILE_LEFT_ARROW = 1, // the scroll arrows, drawn over the bottom band
    FRAME_TILE_RIGHT_ARROW = 2,
    FRAME_TILE_FIRST_BUTTON = 5 // 5..7: the tool buttons' faces
};
