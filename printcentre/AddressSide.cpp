// The address side of a post card: the two fixed card layouts, the card's background picture and
// the drawing of the current card in vertical Japanese writing, on the screen and on the printer.
#include "PrintCentre.h"
#include "AddressIds.h"
#include "MessageBoxes.h"
#include "Common.h"
#include <string.h>

// Boxes in thousandths of the page: postal digits, address, name, the sender's postal line and block.
static const RECT NewYearLayout[ADDRESS_BOX_COUNT] = {
    { 438, 74, 496, 129 },  { 508, 74, 566, 129 },  { 578, 74, 636, 129 },  { 652, 72, 714, 131 },
    { 720, 72, 782, 131 },  { 788, 72, 850, 131 },  { 856, 72, 918, 131 },  { 682, 166, 952, 841 },
    { 346, 179, 668, 810 }, { 0, 0, 0, 0 },         { 56, 837, 94, 881 },   { 96, 837, 134, 881 },
    { 136, 837, 174, 881 }, { 0, 0, 0, 0 },         { 186, 837, 224, 881 }, { 226, 837, 264, 881 },
    { 266, 837, 304, 881 }, { 306, 837, 344, 881 }, { 48, 395, 332, 816 },
};
// Both tables share one index order that DrawAddressSide relies on: 0 to 2 and 3 to 6 are the
// recipient's postal digits, 7 the address, 8 the name, 9 the postal mark, 10 to 12 and 14 to 17
// the sender's digits with 13 the dash between them, and 18 the sender's block. The New Year table
// leaves 9 and 13 empty, which makes DrawMark skip them.
static const RECT PostCardLayout[ADDRESS_BOX_COUNT] = {
    { 442, 82, 496, 137 },  { 512, 82, 570, 137 },  { 582, 82, 640, 137 },  { 656, 81, 718, 139 },
    { 724, 81, 786, 139 },  { 792, 81, 854, 139 },  { 860, 81, 922, 139 },  { 682, 201, 952, 877 },
    { 346, 214, 668, 845 }, { 48, 422, 104, 458 },  { 106, 422, 134, 458 }, { 136, 422, 164, 458 },
    { 166, 422, 194, 458 }, { 200, 422, 220, 458 }, { 222, 424, 248, 456 }, { 250, 424, 276, 456 },
    { 278, 424, 304, 456 }, { 306, 424, 332, 456 }, { 48, 490, 332, 910 },
};

// Needs an open print centre, since the pointer is not tested here. Slot 0 is the New Year card
// and slot 1 the post card, the same numbers DrawAddressSide derives from cardType.
void SetAddressCardLayouts(void)
{
    memcpy(PrintCentre->AddressLayout[0], NewYearLayout, sizeof(NewYearLayout));
    memcpy(PrintCentre->AddressLayout[1], PostCardLayout, sizeof(PostCardLayout));
}

// Every value other than 1 counts as the New Year card, as it does in LoadCardBackground and
// DrawAddressSide.
const RECT* AddressCardLayout(int cardType)
{
    return cardType == 1 ? PostCardLayout : NewYearLayout;
}

void MapCardBox(const RECT* P, const RECT* b, RECT* out)
{
    // Each edge is scaled on its own and the fraction dropped, so boxes that share an edge in
    // thousandths still meet in pixels. On a page 600 wide starting at 0, the box edges 438 and
    // 496 become 262 and 297.
    int W = P->right - P->left, H = P->bottom - P->top;
    out->left = P->left + W * b->left / 1000;
    out->top = P->top + H * b->top / 1000;
    out->right = P->left + W * b->right / 1000;
    out->bottom = P->top + H * b->bottom / 1000;
}

int MillimetresToDots(int mm, int dotsPerInch)
{
    // Rounds half away from zero, so opposite shifts stay symmetric: 5 mm at 300 dpi is 59.06 and
    // gives 59, and -5 mm gives -59. The cast drops the fraction towards zero, which is why a
    // negative value needs 0.5 taken off.
    double v = mm * (double)dotsPerInch / 25.4;
    return (int)(v < 0 ? v - 0.5 : v + 0.5);
}

int CountCrLf(const char* text)
{
    int n = 0;
    // Reading p[1] stays inside the string because p[0] is not the terminator. A lone line feed or
    // carriage return is not counted.
    for (const char* p = text; *p; p++)
        if (p[0] == '\r' && p[1] == '\n')
            n++;
    return n;
}

static void LoadString(int id, char* out, int size)
{
    LoadProgramString(id, out, size);
}

