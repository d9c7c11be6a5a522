// The slide show's sounds: the album's background music, tune after tune, and each frame's sound,
// both through hidden MCI windows that tell the show when they stop.
#include "SlideShowInternal.h"
#include "SlideShowSettings.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "ProgramState.h"
#include "Common.h"
#include "CommonCdAudio.h"
#include <vfw.h>
#include <string.h>

// Plays the album's background tunes in turn through Show.music and the current frame's sound
// through Show.frameSound, each an MCI window with the show window as parent. When a device stops,
// OnSlideShowMusicStopped compares its handle with these two to choose between ending the frame
// sound and moving to the next tune. Show.tune holds the tune index and goes back to 0 when the
// music is stopped. The music window is destroyed with the music, while the frame sound window is
// made when first needed and reused until CloseSlideShowSoundWindows.
enum { FADE_MS = 3000, FADE_STEPS = 15 };
static const DWORD SoundWindowStyle =
    MCIWNDF_NOPLAYBAR | MCIWNDF_NOMENU | MCIWNDF_NOTIFYMODE | MCIWNDF_NOERRORDLG;

static HWND CreateSoundWindow(void)
{
    return MCIWndCreateA(Show.window, ProgramState.Instance, SoundWindowStyle, nullptr);
}

static void CloseSoundDevice(HWND device)
{
    if (!device)
        return;
    MCIWndStop(device);
    MCIWndClose(device);
}

// Opens and plays a tune or a sound (a file, or an audio-disc track link); 1 when it plays.
static int OpenAndPlay(HWND device, const char* path)
{
    if (!device || CheckFileExistence(path) != 1)
        return 0;
    if (IsCDDAtrackLinkFile(path)) {
        char disc[MAX_PATH] = "";
        int from = 0, to = -1;
        if (!GetTrackNumberFromCDDAtrackLinkFile(path, disc, &from, &to))
            return 0;
        char track[MAX_PATH];
        // Keeps 16 bytes free for the track file name added next, with its separator and
        // terminator.
        lstrcpynA(track, disc, MAX_PATH - 16);
        CatPath(track, "track01.cda");
        if (MCIWndOpen(device, track, 0) != 0)
            return 0;
        // Must come before the seek: in tmsf a position holds the track in its lowest byte, so a
        // bare 3 means the start of track 3.
        MCIWndSetTimeFormat(device, "tmsf");
        MCIWndSetRepeat(device, FALSE);
        if (to == -1) {
            MCIWndSeek(device, from);
            return MCIWndPlay(device) == 0;
        }
        MCIWndSeek(device, from);
        return MCIWndPlayTo(device, to) == 0;
    }
    if (MCIWndOpen(device, path, 0) != 0)
        return 0;
    return MCIWndPlay(device) == 0;
}

static int PlayTune(int n)
{
    char path[MAX_PATH] = "";
    if (!GetAlbumBgm(Show.album, path, n) || !path[0])
        return 0;
    return OpenAndPlay(Show.music, path);
}

void StartSlideShowMusic(void)
{
    if (!Show.album || !Show.window)
        return;
    Show.music = CreateSoundWindow();
    if (!Show.music)
        return;
    if (!PlayTune(Show.tune)) {
        // a tune that will not play stays silent
        CloseSoundDevice(Show.music);
        DestroyWindow(Show.music);
        Show.music = nullptr;
    }
}

// The wave volume sinks over the fade and comes back once the device is closed.
static void FadeOut(DWORD* saved)
{
    if (waveOutGetVolume(nullptr, saved) != MMSYSERR_NOERROR) {
        *saved = 0xFFFFFFFF;
        return;
    }
    int left = LOWORD(*saved), right = HIWORD(*saved);
    // Fifteen steps of 200 ms, i from 14 down to 0: a channel at 60000 goes to 56000, then 52000,
    // and ends at 0. The calling thread sleeps meanwhile.
    for (int i = FADE_STEPS - 1; i >= 0; i--) {
        waveOutSetVolume(nullptr, MAKELONG(left * i / FADE_STEPS, right * i / FADE_STEPS));
        Sleep(FADE_MS / FADE_STEPS);
    }
}

void StopSlideShowMusic(int fade)
{
    if (!Show.music) {
        Show.tune = 0;
        return;
    }
    DWORD saved = 0xFFFFFFFF;
    int fading = fade && MCIWndGetMode(Show.music, nullptr, 0) == MCI_MODE_PLAY;
    if (fading)
        FadeOut(&saved);
    HWND music = Show.music;
    // Cleared before the device is closed, so a stop notice raised by the closing no longer
    // matches in OnSlideShowMusicStopped and cannot start the next tune.
    Show.music = nullptr;
    CloseSoundDevice(music);
    DestroyWindow(music);
    if (fading && saved != 0xFFFFFFFF)
        waveOutSetVolume(nullptr, saved);
    Show.tune = 0;
}

void OnSlideShowMusicStopped(HWND device)
{
    if (device && device == Show.frameSound) {
        CloseSoundDevice(Show.frameSound);
        Show.frameSoundPlaying = 0;
        return;
    }
    if (!device || device != Show.music || !SlideShowConfig.PlayBgm)
        return;
    CloseSoundDevice(Show.music);
    char path[MAX_PATH];
    // With tunes 0 to 2, the end of tune 2 makes this 3, no path is found and the music begins
    // again at 0.
    Show.tune++;
    if (!GetAlbumBgm(Show.album, path, Show.tune) || !path[0])
        Show.tune = 0;
    if (!PlayTune(Show.tune))
        StopSlideShowMusic(0);
}

void StopSlideShowFrameSound(void)
{
    if (Show.frameSound && Show.frameSoundPlaying)
        CloseSoundDevice(Show.frameSound);
    Show.frameSoundPlaying = 0;
}

void StartSlideShowFrameSound(void)
{
    if (!Show.soundWorks || !Show.album)
        return;
    // Comes before the checks below, so a frame without a sound still silences the one before it.
    StopSlideShowFrameSound();
    int item = SlideShowItem(Show.at.position);
    if (item < 0 || !SlideShowConfig.PlayFrameSounds)
        return;
    char path[MAX_PATH] = "";
    GetItemSoundPath(Show.album, item, path);
    if (!path[0] || CheckFileExistence(path) != 1)
        return;
    // A failed creation leaves null here, which OpenAndPlay and CloseSoundDevice both accept.
    if (!Show.frameSound)
        Show.frameSound = CreateSoundWindow();
    if (OpenAndPlay(Show.frameSound, path))
        Show.frameSoundPlaying = 1;
    else
        CloseSoundDevice(Show.frameSound);
}

void CloseSlideShowSoundWindows(void)
{
    if (Show.frameSound) {
        CloseSoundDevice(Show.frameSound);
        DestroyWindow(Show.frameSound);
    }
    Show.frameSound = nullptr;
    Show.frameSoundPlaying = 0;
}
