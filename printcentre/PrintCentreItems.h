// The records of a print-centre page: the same 256 bytes in memory and in layout files. The 4-byte
// words that hold a block's address keep it exactly in the 32-bit build; the in-memory item keeps
// the full pointers beside the record, so no build depends on pointer size.
#pragma once
#include <windows.h>
#include <stdint.h>
#include <stddef.h>
#include "CommonTextFx.h"

struct PrintPictureRecord {
    uint32_t picture; // the DIB's address word; meaningless in a file
    RECT rect;        // page units
    int32_t transparent;
    int32_t frame; // 1 = a frame of the sample strip
    int32_t page;
    uint32_t corrected; // print-corrected picture's address word
    uint8_t reserved[220];
};
static_assert(sizeof(PrintPictureRecord) == 256, "layout");
static_assert(offsetof(PrintPictureRecord, rect) == 4 && offsetof(PrintPictureRecord, transparent) == 20 &&
                  offsetof(PrintPictureRecord, page) == 28 && offsetof(PrintPictureRecord, corrected) == 32,
              "layout");

struct PrintTextRecord {
    RECT rect;
    uint32_t text;
    LOGFONTA font; // height for a page 640 pixels wide
    COLORREF colour;
    int32_t vertical;
    int32_t page;
    int32_t alignColon;
    uint8_t reserved[160];
};
static_assert(sizeof(PrintTextRecord) == 256, "layout");
static_assert(offsetof(PrintTextRecord, text) == 16 && offsetof(PrintTextRecord, font) == 20 &&
                  offsetof(PrintTextRecord, colour) == 80 && offsetof(PrintTextRecord, alignColon) == 92,
              "layout");

// A free-form text is COMMON's text-effect object: its record is what layout files hold (the guide
// points in page-view pixels), and the object keeps the blocks' pointers.
typedef TextFxRecord PrintFreeTextRecord;
static_assert(offsetof(PrintFreeTextRecord, Font) == 20 && offsetof(PrintFreeTextRecord, Page) == 84,
              "layout");

// In memory: the record and the blocks it names.
struct PrintPictureItem {
    PrintPictureRecord rec;
    void* picture;
    void* corrected;
    void* screenCopy;         // a smaller copy of screenSource for drawing the page on the screen
    const void* screenSource; // the picture it was made from
};
struct PrintTextItem {
    PrintTextRecord rec;
    char* text;
};
typedef TextFxObject PrintFreeTextItem;

// The address word of a block as the record stores it.
inline uint32_t AddressWord(const void* p)
{
    return (uint32_t)(uintptr_t)p;
}