// Adds the honorific to each non-empty line of the name, so "A" and "B" on two lines become "A
// X" and "B   X" for an honorific X. An honorific number above 10 leaves the lines as they are.
void NameWithHonorific(const AddressRecord* r, char* out, int size)
{
    char honorific[32] = "";
    if (r->honorific <= 10)
        LoadString(IDS_ADDR_HONORIFIC_FIRST + r->honorific, honorific, sizeof(honorific));
    int n = 0;
    const char* p = r->name;
    out[0] = 0;
    while (1) {
        const char* end = strstr(p, "\r\n");
        int length = end ? (int)(end - p) : (int)strlen(p);
        // The 48 spare bytes cover three spaces, up to 31 bytes of honorific, the line break and
        // the terminator. A line that does not fit is dropped whole together with those after it,
        // so no line is cut inside a double-byte character.
        if (n + length + 48 >= size)
            break;
        memcpy(out + n, p, length);
        n += length;
        if (length > 0 && honorific[0])
            n += wsprintfA(out + n, "   %s", honorific);
        if (!end)
            break;
        out[n++] = '\r';
        out[n++] = '\n';
        p = end + 2;
    }
    out[n] = 0;
}

void SenderAddressText(const AddressRecord* r, char* out, int size)
{
    out[0] = 0;
    int n = 0;
    if (r->address[0])
        n = wsprintfA(out, "%s\r\n", r->address);
    // The order must match the label strings, whose numbers run on from IDS_ADDR_LABEL_TEL. Empty
    // values are skipped without shifting the labels of the rest.
    const char* values[4] = { r->telephone, r->fax, r->mobile, r->email };
    for (int k = 0; k < 4; k++) {
        if (!values[k][0])
            continue;
        char label[32];
        LoadString(IDS_ADDR_LABEL_TEL + k, label, sizeof(label));
        // The 3 stands for the line break and the terminator. The first entry that does not fit
        // ends the list, even if a later one is shorter.
        if (n + lstrlenA(label) + lstrlenA(values[k]) + 3 >= size)
            break;
        n += wsprintfA(out + n, "%s%s\r\n", label, values[k]);
    }
}

int SenderNameWidth(const AddressRecord* r, const char* addressText, int w)
{
    int addressWeight = addressText[0] ? 10 * (1 + CountCrLf(addressText)) : 0;
    int nameWeight = r->name[0] ? 15 * (1 + CountCrLf(r->name)) : 0;
    int total = addressWeight + nameWeight;
    return total ? w * nameWeight / total : 0;
}

void FreeCardBackground(void)
{
    if (PrintCentre)
        FreePtr(&PrintCentre->AddressSide.CardBackground);
}

// Returns 1 when a picture is held for the current card type. DrawAddressSide calls this only when
// there is no picture, so after a change of card type the other picture comes only from a further
// call.
int LoadCardBackground(void)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_ADDRESS)
        return 0;
    AddressSideState& a = s->AddressSide;
    FreePtr(&a.CardBackground);
    int type = a.AtenaConfig.cardType == 1 ? 1 : 0;
    void* picture = GetDibFromRawDataRes(s->DesignPack, type ? "HAGAKI" : "NENGAJYOU");
    if (!picture)
        return 0;
    int w = PageWidth(), h = PageHeight();
    // A page without a size, or a failed resize, falls back to the picture at its own size;
    // drawing stretches it anyway.
    void* sized = w > 0 && h > 0 ? GetModifyedDib(picture, w, h, 1, 0) : nullptr;
    // Only one of the two pictures is kept. The original is released once a resized copy exists,
    // otherwise it becomes the background itself.
    if (sized)
        FreePtr(&picture);
    a.CardBackground = sized ? sized : picture;
    a.CardBackgroundType = type;
    GetDibSize(a.CardBackground, &a.CardBackgroundSize);
    return 1;
}

// Stored heights are meant for a page 540 units high. A stored -20 on a page 2700 high becomes
// -100, and -66 with twoThirds, which the sender's texts use.
static void ScaledFont(const LOGFONTA* stored, int H, int twoThirds, LOGFONTA* out)
{
    *out = *stored;
    long h = (long)H * stored->lfHeight / 540;
    if (twoThirds)
        h = (long)H * stored->lfHeight * 2 / 540 / 3;
    // A height of 0 would make GDI choose its default size, so a tiny result is held at one unit.
    // The sign is kept because it tells a character height from a cell height.
    if (h == 0)
        h = stored->lfHeight < 0 ? -1 : 1;
    out->lfHeight = (LONG)h;
}

static void DrawPostalChars(HDC dc, const RECT* P, const RECT* layout, int first, const char* digits,
                            int count, int dx, int dy, const AtenaPrintConfig& c)
{
    for (int k = 0; k < count; k++) {
        const RECT& b = layout[first + k];
        if (IsRectEmpty(&b))
            continue;
        // A number shorter than its boxes gives empty text for the rest instead of reading past
        // its end.
        char text[2] = { k < (int)strlen(digits) ? digits[k] : (char)0, 0 };
        RECT r;
        MapCardBox(P, &b, &r);
        // The shift is in target dots, so it is added after the box has been mapped from
        // thousandths.
        OffsetRect(&r, dx, dy);
        DrawTextInRect(dc, &r, text, &c.postalFont, c.postalColour);
    }
}

static void DrawMark(HDC dc, const RECT* P, const RECT& b, const char* text, int dx, int dy,
                     const AtenaPrintConfig& c)
{
    if (IsRectEmpty(&b))
        return;
    RECT r;
    MapCardBox(P, &b, &r);
    OffsetRect(&r, dx, dy);
    DrawTextInRect(dc, &r, text, &c.postalFont, c.postalColour);
}

