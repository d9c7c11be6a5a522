// New pictures made by commands: a plain picture of one colour and pictures joined side by side or
// one above the other.
#pragma once
#include <windows.h>

struct AlbumRecord;

struct PlainPictureRequest {
    COLORREF colour;
    int width, height;
};
struct JoinRequest {
    int width, height; // after the dialog one is 0: the common height (side by side) or width
};

// The plain picture's sizes as the dialog accepts them: below 32 becomes 32.
int AcceptedPlainSide(int value);
// The joined picture's size of count pictures: side by side (height > 0) each is height high and
// height x w / h wide; one above the other (width > 0) each width wide and width x h / w high.
SIZE JoinedSize(const SIZE* pictures, int count, int width, int height);

INT_PTR CALLBACK PlainPictureDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK JoinPicturesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// SELANIMETYPE; the parameter is an int that gets the kind (0 animated GIF, 2 animated JPEG).
INT_PTR CALLBACK SelectAnimationTypeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Adds a picture through a temporary BMP file, deleted once the album has copied it. 1 added.
int AddTemporaryPicture(HWND owner, AlbumRecord* album, const void* dib, int start);
