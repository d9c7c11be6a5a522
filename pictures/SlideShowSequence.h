// The slide show's order of pictures, without windows: where a tick or a step command leads, the
// shuffle, the fitting of a picture to the screen and the splitting of a long title.
#pragma once
#include <windows.h>

struct SlideShowPosition {
    int position; // -1 before the first picture, else 0..count-1
    int title;    // the title screen shows
};

// What a move asks of the show.
enum {
    SLIDESHOW_SHOW = 1,    // show the picture at the new position
    SLIDESHOW_RESTART = 2, // at the edge: the current picture's time starts again
    SLIDESHOW_TITLE = 3,   // back to the title screen (position 0)
    SLIDESHOW_CLOSE = 4    // the show ends
};
enum { SLIDESHOW_PREVIOUS = 1, SLIDESHOW_NEXT = 5 };

// The timer's move after a picture's time ran out; closesAtEnd in preview and automatic shows.
int AdvanceSlideShow(SlideShowPosition* at, int count, int loop, int closesAtEnd);
// Command SLIDESHOW_PREVIOUS or SLIDESHOW_NEXT from the panel, the keys or the mouse.
int StepSlideShow(SlideShowPosition* at, int command, int count, int loop);
// Swaps entry i with entry (random() * count) >> 15 for each i, random giving 0..32767.
void ShuffleSlideShowList(int* list, int count, int (*random)(void));
// The size a picture is shown at: fitted into the screen when larger (or, with enlarge, always),
// never below 1 x 1.
SIZE FitSlideShowPicture(SIZE picture, SIZE screen, int enlarge);
// Where each of lines lines of a title of length bytes ends (ends[k] = byte offset), breaking on
// character boundaries (leadByte tells a double-byte character's first byte). 1..5 lines.
int SplitSlideShowTitle(const char* title, int length, int lines, int* ends, int (*leadByte)(unsigned char));
// Lines a title at height 16 needs for its width in pixels.
int SlideShowTitleLines(int width);
// Where the next picture's time runs from once a picture is on the screen: from when it was due
// when it came only a little late (the time taken to show it is absorbed), else from now, so a
// hiccup or a long transition does not shorten the next picture's time.
DWORD SlideShowTimeStart(DWORD dueTick, DWORD now, int intervalSeconds);
