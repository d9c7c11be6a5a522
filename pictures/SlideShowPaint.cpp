// The slide show's pictures: loading and fitting them, showing them through a transition, and
// painting the picture, its caption and the title screen.
#include "SlideShowInternal.h"
#include "SlideShowSettings.h"
#include "AlbumCovers.h"
#include "AlbumFolder.h"
#include "AlbumItemPicture.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "FileKinds.h"
#include "ProgramState.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include "CommonMedia.h"
#include "CommonText.h"
#include <string.h>

// Turns a list position into what stands on the screen, with the shared Show record carrying
// everything between the steps. LoadSlideShowPicture first puts the fitted picture into
// Show.picture, taking the one decoded ahead if it matches; ShowSlideShowPicture then plays the
// transition, or the movie, and invalidates the window; PaintSlideShow draws the lasting image
// with its caption. A movie is loaded successfully with a null picture, and the later steps rely
// on that. Show.picture, Show.ahead and Show.titlePicture each own their block, so a block must be
// freed or handed over before its field is overwritten.
enum { STACKED_FRAME_MS = 50, TITLE_HEIGHT = 16, TITLE_WIDTH_LIMIT = 238, TITLE_HEIGHT_LIMIT = 60 };
static const COLORREF TitleShadow = RGB(0x20, 0x20, 0x20);

static int IsMovieKind(int kind)
{
    return kind == FILE_KIND_MOVIE_59 || kind == FILE_KIND_MOVIE_4097 || kind == FILE_KIND_MOVIE_4098;
}

static int ItemIsMovie(int item)
{
    char path[MAX_PATH];
    return GetItemPicturePath(Show.album, item, path) && IsMovieKind(GetFileKind(path));
}

// Animated files play as animations; everything else comes as the frame shows it (rotation, keys).
static void* LoadItemPicture(int item, int* isAnimation)
{
    *isAnimation = 0;
    char path[MAX_PATH];
    if (!GetItemPicturePath(Show.album, item, path))
        return nullptr;
    int kind = IsImage(path);
    if (kind == IMAGE_FORMAT_GIF || kind == IMAGE_FORMAT_ANIMATEDJPEG) {
        int animation = 1;
        // The flag goes in as a request and is read back as the answer: if it is 0 afterwards, the
        // file gave no animation and is loaded again below like any other picture.
        void* picture = DibFromFile(path, &animation, nullptr);
        if (picture && animation) {
            *isAnimation = 1;
            return picture;
        }
        FreePtr(&picture);
    }
    return BuildItemPictureDib(Show.window, Show.album, item, 0, nullptr, nullptr, 1);
}

// The picture of a list position as the show draws it: fitted and resampled (animations keep
// their size). 1 with *picture set (null for a movie), 0 when it cannot be shown.
static int PrepareSlideShowPicture(int position, void** picture, int* isAnimation)
{
    *picture = nullptr;
    *isAnimation = 0;
    int item = SlideShowItem(position);
    if (item < 0)
        return 0;
    // Success with a null picture is how a movie is told from a failure.
    if (ItemIsMovie(item))
        return 1;
    void* p = LoadItemPicture(item, isAnimation);
    if (!p)
        return 0;
    SIZE size = {};
    if (*isAnimation ? !GetAnimationSize(p, &size) : !GetDibSize(p, &size))
        size.cx = size.cy = 0;
    if (size.cx <= 0 || size.cy <= 0) {
        FreePtr(&p);
        return 0;
    }
    SIZE fitted = FitSlideShowPicture(size, Show.screen, SlideShowConfig.EnlargeSmall);
    // Resampling is skipped when the picture already fits, and for animations, whose frames are
    // not a single DIB to resize.
    if (!*isAnimation && (fitted.cx != size.cx || fitted.cy != size.cy)) {
        void* resized = GetModifyedDib(p, fitted.cx, fitted.cy, 1, 0);
        FreePtr(&p);
        if (!resized)
            return 0;
        p = resized;
    }
    *picture = p;
    return 1;
}

void DropSlideShowPictureAhead(void)
{
    FreePtr(&Show.ahead);
    // -1 means nothing is held; it has to change together with Show.ahead, or a later call would
    // take the position as already decoded.
    Show.aheadPosition = -1;
}

