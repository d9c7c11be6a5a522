// The image-list show: an album's pictures as cards spread over a full-screen desk.
#pragma once
#include <windows.h>

struct AlbumRecord;

struct ImageListUnit {
    HWND window;
    RECT place;
    void* picture; // fitted into the card's square
    int item;
    char path[MAX_PATH];
    int movie;
};

// 1 when shown (or the preparation was stopped by the user), 0 on failure.
int StartImageList(HWND owner, AlbumRecord* album);
int IsImageListRunning(void);
HWND GetImageListWindow(void);
int FindImageListUnit(HWND card, ImageListUnit** unit, int* index);
int GetImageListUnitCount(void);
