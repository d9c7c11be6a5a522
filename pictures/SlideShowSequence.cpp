// The slide show's moves as plain arithmetic over the position, so that they can be tested alone.
#include "SlideShowSequence.h"

// Works out which picture comes next and how it is laid out and timed, using only its arguments
// and the callbacks passed in. The timer's move and the step commands update the caller's position
// and return what the show must do, while the shuffle reorders the caller's list in place. The
// remaining functions compute picture size, title line breaks and the start of a picture's time.
int AdvanceSlideShow(SlideShowPosition* at, int count, int loop, int closesAtEnd)
{
    if (count <= 0)
        return SLIDESHOW_CLOSE;
    if (closesAtEnd && at->position != -1 && at->position >= count - 1)
        return SLIDESHOW_CLOSE;
    int next = at->position + 1;
    if (next >= count) {
        if (!loop) {
            at->position = 0;
            at->title = 1;
            return SLIDESHOW_TITLE;
        }
        next = 0;
    }
    at->position = next < 0 ? 0 : next;
    at->title = 0;
    return SLIDESHOW_SHOW;
}

// Restart and close leave the position untouched. With 5 pictures, Next at position 4 gives 0 when
// looping and a restart otherwise.
int StepSlideShow(SlideShowPosition* at, int command, int count, int loop)
{
    if (count <= 0)
        return SLIDESHOW_CLOSE;
    int position = at->position < 0 ? 0 : at->position > count - 1 ? count - 1 : at->position;
    if (command == SLIDESHOW_NEXT) {
        if (at->title)
            ; // the title screen leads to the picture it stopped at
        else if (position >= count - 1) {
            if (!loop)
                return SLIDESHOW_RESTART;
            position = 0;
        } else
            position++;
    } else {
        if (at->title) {
            if (!loop)
                return SLIDESHOW_RESTART;
            position = count - 1;
        } else if (position <= 0) {
            if (!loop)
                return SLIDESHOW_RESTART;
            position = count - 1;
        } else
            position--;
    }
    at->position = position;
    at->title = 0;
    return SLIDESHOW_SHOW;
}

void ShuffleSlideShowList(int* list, int count, int (*random)(void))
{
    for (int i = 0; i < count; i++) {
        // Scales 0..32767 down to an index: with 10 entries, 16384 gives 163840 >> 15 = 5. The cap
        // below covers a random function that returns more than 32767.
        int j = (int)(((unsigned)random() * (unsigned)count) >> 15);
        if (j >= count)
            j = count - 1;
        if (j != i) {
            int t = list[i];
            list[i] = list[j];
            list[j] = t;
        }
    }
}

SIZE FitSlideShowPicture(SIZE p, SIZE screen, int enlarge)
{
    SIZE r = p;
    if (p.cx > 0 && p.cy > 0 && (p.cx > screen.cx || p.cy > screen.cy || enlarge)) {
        // Cross-multiplying compares the shapes without rounding. A 3000 x 2000 picture on 1024 x
        // 768 compares 2304000 with 2048000, so the width fills the screen and the height becomes
        // 682.
        if ((long long)p.cx * screen.cy <= (long long)p.cy * screen.cx) {
            r.cx = (LONG)((long long)p.cx * screen.cy / p.cy);
            r.cy = screen.cy;
        } else {
            r.cx = screen.cx;
            r.cy = (LONG)((long long)p.cy * screen.cx / p.cx);
        }
    }
    if (r.cx < 1)
        r.cx = 1;
    if (r.cy < 1)
        r.cy = 1;
    return r;
}

int SlideShowTitleLines(int width)
{
    if (width < 238)
        return 1;
    return width <= 460 ? 2 : width <= 690 ? 3 : width <= 920 ? 4 : 5;
}

int SplitSlideShowTitle(const char* title, int length, int lines, int* ends, int (*leadByte)(unsigned char))
{
    if (lines < 1)
        lines = 1;
    if (lines > 5)
        lines = 5;
    int n = lines - 1, made = 0, at = 0;
    // Bytes per line, rounded up: length 10 in 3 lines gives 4 and ends at 4, 8 and 10. A
    // double-byte character across a break moves that end one byte on. An empty title still gives
    // one line, ending at 0.
    int q = (n + length) / (n + 1);
    for (int k = 1; k <= n && at < length; k++) {
        while (at < length && at < q * k)
            at += leadByte((unsigned char)title[at]) && at + 1 < length ? 2 : 1;
        ends[made++] = at;
    }
    if (made == 0 || ends[made - 1] < length)
        ends[made++] = length;
    return made;
}

// With a 10 second interval, up to 500 ms of lateness keeps dueTick. A now earlier than dueTick
// wraps to a huge difference and gives now.
DWORD SlideShowTimeStart(DWORD dueTick, DWORD now, int intervalSeconds)
{
    // within a twentieth of the interval the picture keeps its schedule
    DWORD late = now - dueTick;
    return late <= (DWORD)intervalSeconds * 1000 / 20 ? dueTick : now;
}
