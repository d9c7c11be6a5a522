// ZELMIO.SCR: shows the screen saver album (ss.abm in the program's data folder) as a slide show.
// "/s" covers the screen until the first key, click or mouse move; "/p <window>" draws into the
// preview window of the display settings; anything else ("/c") tells where the album comes from.
#include "ScreenSaverAlbum.h"
#include "ScreenSaverIds.h"
#include "Common.h"
#include "CommonTransition.h"
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <vector>

namespace {

// Any command line that is neither "/s" nor "/p" with a live window ends up as MODE_CONFIGURE.
enum { MODE_CONFIGURE, MODE_SAVE, MODE_PREVIEW };
enum { NEXT_TIMER = 1, MOUSE_SLACK = 4, DEFAULT_INTERVAL = 5, MAX_INTERVAL = 3600 };
const char WindowClass[] = "ZelmioScreenSaver";
const char AlbumName[] = "ss.abm";

// What the saver takes of the slide show's stored settings record.
struct SaverSettings {
    int interval; // seconds
    int effects;
    int randomOrder;
    int enlargeSmall;
    COLORREF background;
};

// The state of one run. WinMain sets mode, then PrepareAlbum fills album, places, order and
// settings; both must be done before the window is created, because WM_CREATE already shows the
// first picture from them.
struct Saver {
    int mode;
    char album[MAX_PATH];
    std::vector<AlbumPicturePlace> places;
    // Indices into places, so a shuffle moves these and leaves the places in album order.
    std::vector<int> order;
    int position; // in order; -1 before the first picture
    // The DIB on show, owned here: ShowNext frees it when a successor has decoded, WM_DESTROY
    // frees the last one. Null means only the background is painted.
    void* picture;
    SaverSettings settings;
    POINT firstMouse;
    int mouseSeen;
    // Set while a transition runs, so that a timer tick arriving meanwhile does not start another.
    int inTransition;
} S;

// Sets every default first, so a missing or invalid record leaves a complete set of settings
// behind.
void ReadSettings(const char* dataFolder, SaverSettings* s)
{
    s->interval = DEFAULT_INTERVAL;
    s->effects = 1;
    s->randomOrder = 0;
    s->enlargeSmall = 0;
    s->background = RGB(0, 0, 0);
    char profile[MAX_PATH];
    lstrcpynA(profile, dataFolder, MAX_PATH);
    CatPath(profile, "Profile.dat");
    // the slide show's 116-byte record: Interval at 0, Effects at 12, RandomOrder at 24, the
    // background colour at 88 and EnlargeSmall at 108
    uint8_t record[116];
    // The call fails when the stored length or checksum does not match, and the defaults then
    // stand.
    if (!GetPrivateProfileStructA("SlideShow", "Data1", record, sizeof(record), profile))
        return;
    int32_t words[5];
    // Copied byte by byte, as the record is a plain byte buffer with no alignment promised for its
    // fields.
    memcpy(&words[0], record + 0, 4);
    memcpy(&words[1], record + 12, 4);
    memcpy(&words[2], record + 24, 4);
    memcpy(&words[3], record + 108, 4);
    memcpy(&s->background, record + 88, 4);
    // Held to 1..3600 seconds: a stored 0 or negative value becomes 1, 9000 becomes 3600. The
    // timer later multiplies by 1000, and 3,600,000 still fits its UINT.
    s->interval = words[0] < 1 ? 1 : words[0] > MAX_INTERVAL ? MAX_INTERVAL : words[0];
    s->effects = words[1] != 0;
    s->randomOrder = words[2] != 0;
    s->enlargeSmall = words[3] != 0;
    // Clears the top byte, which would otherwise make GDI read the value as a palette reference
    // instead of plain RGB.
    s->background &= 0xFFFFFF;
}

// Takes the whole command line and returns the mode. For "C:\Z\ZELMIO.SCR /p 1234" it skips the
// program name, reads the letter p and the number 1234, and gives MODE_PREVIEW if 1234 is a
// window. parent is set for the preview and, when one is given, as the owner of the configure
// message.
int ParseMode(const char* line, HWND* parent)
{
    *parent = nullptr;
    // past the program's own name
    if (*line == '"') {
        // A quoted program name may hold spaces, so it ends at the closing quote; without one the
        // rest counts as empty.
        line = strchr(line + 1, '"');
        line = line ? line + 1 : "";
    } else {
        while (*line && *line != ' ' && *line != '\t')
            line++;
    }
    while (*line == ' ' || *line == '\t')
        line++;
    if (*line != '/' && *line != '-')
        return MODE_CONFIGURE;
    // Setting bit 0x20 turns an upper case letter into lower case, so "/S" and "/s" are the same.
    char c = line[1] | 0x20;
    const char* rest = line + 2;
    // The window number may follow a colon or blanks, as in "/c:1234" or "/p 1234". Without digits
    // strtoull gives 0, which counts as no window.
    while (*rest == ':' || *rest == ' ' || *rest == '\t')
        rest++;
    HWND given = (HWND)(uintptr_t)strtoull(rest, nullptr, 10);
    if (c == 's')
        return MODE_SAVE;
    if (c == 'p' && given && IsWindow(given)) {
        *parent = given;
        return MODE_PREVIEW;
    }
    *parent = given && IsWindow(given) ? given : nullptr;
    return MODE_CONFIGURE;
}

// The picture fitted into the area, centred; small pictures keep their size unless enlarged.
RECT FitPicture(const RECT& area, const void* dib, int enlarge)
{
    SIZE size = {};
    GetDibSize(dib, &size);
    int aw = area.right - area.left, ah = area.bottom - area.top;
    int w = size.cx, h = size.cy;
    // A picture that is larger than the area in either direction is always shrunk; a smaller one
    // is touched only with enlarge set.
    if (w > 0 && h > 0 && (enlarge || w > aw || h > ah)) {
        // Compares w/ah proportions by cross-multiplying in 64 bits, which avoids rounding and
        // overflow. A 1600 x 900 picture in 800 x 600 gives 960000 > 720000, so the width fills
        // the area: h = 900 * 800 / 1600 = 450, and the picture lies at top 75.
        if ((long long)w * ah > (long long)h * aw) {
            h = (int)((long long)h * aw / w);
            w = aw;
        } else {
            w = (int)((long long)w * ah / h);
            h = ah;
        }
    }
    RECT r = { area.left + (aw - w) / 2, area.top + (ah - h) / 2, 0, 0 };
    // At least one pixel each way, so a very flat picture that rounds down to 0 still gives a
    // valid rectangle.
    r.right = r.left + (w > 0 ? w : 1);
    r.bottom = r.top + (h > 0 ? h : 1);
    return r;
}

// Fills only the bands around the picture and then draws the picture itself. Together with
// WM_ERASEBKGND doing nothing, no pixel is first cleared and then drawn over, which would flicker.
void Paint(HWND window, HDC dc)
{
    RECT client;
    GetClientRect(window, &client);
    HBRUSH brush = CreateSolidBrush(S.settings.background);
    if (!S.picture) {
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        return;
    }
    // The preview window is small, so there the picture always fills it as far as its proportions
    // allow.
    RECT r = FitPicture(client, S.picture, S.settings.enlargeSmall || S.mode == MODE_PREVIEW);
    // Above, left, right and below. For a picture at 0, 75 to 800, 525 in an 800 x 600 window the
    // side bands are empty and are skipped; the other two are 75 high.
    RECT bands[4] = { { client.left, client.top, client.right, r.top },
                      { client.left, r.top, r.left, r.bottom },
                      { r.right, r.top, client.right, r.bottom },
                      { client.left, r.bottom, client.right, client.bottom } };
    for (const RECT& band : bands)
        if (band.right > band.left && band.bottom > band.top)
            FillRect(dc, &band, brush);
    DeleteObject(brush);
    SIZE size;
    GetDibSize(S.picture, &size);
    int old = SetStretchBltMode(dc, HALFTONE);
    // HALFTONE stretching needs the brush origin set again after the mode is chosen, or the brush
    // pattern may be misaligned.
    SetBrushOrgEx(dc, 0, 0, nullptr);
    StretchDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, S.picture, 0, 0, size.cx, size.cy);
    SetStretchBltMode(dc, old);
}

