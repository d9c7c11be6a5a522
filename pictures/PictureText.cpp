// Typed text pasted on the picture of an image window: the text dialog and the rendering of the
// text as a picture whose black pixels are transparent.
#include "ImageWindow.h"
#include "PicturesDialogIds.h"
#include "PicturesStringIds.h"
#include "DesignPacks.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <commdlg.h>
#include <stdlib.h>
#include <string.h>

// Asks for a text, font, colour, alignment and rotation and adds the result as an overlay of an
// image window. InputClipText loads the last settings into a ClipTextRequest, lets the dialog edit
// it, and has RenderTextToDib draw the lines on black, which counts as transparent. The font,
// colour and alignment are remembered only once there is a picture and a window to take it. The
// settings live in the "clip" section of the shelf profile, and without that profile the defaults
// are used and nothing is stored.
enum {
    CLIP_TEXT_LIMIT = 255,
    CLIP_FONT_HEIGHT = 16,
    CLIP_FONT_MIN = 8,
    CLIP_FONT_MAX = 96,
    TEXT_BLACK_STAND_IN = 0x101010, // black is the transparent colour
};
static const char ClipSection[] = "clip";

// What the dialog edits; the text is the caller's buffer.
struct ClipTextRequest {
    LOGFONTA font;
    COLORREF colour;
    int alignment; // 0 left, 1 centre, 2 right
    int rotation;  // degrees, 0..359
    char text[CLIP_TEXT_LIMIT + 1];
};

static const char* ShelfProfile(void)
{
    // The service is an optional hook, so callers must cope with a null path.
    return DesignServices.ShelfProfilePath ? DesignServices.ShelfProfilePath() : nullptr;
}

static void LoadClipSettings(ClipTextRequest* request)
{
    const char* profile = ShelfProfile();
    // A stored font without a face name counts as missing and is replaced by the default font.
    if (!profile || !ReadProfileStruct(ClipSection, "font", &request->font, sizeof(request->font), profile) ||
        !request->font.lfFaceName[0])
        GetDefFont(&request->font, CLIP_FONT_HEIGHT);
    int colour = profile ? ReadProfileInt(ClipSection, "color", -1, profile) : -1;
    // -1 stands for no stored colour and gives white.
    request->colour = colour == -1 ? RGB(255, 255, 255) : (COLORREF)colour;
    int align = profile ? ReadProfileInt(ClipSection, "align", 0, profile) : 0;
    // A stored value outside 0 to 2 falls back to left, since the number also selects the row of
    // the dialog's list.
    request->alignment = align >= 0 && align <= 2 ? align : 0;
    request->rotation = 0;
    request->text[0] = 0;
    if (profile)
        ReadProfileMultiLine(ClipSection, "cliptext", "", request->text, sizeof(request->text), profile);
}

static void SaveClipSettings(const ClipTextRequest* request)
{
    const char* profile = ShelfProfile();
    if (!profile)
        return;
    WriteProfileStruct(ClipSection, "font", &request->font, sizeof(request->font), profile);
    WriteProfileInt(ClipSection, "color", (int)request->colour, profile);
    WriteProfileInt(ClipSection, "align", request->alignment, profile);
}

