// Item sounds and background music through hidden MCI windows. Each plays a temporary copy of its
// file, so the album's own file may be moved or deleted meanwhile.
#include "AlbumItemPlayers.h"
#include "AlbumCommandHost.h"
#include "AlbumFileInsert.h"
#include "AlbumHitTest.h"
#include "AlbumItemRecord.h"
#include "AlbumSpreads.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumFolder.h"
#include "AlbumItemSounds.h"
#include "AlbumViewSpreads.h"
#include "AlbumWindowInternal.h"
#include "AppMessages.h"
#include "ProgramState.h"
#include "CommonCdAudio.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "CommonKeyFiles.h"
#include "CommonMedia.h"
#include <string.h>
#include <string>
#include <vector>
#include <vfw.h>

// Plays what belongs to an album: one background tune and one item sound per album, and the
// movies, web panes and stereo pictures of one spread at a time. The first two live in the album
// record as a player window and the path of its temporary copy, and are replaced by closing the
// old one before opening the next. The spread's players share the static Players record, filled by
// OnAlbumPlayPageMedia and emptied by CloseItemPlayers. Starts are posted as messages, so the
// handlers check the album's state again, and a stop notice moves the music on to its next tune.
enum : DWORD {
    PLAYER_STYLE = MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOTIFYMODE | MCIWNDF_NOERRORDLG | WS_SYSMENU |
                   WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};

static HWND PlayerOf(void* slot)
{
    return (HWND)slot;
}