// Decodes the picture that comes next while the current one stands, so that its time starts on time.
void PrepareSlideShowPictureAhead(void)
{
    if (!Show.window || Show.count < 1)
        return;
    // Advancing works on a copy, so looking ahead does not move the show.
    SlideShowPosition next = Show.at;
    // Modes 2 and 8 are preview and automatic; AdvanceSlideShow is told so that the end is not
    // taken for another picture.
    int closesAtEnd = Show.mode == 2 || Show.mode == 8;
    if (Show.at.title)
        next.position = Show.at.position < 0 ? 0 : Show.at.position; // what play or next shows first
    else if (Show.count < 2 ||
             AdvanceSlideShow(&next, Show.count, SlideShowConfig.Loop, closesAtEnd) != SLIDESHOW_SHOW)
        return;
    if (next.position == Show.aheadPosition)
        return;
    // The old picture goes before the new one is decoded, so at most one is held ahead.
    DropSlideShowPictureAhead();
    void* picture = nullptr;
    int isAnimation = 0;
    // Only still pictures are kept. LoadSlideShowPicture takes a held picture as not animated, and
    // a movie has nothing to hold.
    if (PrepareSlideShowPicture(next.position, &picture, &isAnimation) && picture && !isAnimation) {
        Show.ahead = picture;
        Show.aheadPosition = next.position;
    } else
        FreePtr(&picture);
}

// Returns 0 with Show.picture untouched when the new picture cannot be prepared; the old one is
// freed only after that.
int LoadSlideShowPicture(int position)
{
    void* picture = nullptr;
    int isAnimation = 0;
    if (position == Show.aheadPosition && Show.ahead) {
        // Ownership moves from Show.ahead to Show.picture, so the field is emptied without freeing
        // the block.
        picture = Show.ahead;
        Show.ahead = nullptr;
        Show.aheadPosition = -1;
    } else {
        // With the panel hidden the cursor stays hidden during loading too, instead of turning
        // into the hourglass.
        HCURSOR old = SetCursor(SlideShowConfig.HidePanel ? nullptr : LoadCursor(nullptr, IDC_WAIT));
        int ok = PrepareSlideShowPicture(position, &picture, &isAnimation);
        SetCursor(old);
        if (!ok)
            return 0;
    }
    FreePtr(&Show.picture);
    Show.picture = picture;
    Show.isAnimation = isAnimation;
    return 1;
}

// Copies of the picture over the whole screen, one in the middle, overhanging equally.
static void TilePicture(HDC dc, const void* picture)
{
    SIZE size;
    GetDibSize(picture, &size);
    if (size.cx <= 0 || size.cy <= 0)
        return;
    int W = Show.screen.cx, H = Show.screen.cy;
    // The count is always odd, so that one copy is central. For a width of 1024 and a picture 300
    // wide: 1024 / 300 + 1 is 4, halved 2, giving 5 columns, 1500 in all. They start at -238, and
    // the middle one covers 362 to 662.
    int columns = 2 * ((W / size.cx + 1) / 2) + 1, rows = 2 * ((H / size.cy + 1) / 2) + 1;
    int x0 = (W - size.cx * columns) / 2, y0 = (H - size.cy * rows) / 2;
    for (int r = 0; r < rows; r++)
        for (int c = 0; c < columns; c++)
            DibBlt(dc, x0 + c * size.cx, y0 + r * size.cy, size.cx, size.cy, picture, 0, 0);
}

// Gives the transition one screen-sized picture instead of many copies. The caller frees the
// result; null means it could not be built, and the untiled picture is used.
static void* TiledScreenPicture(const void* picture)
{
    HDC screenDc = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screenDc);
    // Made from the screen's DC, because a fresh memory DC holds a monochrome bitmap and would
    // give one without colours.
    HBITMAP bitmap = CreateCompatibleBitmap(screenDc, Show.screen.cx, Show.screen.cy);
    ReleaseDC(nullptr, screenDc);
    void* result = nullptr;
    if (dc && bitmap) {
        HGDIOBJ old = SelectObject(dc, bitmap);
        TilePicture(dc, picture);
        // The bitmap must leave the DC before its bits are read, and before it can be deleted.
        SelectObject(dc, old);
        result = DibFromBitmap(bitmap, nullptr, 0);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return result;
}

