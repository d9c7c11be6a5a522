// Classifying item files, loading their pictures and playing sounds and movies.
#include "FileKinds.h"
#include "MediaPlayers.h"
#include "AlbumRecord.h"
#include "AlbumStoreHost.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramLaunch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "PathFolders.h"
#include <shlobj.h>
#include <stdio.h>
#include <string.h>

namespace {

// Compares the first bytes of the file's content, not of its path. The length must not exceed the
// 16 bytes of head. A file shorter than that length does not match, and one that another program
// has open for writing can still be read.
int StartsWith(const char* path, const char* magic, DWORD length)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char head[16];
    DWORD got = 0;
    int same = ReadFile(file, head, length, &got, nullptr) && got == length && !memcmp(head, magic, length);
    CloseHandle(file);
    return same;
}

// Album files and scrapbook files are not items.
int IsAlbumOrScrapFile(const char* path)
{
    // An album needs both its extension and its marker, while a scrapbook is known by its marker
    // under any extension.
    if (HasExtension(path, "abm") && StartsWith(path, "MMalbu", 6))
        return 1;
    return StartsWith(path, "MMscrap", 8);
}

// Sound type 1..7 (and 10 for the rest) of the sound extensions the program plays.
int SoundType(const char* path)
{
    // The row number plus one is the type, and PlaySoundFile turns the type into an option index,
    // so the rows must keep their order. Nulls pad the shorter rows.
    static const char* const kTypes[][3] = {
        { "wav", nullptr, nullptr }, { "mid", "midi", "rmi" },   { "mp3", nullptr, nullptr },
        { "wma", nullptr, nullptr }, { "aif", "aiff", nullptr }, { "au", "snd", nullptr },
        { "ogg", nullptr, nullptr },
    };
    for (int t = 0; t < 7; t++)
        for (const char* ext : kTypes[t])
            if (ext && HasExtension(path, ext))
                return t + 1;
    return IsSoundFileName(path) ? 10 : 0;
}

// The player table, filled on first use (tests fill it before).
const MediaPlayersRecord& Players(void)
{
    // A null RunPlayer is the sign that the table is still empty, so a table filled by hand must
    // set that entry or it is replaced here.
    if (!MediaPlayers.RunPlayer)
        ResetMediaPlayers();
    return MediaPlayers;
}

int ShortPathOf(const char* path, char* out)
{
    DWORD n = GetShortPathNameA(path, out, MAX_PATH);
    // Zero means failure, and a value of MAX_PATH or more means the buffer was too small; in both
    // cases the path is used as it was given.
    if (!n || n >= MAX_PATH)
        lstrcpynA(out, path, MAX_PATH);
    return 1;
}

// An outside movie player: its short path, a blank, the movie's short path.
int RunMovieProgram(HWND owner, const char* program, const char* movie)
{
    char shortProgram[MAX_PATH], shortMovie[MAX_PATH], command[2 * MAX_PATH + 2];
    ShortPathOf(program, shortProgram);
    ShortPathOf(movie, shortMovie);
    // The paths are not quoted, which is why short names are asked for: a blank inside a path
    // would split the argument. _snprintf adds no terminator when it fills the buffer, hence the
    // next line.
    _snprintf(command, sizeof(command) - 1, "%s %s", shortProgram, shortMovie);
    command[sizeof(command) - 1] = 0;
    return Players().RunPlayer(owner, command);
}

} // namespace

int GetFileKind(const char* path)
{
    if (!path || !*path || CheckFileExistence(path) != 1)
        return FILE_KIND_NONE;
    ImageParam param;
    // A remembered file is answered from the buffer, and none of the tests below open it again.
    if (FindFromMFbuf(path, &param))
        return param.format;
    if (IsSoundFileName(path) || IsAlbumOrScrapFile(path))
        return FILE_KIND_NONE;
    // the program's own item files before the picture formats (a stereo picture is a JPEG too)
    if (IsUrlLinkFile(path))
        return FILE_KIND_WEB_LINK;
    if (IsCtrlFile(path))
        return FILE_KIND_CONTROL_BUTTON;
    if (IsRealStereoImage(path, 0))
        return FILE_KIND_STEREO;
    int kind = IsImage(path);
    switch (kind) {
    case FILE_KIND_MOVIE_59:
    case 80:
    case 82:
    case FILE_KIND_MOVIE_4097:
    case FILE_KIND_MOVIE_4098:
        // For these kinds the parameters are read once and remembered, so the next call returns
        // early. The format is overwritten with the kind found here, because that field is what
        // the early return hands out.
        memset(&param, 0, sizeof(param));
        GetImageParam(path, &param);
        param.format = kind;
        PushToMFbuf(path, &param);
        break;
    }
    return kind == FILE_KIND_NO_PICTURE ? FILE_KIND_NONE : kind;
}

void* LoadPictureDib(const char* path, int mode, SIZE* size)
{
    // Lasts until the function returns, so it covers the whole load. As mode is a local copy, a
    // change DibFromFile makes to it does not reach the caller.
    AnimationPause pause;
    return DibFromFile(path, &mode, size);
}