// The player goes first and its file second, because Windows does not delete a file that is still
// held open. Slot and path are both cleared at the end, so closing an empty slot or closing twice
// does no harm.
static void ClosePlayer(void** slot, char* copyPath)
{
    HWND player = PlayerOf(*slot);
    if (player && IsWindow(player)) {
        MCIWndStop(player);
        MCIWndClose(player);
        SendMessageA(player, WM_CLOSE, 0, 0);
    }
    *slot = nullptr;
    if (copyPath[0] && GetFileAttributesA(copyPath) != INVALID_FILE_ATTRIBUTES) {
        // CopyFileA carries the read-only attribute over to the copy, and DeleteFileA fails on a
        // read-only file.
        SetFileAttributesA(copyPath, FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(copyPath);
    }
    copyPath[0] = 0;
}

// Opens and plays p in a new player of the album window; device is the CD device path to use for a
// CD-DA link (null: the one the link names). The player or null (nothing is reported).
static HWND OpenPlayer(HWND window, const char* p, const char* device, char* copyPath)
{
    char cd[MAX_PATH] = "";
    int from = 0, to = -1;
    // A CD track link is played from the disc itself, so no temporary copy is made for it and
    // copyPath is left untouched.
    int isTrack = IsCDDAtrackLinkFile(p) && GetTrackNumberFromCDDAtrackLinkFile(p, cd, &from, &to);
    char copy[MAX_PATH] = "";
    if (!isTrack) {
        const char* ext = GetFileExtension(p);
        if (!CreateZelmioTempFileName(ProgramState.TempFolder, copy))
            return nullptr;
        // MCI chooses its device by the file's extension, so the copy takes over the original's. A
        // file without one is treated as wav.
        ChangeFileExtension(copy, ext ? ext : "wav");
        if (!CopyFileA(p, copy, FALSE)) {
            DeleteFileA(copy);
            return nullptr;
        }
    }
    HWND player = MCIWndCreateA(window, ProgramState.Instance, PLAYER_STYLE, nullptr);
    if (!player) {
        if (copy[0])
            DeleteFileA(copy);
        return nullptr;
    }
    if (isTrack) {
        if (MCIWndOpen(player, device ? device : cd, 0) != 0) {
            DestroyWindow(player);
            return nullptr;
        }
        // In this format the lowest byte of a position is the track, so a plain 3 means the start
        // of track 3.
        MCIWndSetTimeFormat(player, "tmsf");
        MCIWndSetRepeat(player, FALSE);
        // MCIWndPlayTo plays from the current position, hence the seek before it. An end of -1
        // means that none was given, and play runs on from the start position.
        if (to != -1) {
            MCIWndSeek(player, from);
            MCIWndPlayTo(player, to);
        } else
            MCIWndPlayFrom(player, from);
        return player;
    }
    if (MCIWndOpen(player, copy, 0) != 0 || MCIWndPlay(player) != 0) {
        MCIWndClose(player);
        DestroyWindow(player);
        DeleteFileA(copy);
        return nullptr;
    }
    // The path is handed over only once the copy is playing; the failure paths above delete the
    // copy themselves. The caller must have closed its old player first, or the old copy's path
    // would be lost.
    lstrcpynA(copyPath, copy, MAX_PATH);
    return player;
}

void CloseAlbumBgm(AlbumRecord* album)
{
    ClosePlayer(&album->bgmPlayer, album->bgmCopyPath);
}

void CloseItemSound(AlbumRecord* album)
{
    ClosePlayer(&album->soundPlayer, album->soundCopyPath);
}

// Runs through the tunes in a circle: with tunes 0, 1 and 2, tune 2 is followed by 0. A single
// tune is followed by itself.
int NextBgmTune(const AlbumRecord* album, int n)
{
    char path[MAX_PATH];
    return GetAlbumBgm(album, path, n + 1) ? n + 1 : 0;
}

// The first tune's CD device: "\track01.cda" after the link's device path.
static const char* FirstTuneDevice(const char* tune, char* device)
{
    int from, to;
    // A tune that is no CD track link gives null, which makes OpenPlayer go by the file alone.
    if (!IsCDDAtrackLinkFile(tune) || !GetTrackNumberFromCDDAtrackLinkFile(tune, device, &from, &to))
        return nullptr;
    CatPath(device, "track01.cda");
    return device;
}

void StartAlbumBgm(AlbumRecord* album)
{
    album->bgmTune = 0;
    char tune[MAX_PATH];
    if (album->plainMode || !ProgramState.SoundAvailable || !album->playMusicOnOpen || !album->window ||
        !GetAlbumBgm(album, tune, 0))
        return;
    // Music plays for one album at a time, so starting it here stops it in the others.
    for (int n = 0; n < AlbumTable.count; n++)
        if (&AlbumTable.records[n] != album && AlbumTable.records[n].bgmPlayer)
            CloseAlbumBgm(&AlbumTable.records[n]);
    // Closing its own player too empties bgmCopyPath before OpenPlayer fills it. If opening fails,
    // the slot holds null and the album stays silent.
    CloseAlbumBgm(album);
    char device[MAX_PATH];
    album->bgmPlayer = OpenPlayer(album->window, tune, FirstTuneDevice(tune, device), album->bgmCopyPath);
}

void PlayFirstSpreadSound(AlbumRecord* album)
{
    if (!ProgramState.SoundAvailable || album->frontCoverShown || album->backCoverShown || !album->items)
        return;
    int first = album->spreadFirstItem, end = first + CountSpreadItems(album, first);
    for (int i = first; i < end && i < album->frameCount; i++) {
        if (!ItemHasSound(album, i))
            continue;
        char path[MAX_PATH];
        GetItemSoundPath(album, i, path);
        if (CheckFileExistence(path) == 1) {
            // The search ends at the first item whose sound file exists. It is posted, not played
            // here, so playing begins once the window gets to the message.
            PostMessageA(album->window, UM_PLAYITEMSOUND, (WPARAM)i, 0);
            return;
        }
        // A sound whose file has gone is dropped from the item, and the search goes on with the
        // next one.
        DeleteItemSoundFile(album, i);
    }
}

void PostPlayPageItems(AlbumRecord* album)
{
    if (album->window)
        PostMessageA(album->window, UM_PLAYPAGEMEDIA, 0, 0);
}

LRESULT OnAlbumPlayItemSound(HWND window, UINT, WPARAM wp, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !album->items)
        return 0;
    int i = (int)wp;
    // The message was posted, so the cover, the item count and the item's sound may have changed
    // since; all are checked anew.
    if (!ProgramState.SoundAvailable || album->frontCoverShown || album->backCoverShown || i < 0 ||
        i >= album->frameCount || !ItemHasSound(album, i))
        return 0;
    char path[MAX_PATH];
    GetItemSoundPath(album, i, path);
    if (CheckFileExistence(path) != 1) {
        DeleteItemSoundFile(album, i);
        return 0;
    }
    CloseItemSound(album);
    album->soundPlayer = OpenPlayer(window, path, nullptr, album->soundCopyPath);
    return 0;
}

