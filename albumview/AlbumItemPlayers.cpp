// Item sounds and background music through hidden MCI windows. Each plays a temporary copy of its
// file, so the album's own file may be moved or deleted meanwhile.
#include "AlbumItemPlayers.h"
#include "AlbumCommandHost.h"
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
#include <vfw.h>

enum : DWORD {
    PLAYER_STYLE = MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOTIFYMODE | MCIWNDF_NOERRORDLG | WS_SYSMENU |
                   WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX,
};

static HWND PlayerOf(void* slot)
{
    return (HWND)slot;
}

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
    int isTrack = IsCDDAtrackLinkFile(p) && GetTrackNumberFromCDDAtrackLinkFile(p, cd, &from, &to);
    char copy[MAX_PATH] = "";
    if (!isTrack) {
        const char* ext = GetFileExtension(p);
        if (!CreateZelmioTempFileName(ProgramState.TempFolder, copy))
            return nullptr;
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
        MCIWndSetTimeFormat(player, "tmsf");
        MCIWndSetRepeat(player, FALSE);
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

int NextBgmTune(const AlbumRecord* album, int n)
{
    char path[MAX_PATH];
    return GetAlbumBgm(album, path, n + 1) ? n + 1 : 0;
}

// The first tune's CD device: "\track01.cda" after the link's device path.
static const char* FirstTuneDevice(const char* tune, char* device)
{
    int from, to;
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
    for (int n = 0; n < AlbumTable.count; n++)
        if (&AlbumTable.records[n] != album && AlbumTable.records[n].bgmPlayer)
            CloseAlbumBgm(&AlbumTable.records[n]);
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
            PostMessageA(album->window, UM_PLAYITEMSOUND, (WPARAM)i, 0);
            return;
        }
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

// Movies, web panes and stereo pictures of the page come with their players; nothing to start yet.
LRESULT OnAlbumPlayPageMedia(HWND, UINT, WPARAM, LPARAM)
{
    return 0;
}

LRESULT OnAlbumMciNotifyMode(HWND window, UINT, WPARAM wp, LPARAM lp)
{
    AlbumRecord* album;
    if (lp != MCI_MODE_STOP || !GetAlbumByWindow(window, &album))
        return 0;
    HWND from = (HWND)wp;
    if (from && from == PlayerOf(album->bgmPlayer)) {
        CloseAlbumBgm(album);
        album->bgmTune = NextBgmTune(album, album->bgmTune);
        char tune[MAX_PATH];
        if (GetAlbumBgm(album, tune, album->bgmTune) && CheckFileExistence(tune) == 1)
            album->bgmPlayer = OpenPlayer(window, tune, nullptr, album->bgmCopyPath);
    } else if (from && from == PlayerOf(album->soundPlayer))
        CloseItemSound(album);
    return 0;
}

void CloseItemPlayers(int closeMusic)
{
    // movies, web panes and stereo viewers: none is opened yet. Sounds stop with the page.
    (void)closeMusic;
}

int OpenItemPicture(HWND window, AlbumRecord* album, int item, int openFlag, int actionFlag)
{
    char path[MAX_PATH];
    if (!album->items || !IsItemFilled(album, item) || !GetItemPicturePath(album, item, path) ||
        CheckFileExistence(path) != 1)
        return 0;
    return HostOpenItemFile(window, path, GetAlbumNumber(album), item, openFlag, actionFlag);
}
