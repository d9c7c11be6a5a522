// The one state record of the open print centre, its modes and what its parts share.
#pragma once
#include <windows.h>
#include "PrintCentreItems.h"
#include "AddressData.h"
#include "TimerIds.h"

struct AlbumRecord;

enum PrintCentreMode {
    PCMODE_PICTURE = 0,
    PCMODE_PICTURE_INFO = 1,
    PCMODE_CALENDAR = 2,
    PCMODE_CATALOG = 3,
    PCMODE_SIMPLE_ALBUM = 4,
    PCMODE_ALBUM = 5,
    PCMODE_ADDRESS = 6,
    PCMODE_GREETING = 100,
};
enum { PCKIND_LAYOUT_FILE = 7, PCKIND_GREETING_FILE = 8 };

enum { PC_BUTTON_FIRST = 100, PC_BUTTON_LAST = 140, PC_BUTTON_COUNT = 41 };
enum { PAGE_SETTINGS_SIZE = 11192, HOLIDAY_TABLE_SIZE = 12 * 31 * 64, CATALOG_SETTINGS_SIZE = 1024 };

// What a page drawing is for.
enum { DRAW_SCREEN = 0, DRAW_PICTURE = 1, DRAW_PRINTER = 2 };
// The kinds of page elements a point is tested against.
enum {
    HIT_PICTURE = 0,
    HIT_TEXT = 1,
    HIT_YEAR = 2,
    HIT_CALENDAR = 3,
    HIT_CATALOG = 4,
    HIT_ALBUM = 5,
    HIT_FREETEXT = 6
};

struct PrintCentreButton {
    HWND window;
    RECT rect;
    void* picture;
};

// Undo slot: a rectangle in page units (valid when set) and, for items, the index.
struct UndoSlot {
    int set;
    RECT rect;
    int index;
};

struct PrintCentreState {
    int Mode;
    HWND FrameWindow;
    void* CorkPicture;
    SIZE CorkSize;
    HWND ViewWindow;
    RECT PageRect;
    UndoSlot UndoMove[6]; // by HitTestKind 0..5
    COLORREF PaperColour;
    POINT ClickPoint;
    int GridStep;
    int Orientation;
    PrintCentreButton Buttons[PC_BUTTON_COUNT];
    HWND SampleStrip, SampleSetList;
    unsigned char PageSettings[PAGE_SETTINGS_SIZE];
    char HolidayPath[MAX_PATH];
    unsigned char Holidays[HOLIDAY_TABLE_SIZE];
    HWND HolidayList;
    unsigned char CatalogSettings[CATALOG_SETTINGS_SIZE];
    RECT CatalogArea;
    RECT AlbumArea;
    void* AlbumPicture;
    PrintPictureItem* Pictures;
    int PictureCount;
    PrintTextItem* Texts;
    int TextCount;
    int NewFreeTextActive;
    PrintFreeTextItem NewFreeText;
    int NewFreeTextPhase;
    PrintFreeTextItem* FreeTexts;
    int FreeTextCount;
    AddressSideState AddressSide;
    AddressCardEntry CurrentAddress;
    AddressCardEntry* PrintList;
    int PrintListCount;
    RECT AddressLayout[2][ADDRESS_BOX_COUNT];
    char PrinterName[516];
    char StartPath[MAX_PATH];
    AlbumRecord* Album;
    int PageSize[2];
    COLORREF CustomColours[16];
    int AlbumOpenedHere;
    int AlbumWorkersSuspended;
    int SpinBusy;
    UINT_PTR EditTimer;
    UINT_PTR ShowTimer;
    int CurrentPage;
    int PageCount;
    int CatalogItemCount;
    int FirstPrintPage, LastPrintPage;
    HWND PageEdit, PageSpin;
    RECT PageLabelRects[2];
    char PageLabels[2][32];
    HMODULE DesignPack;
    int EpsonOptionSet;
    HCURSOR SavedCursor;
};

extern PrintCentreState* PrintCentre; // null while no print centre is open
extern int PendingEditControl;

// Rounding of the page arithmetic: add one half, drop the fraction towards zero.
inline int RoundHalf(double x)
{
    return (int)(x + 0.5);
}
// Page units <-> pixels of a W x H page.
inline int PageToPixel(int size, int v)
{
    return RoundHalf((double)size * v / 1000.0);
}
inline int PixelToPage(int size, int v)
{
    return size > 0 ? RoundHalf((double)v * 1000.0 / size) : 0;
}
inline int PageWidth()
{
    return PrintCentre->PageRect.right - PrintCentre->PageRect.left;
}
inline int PageHeight()
{
    return PrintCentre->PageRect.bottom - PrintCentre->PageRect.top;
}