// The players of the one spread that plays at a time.
enum { PAGE_PLAYERS_MAX = 8, PAGE_MEDIA_REPOSTS_MAX = 9 };
// For each sort of player the arrays run in parallel: slot i of the paths, rectangles and windows
// belongs to the same player, and the count says how many slots are filled.
static struct {
    char moviePaths[PAGE_PLAYERS_MAX][MAX_PATH];
    RECT movieRects[PAGE_PLAYERS_MAX];
    HWND movies[PAGE_PLAYERS_MAX];
    int movieCount;
    // Handed to PlayMovs by address and set to 1 when the players are closed, so a stop can be
    // noticed while movies are being started.
    int movieStop;
    RECT paneRects[PAGE_PLAYERS_MAX];
    char paneUrls[PAGE_PLAYERS_MAX][INTERNET_URL_SIZE];
    HWND panes[PAGE_PLAYERS_MAX];
    int paneItems[PAGE_PLAYERS_MAX];
    int paneCount;
    // Held as a number into AlbumTable, not as a pointer, and checked against the table's count
    // before use.
    int paneAlbum;
    char stereoPaths[PAGE_PLAYERS_MAX][MAX_PATH];
    RECT stereoRects[PAGE_PLAYERS_MAX];
    HWND viewers[PAGE_PLAYERS_MAX];
    int viewerCount;
    int busy;
    int reposts;
} Players;

// Turns a relative "file:" link into a full path in the album's HTML folder: "file:pages/a.html"
// becomes that folder followed by pages\a.html. The link stays as it was if it is rooted, has a
// drive or other colon, would be too long, or names no existing file. The url buffer must hold
// INTERNET_URL_SIZE characters.
void ResolveAlbumHtmlLink(const AlbumRecord* album, char* url)
{
    if (_strnicmp(url, "file:", 5) != 0)
        return;
    const char* rest = url + 5;
    if (!rest[0] || rest[0] == '\\' || rest[0] == '/' || strchr(rest, ':'))
        return;
    for (const char* p = rest; *p;) {
        const char* end = p;
        // CharNextA steps over whole characters, since the second byte of a double-byte character
        // can have the value of a backslash.
        while (*end && *end != '\\' && *end != '/')
            end = CharNextA(end);
        // A ".." part would lead out of the HTML folder, so "file:../a.html" is left unchanged.
        if (end - p == 2 && p[0] == '.' && p[1] == '.')
            return;
        p = *end ? end + 1 : end;
    }
    char path[MAX_PATH];
    GetAlbumHtmlFolder(album, path);
    // The 2 leaves room for a separator and the closing zero.
    if (strlen(path) + strlen(rest) + 2 > sizeof(path))
        return;
    CatPath(path, rest);
    for (char* p = path; *p; p = CharNextA(p))
        if (*p == '/')
            *p = '\\';
    if (CheckFileExistence(path) == 1)
        lstrcpynA(url, path, INTERNET_URL_SIZE);
}

int AnyMoviePlayerOpen(void)
{
    // A player may have been closed by the user while its handle is still stored, so the handle is
    // checked with IsWindow.
    for (int i = 0; i < Players.movieCount; i++)
        if (Players.movies[i] && IsWindow(Players.movies[i]))
            return 1;
    return 0;
}

HWND PagePaneWindow(int n)
{
    return n >= 0 && n < PAGE_PLAYERS_MAX ? Players.panes[n] : nullptr;
}

