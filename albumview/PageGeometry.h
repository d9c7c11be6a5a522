// The album window's 640 x 480 design space and the small functions that turn it into window
// pixels for one album at its zoom, mirrored for right-to-left albums.
#pragma once
#include "albumstore/AlbumRecord.h"

// Gathers the design-space rectangles and sizes in one constant table and declares the functions
// that give positions and lengths for an album's layout. Functions taking an AlbumRecord get a
// const pointer and answer for that album; those with an extra n answer for one item in it. Frame
// edges count from the spread, so a caller that needs window coordinates adds the spread's own
// left or top edge. Functions without an album parameter cannot follow an album's zoom.
struct PageGeometryRecord {
    int designWidth, designHeight; // 640, 480
    // These edges make 610 by 434. Both side margins are 15 (640 - 625 on the right), so a mirror
    // about the design width maps the spread onto itself.
    RECT spread;                   // 15, 31, 625, 465
    // 330 by 445 and off centre: a mirror about the 640 width puts it at 6 to 336, the old right
    // edge 634 becoming the new left edge 6.
    RECT coverPicture;             // 304, 25, 634, 470
    int titleStripGap;             // 6
    int titleTextTop;              // 1
    // The getters of these four take no album, unlike GetSliderTop, whose value starts as a design
    // coordinate.
    int sliderLength, sliderBarHeight, sliderThumbWidth, sliderThumbHeight; // device pixels
    int sliderTop;                 // design y 35
    int explorerCell;              // frames in explorer mode
};
// The extern matters: a const object at namespace scope is otherwise local to its source file in
// C++.
extern const PageGeometryRecord PageGeometry;

int ZoomLength(const AlbumRecord* album, int length);
int GetAlbumWindowWidth(const AlbumRecord* album);
int GetAlbumWindowHeight(const AlbumRecord* album);
int GetAlbumWindowLeft(const AlbumRecord* album);
int GetAlbumWindowTop(const AlbumRecord* album);
int GetSpreadLeft(const AlbumRecord* album);
int GetSpreadRight(const AlbumRecord* album);
int GetSpreadTop(const AlbumRecord* album);
int GetSpreadBottom(const AlbumRecord* album);
int GetSpreadWidth(const AlbumRecord* album);
int GetSpreadHeight(const AlbumRecord* album);
int GetCoverLeft(const AlbumRecord* album);
int GetCoverRight(const AlbumRecord* album);
int GetCoverTop(const AlbumRecord* album);
int GetCoverBottom(const AlbumRecord* album);
int GetDesignSpreadWidth(void);
int GetDesignSpreadHeight(void);
int GetDesignSpreadTop(void);
int GetDesignSpreadBottom(void);
int GetCoverPictureLeft(const AlbumRecord* album);
int GetCoverPictureRight(const AlbumRecord* album);
int GetCoverPictureTop(const AlbumRecord* album);
int GetCoverPictureBottom(const AlbumRecord* album);
int GetCoverPictureWidth(const AlbumRecord* album);
int GetCoverPictureHeight(const AlbumRecord* album);
// Item n's frame, pixels from the spread's left or top edge; 0 without loaded items.
int GetFrameLeft(const AlbumRecord* album, int n);
int GetFrameRight(const AlbumRecord* album, int n);
int GetFrameTop(const AlbumRecord* album, int n);
int GetFrameBottom(const AlbumRecord* album, int n);
int GetFrameWidth(const AlbumRecord* album, int n);
int GetFrameHeight(const AlbumRecord* album, int n);
int GetTextBoxLeft(const AlbumRecord* album, int n);
int GetTextBoxRight(const AlbumRecord* album, int n);
int GetTextBoxTop(const AlbumRecord* album, int n);
int GetTextBoxBottom(const AlbumRecord* album, int n);
int GetTextBoxWidth(const AlbumRecord* album, int n);
int GetTextBoxHeight(const AlbumRecord* album, int n);
int GetMenuButtonLeft(const AlbumRecord* album);
int GetMenuButtonTop(const AlbumRecord* album);
int GetMenuButtonRight(const AlbumRecord* album);
int GetMenuButtonBottom(const AlbumRecord* album);
int GetMenuButtonWidth(const AlbumRecord* album);
int GetMenuButtonHeight(const AlbumRecord* album);
int GetTitleStripGap(const AlbumRecord* album);
int GetTitleTextTop(const AlbumRecord* album);
int GetTitleTextLeft(const AlbumRecord* album);
int GetTitleTextWidth(const AlbumRecord* album, int leftmostTitleButtonX);
int GetDeskWidth(const AlbumRecord* album);
int GetDeskHeight(const AlbumRecord* album);
int GetSliderLength(void);
int GetSliderBarHeight(void);
int GetSliderThumbWidth(void);
int GetSliderThumbHeight(void);
int GetSliderTop(const AlbumRecord* album);
int GetSliderThumbLeft(const AlbumRecord* album, int storedThumbX);
int GetSliderThumbTop(int storedThumbY);
