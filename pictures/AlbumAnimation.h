// An album turned into one animation: every usable item one frame (an animated item all of its
// frames) of one size, saved as an animated GIF or the program's animated JPEG.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

struct AlbumRecord;
struct ImageWindowRecord;

// The album's animation settings, kept whole inside its record and handed to the encoder.
struct AnimationSaveOptions {
    int32_t kind;         // 2 animated JPEG, else animated GIF
    int32_t overlaySteps; // animated JPEG: 0, 5, 10, 20 or 40
    int32_t quality;      // JPEG 0..255
    int32_t repeat;       // read by the encoder; the album command sets it to 1
    int32_t frameWidth, frameHeight;
    int32_t delay; // milliseconds, 10..5000
    int32_t fileExists;
    char path[260];
    int32_t checkTimer;
    int32_t albumWord; // the album window's; not a pointer here
    int32_t written;   // the file has been written; the album window's first check clears it
    int32_t itemStates;
    int32_t usedWidth, usedHeight;
};
static_assert(sizeof(AnimationSaveOptions) == 316, "layout");
static_assert(offsetof(AnimationSaveOptions, delay) == 24 && offsetof(AnimationSaveOptions, path) == 32 &&
                  offsetof(AnimationSaveOptions, checkTimer) == 292 &&
                  offsetof(AnimationSaveOptions, written) == 300 &&
                  offsetof(AnimationSaveOptions, usedWidth) == 308,
              "layout");

AnimationSaveOptions* GetAnimationSaveOptions(AlbumRecord* album);
// Clears the settings and sets the kind, 128 x 128 frames and 250 ms, as a new album animation starts.
void ResetAnimationSaveOptions(AlbumRecord* album, int kind);
// The average picture size of the usable items; without fullSize fitted into 256 x 256.
void GetAverageItemSize(AlbumRecord* album, SIZE* out, int fullSize);
// The album's frames in a new animation block (the caller's), or null.
void* BuildAlbumAnimation(HWND owner, AlbumRecord* album, int computeSize);
// Builds, saves and opens the album animation; 1 done, 0 failed (told).
int SaveAlbumAsAnimation(HWND owner, AlbumRecord* album);
// A new animation block of n frames of w x h, each with delay ms, from a DIB of the frames stacked
// top to bottom; null when the strip does not match.
void* MakeAnimationBlock(const void* strip, int w, int h, int n, int delay);

// The image window as the one showing the album's animation (its temporary file).
void MarkAlbumAnimationWindow(HWND window, AlbumRecord* album);
// Rebuilds the album animation at the stored settings and puts it into the window; 1 done.
int ShowAlbumAnimation(HWND owner, ImageWindowRecord* record, AlbumRecord* album);
// The window stops showing the album animation: its temporary file is deleted.
void ReleaseAlbumAnimationFile(ImageWindowRecord* record);
// The window keeps its animation as a file of its own (a copy in the temporary folder) and stops
// showing the album's; with notify the user is told how to take it into an album. 1 when detached.
int DetachAlbumAnimationPreview(HWND window, ImageWindowRecord* record, int notify);
// ANIGIFSETUPDIALOG and ANIJPGSETUPDIALOG; the parameter is the image window.
INT_PTR CALLBACK AnimationSetupDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// The image window's animation settings command: the setup dialog of the album's animation kind.
int ShowAnimationSetup(HWND window, ImageWindowRecord* record);
// The album window's watch (timer 10): the sum over the album's picture items that tells it the
// items have changed, and its timer procedure, which rebuilds the shown animation on a change.
uint32_t AlbumItemsStateSum(const AlbumRecord* album);
void CALLBACK AlbumAnimationWatchProc(HWND albumWindow, UINT message, UINT_PTR id, DWORD time);
