// The store's dialogs of one edit box (a bookmark's text, an item's new file name).
#pragma once
#include <windows.h>

struct TextEntry {
    int edit;  // the edit box's id
    int limit; // the characters the box takes
    // in: the text shown; out: the text taken (size bytes)
    char* text;
    int size;
    // cuts the typed text in place (MAX_PATH bytes); 0 refuses it and keeps the dialog open
    int (*accept)(char* typed);
};

// The dialog templateName over the entry, inside the modal state; 1 when a text was taken on OK.
int AskTextEntry(HWND owner, const char* templateName, TextEntry* entry);
