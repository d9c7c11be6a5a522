// Free-form texts: a short text set between two guide lines the user draws with the mouse, one
// character after another, each stretched over its share of the band between the lines. The guide
// has four handles (the ends of the lines) and a body; dragging them reshapes or moves the text.
// Included by the callers themselves (not through Common.h).
#pragma once
#include "Common.h"
#include <stddef.h>

// The stored object, 256 bytes. The three address words hold the blocks' addresses in the 32-bit
// build; on x86_64 they hold the low halves and the full pointers lie behind the record
// (TextFxObject). A guide-line point is a POINT: two 32-bit ints.
struct TextFxRecord {
    uint32_t FirstLine;   // POINT block of the first guide line (the text's top)
    uint32_t SecondLine;  // POINT block of the second guide line (its foot)
    int32_t FirstCount;   // points of the first line
    int32_t SecondCount;  // points of the second line
    uint32_t Text;        // Shift-JIS text block
    LOGFONTA Font;        // face, weight and style; the height is set by the guide
    COLORREF Colour;
    int32_t Page;         // kept for the caller
    int32_t Placing;      // 1 while a record under construction waits for its guide lines
    uint8_t Reserved[164];
};
static_assert(sizeof(TextFxRecord) == 256, "layout");
static_assert(offsetof(TextFxRecord, Text) == 16 && offsetof(TextFxRecord, Font) == 20 &&
                  offsetof(TextFxRecord, Colour) == 80 && offsetof(TextFxRecord, Page) == 84 &&
                  offsetof(TextFxRecord, Placing) == 88,
              "layout");

struct TextFxPointers {
    POINT* firstLine;
    POINT* secondLine;
    char* text;
};

struct TextFxObject {
    TextFxRecord rec; // first, so a record array of the 32-bit build is an object array
#if UINTPTR_MAX > 0xFFFFFFFFu
    TextFxPointers pointers;
#endif
};
#if UINTPTR_MAX <= 0xFFFFFFFFu
static_assert(sizeof(TextFxObject) == 256, "layout");
#endif

inline TextFxPointers TextFxPointersOf(const TextFxObject* fx)
{
#if UINTPTR_MAX > 0xFFFFFFFFu
    return fx->pointers;
#else
    TextFxPointers p = { (POINT*)(uintptr_t)fx->rec.FirstLine, (POINT*)(uintptr_t)fx->rec.SecondLine,
                         (char*)(uintptr_t)fx->rec.Text };
    return p;
#endif
}

inline void SetTextFxPointers(TextFxObject* fx, POINT* firstLine, POINT* secondLine, char* text)
{
    fx->rec.FirstLine = (uint32_t)(uintptr_t)firstLine;
    fx->rec.SecondLine = (uint32_t)(uintptr_t)secondLine;
    fx->rec.Text = (uint32_t)(uintptr_t)text;
#if UINTPTR_MAX > 0xFFFFFFFFu
    fx->pointers.firstLine = firstLine;
    fx->pointers.secondLine = secondLine;
    fx->pointers.text = text;
#endif
}

// A record whose two lines (at least 4 points each) and text exist.
COMMON_API int IsTextFxComplete(const TextFxObject* fx);

// Lets the user draw one guide line in window with the button held from the press that called it;
// the line stays drawn on the window. *points gets a new POINT block (client pixels, evenly spaced)
// and *count its size; both null/0 when the line was too short or the drawing was broken off (Esc,
// the capture lost). phase 1 names the first line, 0 the second. 1 when a line came back.
COMMON_API int TextFxGetGuideLine(HWND window, POINT** points, int* count, int phase);
// Frees the record's lines and text and clears its placing flag.
COMMON_API void TextFxDelTemp(TextFxObject* fx);
// Draws the two guide lines and their four handles.
COMMON_API void TextFxShowGuide(HDC dc, const TextFxObject* fx);
// Draws the text. The guide is in the coordinates of page, drawn onto target (both the same for a
// window's own coordinates).
COMMON_API void TextFx(HDC dc, const TextFxObject* fx, const RECT* target, const RECT* page);
// The part of a complete record under pt: 1000 / 1001 the start and end of the first line,
// 1002 / 1003 those of the second, 1004 the band between them, 0 none.
COMMON_API int TextFxPortionFromPoint(const POINT* pt, const TextFxObject* fx);
// The same for the topmost (last) record of an array under pt.
COMMON_API int TextFxPortionFromPoint2(const POINT* pt, int count, const TextFxObject* fx);
// The index of the topmost record of an array under pt, -1 for none.
COMMON_API int TextFxGetNumFromPoint(const POINT* pt, int count, const TextFxObject* fx);
// Applies a drag: for a handle (1000-1003) pt is where the handle goes, the line bending along
// behind it; for the body (1004) pt is the offset by which the whole guide moves.
COMMON_API void TextFxMargeGuideOffset(const POINT* pt, int part, TextFxObject* fx);
// The text alone as a new 24-bit DIB over a background of *transparent, and its rectangle in the
// guide's coordinates; null when the record is not complete or memory ran out.
COMMON_API void* CreateTextFxDib(const TextFxObject* fx, COLORREF* transparent, RECT* bounds);