// Draws the card in the rectangle P. The background must load even for the printer, which does not
// draw it, because without it the function returns before any text.
void DrawAddressSide(HDC dc, const RECT* P, int purpose)
{
    PrintCentreState* s = PrintCentre;
    if (!s || s->Mode != PCMODE_ADDRESS)
        return;
    AddressSideState& a = s->AddressSide;
    if (!a.CardBackground && !LoadCardBackground())
        return;
    const AtenaPrintConfig& c = a.AtenaConfig;
    int type = c.cardType == 1 ? 1 : 0;
    const RECT* layout = s->AddressLayout[type];
    // Box 7, the address, is filled in both built-in tables, so an empty one is taken as a table
    // not yet set and the built-in one is used.
    if (IsRectEmpty(&layout[7]))
        layout = AddressCardLayout(type);
    int W = P->right - P->left, H = P->bottom - P->top;
    if (W <= 0 || H <= 0)
        return;
    // These shifts move the postal digits and marks only; the address and name blocks stay where
    // the layout puts them.
    int rdx = 0, rdy = 0, sdx = 0, sdy = 0;
    if (purpose == DRAW_PRINTER) {
        int px = GetDeviceCaps(dc, LOGPIXELSX), py = GetDeviceCaps(dc, LOGPIXELSY);
        rdx = MillimetresToDots(c.recipientShiftX, px);
        rdy = MillimetresToDots(c.recipientShiftY, py);
        sdx = MillimetresToDots(c.senderShiftX, px);
        sdy = MillimetresToDots(c.senderShiftY, py);
    } else {
        StretchDibBlt(dc, P->left, P->top, W, H, a.CardBackground, 0, 0, a.CardBackgroundSize.cx,
                      a.CardBackgroundSize.cy);
        if (type == 1) {
            // the preview shows the sender's shift at the page's scale (100 x 148 mm)
            sdx = RoundHalf(c.senderShiftX * W / 100.0);
            // On a page 592 pixels high a shift of 3 mm moves the marks by 3 * 592 / 148 = 12
            // pixels.
            sdy = RoundHalf(c.senderShiftY * H / 148.0);
        }
    }
    const AddressRecord& to = s->CurrentAddress.recipient;
    const AddressRecord& from = s->CurrentAddress.sender;
    if (to.postal1[0])
        DrawPostalChars(dc, P, layout, 0, to.postal1, 3, rdx, rdy, c);
    if (to.postal2[0])
        DrawPostalChars(dc, P, layout, 3, to.postal2, 4, rdx, rdy, c);
    RECT r;
    LOGFONTA font;
    if (to.address[0]) {
        MapCardBox(P, &layout[7], &r);
        ScaledFont(&c.addressFont, H, 0, &font);
        DrawMultiLineTextVertical(dc, &r, to.address, &font, c.addressColour, (COLORREF)-1, 1, 0);
    }
    if (to.name[0]) {
        char name[256];
        NameWithHonorific(&to, name, sizeof(name));
        MapCardBox(P, &layout[8], &r);
        ScaledFont(&c.nameFont, H, 0, &font);
        DrawMultiLineTextVertical(dc, &r, name, &font, c.nameColour, (COLORREF)-1, 1, 0);
    }
    if (from.postal1[0]) {
        DrawMark(dc, P, layout[9], "\x81\xa7", sdx, sdy, c); // "〒"
        DrawPostalChars(dc, P, layout, 10, from.postal1, 3, sdx, sdy, c);
    }
    if (from.postal2[0]) {
        DrawMark(dc, P, layout[13], "-", sdx, sdy, c);
        DrawPostalChars(dc, P, layout, 14, from.postal2, 4, sdx, sdy, c);
    }
    char text[512];
    SenderAddressText(&from, text, sizeof(text));
    const RECT& block = layout[18];
    int w = block.right - block.left;
    int nameWidth = SenderNameWidth(&from, text, w);
    if (!text[0] && !from.name[0])
        return;
    if (from.name[0]) {
        // Vertical writing runs from right to left, so the name takes the left part and the
        // address the right part, which is read first. The split is made in thousandths before
        // mapping: with a name width of 94 the block 48 to 332 divides at 142.
        RECT part = { block.left, block.top, block.left + nameWidth, block.bottom };
        MapCardBox(P, &part, &r);
        ScaledFont(&c.nameFont, H, 1, &font);
        DrawMultiLineTextVertical(dc, &r, from.name, &font, c.nameColour, (COLORREF)-1, 1, 0);
    }
    if (text[0]) {
        RECT part = { block.left + nameWidth, block.top, block.right, block.bottom };
        MapCardBox(P, &part, &r);
        ScaledFont(&c.addressFont, H, 1, &font);
        DrawMultiLineTextVertical(dc, &r, text, &font, c.addressColour, (COLORREF)-1, 1, 0);
    }
}
