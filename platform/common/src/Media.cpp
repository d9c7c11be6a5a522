// Drives, removable discs, and the library's own sound and movie players (MCI underneath).
#include "CommonMedia.h"
#include "CommonItemFiles.h"
#include <mmsystem.h>
#include <stdio.h>
#include <string.h>

// Answers questions about drives and volumes, and plays sounds and movies through MCI command
// strings that name each open device by an alias. A sound is opened, polled and closed within one
// call. A movie takes two steps: PreparePlayMov opens it into a window and hangs a MoviePlayer
// record on that window, then PlayMov starts it, pumps messages while it plays and closes it.
// PlayMovs starts several without waiting and leaves their windows to the caller. Whichever of
// ClosePlayer and WM_NCDESTROY comes first closes the movie and frees the record.
COMMON_API int MyGetDriveType(const char* root)
{
    if (!root || !root[0])
        return 0;
    char r[4] = { root[0], ':', '\\', 0 };
    UINT type = GetDriveTypeA(root[1] == ':' ? r : root);
    return type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR ? 0 : (int)type;
}

COMMON_API int MyGetLogicalDriveStrings(int size, char* buffer)
{
    if (!buffer || size <= 0)
        return 0;
    DWORD n = GetLogicalDriveStringsA((DWORD)size, buffer);
    // When the buffer is too small the system returns the size it needs, which is larger than
    // size; that is no count of copied characters, so it becomes 0.
    return n <= (DWORD)size ? (int)n : 0;
}

COMMON_API int GetMediaId(const char* path, int32_t* id)
{
    // Needs a path with a drive letter; network paths and relative ones get 0. The rest of the
    // path is ignored, as the serial number belongs to the volume.
    if (!path || !id || !path[0] || path[1] != ':')
        return 0;
    char root[4] = { path[0], ':', '\\', 0 };
    DWORD serial = 0;
    if (!GetVolumeInformationA(root, nullptr, 0, &serial, nullptr, nullptr, nullptr, 0))
        return 0;
    *id = (int32_t)serial;
    return 1;
}

namespace {

int EscapePressed(void)
{
    MSG msg;
    // The key press is taken off the queue whichever key it was, so a key other than Escape that
    // is caught here does not reach its window.
    return PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) && msg.wParam == VK_ESCAPE;
}

void PumpMessages(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

int Mci(const char* format, const char* alias, char* answer = nullptr, int size = 0)
{
    char command[MAX_PATH + 96];
    _snprintf(command, sizeof(command) - 1, format, alias);
    command[sizeof(command) - 1] = 0;
    return mciSendStringA(command, answer, (UINT)size, nullptr) == 0;
}

int IsPlaying(const char* alias)
{
    char mode[32] = "";
    // A failed status command counts as not playing, which ends the loops that wait on this.
    return Mci("status %s mode", alias, mode, sizeof(mode)) && !lstrcmpiA(mode, "playing");
}

const char PlayerClass[] = "ZelmioMoviePlayer";

struct MoviePlayer {
    char alias[32];
    int closed; // the user closed the window
};

LRESULT CALLBACK PlayerProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    // Null while CreateWindowExA runs and again once the record is freed, so each use below tests
    // it first.
    MoviePlayer* player = (MoviePlayer*)GetWindowLongPtrA(window, GWLP_USERDATA);
    switch (msg) {
    case WM_CLOSE:
        // The window is only flagged, not destroyed: PlayMov still uses the record and does the
        // closing itself when it sees the flag.
        if (player)
            player->closed = 1;
        return 0;
    case WM_KEYDOWN:
        if (wp == VK_ESCAPE && player)
            player->closed = 1;
        return 0;
    case WM_NCDESTROY:
        // a player destroyed by its owner closes its movie
        if (player) {
            Mci("close %s", player->alias);
            // Cleared before the delete so that a later message finds null instead of a freed
            // record.
            SetWindowLongPtrA(window, GWLP_USERDATA, 0);
            delete player;
        }
        break;
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(window, &r);
        FillRect((HDC)wp, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
        return 1;
    }
    case WM_SIZE:
        if (player) {
            char command[96];
            _snprintf(command, sizeof(command) - 1, "put %s destination at 0 0 %d %d", player->alias,
                      LOWORD(lp), HIWORD(lp));
            command[sizeof(command) - 1] = 0;
            mciSendStringA(command, nullptr, 0, nullptr);
        }
        return 0;
    }
    return DefWindowProcA(window, msg, wp, lp);
}

