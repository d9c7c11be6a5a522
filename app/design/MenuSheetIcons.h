// The icons and labels of the menu sheet's command cells, cut from the menu-sheet pack's MSICONS.
#pragma once
#include <windows.h>

enum {
    MENUSHEET_PAGE1_CELLS = 14,
    MENUSHEET_PAGE2_CELLS = 19,
    MENUSHEET_PAGE3_CELLS = 9,
    MENUSHEET_EXTRA_CELLS = 3, // filled by the menu sheet itself
    MENUSHEET_ICON_WIDTH = 64,
    MENUSHEET_LABEL_SIZE = 64
};

struct MenuSheetCell {
    int iconIndex;
    void* largeIcon; // DIB 64 x 128: the icon's two rows
    void* smallIcon; // DIB d x d: the top row scaled to siconw
    char label[MENUSHEET_LABEL_SIZE];
};

extern MenuSheetCell MenuSheetPage1[MENUSHEET_PAGE1_CELLS];
extern MenuSheetCell MenuSheetPage2[MENUSHEET_PAGE2_CELLS];
extern MenuSheetCell MenuSheetPage3[MENUSHEET_PAGE3_CELLS];
extern MenuSheetCell MenuSheetExtraCells[MENUSHEET_EXTRA_CELLS];
extern MenuSheetCell MenuSheetSettingsCell;

int LoadMenuSheetImages(void);
void FreeMenuSheetButtons(void);
// Fills the cells from an MSICONS strip at icon size d (split out for tests); 1 ok.
int FillMenuSheetCells(const void* strip, int d);
