// The picture part the quality dialogs share: the picture before and after compression, a
// magnifier box over both with its two enlarged squares, and the size lines. Every dialog that uses
// it has the controls IDC_QTY_BEFORE, IDC_QTY_AFTER, IDC_QTY_MAG_BEFORE, IDC_QTY_MAG_AFTER (frames,
// hidden once laid out) and the lines IDC_QTY_SIZE_BEFORE and IDC_QTY_SIZE_AFTER.
#pragma once
#include <windows.h>

struct QualityPreview {
    int withPath;               // a file was loaded (else the sample picture)
    void* picture;              // as loaded
    void* beforeView;           // fitted into the before frame
    void* afterView;            // the compressed picture, fitted alike
    void* beforeCrop;           // the magnified part, before
    void* afterCrop;            // and after
    RECT beforeRect, afterRect; // the views, dialog client coordinates
    RECT magBefore, magAfter;   // the two magnifier squares
    POINT magCentre;            // in before-view coordinates
    int magPicture;             // the box side in picture pixels
    int magScreen;              // and on the screen
    double scale;               // fitted width / picture width
};

// Loads path (null: the built-in sample) and lays out the views; shows the file's size line when a
// path was given. 0 when no picture could be had.
int OpenQualityPreview(QualityPreview* p, HWND dialog, const char* path);
// Compresses the whole picture with settings of the kind (GetCompressedImage), crops the magnified
// parts and writes the size lines; the dialog is repainted.
void RefreshQualityPreview(QualityPreview* p, HWND dialog, const void* settings, int kind);
void PaintQualityPreview(const QualityPreview* p, HDC dc);
// A click at a client point inside either view moves the magnifier there; 1 when it was inside.
int MoveQualityMagnifier(QualityPreview* p, POINT client);
void CloseQualityPreview(QualityPreview* p);
// Runs the dialog's messages until *pending is 0 (a preview timer still to fire).
void PumpWhilePending(HWND dialog, const int* pending);
// The size in bytes of a file; 0 when it cannot be read.
long long QualityFileLength(const char* path);
