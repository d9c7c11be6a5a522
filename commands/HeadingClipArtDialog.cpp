// The heading clip art: a horizontal or vertical text, alone or over a clip-art picture, placed by
// dragging it in a preview and rendered four times larger as a PNG with a transparent background.
#include "ClipArtCatalogue.h"
#include "ClipArtIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "WindowMessageTable.h"
#include "Common.h"
#include <commdlg.h>
#include <math.h>

namespace {

// Lets the user compose a heading in a modal dialog and turns it into a picture file. One shared
// state, Heading, holds text, font, colour, alignment and position; the dialog procedure changes
// it and invalidates the preview, and the preview's paint draws from it. The same drawing code
// serves the screen at 100 percent and the output at 400, so both show one layout. Painting at 100
// percent also measures the text, and the mouse handlers rely on that measured rectangle for hit
// testing and dragging. On OK the large rendering is trimmed, saved to a temporary PNG and its
// path handed back through the request.
const char PreviewClass[] = "PLOV_CLIPARTPREVIEW_WND";
const char Section[] = "clipart";

// One static instance serves the dialog and its preview, so two of these dialogs cannot be open at
// the same time. It outlives the dialog, which is why OnHeadingInit sets the fields again at each
// opening.
struct HeadingState {
    HeadingClipArtRequest* request;
    HWND preview;
    int width, height; // the preview's size
    LOGFONTA font;
    COLORREF colour;
    char text[256];
    // The left and top are chosen by PlaceText, dragging and snapping; the right and bottom are
    // corrected by each drawing at zoom 100.
    RECT textRect; // in preview pixels
    int align;     // 0 left or top, 1 centred
    int vertical;
};
HeadingState Heading;

// The text block drawn at zoom percent; the text rectangle follows it at zoom 100.
void DrawClipArtHeading(HDC dc, int zoom, int withFrame)
{
    // Without text nothing is drawn, not even the frame, and the text rectangle keeps its last
    // size.
    if (!Heading.text[0])
        return;
    LOGFONTA lf = Heading.font;
    // The sign of the height survives the scaling, so a character height of -32 becomes -128 at
    // 400 percent.
    lf.lfHeight = lf.lfHeight * zoom / 100;
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE eight = { 0, 0 };
    GetTextExtentPoint32A(dc, "8", 1, &eight);
    // One digit gives the line height for the whole block, so empty lines are as tall as filled
    // ones.
    int lineHeight = eight.cy, lines = 0, widest = 0, longest = 0;
    // First pass: measures the lines between CR LF pairs. The part after the last pair counts even
    // when it is empty, so "A" followed by a line break makes two lines.
    for (const char* p = Heading.text;;) {
        const char* end = strstr(p, "\r\n");
        int n = end ? (int)(end - p) : lstrlenA(p);
        SIZE size = { 0, 0 };
        GetTextExtentPoint32A(dc, p, n, &size);
        // Slanted glyphs lean out past their measured width, so italic lines get half a digit's
        // width more.
        int w = size.cx + (lf.lfItalic ? eight.cx / 2 : 0);
        widest = w > widest ? w : widest;
        // Characters are counted with CharNextA because a double-byte character fills one cell of
        // a column, not two.
        int characters = 0;
        for (const char* c = p; c < p + n; c = CharNextA(c))
            characters++;
        longest = characters > longest ? characters : longest;
        lines++;
        if (!end)
            break;
        p = end + 2;
    }
    int blockWidth = widest, blockHeight = lines * lineHeight;
    int x = Heading.textRect.left * zoom / 100, y = Heading.textRect.top * zoom / 100;
    // Lines become columns, so the block's sides change places. Two lines of five characters with
    // line height 40 and a widest line of 90 give a width of 80 and a height of 200, since 5 * 40
    // exceeds 90.
    if (Heading.vertical) {
        int swap = blockWidth;
        blockWidth = blockHeight;
        // a column stacks whole character cells, taller than the line is wide
        blockHeight = swap > longest * lineHeight ? swap : longest * lineHeight;
        RECT box = { x, y, x + blockWidth, y + blockHeight };
        DrawMultiLineTextVertical(dc, &box, Heading.text, (const LOGFONT*)&lf, Heading.colour, (COLORREF)-1, 1,
                                  Heading.align == 1 ? 1 : 0);
    } else {
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, Heading.colour);
        int line = 0;
        for (const char* p = Heading.text;; line++) {
            const char* end = strstr(p, "\r\n");
            int n = end ? (int)(end - p) : lstrlenA(p);
            SIZE size = { 0, 0 };
            GetTextExtentPoint32A(dc, p, n, &size);
            // Centring is against the widest line: in a block 200 wide a line of 120 starts 40 to
            // the right of x.
            int lx = Heading.align == 1 ? x + (blockWidth - size.cx) / 2 : x;
            TextOutA(dc, lx, y + line * lineHeight, p, n);
            if (!end)
                break;
            p = end + 2;
        }
    }
    // The font has to leave the device context first, because GDI does not delete a font that is
    // still selected.
    SelectObject(dc, old);
    DeleteObject(font);
    // The rectangle is kept in preview pixels, so sizes measured at 400 percent must not be
    // written into it.
    if (zoom == 100) {
        Heading.textRect.right = x + blockWidth;
        Heading.textRect.bottom = y + blockHeight;
    }
    if (withFrame) {
        HPEN pen = CreatePen(PS_DOT, 1, RGB(255, 0, 0));
        HGDIOBJ oldPen = SelectObject(dc, pen);
        // Rectangle fills its inside with the current brush; the null brush keeps the text under
        // the frame visible.
        HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
        Rectangle(dc, x, y, x + blockWidth, y + blockHeight);
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        DeleteObject(pen);
    }
}