// Serves only to compare two moments. A failing call gives 0 both times, which reads as no input
// in between.
DWORD LastInputTick(void)
{
    LASTINPUTINFO info = { sizeof(info), 0 };
    return GetLastInputInfo(&info) ? info.dwTime : 0;
}

// Moves on to the next picture that decodes (pictures that do not are passed over); 0 when none does.
int ShowNext(HWND window, int withTransition)
{
    int count = (int)S.order.size();
    // At most one round through the order, so an album with nothing decodable ends the loop. With
    // an empty order the body never runs and the modulo by zero is not reached.
    for (int tries = 0; tries < count; tries++) {
        // Starts from -1, so the first call lands on 0; with three pictures, position 2 goes on to
        // 0.
        S.position = (S.position + 1) % count;
        void* next = LoadAlbumPicture(S.album, S.places[S.order[S.position]]);
        if (!next)
            continue;
        // The old picture is given up only once the next has decoded. If none does, the old one
        // stays on the screen.
        FreePtr(&S.picture);
        S.picture = next;
        // The first picture and the preview appear without a transition.
        if (withTransition && S.settings.effects && S.mode == MODE_SAVE) {
            RECT client;
            GetClientRect(window, &client);
            // Taken before the transition so that the comparison afterwards tells user input from
            // any other early end.
            DWORD before = LastInputTick();
            S.inTransition = 1;
            int finished = CallTOfunctionAtRandom(window, S.picture, &client, S.settings.background, 0);
            S.inTransition = 0;
            // a transition broken off by the user has taken the key or click from the queue
            if (!finished && LastInputTick() != before) {
                // WM_DESTROY runs inside this call and frees S.picture, so nothing after it may
                // touch the picture or the window.
                DestroyWindow(window);
                return 1;
            }
        }
        InvalidateRect(window, nullptr, FALSE);
        return 1;
    }
    return 0;
}