int PlaySoundFile(HWND owner, const char* path)
{
    if (!ProgramState.SoundAvailable || !path || CheckFileExistence(path) != 1)
        return 0;
    int type = SoundType(path);
    // Types 1 to 7 select options 29 to 35 and type 10 selects 37; an mp3 file, type 3, uses
    // option 31. Anything else gives -1, which skips the outside program.
    int option = type >= 1 && type <= 7 ? 28 + type : (type == 10 ? 37 : -1);
    if (option >= 0 && option < KANREN_COUNT && ProgramOptions.Kanren[option][0]) {
        const char* program = ProgramOptions.Kanren[option];
        char found[MAX_PATH] = "", command[2 * MAX_PATH + 8];
        // A program that exists as given is used directly. Otherwise only a bare name is looked up
        // on the search path; one with a folder part counts as not found, and the sound falls
        // through to the built-in playback.
        if (CheckFileExistence(program) == 1)
            lstrcpynA(found, program, MAX_PATH);
        else if (!strchr(program, '\\') && !SearchPathA(nullptr, program, nullptr, MAX_PATH, found, nullptr))
            found[0] = 0;
        if (found[0] && BuildCommandLine(command, sizeof(command), found, path, 1)) {
            // The result is not looked at: once a command line could be built, the sound counts as
            // played and the built-in player is not tried.
            Players().RunPlayer(owner, command);
            return 1;
        }
    }
    HideBalloonTip();
    ProgramState.LastInputTime = GetTickCount();
    AnimationPause pause;
    // Above zero while PlaySoundMedia runs. Being a counter and not a flag, it stays right if a
    // second sound starts inside the first.
    PlayingSoundCount++;
    int played = Players().PlaySoundMedia(owner, path, ProgramOptions.UseXaudio);
    PlayingSoundCount--;
    return played;
}

// Tries the players in turn until one works: the program's own, the QuickTime player for "mov"
// files, Windows Media Player, and last the MCI window, whose result is returned. Only the own
// player runs inside the modal state and can supply a thumbnail.
int PlayMovieFile(HWND owner, const char* path, AlbumRecord* album, int i)
{
    if (!path || CheckFileExistence(path) != 1)
        return 0;
    const MediaPlayersRecord& players = Players();
    void* thumbnail = nullptr;
    BeginModalState();
    HideBalloonTip();
    int played = players.PlayMovieInOwnPlayer(owner, path, &thumbnail);
    EndModalState(owner);
    if (played == 1) {
        // The index is checked against the album as it stands after playback. Once the item has
        // taken the picture the pointer is cleared, so the FreePtr below frees only a thumbnail
        // that found no place.
        if (thumbnail && album && album->items && i >= 0 && i < album->frameCount) {
            FreeItemThumbnail(album, i);
            SetItemThumbnail(album, i, thumbnail);
            thumbnail = nullptr;
        }
        FreePtr(&thumbnail);
        if (owner)
            InvalidateRect(owner, nullptr, FALSE);
        return 1;
    }
    FreePtr(&thumbnail);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    char program[MAX_PATH];
    // The order matters: program has no content until the find call has succeeded, and only then
    // is the file checked and run. If starting it fails, the next player gets its turn.
    if (HasExtension(path, "mov") && players.FindQuickTimePlayer(program) &&
        CheckFileExistence(program) == 1 && RunMovieProgram(owner, program, path))
        return 1;
    if (players.FindWindowsMediaPlayer(program) && CheckFileExistence(program) == 1 &&
        RunMovieProgram(owner, program, path))
        return 1;
    played = players.PlayMovieInMciWindow(owner, path);
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return played;
}

// Related formats share an extension, such as the three JPEG kinds. Every kind not listed,
// FILE_KIND_NONE included, gets "zas", so the result is never null.
const char* ExtensionOfFileKind(int kind)
{
    switch (kind) {
    case IMAGE_FORMAT_GIF: return "gif";
    case IMAGE_FORMAT_TIFF: return "tif";
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_OS2BMP: return "bmp";
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
    case IMAGE_FORMAT_LOSSLESSJPEG: return "jpg";
    case IMAGE_FORMAT_PNG: return "png";
    case IMAGE_FORMAT_J2K: return "jp2";
    case IMAGE_FORMAT_AVI: return "avi";
    case IMAGE_FORMAT_MPEG: return "mpg";
    case IMAGE_FORMAT_QUICKTIME: return "mov";
    case IMAGE_FORMAT_ANIMATEDJPEG: return "zaj";
    }
    return "zas";
}

// Judges by the extension alone; the file is not opened and need not exist.
int IsSoundFileName(const char* path)
{
    static const char* const kSounds[] = { "wav", "mid", "midi", "rmi", "mp3", "wma", "aif", "aiff", "au" };
    for (const char* ext : kSounds)
        if (HasExtension(path, ext))
            return 1;
    return 0;
}
