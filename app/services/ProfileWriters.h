// Profile access. Writers do nothing while the data folder is not writable; readers clamp to a default and range.
#pragma once
#include <windows.h>

void WriteProfileInt(const char* section, const char* key, int value, const char* file);
int WriteProfileText(const char* section, const char* key, const char* text,
                     const char* file); // null key: section, null text: key deleted
int WriteProfileStruct(const char* section, const char* key, const void* data, int size, const char* file);
int WriteProfileMultiLine(const char* section, const char* key, const char* text, const char* file);
int ReadProfileMultiLine(const char* section, const char* key, const char* ignored, char* buffer, int size,
                         const char* file);

int ReadProfileInt(const char* section, const char* key, int defaultValue, const char* file);
int ReadProfileIntRange(const char* section, const char* key, int defaultValue, int minimum, int maximum,
                        const char* file);
int ReadProfileText(const char* section, const char* key, const char* defaultText, char* buffer, int size,
                    const char* file);
int ReadProfileStruct(const char* section, const char* key, void* data, int size,
                      const char* file); // 0 leaves data as it was
int ProfileHasKey(const char* section, const char* key, const char* file);

int IsIgnoredExtension(const char* extension);
int CreateFolder(const char* path);
void DeleteCommandTemp(void);
void CheckMediaPlayerVersion(void);

// Text, font, colour, scale and orientation exchanged with the two text dialogs.
struct TextEntryRecord {
    char* text; // memory block, grown by the dialog as needed
    LOGFONTA font;
    COLORREF colour;
    int scale;       // percent applied to the font height after the font dialog
    int orientation; // -1 on entry: the user chooses; 0 horizontal, 1 vertical, 2 free
};

// A new 24-bit DIB of the bookshelf, an album window or a picture window; box null = client size.
void* SnapshotWindowToDib(HWND window, const SIZE* box, int mark);
// Largest font height whose text stays strictly inside the box goes into font; returns the first
// height that did not fit plus 1.
int FitFontHeight(HDC dc, const char* text, LOGFONTA* font, int boxWidth, int boxHeight);
// EDITTEXTDIALOG, and ADDTEXTDIALOG / ADDFXTEXTDIALOG; the init parameter is a TextEntryRecord*.
INT_PTR CALLBACK EditTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK AddTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