// Asked by SaverProc before its own switch. In preview and configure mode no input ends anything.
int EndsTheShow(UINT message, LPARAM lp)
{
    if (S.mode != MODE_SAVE)
        return 0;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL: return 1;
    case WM_MOUSEMOVE: {
        // The casts to short keep coordinates left of or above the client area negative.
        POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
        // Windows sends a mouse move when a window appears under a resting pointer, so the first
        // one only records where the pointer is.
        if (!S.mouseSeen) {
            S.mouseSeen = 1;
            S.firstMouse = p;
            return 0;
        }
        // Measured from the first position, not the last, so slow drift adds up. 4 pixels on an
        // axis are tolerated, 5 end the show.
        return abs(p.x - S.firstMouse.x) > MOUSE_SLACK || abs(p.y - S.firstMouse.y) > MOUSE_SLACK;
    }
    }
    return 0;
}

// Every screen the desktop spans.
void CoveredArea(RECT* r)
{
    // The origin can be negative: with a 1920 wide screen left of an equal primary one, x is -1920
    // and the area runs from -1920 to 1920.
    int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    // Falls back to the primary screen when the virtual sizes are not reported.
    if (w <= 0 || h <= 0) {
        x = y = 0;
        w = GetSystemMetrics(SM_CXSCREEN);
        h = GetSystemMetrics(SM_CYSCREEN);
    }
    SetRect(r, x, y, x + w, y + h);
}

LRESULT CALLBACK SaverProc(HWND window, UINT message, WPARAM wp, LPARAM lp)
{
    if (EndsTheShow(message, lp)) {
        DestroyWindow(window);
        return 0;
    }
    switch (message) {
    case WM_CREATE:
        // An empty or missing album sets no timer; the window then shows just the background
        // colour.
        if (!S.order.empty()) {
            ShowNext(window, 0);
            SetTimer(window, NEXT_TIMER, (UINT)S.settings.interval * 1000, nullptr);
        }
        return 0;
    case WM_TIMER:
        // With a single picture there is nothing to change to.
        if (wp == NEXT_TIMER && !S.inTransition && S.order.size() > 1)
            ShowNext(window, 1);
        return 0;
    // Claims the background as erased, since Paint covers the whole client area itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        Paint(window, dc);
        EndPaint(window, &ps);
        return 0;
    }
    case WM_SETCURSOR:
        // Hides the pointer over the full-screen show; the preview keeps the normal arrow.
        if (S.mode == MODE_SAVE) {
            // placeholder
            SetCursor(nullptr);
            return TRUE;
        }
        break;
    case WM_ACTIVATEAPP:
        // wp is 0 when another program becomes active; the saver must not stay topmost over it.
        if (!wp && S.mode == MODE_SAVE) {
            DestroyWindow(window);
            return 0;
        }
        break;
    // Screens may have been added, removed or resized, so the covering window is fitted to the
    // desktop again.
    case WM_DISPLAYCHANGE:
        if (S.mode == MODE_SAVE) {
            RECT r;
            CoveredArea(&r);
            SetWindowPos(window, HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top, 0);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    case WM_SYSCOMMAND:
        // the system asking for the screen saver again while it runs
        if ((wp & 0xFFF0) == SC_SCREENSAVE || (wp & 0xFFF0) == SC_MONITORPOWER)
            return 0;
        break;
    case WM_DESTROY:
        // Also reached when the preview's parent is destroyed, as child windows go with it; the
        // quit message then ends the loop in WinMain.
        KillTimer(window, NEXT_TIMER);
        FreePtr(&S.picture);
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wp, lp);
}