static void PlaySlideShowMovie(const char* path)
{
    RECT whole;
    GetClientRect(Show.window, &whole);
    HWND player = nullptr;
    // Cleared before play, so that a stop left from an earlier movie does not count for this one.
    Show.movieStop = 0;
    if (!PreparePlayMov(Show.window, path, nullptr, &player, &whole, 1))
        return;
    // While this is set, PaintSlideShow fills the screen with the background and draws no picture.
    // PlayMov gets the addresses of both fields, so they must stay in Show during play.
    Show.movie = player;
    PlayMov(&Show.movie, &Show.movieStop);
    Show.movie = nullptr;
    Show.movieStop = 0;
}

int ShowSlideShowPicture(int position)
{
    int item = SlideShowItem(position);
    char path[MAX_PATH];
    if (item < 0 || !GetItemPicturePath(Show.album, item, path))
        return 0;
    // Above 0 means path now names a decoded copy, which is deleted on both ways below; for a
    // movie only after it has played, as the player needs the file.
    int decoded = GetKeyDecodedFile(path, 0) > 0;
    int kind = IsImage(path);
    // The second test catches movies through the null picture that LoadSlideShowPicture leaves for
    // them.
    if (IsMovieKind(kind) || (!Show.picture && ItemIsMovie(item))) {
        FreePtr(&Show.picture);
        InvalidateRect(Show.window, nullptr, FALSE);
        // Repaints at once instead of waiting for the message loop, which does not run before the
        // player starts.
        UpdateWindow(Show.window);
        PlaySlideShowMovie(path);
        if (decoded)
            DeleteFileA(path);
        return -1;
    }
    if (decoded)
        DeleteFileA(path);
    if (Show.picture) {
        void* frame = nullptr;
        const void* shown = Show.picture;
        // A transition needs a still picture, so one frame is taken from the animation and freed
        // again below.
        if (Show.isAnimation) {
            GetDibFromAnimation(Show.picture, &frame, nullptr, nullptr, 0, 0,
                                SlideShowConfig.BackgroundColour, nullptr);
            shown = frame;
        }
        void* tiled = shown && SlideShowConfig.Tile ? TiledScreenPicture(shown) : nullptr;
        if (tiled)
            shown = tiled;
        RECT client;
        GetClientRect(Show.window, &client);
        if (shown && SlideShowConfig.Effects) {
            MSG msg;
            // Throws away mouse input queued before the transition, so that old clicks and moves
            // are not acted on during it or after it.
            while (PeekMessageA(&msg, Show.window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
            }
            Show.transition = 1;
            int ended =
                CallTOfunctionAtRandom(Show.window, shown, &client, SlideShowConfig.BackgroundColour, 0);
            // the plug-in takes the key that broke it off; Esc must still end the show
            if (!ended && (GetKeyState(VK_ESCAPE) & 0x8000) && Show.window)
                PostMessageA(Show.window, WM_KEYDOWN, VK_ESCAPE, 0);
            if (!SlideShowConfig.HidePanel)
                SetCursor(LoadCursor(nullptr, IDC_ARROW));
            Show.transition = 0;
        }
        FreePtr(&tiled);
        FreePtr(&frame);
    }
    // The window can be closed while the transition runs, so it is tested again before use.
    if (!Show.window)
        return 0;
    // The paint that follows adds the caption, which the transition does not show.
    InvalidateRect(Show.window, nullptr, FALSE);
    return 1;
}

// The caption: the frame's text, broken to the screen's width, at the bottom.
static void DrawSlideShowCaption(HDC dc, int item)
{
    char path[MAX_PATH];
    GetItemMemoPath(Show.album, item, path);
    // An item without a text file simply has no caption.
    if (!path[0] || CheckFileExistence(path) != 1)
        return;
    void* file = nullptr;
    if (!LoadFile(path, &file) || !file)
        return;
    // the file's bytes end without a 0; a final Ctrl-Z is no text
    int length = (int)GetPtrLen(file);
    // One byte more than the file, for the 0 that the string functions below need.
    char* block = (char*)AllocPtr((size_t)length + 1);
    if (!block) {
        FreePtr(&file);
        return;
    }
    memcpy(block, file, (size_t)length);
    FreePtr(&file);
    if (length > 0 && block[length - 1] == 0x1A)
        length--;
    block[length] = 0;
    HFONT font = CreateFontIndirectA(&SlideShowConfig.CaptionFont);
    HGDIOBJ oldFont = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(SYSTEM_FONT));
    SIZE eight;
    // One digit sets the height for all lines, so that they are evenly spaced whatever they
    // contain.
    GetTextExtentPoint32A(dc, "8", 1, &eight);
    int lineHeight = eight.cy > 0 ? eight.cy : 16;
    int W = Show.screen.cx, H = Show.screen.cy;
    const char* text = block;
    // Measured again, because a 0 inside the file ends the text earlier than its size says.
    length = lstrlenA(text);
    int maxLines = H / lineHeight > 0 ? H / lineHeight : 1;
    char** lines = (char**)AllocPtr(sizeof(char*) * (size_t)maxLines);
    char* work = (char*)AllocPtr((size_t)length * 2 + 2);
    int count = 0, widest = 0;
    if (!lines || !work || !GetTextArray(dc, W, text, lines, &count, maxLines, work))
        count = 0;
    // Empty lines at the end would lift the visible text off the bottom.
    while (count > 0 && !lines[count - 1][0])
        count--;
    for (int i = 0; i < count; i++) {
        SIZE s;
        GetTextExtentPoint32A(dc, lines[i], lstrlenA(lines[i]), &s);
        if (s.cx > widest)
            widest = s.cx;
    }
    // Leaves a quarter line free below: with height 1080, line height 24 and 3 lines, y is 1080 -
    // 6 - 72 = 1002. A caption taller than that starts at the top instead and loses its last
    // lines.
    int y = H - lineHeight / 4 - lineHeight * count;
    if (y < 1)
        y = 0;
    // The block is centred by its widest line; the lines within it are left-aligned.
    int x = (W - widest) / 2;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SlideShowConfig.CaptionColour);
    for (int i = 0; i < count && y < H; i++, y += lineHeight)
        TextOutA(dc, x, y, lines[i], lstrlenA(lines[i]));
    SelectObject(dc, oldFont);
    // The stock font used as a fallback is not ours to delete.
    if (font)
        DeleteObject(font);
    FreePtr(&lines);
    FreePtr(&work);
    FreePtr(&block);
}

