// The hidden authoring command that turns an album's equally sized pictures into an animated
// bookend file, and the delay dialog it asks.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1 while one of the command's key combinations is held (Ctrl+Shift+K or Ctrl+Shift+F9).
int IsAnimatedBookendKeyHeld(void);
// Builds the frames, asks the target and the delay and writes the file; 1 when written. 0 at once,
// without anything asked, when the keys are not held (the caller handles its keystroke as usual).
int MakeAnimatedBookend(HWND owner, AlbumRecord* album);
// The command past its key gate; 1 when written.
int AskAndWriteAnimatedBookend(HWND owner, AlbumRecord* album);
// The whole file image but for the delay: the header and one frame per still picture of the album
// in item order. Null with *count 0 when there is no picture; null with *count -1 after a failure
// the user was told of (mixed sizes, memory). The caller frees the block.
void* BuildAnimatedBookend(HWND owner, AlbumRecord* album, int* count);
// The delay a typed value stands for: 0..60,000 milliseconds.
int ClampBookendDelay(long long typed);
// GETDELAYDIALOG; lp points to the delay (int, in and out).
INT_PTR CALLBACK BookendDelayDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