LRESULT OnAlbumPlayPageMedia(HWND window, UINT, WPARAM, LPARAM)
{
    AlbumRecord* album;
    if (!GetAlbumByWindow(window, &album) || !album->items || album->frontCoverShown || album->backCoverShown ||
        InsertFilesJob.paths)
        return 0;
    if (Players.busy) {
        // the players being started dispatch messages: a few come back later, the rest are dropped
        if (Players.reposts < PAGE_MEDIA_REPOSTS_MAX) {
            Players.reposts++;
            PostMessageA(window, UM_PLAYPAGEMEDIA, 0, 0);
        }
        return 0;
    }
    CloseItemPlayers(1); // a start never doubles the players of an earlier one
    // There is no return between here and the line that clears busy. One added in between would
    // make later starts be put off and then dropped for good.
    Players.busy = 1;
    Players.reposts = 0;
    Players.movieCount = Players.paneCount = Players.viewerCount = 0;
    std::vector<std::string> copies;
    int first = album->spreadFirstItem, end = first + CountSpreadItems(album, first);
    for (int i = first; i < end && i < album->frameCount; i++) {
        char path[MAX_PATH];
        if (!IsItemFilled(album, i) || !GetItemPicturePath(album, i, path))
            continue;
        // When decoding succeeds, path is treated as a temporary decoded copy from here on and has
        // to be deleted again, either at once or after the players are done.
        bool decoded = IsKeyFile(path) < 0 && GetKeyDecodedFile(path, 1);
        RECT rect;
        bool used = true;
        if (GetFrameFlag(&album->items[i], FRAME_FLAG_PLAYMOVIE) && IsMovFile(path) == 1 &&
            Players.movieCount < PAGE_PLAYERS_MAX) {
            GetItemRect(album, i, &rect, 1);
            lstrcpynA(Players.moviePaths[Players.movieCount], path, MAX_PATH);
            Players.movieRects[Players.movieCount++] = rect;
        } else if (GetFrameFlag(&album->items[i], FRAME_FLAG_SHOWWEB) && IsUrlLinkFile(path) &&
                   Players.paneCount < PAGE_PLAYERS_MAX) {
            char* url = Players.paneUrls[Players.paneCount];
            // The address is read straight into the next free slot, but the slot counts only once
            // paneCount is raised, so a failed read leaves nothing behind.
            used = GetUrlFromUrlLinkFile(path, url) != 0;
            if (used) {
                ResolveAlbumHtmlLink(album, url);
                GetItemRect(album, i, &rect, 1);
                Players.paneRects[Players.paneCount] = rect;
                Players.panes[Players.paneCount] = nullptr;
                Players.paneItems[Players.paneCount++] = i;
            }
        } else if (IsRealStereoImage(path, 0) && Players.viewerCount < PAGE_PLAYERS_MAX) {
            GetItemRect(album, i, &rect, 1);
            lstrcpynA(Players.stereoPaths[Players.viewerCount], path, MAX_PATH);
            Players.stereoRects[Players.viewerCount++] = rect;
        } else
            used = false;
        // A decoded copy that a player will open has to stay until the players have been started;
        // one that nobody uses goes at once.
        if (decoded) {
            if (used)
                copies.push_back(path);
            else
                DeleteFileA(path);
        }
    }
    ProgramState.ItemMediaStarting = 1;
    if (Players.movieCount) {
        // CloseItemPlayers above left this at 1, which would tell the new movies to stop.
        Players.movieStop = 0;
        PlayMovs(window, Players.moviePaths, Players.movieRects, Players.movies, Players.movieCount,
                 &Players.movieStop);
    }
    // the stereo viewers before the panes, whose call returns only when they are closed
    if (Players.viewerCount)
        CreateRealStreoWindows(window, Players.stereoRects, Players.stereoPaths, Players.viewers,
                               Players.viewerCount);
    if (Players.paneCount) {
        // Set before the call, because the panes can be closed while it is still running, and
        // CloseItemPlayers needs the album by then.
        Players.paneAlbum = GetAlbumNumber(album);
        CreateBrowserWindows(window, Players.paneRects, Players.paneUrls, Players.panes, Players.paneCount);
    }
    for (const std::string& copy : copies)
        DeleteFileA(copy.c_str());
    ProgramState.ItemMediaStarting = 0;
    Players.busy = 0;
    if (ProgramState.BookshelfWindow && !IsWindow(ProgramState.BookshelfWindow))
        PostQuitMessage(0); // the program was closed while the players started
    return 0;
}

