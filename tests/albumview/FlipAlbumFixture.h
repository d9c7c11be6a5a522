// A real album window for the 3D turn's tests: an album of two spreads with pictures, opened on
// its first spread, and the next spread painted into a memory bitmap as the turn's new picture.
#pragma once
#include "AlbumWindowFixture.h"

class FlipAlbumTest : public AlbumWindowBase {
  protected:
    void SetUp() override;
    void TearDown() override;
    // Opens an album of 8 frames at zoom on its first spread; 0 when it did not open.
    AlbumRecord* OpenSpreadAlbum(int zoom);
    // The album's next spread as a picture of the window's size, selected into memory_.
    void PaintNextSpread(AlbumRecord* album);
    AlbumRecord* Album() { return GetAlbumRecord(albumNumber_); }
    RECT FlipArea(int modelSetting);

    HDC memory_ = nullptr;
    HBITMAP picture_ = nullptr;
    HGDIOBJ memoryDefault_ = nullptr;
    int albumNumber_ = -1;
};