static int LeadByte(unsigned char c)
{
    // Code page 932 is Japanese Shift-JIS, where a character may take two bytes. It is fixed here,
    // so titles split alike on every system, and no line ends inside a character.
    return IsDBCSLeadByteEx(932, c);
}

// Measures with a temporary font that differs from base only in height, so the caller can try
// sizes without changing the album's font.
static int TitleWidth(HDC dc, const LOGFONTA* base, int height, const char* text, int length)
{
    LOGFONTA f = *base;
    f.lfHeight = height;
    HFONT font = CreateFontIndirectA(&f);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE s = {};
    GetTextExtentPoint32A(dc, text, length, &s);
    SelectObject(dc, old);
    DeleteObject(font);
    return s.cx;
}

// A light or dark title over the plate, whichever stands out from its middle row.
static COLORREF ContrastColour(HDC dc, int cx, int cy)
{
    int sum[3] = {};
    // 32 pixels, 16 on each side of the centre, which is why the sums are divided by 32.
    for (int x = cx - 16; x < cx + 16; x++) {
        COLORREF c = GetPixel(dc, x, cy);
        sum[0] += GetRValue(c);
        sum[1] += GetGValue(c);
        sum[2] += GetBValue(c);
    }
    int v[3];
    for (int i = 0; i < 3; i++) {
        int a = sum[i] / 32;
        // Each channel is set by itself: an average of 128 or less gives 255, a brighter one is
        // darkened, as 200 to 183 and 255 to 128.
        v[i] = a > 128 ? 383 - a : 255;
        if (v[i] > 255)
            v[i] = 255;
    }
    return RGB(v[0], v[1], v[2]);
}