// The settings must be read before the order is built, because randomOrder decides on the shuffle.
void PrepareAlbum(const char* installFolder)
{
    char dataFolder[MAX_PATH];
    FindScreenSaverDataFolder(installFolder, AlbumName, dataFolder);
    lstrcpynA(S.album, dataFolder, MAX_PATH);
    CatPath(S.album, AlbumName);
    ReadSettings(dataFolder, &S.settings);
    if (CheckFileExistence(S.album) == 1)
        ReadAlbumPicturePlaces(S.album, &S.places);
    S.order.resize(S.places.size());
    for (size_t i = 0; i < S.order.size(); i++)
        S.order[i] = (int)i;
    if (S.settings.randomOrder) {
        srand(GetTickCount());
        // Fisher-Yates shuffle: each step swaps the last open slot with one at or before it, so
        // every index stays in the order exactly once.
        for (size_t i = S.order.size(); i > 1; i--)
            std::swap(S.order[i - 1], S.order[(size_t)rand() % i]);
    }
    S.position = -1;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    HWND parent = nullptr;
    S.mode = ParseMode(GetCommandLineA(), &parent);
    char caption[128];
    LoadStringA(instance, IDS_SAVER_CAPTION, caption, sizeof(caption));
    if (S.mode == MODE_CONFIGURE) {
        char text[512];
        LoadStringA(instance, IDS_SAVER_SETTINGS, text, sizeof(text));
        MessageBoxA(parent, text, caption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    // one covering saver at a time
    HANDLE running = nullptr;
    if (S.mode == MODE_SAVE) {
        running = CreateMutexA(nullptr, TRUE, "ZelmioScreenSaverRunning");
        // GetLastError must be asked directly after CreateMutexA, which also returns a handle when
        // the mutex already exists. Previews do not take the mutex and may run beside a show.
        if (running && GetLastError() == ERROR_ALREADY_EXISTS) {
            CloseHandle(running);
            return 0;
        }
    }
    char installFolder[MAX_PATH];
    GetModuleFileNameA(nullptr, installFolder, MAX_PATH);
    // Cuts the file name off: "C:\Zelmio\ZELMIO.SCR" becomes "C:\Zelmio".
    char* slash = FindLastBackslash(installFolder);
    if (slash)
        *slash = 0;
    PrepareAlbum(installFolder);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = SaverProc;
    wc.hInstance = instance;
    wc.hCursor = S.mode == MODE_SAVE ? nullptr : LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = WindowClass;
    RegisterClassA(&wc);
    HWND window;
    if (S.mode == MODE_PREVIEW) {
        RECT r;
        GetClientRect(parent, &r);
        // A client rectangle starts at 0, 0, so right and bottom are the width and height.
        window = CreateWindowExA(0, WindowClass, caption, WS_CHILD | WS_VISIBLE, 0, 0, r.right, r.bottom,
                                 parent, nullptr, instance, nullptr);
    } else {
        RECT r;
        CoveredArea(&r);
        window = CreateWindowExA(WS_EX_TOPMOST, WindowClass, caption, WS_POPUP | WS_VISIBLE, r.left, r.top,
                                 r.right - r.left, r.bottom - r.top, nullptr, nullptr, instance, nullptr);
        if (window) {
            SetForegroundWindow(window);
            SetFocus(window);
        }
    }
    if (!window) {
        if (running)
            CloseHandle(running);
        return 1;
    }
    MSG msg;
    // Ends on 0 for the quit message and on -1 for an error.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (running)
        CloseHandle(running);
    return 0;
}