// Returns a new 24-bit picture that the caller frees, or null with size at 0, 0 when there is
// nothing to draw or a step fails.
void* RenderTextToDib(const char* text, const LOGFONTA* font, COLORREF colour, SIZE* size, int rotation,
                      int alignment)
{
    size->cx = size->cy = 0;
    if (!text)
        return nullptr;
    int length = lstrlenA(text);
    // Line breaks at the end are dropped, or they would add empty rows below the text.
    while (length >= 2 && text[length - 2] == '\r' && text[length - 1] == '\n')
        length -= 2;
    if (length == 0)
        return nullptr;
    // the lines: starts and lengths
    int lineCount = 1;
    for (int i = 0; i + 1 < length; i++)
        if (text[i] == '\r' && text[i + 1] == '\n')
            lineCount++;
    // One block holds both arrays, lengths in its second half, so freeing starts frees both.
    int* starts = (int*)AllocPtr(sizeof(int) * 2 * (size_t)lineCount);
    if (!starts) {
        ShowError(nullptr, IDS_OUT_OF_MEMORY);
        return nullptr;
    }
    int* lengths = starts + lineCount;
    for (int i = 0, line = 0, start = 0; i <= length; i++) {
        // The break test must match the counting loop above, or the arrays would overflow. For
        // "ab\r\nc" the break at 2 stores start 0 and length 2, and the end at 5 stores start 4
        // and length 1.
        if (i == length || (text[i] == '\r' && i + 1 < length && text[i + 1] == '\n')) {
            starts[line] = start;
            lengths[line++] = i - start;
            // The next line begins after both characters of the break, and the extra i++ steps
            // over the line feed.
            start = i + 2;
            i++;
        }
    }
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    // no smoothed edges: they would blend with the transparent black (the system setting stays)
    LOGFONTA sharp = *font;
    sharp.lfQuality = NONANTIALIASED_QUALITY;
    HFONT hfont = CreateFontIndirectA(&sharp);
    HGDIOBJ oldFont = SelectObject(dc, hfont);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    int lineHeight = metrics.tmHeight;
    int widest = 0;
    for (int i = 0; i < lineCount; i++) {
        SIZE extent = {};
        // An empty line keeps extent 0 but still takes up a row.
        if (lengths[i] > 0)
            GetTextExtentPoint32A(dc, text + starts[i], lengths[i], &extent);
        if (extent.cx > widest)
            widest = extent.cx;
    }
    void* result = nullptr;
    // With no width CreateCompatibleBitmap would return a one-pixel monochrome bitmap, so text
    // without any extent gives null instead.
    HBITMAP bitmap = widest > 0 ? CreateCompatibleBitmap(screen, widest, lineHeight * lineCount) : nullptr;
    if (bitmap) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        DrawRect(dc, 0, 0, widest, lineHeight * lineCount, 0);
        SetBkMode(dc, TRANSPARENT);
        // Exact black would vanish into the transparent ground, so it is drawn as a very dark
        // grey.
        SetTextColor(dc, colour == 0 ? (COLORREF)TEXT_BLACK_STAND_IN : colour);
        for (int i = 0; i < lineCount; i++) {
            SIZE extent = {};
            if (lengths[i] > 0)
                GetTextExtentPoint32A(dc, text + starts[i], lengths[i], &extent);
            // With the widest line at 100 and this one at 40, centring starts at 30 and right
            // alignment at 60.
            int x = alignment == 1 ? (widest - extent.cx) / 2 : alignment == 2 ? widest - extent.cx : 0;
            TextOutA(dc, x, i * lineHeight, text + starts[i], lengths[i]);
        }
        // A bitmap must not be selected into a device context while its bits are read, so it is
        // taken out before the conversion.
        SelectObject(dc, oldBitmap);
        result = DibFromBitmap(bitmap, nullptr, 24);
        DeleteObject(bitmap);
    }
    // The font has to leave the device context before it can be deleted.
    SelectObject(dc, oldFont);
    DeleteObject(hfont);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    FreePtr(&starts);
    if (result && rotation % 360) {
        // RotateDib gets the angle times 100, so 90 degrees is passed as 9000. The unturned
        // picture is freed either way; if turning fails the result is null.
        void* turned = RotateDib(result, (rotation % 360) * 100, 0);
        FreePtr(&result);
        result = turned;
    }
    // Measured after turning, because rotation can change the size.
    if (result)
        GetDibSize(result, size);
    return result;
}

static void ShowFontName(HWND dialog, const ClipTextRequest* request)
{
    SetDlgItemTextA(dialog, IDC_CLIP_FONT_NAME, request->font.lfFaceName);
}

