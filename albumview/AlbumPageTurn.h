// Animated page turns of the album window: the 3D renderer first, else the two-phase 2D turn.
#pragma once
#include <windows.h>

struct AlbumRecord;

enum { TURN_BACKWARD = -1, TURN_FORWARD = 1, TURN_OPEN_FRONT = 2, TURN_OPEN_BACK = 3 };

// The side that turns over for a request: +1 the right half onto the left, -1 the left onto the right.
int GetTurningSide(const AlbumRecord* album, int request);
// Width of the turning half after step (1..count) of phase 1 (folding in) or phase 2 (opening out).
int GetTurnStepWidth(int count, int step, int half, int phase);
// Animates from what the window shows to the picture in image (laid out like the window).
// 1 when the turn was shown to its end; 0 when the caller must copy the new picture itself.
int TurnAlbumPage(HDC window, HDC image, HDC curls, AlbumRecord* album, int request);
// Shows the spread that holds item n, turning towards it.
void TurnToItemSpread(AlbumRecord* album, int n);