// The preview at zoom percent into a new bitmap of zoom percent of the preview's size.
HBITMAP DrawClipArtPreview(HDC reference, int zoom, int forOutput)
{
    // A preview of 300 by 200 gives 1200 by 800 at 400 percent. A side of zero is raised to 1 when
    // the bitmap is made. The caller owns the returned bitmap and must delete it.
    int w = Heading.width * zoom / 100, h = Heading.height * zoom / 100;
    HBITMAP bitmap = CreateCompatibleBitmap(reference, w > 0 ? w : 1, h > 0 ? h : 1);
    HDC dc = CreateCompatibleDC(reference);
    if (!bitmap || !dc) {
        if (bitmap)
            DeleteObject(bitmap);
        if (dc)
            DeleteDC(dc);
        return nullptr;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The background is one flat colour, which lets SaveHeadingClipArt find it again from a corner
    // pixel and make it transparent.
    DrawRect(dc, 0, 0, w, h, GetSysColor(COLOR_BTNFACE));
    const void* picture = Heading.request->picture;
    SIZE size;
    // The picture is optional. It is fitted and centred before the heading is drawn, so the text
    // lies over it.
    if (picture && GetDibSize(picture, &size)) {
        RECT fit = { 0, 0, size.cx, size.cy };
        if (GetJustifyedRect(&fit, w, h, 1))
            MyDibBlt(dc, (w - fit.right) / 2, (h - fit.bottom) / 2, fit.right, fit.bottom, picture, 0, 0, size.cx,
                     size.cy, 100, Heading.request->transparent, 1);
    }
    DrawClipArtHeading(dc, zoom, !forOutput);
    // The bitmap is deselected before it is returned, since a bitmap can be selected into one
    // device context at a time.
    SelectObject(dc, old);
    DeleteDC(dc);
    return bitmap;
}

LRESULT OnClipArtPreviewPaint(HWND window, UINT, WPARAM, LPARAM)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(window, &ps);
    // The scene is built off screen and copied in one step, so a drag does not flicker. This call
    // also refreshes the rectangle that the mouse handlers test.
    HBITMAP bitmap = DrawClipArtPreview(dc, 100, 0);
    if (bitmap) {
        HDC memory = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(dc, 0, 0, Heading.width, Heading.height, memory, 0, 0, SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(bitmap);
    }
    EndPaint(window, &ps);
    return 0;
}

LRESULT OnClipArtPreviewMouseMove(HWND, UINT, WPARAM, LPARAM lp)
{
    POINT at = { (short)LOWORD(lp), (short)HIWORD(lp) };
    if (PtInRect(&Heading.textRect, at) && ProgramState.Cursors[CUR_HANDCUR2])
        SetCursor(ProgramState.Cursors[CUR_HANDCUR2]);
    return 0;
}

LRESULT OnClipArtPreviewButtonDown(HWND window, UINT, WPARAM, LPARAM lp)
{
    // The casts to short keep the sign: with the mouse captured, coordinates left of or above the
    // window are negative.
    POINT press = { (short)LOWORD(lp), (short)HIWORD(lp) };
    if (!PtInRect(&Heading.textRect, press))
        return 0;
    RECT start = Heading.textRect, clip;
    GetClientRect(window, &clip);
    // ClipCursor wants screen coordinates, so the client rectangle is converted as two points.
    MapWindowPoints(window, nullptr, (POINT*)&clip, 2);
    SetCapture(window);
    ClipCursor(&clip);
    int moving = 0;
    // A private message loop runs until the button is released or the capture is lost.
    for (;;) {
        MSG msg;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            // WM_QUIT is posted again so that the dialog's own message loop sees it too.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        if (msg.message == WM_LBUTTONUP || GetCapture() != window)
            break;
        // Paint and timer messages are passed on during the drag; other messages, key presses
        // among them, are dropped.
        if (msg.message != WM_MOUSEMOVE) {
            if (msg.message == WM_PAINT || msg.message == WM_TIMER)
                DispatchMessageA(&msg);
            continue;
        }
        POINT at = { (short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam) };
        int dx = at.x - press.x, dy = at.y - press.y;
        // The text stays put until the mouse is 4 pixels away: (3, 2) gives 13 and is ignored, (4,
        // 0) gives 16 and starts the drag.
        if (!moving && dx * dx + dy * dy < 16)
            continue;
        moving = 1;
        // Shift limits the move to one axis, judged in proportion to the text's own size. For a
        // block of 200 by 40, a move of (30, 10) compares 30 * 40 = 1200 with 10 * 200 = 2000, so
        // the text moves vertically.
        if (msg.wParam & MK_SHIFT) {
            int w = start.right - start.left, h = start.bottom - start.top;
            if ((long long)abs(dx) * h < (long long)abs(dy) * w)
                dx = 0;
            else
                dy = 0;
        }
        // Each step starts from the rectangle at the press, so rounding or a change of the Shift
        // key leaves no error behind.
        Heading.textRect = start;
        OffsetRect(&Heading.textRect, dx, dy);
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
    }
    ReleaseCapture();
    ClipCursor(nullptr);
    if (moving) {
        SnapHeadingRect(&Heading.textRect, Heading.width, Heading.height);
        InvalidateRect(window, nullptr, FALSE);
    }
    return 0;
}

const WindowMessageEntry PreviewMessages[] = {
    { WM_MOUSEMOVE, OnClipArtPreviewMouseMove },
    { WM_LBUTTONDOWN, OnClipArtPreviewButtonDown },
    { WM_PAINT, OnClipArtPreviewPaint },
};
WINDOW_MESSAGE_TABLE(PreviewTable, PreviewMessages);

LRESULT CALLBACK ClipArtPreviewWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchWindowMessage(&PreviewTable, window, msg, wp, lp);
}