int RegisterPlayerClass(void)
{
    WNDCLASSA wc = {};
    if (GetClassInfoA(GetModuleHandleA(nullptr), PlayerClass, &wc))
        return 1;
    wc.lpfnWndProc = PlayerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)GetStockObject(BLACK_BRUSH);
    wc.lpszClassName = PlayerClass;
    return RegisterClassA(&wc) != 0;
}

void ClosePlayer(HWND window)
{
    MoviePlayer* player = (MoviePlayer*)GetWindowLongPtrA(window, GWLP_USERDATA);
    if (player) {
        Mci("close %s", player->alias);
        // Detaching the record first makes the WM_NCDESTROY that DestroyWindow sends find nothing
        // to close or free a second time.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        delete player;
    }
    DestroyWindow(window);
}

} // namespace

COMMON_API int PlaySoundMediaFile(HWND owner, const char* path, int)
{
    if (!path || CheckFileExistence(path) != 1)
        return 0;
    static LONG counter;
    char alias[32], command[MAX_PATH + 64];
    // The interlocked counter gives each call its own alias, so sounds started from several
    // threads do not stop or close one another.
    _snprintf(alias, sizeof(alias) - 1, "zsound%ld", (long)InterlockedIncrement(&counter));
    alias[sizeof(alias) - 1] = 0;
    _snprintf(command, sizeof(command) - 1, "open \"%s\" alias %s", path, alias);
    command[sizeof(command) - 1] = 0;
    // What MCI cannot open is tried as a plain wave file. SND_SYNC blocks until it ends, and
    // SND_NODEFAULT keeps the system's default sound from standing in for it.
    if (mciSendStringA(command, nullptr, 0, nullptr) != 0)
        return PlaySoundA(path, nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT) ? 1 : 0;
    int ok = Mci("play %s", alias);
    // Ends with the sound, on Escape, or when the owner window is gone. Breaking off still returns
    // 1, since ok tells only whether playing started.
    while (ok && IsPlaying(alias)) {
        if (EscapePressed() || (owner && !IsWindow(owner)))
            break;
        Sleep(50);
    }
    Mci("close %s", alias);
    return ok;
}