static void ChooseClipFont(HWND dialog, ClipTextRequest* request)
{
    // The font dialog edits a copy, so cancelling leaves the request untouched.
    LOGFONTA font = request->font;
    CHOOSEFONTA choose = {};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = dialog;
    choose.lpLogFont = &font;
    choose.Flags =
        CF_SCREENFONTS | CF_TTONLY | CF_EFFECTS | CF_NOVERTFONTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    choose.rgbColors = request->colour;
    choose.nSizeMin = CLIP_FONT_MIN;
    choose.nSizeMax = CLIP_FONT_MAX;
    if (!ChooseFontA(&choose))
        return;
    request->font = font;
    // CF_EFFECTS lets the font dialog pick the colour too, which is why it comes back with the
    // font.
    request->colour = choose.rgbColors;
    ShowFontName(dialog, request);
}

static INT_PTR CALLBACK InputClipTextDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    ClipTextRequest* request = (ClipTextRequest*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: {
        request = (ClipTextRequest*)lp;
        SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)request);
        // The limit leaves room for the terminator in the 256-byte text buffer.
        SendDlgItemMessageA(dialog, IDC_CLIP_TEXT, EM_LIMITTEXT, CLIP_TEXT_LIMIT, 0);
        SetDlgItemTextA(dialog, IDC_CLIP_TEXT, request->text);
        SetDlgItemTextA(dialog, IDC_CLIP_ROTATION, "0");
        // The order gives the list rows the numbers that the alignment field uses.
        static const int alignments[] = { IDS_ALIGN_LEFT, IDS_ALIGN_CENTRE, IDS_ALIGN_RIGHT };
        for (int id : alignments) {
            char name[32];
            SendDlgItemMessageA(dialog, IDC_CLIP_ALIGN, CB_ADDSTRING, 0,
                                (LPARAM)LoadProgramString(id, name, sizeof(name)));
        }
        SendDlgItemMessageA(dialog, IDC_CLIP_ALIGN, CB_SETCURSEL, request->alignment, 0);
        ShowFontName(dialog, request);
        CenterWindow(dialog);
        BeginModalState();
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_CLIP_FONT: ChooseClipFont(dialog, request); return TRUE;
        case IDOK: {
            GetDlgItemTextA(dialog, IDC_CLIP_TEXT, request->text, sizeof(request->text));
            char rotation[16] = "";
            GetDlgItemTextA(dialog, IDC_CLIP_ROTATION, rotation, sizeof(rotation));
            // Whole turns are removed, so 450 becomes 90; text that is no number gives 0.
            request->rotation = (int)(strtoul(rotation, nullptr, 10) % 360);
            int align = (int)SendDlgItemMessageA(dialog, IDC_CLIP_ALIGN, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL gives -1 when no row is selected, which becomes left.
            request->alignment = align >= 0 && align <= 2 ? align : 0;
            // OK with an empty text ends like Cancel.
            EndDialog(dialog, request->text[0] ? 1 : 0);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        }
        break;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_DESTROY: EndModalState(GetParent(dialog)); break;
    }
    return FALSE;
}

int InputClipText(HWND window, ImageWindowRecord* record, int)
{
    ClipTextRequest* request = (ClipTextRequest*)AllocPtr(sizeof(ClipTextRequest));
    if (!request || !record || record->isAnimation) {
        FreePtr(&request);
        return 0;
    }
    LoadClipSettings(request);
    INT_PTR answer = DialogBoxParamA(ProgramState.Instance, "INPUTCLIPTEXTDIALOG", window,
                                     InputClipTextDlgProc, (LPARAM)request);
    int added = 0;
    if (answer == 1) {
        const char* profile = ShelfProfile();
        // The text is stored before rendering, so it is there again next time even if no picture
        // comes of it.
        if (profile)
            WriteProfileMultiLine(ClipSection, "cliptext", request->text, profile);
        SIZE size;
        void* dib = RenderTextToDib(request->text, &request->font, request->colour, &size, request->rotation,
                                    request->alignment);
        // The image window may have closed while the dialog ran, so its record is looked up again
        // and the one passed in is not reused.
        if (dib && FindImageWindowRecord(window, &record)) {
            SaveClipSettings(request);
            added = AddTextOverlay(record, dib, size);
            // The picture has been handed to the overlay, so the pointer is cleared to keep the
            // FreePtr below from freeing it.
            dib = nullptr;
        }
        FreePtr(&dib);
    }
    FreePtr(&request);
    InvalidateRect(window, nullptr, FALSE);
    return added;
}
