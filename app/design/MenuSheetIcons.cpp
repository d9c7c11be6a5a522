// Fills the menu sheet's cells with their icons from MSICONS and their labels from the string table.
#include "app/design/MenuSheetIcons.h"
#include "app/design/DesignPacks.h"
#include "app/design/DesignStringIds.h"
#include "app/ProgramOptions.h"
#include "app/ProgramState.h"
#include "Common.h"
#include <string.h>

// The icon of each cell, page by page.
static const int kPage1Icons[MENUSHEET_PAGE1_CELLS] = { 35, 0, 3, 4, 28, 9, 5, 6, 7, 30, 32, 37, 1, 42 };
static const int kPage2Icons[MENUSHEET_PAGE2_CELLS] = { 9,  10, 34, 11, 12, 13, 14, 41, 39, 33,
                                                        15, 16, 17, 5,  20, 2,  23, 36, 18 };
static const int kPage3Icons[MENUSHEET_PAGE3_CELLS] = { 25, 21, 8, 24, 40, 19, 29, 22, 27 };

// As globals the cells start zeroed, so the first fill finds null picture pointers to free.
MenuSheetCell MenuSheetPage1[MENUSHEET_PAGE1_CELLS];
MenuSheetCell MenuSheetPage2[MENUSHEET_PAGE2_CELLS];
MenuSheetCell MenuSheetPage3[MENUSHEET_PAGE3_CELLS];
MenuSheetCell MenuSheetExtraCells[MENUSHEET_EXTRA_CELLS];
MenuSheetCell MenuSheetSettingsCell;

static const int kSettingsIcon = 26;

// Returns a new DIB that the caller frees with FreePtr, or null when cropping fails.
static void* CutPart(const void* dib, int x0, int y0, int x1, int y1)
{
    RECT part = { x0, y0, x1, y1 };
    void* out = nullptr;
    return CropDib(dib, &part, &out) ? out : nullptr;
}

static void FreeCellPictures(MenuSheetCell* cell)
{
    FreePtr(&cell->largeIcon);
    FreePtr(&cell->smallIcon);
}

// iconIndex must be set before the call. The old pictures are freed first, so a cell can be
// refilled without leaking.
static void FillCell(MenuSheetCell* cell, const void* strip, const void* small, int d, int stringId,
                     int withSmall)
{
    FreeCellPictures(cell);
    int a = cell->iconIndex;
    // Icon 3 covers x 192 to 256 over the full 128 lines, so both rows are kept.
    cell->largeIcon = CutPart(strip, MENUSHEET_ICON_WIDTH * a, 0, MENUSHEET_ICON_WIDTH * (a + 1), 128);
    if (withSmall && small)
        cell->smallIcon = CutPart(small, a * d, 0, (a + 1) * d, d);
    const char* text = LoadMyString(ProgramState.Instance, stringId);
    // Cuts the label to 63 characters plus the terminator; a missing string gives an empty label.
    lstrcpynA(cell->label, text ? text : "", sizeof(cell->label));
}

int FillMenuSheetCells(const void* strip, int d)
{
    SIZE s;
    // A height below 2 would make the divisor below zero.
    if (!strip || !GetDibSize(strip, &s) || s.cy < 2 || d <= 0)
        return 0;
    // An icon is as wide as half the strip's height. A 2752 x 128 strip holds 43 icons; with d =
    // 32 it is resized to 1376 x 64, and the top 32 lines are kept for the small icons. If
    // resizing fails, the large icons and labels are still filled.
    int n = s.cx / (s.cy / 2);
    void* resized = n > 0 ? GetModifyedDib(strip, n * d, 2 * d, 1, 0) : nullptr;
    void* small = resized ? CutPart(resized, 0, 0, n * d, d) : nullptr;
    FreePtr(&resized);
    struct Page {
        MenuSheetCell* cells;
        const int* icons;
        int count;
        int firstString;
    } pages[] = { { MenuSheetPage1, kPage1Icons, MENUSHEET_PAGE1_CELLS, IDS_MENUSHEET_PAGE1 },
                  { MenuSheetPage2, kPage2Icons, MENUSHEET_PAGE2_CELLS, IDS_MENUSHEET_PAGE2 },
                  { MenuSheetPage3, kPage3Icons, MENUSHEET_PAGE3_CELLS, IDS_MENUSHEET_PAGE3 } };
    for (const Page& page : pages)
        for (int i = 0; i < page.count; i++) {
            page.cells[i].iconIndex = page.icons[i];
            // String ids run in step with the cells: cell 4 of page 2 gets icon 12 and string
            // 3034.
            FillCell(&page.cells[i], strip, small, d, page.firstString + i, 1);
        }
    MenuSheetSettingsCell.iconIndex = kSettingsIcon;
    // The settings cell gets no small icon, which is why FreeMenuSheetButtons frees only its large
    // one.
    FillCell(&MenuSheetSettingsCell, strip, nullptr, d, IDS_MENUSHEET_SETTINGS, 0);
    FreePtr(&small);
    return 1;
}

int LoadMenuSheetImages(void)
{
    HMODULE pack = OpenMenuSheetPack();
    if (!pack)
        return 0;
    void* strip = GetDibFromRawDataRes(pack, "MSICONS");
    CloseMenuSheetPack(pack);
    if (!strip)
        return 0;
    // Without a positive siconw the small icons are 32 pixels.
    int d = ProgramOptions.siconw > 0 ? ProgramOptions.siconw : 32;
    int ok = FillMenuSheetCells(strip, d);
    FreePtr(&strip);
    return ok;
}

// Only pictures are freed; icon numbers and labels stay. The two arrays must keep the same order.
void FreeMenuSheetButtons(void)
{
    MenuSheetCell* pages[] = { MenuSheetPage1, MenuSheetPage2, MenuSheetPage3, MenuSheetExtraCells };
    int counts[] = { MENUSHEET_PAGE1_CELLS, MENUSHEET_PAGE2_CELLS, MENUSHEET_PAGE3_CELLS,
                     MENUSHEET_EXTRA_CELLS };
    for (int p = 0; p < 4; p++)
        for (int i = 0; i < counts[p]; i++)
            FreeCellPictures(&pages[p][i]);
    FreePtr(&MenuSheetSettingsCell.largeIcon);
}
