// The clip-art catalogue of the install folder: its categories, their files, and the line of a
// date clip art.
#pragma once
#include <windows.h>

enum { CLIP_ART_FIRST_CATEGORY = -1, CLIP_ART_LAST_CATEGORY = 199, CLIP_ART_MAX_CATEGORIES = 201 };

// List positions that carry meaning: the actions (heading texts, free text, date) and the
// pictures that get a heading written over them; every later category is used as it is.
enum { CLIP_ART_ACTIONS = 0, CLIP_ART_HEADINGS = 1 };

struct ClipArtCategory {
    int number;    // the folder's name
    char name[64]; // key "0" of [name] in its name.ini; empty when missing
};

// The categories of CLIPART under the install folder, in ascending folder number; the count.
int ListClipArtCategories(ClipArtCategory* out, int max);
// The files of one category (by folder number) sorted by path, 260 bytes each (the caller frees
// the list); null with count 0 when the folder is missing or empty.
char* ListClipArtFiles(int category, int* count);

// What the date clip art shows, as the [clipart] keys of the profile hold it.
struct DateClipArtFields {
    int showYear, showMonth, showDay, showWeek, showWeather, showComment;
    int weather; // 0..3: fine, cloudy, rain, snow
    int type;    // 0..3: 0 and 1 with 年月日, 2 and 3 with slashes; 1 and 3 the long weekday
    SYSTEMTIME date;
    char comment[128];
};
// The date line in the program's texts; returns out.
const char* ComposeDateText(const DateClipArtFields* fields, char* out, int size);

// The catalogue's chosen entry: the category's list position and number, and the entry.
struct ClipArtChoice {
    int forPicture; // in: an image window asks, which is offered only the two heading texts of the actions
    int position;
    int category;
    int entry;
    char path[MAX_PATH]; // empty for an action entry
};
// CLIPARTLISTDLG; lp points to a ClipArtChoice. 1 with a choice, 0 cancelled.
INT_PTR CALLBACK ClipArtListDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// DAYINFODLG; lp points to a MAX_PATH buffer that gets the rendered PNG's path. 1 OK, 0 cancelled.
INT_PTR CALLBACK DateClipArtDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// What the heading editor works on and gives back.
struct HeadingClipArtRequest {
    const void* picture;  // the clip art written over, or null for a text alone
    COLORREF transparent; // the picture's, -1 none
    int vertical;
    char result[MAX_PATH]; // the rendered PNG; empty while nothing was made
};
// CLIPARTEDITDLG; lp points to a HeadingClipArtRequest. 1 OK, 0 cancelled.
INT_PTR CALLBACK ClipArtEditDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// A heading dragged almost out of the preview (its left or top past 99 %, its right or bottom
// before 1 %) goes back to the preview's centre.
void SnapHeadingRect(RECT* rect, int width, int height);