LRESULT OnAlbumMciNotifyMode(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    AlbumRecord* album;
    if (lp != MCI_MODE_STOP || !GetAlbumByWindow(window, &album))
        return 0;
    HWND from = (HWND)wp;
    if (from && from == PlayerOf(album->bgmPlayer)) {
        // The finished player is closed first, which also deletes its copy and frees the slot for
        // the next tune. If that tune is missing, the music ends here.
        CloseAlbumBgm(album);
        album->bgmTune = NextBgmTune(album, album->bgmTune);
        char tune[MAX_PATH];
        if (GetAlbumBgm(album, tune, album->bgmTune) && CheckFileExistence(tune) == 1)
            album->bgmPlayer = OpenPlayer(window, tune, nullptr, album->bgmCopyPath);
    } else if (from && from == PlayerOf(album->soundPlayer))
        CloseItemSound(album);
    return 0;
}

// Closes the movies and web panes, and with all also the stereo viewers. The result is 1 if at
// least one window was really open.
int CloseItemPlayers(int all)
{
    int closed = 0;
    // Goes through all slots, not just movieCount of them, so no old handle is left behind.
    for (int i = 0; i < PAGE_PLAYERS_MAX; i++) {
        if (Players.movies[i] && IsWindow(Players.movies[i])) {
            DestroyWindow(Players.movies[i]);
            closed = 1;
        }
        Players.movies[i] = nullptr;
    }
    Players.movieStop = 1;
    Players.movieCount = 0;
    AlbumRecord* album = nullptr;
    if (Players.paneAlbum >= 0 && Players.paneAlbum < AlbumTable.count)
        album = &AlbumTable.records[Players.paneAlbum];
    for (int i = Players.paneCount - 1; i >= 0; i--) {
        HWND pane = Players.panes[i];
        if (!pane || !IsWindow(pane))
            continue;
        // with Shift held the page as shown becomes its link item's thumbnail
        int item = Players.paneItems[i];
        if ((GetKeyState(VK_SHIFT) & 0x8000) && album && album->items && item >= 0 && item < album->frameCount) {
            // The picture must be taken while the pane still exists, so this comes before
            // DestroyWindow. Without a picture the old thumbnail is kept.
            void* picture = DibFromWindow(pane, 1);
            if (picture) {
                if (IsItemFilled(album, item))
                    FreeItemThumbnail(album, item);
                SetItemThumbnail(album, item, picture);
            }
        }
        DestroyWindow(pane);
        // Waits up to 100 times 10 ms, one second in all, for the slot to be cleared by the pane's
        // closing, and then clears it regardless.
        for (int wait = 0; wait < 100 && Players.panes[i]; wait++)
            Sleep(10);
        Players.panes[i] = nullptr;
        closed = 1;
    }
    Players.paneCount = 0;
    if (all) {
        for (int i = 0; i < PAGE_PLAYERS_MAX; i++) {
            if (Players.viewers[i] && IsWindow(Players.viewers[i])) {
                DestroyWindow(Players.viewers[i]);
                closed = 1;
            }
            Players.viewers[i] = nullptr;
        }
        Players.viewerCount = 0;
    }
    return closed;
}

// Gives 0 without calling the host when the frame is empty or its file is missing; otherwise the
// host's own result is passed on.
int OpenItemPicture(HWND window, AlbumRecord* album, int item, int openFlag, int actionFlag)
{
    char path[MAX_PATH];
    if (!album->items || !IsItemFilled(album, item) || !GetItemPicturePath(album, item, path) ||
        CheckFileExistence(path) != 1)
        return 0;
    return HostOpenItemFile(window, path, GetAlbumNumber(album), item, openFlag, actionFlag);
}