static void DrawTitleText(HDC dc, const RECT* plate)
{
    int length = lstrlenA(Show.title);
    if (length <= 0)
        return;
    const LOGFONTA* base = &Show.album->AbmBkTtlF;
    int height = TITLE_HEIGHT, lines = 1;
    int width = TitleWidth(dc, base, height, Show.title, length);
    if (width < TITLE_WIDTH_LIMIT) {
        // A short title grows until the next step would reach the width limit or height 60, so 59
        // is the largest. A title already too wide at 16 keeps that height and is split into
        // lines.
        while (height + 1 < TITLE_HEIGHT_LIMIT &&
               TitleWidth(dc, base, height + 1, Show.title, length) < TITLE_WIDTH_LIMIT)
            height++;
    } else
        lines = SlideShowTitleLines(width);
    // Each entry is the offset where a line ends and the next one begins.
    int ends[5];
    int made = SplitSlideShowTitle(Show.title, length, lines, ends, LeadByte);
    LOGFONTA f = *base;
    f.lfHeight = height;
    HFONT font = CreateFontIndirectA(&f);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE first = {};
    GetTextExtentPoint32A(dc, Show.title, ends[0], &first);
    int h = first.cy > 0 ? first.cy : height;
    int plateWidth = plate->right - plate->left, plateHeight = plate->bottom - plate->top;
    // Only the first line is centred; the others start at the same x.
    int x = plate->left + (plateWidth - first.cx) / 2;
    int y0 = plate->top + (plateHeight - h) / 2;
    // Each further line lifts the start by half a line, keeping the block centred: 3 lines of 16
    // begin 16 above where a single line would.
    int top = y0 - (made - 1) * h / 2;
    COLORREF colour =
        Show.ftc ? Show.tc : ContrastColour(dc, plate->left + plateWidth / 2, plate->top + plateHeight / 2);
    SetBkMode(dc, TRANSPARENT);
    // With ftc set, the title is drawn once in tc. Otherwise a dark copy goes first, 2 pixels
    // right and down, and the title over it.
    for (int pass = Show.ftc ? 1 : 0; pass < 2; pass++) {
        SetTextColor(dc, pass == 0 ? TitleShadow : colour);
        int from = 0;
        for (int k = 0; k < made; k++) {
            TextOutA(dc, x + (pass == 0 ? 2 : 0), top + k * h + (pass == 0 ? 2 : 0), Show.title + from,
                     ends[k] - from);
            from = ends[k];
        }
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
}

static void DrawTitleScreen(HDC dc)
{
    int W = Show.screen.cx, H = Show.screen.cy;
    DrawRect(dc, 0, 0, W, H, SlideShowConfig.BackgroundColour);
    // While the wizard runs, the plain background is all that is drawn.
    if (ProgramState.WizardRunning)
        return;
    void* cover = LoadAlbumFrontCoverDib(Show.album);
    if (!cover)
        return; // without a cover the title screen is the plain background
    SIZE c;
    GetDibSize(cover, &c);
    RECT C = { (W - c.cx) / 2, (H - c.cy) / 2, 0, 0 };
    DibBlt(dc, C.left, C.top, c.cx, c.cy, cover, 0, 0);
    FreePtr(&cover);
    if (Show.album->ndtai)
        return;
    // The cover is divided into a title plate above a picture square. For a cover of 300 by 400, s
    // is 240 and m is 60: the square runs from 145 to 385 and the plate from 15 to 130, both 30
    // from the left edge.
    int s = c.cx * 8 / 10, m = c.cx - s;
    RECT square = { C.left + m / 2, C.top + c.cy - m / 4 - s, 0, 0 };
    square.right = square.left + s;
    square.bottom = square.top + s;
    RECT plate = { C.left + m / 2, C.top + m / 4, C.left + m / 2 + s, C.top + c.cy - m / 4 - s - m / 4 };
    DrawTitleText(dc, &plate);
    if (!Show.titlePicture) {
        int item = Show.album->coverPictureFrame;
        // A frame number outside the album falls back to the first item.
        if (item < 0 || item >= Show.album->frameCount)
            item = 0;
        if (IsItemFilled(Show.album, item)) {
            void* picture = BuildItemPictureDib(Show.window, Show.album, item, 0, nullptr, nullptr, 0);
            if (picture) {
                // Kept in Show, so later paints of the title screen do not decode it again. If it
                // could not be built, the next paint tries once more.
                Show.titlePicture = GetJustifyedDib(picture, s, s, 1, 1, 0);
                FreePtr(&picture);
            }
        }
    }
    if (Show.titlePicture) {
        SIZE p;
        GetDibSize(Show.titlePicture, &p);
        RECT r = { square.left + (s - p.cx) / 2, square.top + (s - p.cy) / 2, 0, 0 };
        r.right = r.left + p.cx;
        r.bottom = r.top + p.cy;
        Show.titleRect = r;
        // The shadow goes first, so that the picture lies over it.
        DrawRectShadow(dc, 8, 8, &r);
        DibBlt(dc, r.left, r.top, p.cx, p.cy, Show.titlePicture, 0, 0);
    }
}

static int EscapeWaiting(void)
{
    MSG msg;
    // Looks without removing, so that any other key stays queued for the show window. Esc is taken
    // out and does not reach the window as well.
    if (PeekMessageA(&msg, Show.window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE) && msg.wParam == VK_ESCAPE) {
        PeekMessageA(&msg, Show.window, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE);
        return 1;
    }
    return 0;
}

void PaintSlideShow(HDC dc, int fromPaint)
{
    int W = Show.screen.cx, H = Show.screen.cy;
    if (Show.movie) {
        DrawRect(dc, 0, 0, W, H, SlideShowConfig.BackgroundColour);
        return;
    }
    if (!Show.picture) {
        // The title screen is drawn for a window paint only; other calls leave it standing.
        if (Show.at.title && fromPaint)
            DrawTitleScreen(dc);
        return;
    }
    void* frame = nullptr;
    const void* shown = Show.picture;
    int frames = 1;
    if (Show.isAnimation) {
        // A window paint asks for a single frame. Other calls may get several new frames stacked
        // in one DIB, with their number in frames.
        if (fromPaint)
            GetDibFromAnimation(Show.picture, &frame, nullptr, nullptr, 1, 0,
                                SlideShowConfig.BackgroundColour, nullptr);
        else
            GetDibFromAnimation(Show.picture, &frame, nullptr, nullptr, 0, -1,
                                SlideShowConfig.BackgroundColour, &frames);
        shown = frame;
        if (!shown)
            return;
    }
    // Guards the division that follows.
    if (frames < 1)
        frames = 1;
    SIZE size;
    GetDibSize(shown, &size);
    // Three frames in a DIB 720 high give h = 240, and frame i begins at row i * 240.
    int h = size.cy / frames;
    // Everything is put together off screen and copied in one go, so that the background does not
    // flash through.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, W, H);
    HGDIOBJ old = SelectObject(memory, bitmap);
    if (SlideShowConfig.Tile)
        TilePicture(memory, shown);
    else {
        DrawRect(memory, 0, 0, W, H, SlideShowConfig.BackgroundColour);
        DibBlt(memory, (W - size.cx) / 2, (H - h) / 2, size.cx, h, shown, 0, 0);
    }
    int item = SlideShowItem(Show.at.position);
    // With several frames the caption waits until the last one, since each frame is drawn straight
    // to the screen and would cover it.
    if (SlideShowConfig.ShowCaptions && item >= 0 && frames == 1)
        DrawSlideShowCaption(memory, item);
    BitBlt(dc, 0, 0, W, H, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    SetStretchBltMode(dc, COLORONCOLOR);
    // Frame 0 is already on the screen from the copy above. The call does not return until the
    // rest have been shown, 50 ms apart, or Esc cuts them short.
    for (int i = 1; i < frames; i++) {
        if (EscapeWaiting())
            break;
        Sleep(STACKED_FRAME_MS);
        StretchDibBlt(dc, (W - size.cx) / 2, (H - h) / 2, size.cx, h, shown, 0, i * h, size.cx, h);
    }
    if (SlideShowConfig.ShowCaptions && item >= 0 && frames > 1)
        DrawSlideShowCaption(dc, item);
    FreePtr(&frame);
}