COMMON_API int PreparePlayMov(HWND owner, const char* path, void** thumbnail, HWND* player, const RECT* place,
                              int)
{
    if (thumbnail)
        *thumbnail = nullptr;
    if (!player)
        return 0;
    *player = nullptr;
    if (!path || CheckFileExistence(path) != 1 || !RegisterPlayerClass())
        return 0;
    // Both a place and an owner are needed for a child window; otherwise the movie gets a
    // captioned popup, 320 x 240 until its own size is known.
    int child = place && owner;
    DWORD style = child ? WS_CHILD | WS_CLIPSIBLINGS : WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT r = child ? *place : RECT{ 0, 0, 320, 240 };
    HWND window = CreateWindowExA(0, PlayerClass, GetFileName(path), style, r.left, r.top, r.right - r.left,
                                  r.bottom - r.top, owner, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window)
        return 0;
    static LONG counter;
    MoviePlayer* movie = new MoviePlayer();
    _snprintf(movie->alias, sizeof(movie->alias) - 1, "zmovie%ld", (long)InterlockedIncrement(&counter));
    char command[MAX_PATH + 96];
    _snprintf(command, sizeof(command) - 1, "open \"%s\" alias %s", path, movie->alias);
    command[sizeof(command) - 1] = 0;
    // The record is not attached to the window yet, so WM_NCDESTROY would not free it; it is
    // deleted here by hand.
    if (mciSendStringA(command, nullptr, 0, nullptr) != 0) {
        delete movie;
        DestroyWindow(window);
        return 0;
    }
    // the movie draws straight into our window (a movie without a picture keeps it black)
    _snprintf(command, sizeof(command) - 1, "window %s handle %u", movie->alias, (unsigned)(UINT_PTR)window);
    command[sizeof(command) - 1] = 0;
    mciSendStringA(command, nullptr, 0, nullptr);
    SetWindowLongPtrA(window, GWLP_USERDATA, (LONG_PTR)movie);
    if (!child) {
        // the window takes the movie's own size
        char size[64] = "";
        int x = 0, y = 0, w = 0, h = 0;
        // An answer of "0 0 640 480" gives w = 640 and h = 480. AdjustWindowRect then adds caption
        // and borders, so that the client area, not the whole window, has that size.
        if (Mci("where %s source", movie->alias, size, sizeof(size)) &&
            sscanf(size, "%d %d %d %d", &x, &y, &w, &h) == 4 && w > 0 && h > 0) {
            RECT frame = { 0, 0, w, h };
            AdjustWindowRect(&frame, style, FALSE);
            SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        CenterWindow(window);
    }
    RECT client;
    GetClientRect(window, &client);
    // The WM_SIZE sent during creation came before the record was attached and placed nothing.
    // This direct call fits the movie to the client area, for child windows too.
    PlayerProc(window, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    *player = window;
    return 1;
}

COMMON_API int PlayMov(HWND* player, int* stop)
{
    // With no live window there is nothing to play, but player and stop are still reset as after a
    // normal run, so the caller can use both again.
    if (!player || !*player || !IsWindow(*player)) {
        if (player)
            *player = nullptr;
        if (stop)
            *stop = 0;
        return 0;
    }
    HWND window = *player;
    MoviePlayer* movie = (MoviePlayer*)GetWindowLongPtrA(window, GWLP_USERDATA);
    int ok = movie != nullptr;
    if (ok) {
        ShowWindow(window, SW_SHOW);
        UpdateWindow(window);
        if (!(GetWindowLongA(window, GWL_STYLE) & WS_CHILD))
            SetForegroundWindow(window);
        ok = Mci("play %s", movie->alias);
    }
    while (ok && IsPlaying(movie->alias)) {
        if (EscapePressed() || movie->closed || (stop && *stop) || !IsWindow(window))
            break;
        PumpMessages();
        Sleep(20);
    }
    // The window is used up by one showing: it is closed after a failed start and after an
    // interruption too, and the caller's handle becomes null.
    if (IsWindow(window))
        ClosePlayer(window);
    *player = nullptr;
    if (stop)
        *stop = 0;
    return ok;
}

COMMON_API int IsMovFile(const char* path)
{
    return path && IsMovExtension(path) && CheckFileExistence(path) == 1 ? 1 : 0;
}

COMMON_API int PlayMovs(HWND owner, const char (*paths)[MAX_PATH], const RECT* rects, HWND* players, int count,
                        int* stop)
{
    int started = 0;
    for (int i = 0; i < count; i++) {
        players[i] = nullptr;
        // Once stop is set the loop still runs on, so that each remaining entry of players is null
        // and not left unset.
        if ((stop && *stop) || !PreparePlayMov(owner, paths[i], nullptr, &players[i], &rects[i], 1))
            continue;
        MoviePlayer* movie = (MoviePlayer*)GetWindowLongPtrA(players[i], GWLP_USERDATA);
        ShowWindow(players[i], SW_SHOWNA);
        if (!movie || !Mci("play %s", movie->alias)) {
            // DestroyWindow is enough here: WM_NCDESTROY closes the movie and frees its record.
            DestroyWindow(players[i]);
            players[i] = nullptr;
            continue;
        }
        started++;
    }
    return started;
}

COMMON_API int GetQuickTimeMoviePlayerPath(char* out)
{
    if (!out)
        return 0;
    out[0] = 0;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\QuickTimePlayer.exe", 0,
                      KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, size = MAX_PATH;
    // A null value name reads the key's default value, which holds the program's path. The out
    // buffer must have MAX_PATH bytes.
    LONG r = RegQueryValueExA(key, nullptr, nullptr, &type, (BYTE*)out, &size);
    RegCloseKey(key);
    if (r != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0 || size > MAX_PATH) {
        out[0] = 0;
        return 0;
    }
    out[MAX_PATH - 1] = 0;
    // the value may come quoted
    if (out[0] == '"') {
        // Moving strlen(out) bytes takes the terminator along: for "a" in quotes, length 3, the
        // bytes moved are a, the closing quote and the zero.
        memmove(out, out + 1, strlen(out));
        if (char* q = strchr(out, '"'))
            *q = 0;
    }
    return out[0] != 0;
}
