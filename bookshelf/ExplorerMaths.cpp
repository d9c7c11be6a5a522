// The explorer's measures and rules that need no window: its place, the cell grid, label checks.
#include "Explorer.h"
#include "ProgramSettingsIds.h"
#include "AlbumSettingsIds.h"
#include "Common.h"
#include <string.h>

// Works out where the explorer window, its cells, the tree's splitter and a picture go, and which
// labels may be given to a node. The functions keep no state and get all they need as arguments.
// The scroll limit is taken from the same cell rectangle used to place cells, so the two agree.
enum { EXPLORER_DEFAULT_W = 800, EXPLORER_DEFAULT_H = 600, EXPLORER_EDGE_ROOM = 32 };

RECT FitExplorerWindowRect(RECT saved, RECT work, int writable)
{
    // The top edge must lie inside the work area with 32 pixels to spare below it, and at least 32
    // pixels must show at the sides. The window may otherwise hang over the left, right or bottom.
    int sane = writable && saved.right > saved.left && saved.bottom > saved.top && saved.top >= work.top &&
               saved.top <= work.bottom - EXPLORER_EDGE_ROOM &&
               saved.left <= work.right - EXPLORER_EDGE_ROOM && saved.right >= work.left + EXPLORER_EDGE_ROOM;
    if (sane)
        return saved;
    // A work area smaller than 800 by 600 is filled; a larger one gets the default size centred.
    // For 1920 by 1040 at 0,0 the result is 560,220 to 1360,820.
    int w = work.right - work.left, h = work.bottom - work.top;
    if (w < EXPLORER_DEFAULT_W || h < EXPLORER_DEFAULT_H)
        return work;
    RECT r;
    r.left = work.left + (w - EXPLORER_DEFAULT_W) / 2;
    r.top = work.top + (h - EXPLORER_DEFAULT_H) / 2;
    r.right = r.left + EXPLORER_DEFAULT_W;
    r.bottom = r.top + EXPLORER_DEFAULT_H;
    return r;
}

int GetExplorerColumnCount(int paneWidth)
{
    int c = paneWidth / EXPLORER_CELL_PITCH;
    return c < 1 ? 1 : c;
}

// Cells run row by row: with 3 columns, index 7 is in column 1 of row 2, counting from 0.
// Scrolling moves only the vertical place.
RECT GetExplorerCellRect(int index, int columns, int scroll)
{
    if (columns < 1)
        columns = 1;
    RECT r;
    r.left = (index % columns) * EXPLORER_CELL_PITCH + 2;
    r.top = (index / columns) * EXPLORER_CELL_PITCH + 2 - scroll;
    r.right = r.left + EXPLORER_CELL_SIZE;
    r.bottom = r.top + EXPLORER_CELL_SIZE;
    return r;
}

// A move that would leave the grid keeps the index. With 8 cells in 3 columns, Down from 4 gives
// 7, but from 5 it stays; Right from 2 does not wrap to the next row.
int MoveExplorerCell(int index, int count, int columns, int key)
{
    if (columns < 1)
        columns = 1;
    switch (key) {
    case VK_UP: return index - columns >= 0 ? index - columns : index;
    case VK_DOWN: return index + columns < count ? index + columns : index;
    case VK_LEFT: return index % columns ? index - 1 : index;
    case VK_RIGHT: return (index % columns != columns - 1 && index + 1 < count) ? index + 1 : index;
    }
    return index;
}

int ClampExplorerTreeWidth(int width, int clientWidth)
{
    int most = clientWidth - EXPLORER_SPLITTER;
    if (width > most)
        width = most;
    // Tested last, because a client area narrower than the splitter makes the upper limit
    // negative.
    return width < 0 ? 0 : width;
}

int GetExplorerScrollMaximum(int count, int columns, int clientHeight)
{
    if (count <= 0)
        return 0;
    RECT last = GetExplorerCellRect(count - 1, columns, 0);
    int most = last.top + EXPLORER_CELL_SIZE + 2 - clientHeight;
    return most > 0 ? most : 0;
}

// Returns 1 if the label may be used. A 0 with message still 0 means refused without a text to
// show, as for a label that is too long. Empty text passes the name check for shelves and albums,
// but not for folders.
int CheckExplorerLabel(int nodeClass, const char* text, int* message)
{
    *message = 0;
    switch (nodeClass) {
    case NODE_CLASS_SHELF:
        if (text[0] && !IsValidFileName(text)) {
            *message = IDS_BAD_SHELF_NAME;
            return 0;
        }
        return lstrlenA(text) <= EXPLORER_SHELF_LABEL_MAX;
    case NODE_CLASS_ALBUM:
        if (text[0] && !IsValidFileName(text)) {
            *message = IDS_BAD_ALBUM_TITLE;
            return 0;
        }
        return lstrlenA(text) <= EXPLORER_SHELF_LABEL_MAX;
    case NODE_CLASS_FOLDER:
        // a name only: a separator would move the folder somewhere else
        if (!text[0] || !IsValidFileName(text) || !text[strspn(text, ".")])
            return 0;
        return lstrlenA(text) <= EXPLORER_FOLDER_LABEL_MAX;
    }
    return 0;
}

int IsDriveRootPath(const char* path)
{
    return path[0] && path[1] == ':' && path[2] == '\\' && !path[3];
}

RECT FitExplorerPicture(int width, int height, int boxWidth, int boxHeight)
{
    RECT r = { 0, 0, 0, 0 };
    if (width <= 0 || height <= 0 || boxWidth <= 0 || boxHeight <= 0)
        return r;
    // Fits the width first and turns to the height if that is too tall: 3000 by 4000 in a 160 box
    // gives height 213, so it becomes 120 by 160. Smaller pictures are enlarged. The products are
    // 64-bit so that large sizes can't overflow.
    int w = boxWidth, h = (int)((long long)height * boxWidth / width);
    if (h > boxHeight) {
        h = boxHeight;
        w = (int)((long long)width * boxHeight / height);
    }
    // A very long, thin picture can round down to 0, so each side is kept at 1 pixel or more.
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    r.left = (boxWidth - w) / 2;
    r.top = (boxHeight - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}
