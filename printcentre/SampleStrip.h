// The strip of sample frames and clip art beside the page (the sets of PCFXPUSH).
#pragma once
#include <windows.h>

struct SampleThumb {
    HWND window;          // its cell
    void* thumbnail;      // the sample fitted into 90 x 90
    COLORREF transparent; // of the sample file, -1 none
    RECT pictureRect;     // the thumbnail centred in its 98 x 98 cell
    char fileName[128];   // within the set folder
};

int CreateSampleStrip(void); // 0 when there are no sample sets
void LoadSampleSet(void);
void LayoutSampleStrip(void);
void LayoutSampleControls(int PL, int y3, int width, int bottom, int G, int show);
int FindSampleThumb(HWND cell, SampleThumb** out);
void DrawSampleThumb(HDC dc, SampleThumb* thumb);
void ChooseSampleSet(int index);
int PlaceSample(const SampleThumb* thumb);
LRESULT OnPrintCentreWheel(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK SampleStripProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
LRESULT CALLBACK SampleThumbProc(HWND w, UINT msg, WPARAM wp, LPARAM lp);