void PlaceText(HWND dialog)
{
    // The old size is merely provisional: when there is text, the next paint measures it and sets
    // the right and bottom anew. A position reached by dragging is given up here.
    int w = Heading.textRect.right - Heading.textRect.left, h = Heading.textRect.bottom - Heading.textRect.top;
    if (Heading.vertical)
        SetRect(&Heading.textRect, (Heading.height - 20) / 2, 32, (Heading.height - 20) / 2 + h, 32 + w);
    else
        SetRect(&Heading.textRect, 32, (Heading.height - 20) / 2, 32 + w, (Heading.height - 20) / 2 + h);
    char label[64];
    // The same button means left for horizontal text and top for vertical text, so its label
    // follows the orientation.
    LoadProgramString(Heading.vertical ? IDS_HEADING_ALIGN_TOP : IDS_HEADING_ALIGN_LEFT, label, sizeof(label));
    SetDlgItemTextA(dialog, IDC_HEADING_ALIGN_START, label);
}

void ShowFontName(HWND dialog)
{
    SetDlgItemTextA(dialog, IDC_CLIP_ART_FONT, Heading.font.lfFaceName);
}

BOOL OnHeadingInit(HWND dialog, HeadingClipArtRequest* request)
{
    CenterWindow(dialog);
    BeginModalState();
    Heading.request = request;
    Heading.text[0] = 0;
    Heading.align = 0;
    Heading.vertical = request->vertical;
    // The default font goes in first and the stored one is read over it.
    GetDefFont(&Heading.font, 32);
    ReadProfileStruct(Section, "hdfont", &Heading.font, sizeof(Heading.font), ProgramState.ProfilePath);
    Heading.colour = (COLORREF)ReadProfileInt(Section, "hdfontcr", 0, ProgramState.ProfilePath);
    static int registered;
    // The class is registered once per process; after a failure the flag stays 0 and the next
    // opening tries again.
    if (!registered) {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = ClipArtPreviewWndProc;
        wc.hInstance = ProgramState.Instance;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = PreviewClass;
        registered = RegisterClassA(&wc) != 0;
    }
    // The template's placeholder control supplies the position and size of the preview window.
    HWND placeholder = GetDlgItem(dialog, IDC_HEADING_PREVIEW);
    RECT r;
    GetWindowRect(placeholder, &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    Heading.width = r.right - r.left;
    Heading.height = r.bottom - r.top;
    Heading.preview = CreateWindowExA(0, PreviewClass, "", WS_CHILD | WS_VISIBLE, r.left, r.top, Heading.width,
                                      Heading.height, dialog, nullptr, ProgramState.Instance, nullptr);
    // PlaceText reads the old size from the rectangle, so the size left by an earlier dialog has
    // to be cleared first.
    SetRect(&Heading.textRect, 0, 0, 0, 0);
    PlaceText(dialog);
    // 255 characters and the terminating zero fill Heading.text exactly.
    SendDlgItemMessageA(dialog, IDC_HEADING_TEXT, EM_LIMITTEXT, 255, 0);
    CheckRadioButton(dialog, IDC_HEADING_VERTICAL, IDC_HEADING_HORIZONTAL,
                     Heading.vertical ? IDC_HEADING_VERTICAL : IDC_HEADING_HORIZONTAL);
    CheckRadioButton(dialog, IDC_HEADING_ALIGN_START, IDC_HEADING_ALIGN_CENTRE, IDC_HEADING_ALIGN_START);
    ShowFontName(dialog);
    return TRUE;
}

void ChooseHeadingFont(HWND dialog)
{
    // The font dialog works on a copy, so cancelling it leaves the heading's font as it was.
    LOGFONTA font = Heading.font;
    CHOOSEFONTA choice = {};
    choice.lStructSize = sizeof(choice);
    choice.hwndOwner = dialog;
    choice.lpLogFont = &font;
    choice.rgbColors = Heading.colour;
    // CF_LIMITSIZE is what puts the two size limits below into effect, and CF_EFFECTS is what
    // offers the colour.
    choice.Flags = CF_SCREENFONTS | CF_TTONLY | CF_NOVERTFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT | CF_LIMITSIZE;
    choice.nSizeMin = 6;
    choice.nSizeMax = 72;
    if (ChooseFontA(&choice)) {
        Heading.font = font;
        Heading.colour = choice.rgbColors;
        ShowFontName(dialog);
    }
}

// Renders at 400 % without the frame, trims the background and saves a PNG; 1 with the path set.
int SaveHeadingClipArt(HWND dialog)
{
    HDC screen = GetDC(dialog);
    HBITMAP bitmap = DrawClipArtPreview(screen, 400, 1);
    ReleaseDC(dialog, screen);
    if (!bitmap)
        return 0;
    void* dib = DibFromBitmap(bitmap, nullptr, 24);
    DeleteObject(bitmap);
    if (!dib)
        return 0;
    // The background colour is read back from the converted bitmap, so it matches the stored
    // pixels even if the display rounded the system colour.
    COLORREF transparent = GetDibPixel(dib, 0, 0);
    void* trimmed = EraseTransparentMargin(dib, transparent);
    // The trimmed image is a block of its own, so each of the two is released separately.
    FreePtr(&dib);
    if (!trimmed)
        return 0;
    char path[MAX_PATH];
    int ok = 0;
    if (CreateZelmioTempFileName(ProgramState.TempFolder, path)) {
        ChangeFileExtension(path, "png");
        // Success needs both the save and the file's presence on disk; otherwise whatever was
        // written is deleted and the request's result stays untouched.
        ok = SaveImage(path, trimmed, 75, 0, transparent, 0) && CheckFileExistence(path) == 1;
        if (ok)
            lstrcpynA(Heading.request->result, path, MAX_PATH);
        else
            DeleteFileA(path);
    }
    FreePtr(&trimmed);
    return ok;
}

} // namespace

