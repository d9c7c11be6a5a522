// The two text dialogs and the font fitting they use.
#pragma once
#include <windows.h>

// Text, font, colour, scale and orientation exchanged with the two text dialogs.
struct TextEntryRecord {
    char* text; // memory block, grown by the dialog as needed
    LOGFONTA font;
    COLORREF colour;
    int scale;       // percent applied to the font height after the font dialog
    int orientation; // -1 on entry: the user chooses; 0 horizontal, 1 vertical, 2 free
};

// Largest font height whose text stays strictly inside the box goes into font; returns the first
// height that did not fit plus 1.
int FitFontHeight(HDC dc, const char* text, LOGFONTA* font, int boxWidth, int boxHeight);
// EDITTEXTDIALOG, and ADDTEXTDIALOG / ADDFXTEXTDIALOG; the init parameter is a TextEntryRecord*.
INT_PTR CALLBACK EditTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AddTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
