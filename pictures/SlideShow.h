// The slide show: an album's pictures full screen, one after another, with transitions, captions,
// the album's music and a small control panel.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { SLIDESHOW_MODE_NORMAL = 0, SLIDESHOW_MODE_PREVIEW = 2, SLIDESHOW_MODE_AUTOMATIC = 8 };

// Runs the show modally: 0 on a palette display (after telling so), else 1, whether a show ran or not.
int RunSlideShow(HWND owner, int mode, AlbumRecord* album);
// The show window while a show runs, else null.
HWND GetSlideShowWindow(void);
HWND GetSlideShowPanelWindow(void);
// What the show stands at, for the panel and for anyone watching a running show.
struct SlideShowStatus {
    int position; // -1 before the first picture
    int count;
    int title;
    int playing;     // the picture timer runs
    int transition;  // a transition is drawing
    int pictureItem; // the album item shown, -1 none
};
void GetSlideShowStatus(SlideShowStatus* status);
