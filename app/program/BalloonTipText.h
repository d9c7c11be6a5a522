// What a balloon tip says about the point under the mouse: BuildBalloonTipText asks the windows'
// hit tests and fills the tip's lines, menu mode and album.
#pragma once
#include <windows.h>

void BuildBalloonTipText(void);
// What the options leave of a row's text (BALLOON_TEXT_*): without TiBh no text, without DspMenuBtn
// no menu, unless the row is taken as it is; a row of no tip leaves nothing.
void ApplyBalloonTipFilter(int row);
// The tip of a filled frame's picture: its facts as a two-column table when TiBh and FiBh are on
// (the items chosen in the picture information dialog), else the file's name. stamp (14 characters,
// or null) is filled from the picture when it is not valid. BALLOON_TEXT_DIRECT when the facts could
// not be read (no text), else BALLOON_TEXT_FILTERED.
int FillPictureTipText(const char* path, char* stamp);
// A point of an album window (client coordinates), its picture's text included.
int GetAlbumWindowTipText(HWND window, POINT client);