// A rectangle left almost wholly outside the preview comes back to its centre.
void SnapHeadingRect(RECT* rect, int width, int height)
{
    // Leaving by one side is enough to recentre both directions. With a width of 300, a left edge
    // from 297 on or a right edge up to 3 counts as outside; a block of 100 by 20 in 300 by 200
    // then goes to (100, 90).
    if (rect->left * 100 >= width * 99 || rect->top * 100 >= height * 99 || rect->right * 100 <= width ||
        rect->bottom * 100 <= height) {
        int w = rect->right - rect->left, h = rect->bottom - rect->top;
        rect->left = (width - w) / 2;
        rect->top = (height - h) / 2;
        rect->right = rect->left + w;
        rect->bottom = rect->top + h;
    }
}

INT_PTR CALLBACK ClipArtEditDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: return OnHeadingInit(dialog, (HeadingClipArtRequest*)lp);
    // Balances the BeginModalState of OnHeadingInit, whichever way the dialog was closed.
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDOK:
            // a multi-line edit gives no change notice for text set from outside
            GetDlgItemTextA(dialog, IDC_HEADING_TEXT, Heading.text, sizeof(Heading.text));
            // Font and colour are remembered on OK alone; text, alignment and position are not
            // stored.
            WriteProfileStruct(Section, "hdfont", &Heading.font, sizeof(Heading.font), ProgramState.ProfilePath);
            WriteProfileInt(Section, "hdfontcr", (int)Heading.colour, ProgramState.ProfilePath);
            SaveHeadingClipArt(dialog);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_CLIP_ART_FONT: ChooseHeadingFont(dialog); break;
        case IDC_HEADING_TEXT:
            // Other notices of the edit control, such as focus changes, need no new drawing.
            if (HIWORD(wp) != EN_CHANGE)
                return TRUE;
            GetDlgItemTextA(dialog, IDC_HEADING_TEXT, Heading.text, sizeof(Heading.text));
            break;
        case IDC_HEADING_HORIZONTAL:
        case IDC_HEADING_VERTICAL:
            Heading.vertical = IsDlgButtonChecked(dialog, IDC_HEADING_VERTICAL) == BST_CHECKED;
            PlaceText(dialog);
            break;
        case IDC_HEADING_ALIGN_START:
        case IDC_HEADING_ALIGN_CENTRE:
            Heading.align = IsDlgButtonChecked(dialog, IDC_HEADING_ALIGN_CENTRE) == BST_CHECKED;
            break;
        default: return FALSE;
        }
        // Reached by the cases that end in break, that is, those that may have changed how the
        // heading looks.
        InvalidateRect(Heading.preview, nullptr, FALSE);
        return TRUE;
    }
    return FALSE;
}
