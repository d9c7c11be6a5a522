// The picture part the quality dialogs share: the picture before and after compression, a
// magnifier box over both with its two enlarged squares, and the size lines. Every dialog that uses
// it has the controls IDC_QTY_BEFORE, IDC_QTY_AFTER, IDC_QTY_MAG_BEFORE, IDC_QTY_MAG_AFTER (frames,
// hidden once laid out) and the lines IDC_QTY_SIZE_BEFORE and IDC_QTY_SIZE_AFTER.
#pragma once
#include <windows.h>
#include <stdint.h>

// Posted to the dialog when the whole picture's compression (its size and after view) is done;
// wParam is the serial number that TakeQualityPreviewResult checks.
#define UM_QUALITY_WHOLE_DONE (WM_APP + 1)

struct SharedPreviewPicture;
struct WholePictureJob;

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
    SharedPreviewPicture* shared; // the picture, held also by a running job
    WholePictureJob* job;         // the whole file compressed on a worker thread, not yet taken
    int serial;                   // of the last job started
    int again;                    // the settings changed while the job ran: these follow
    int againKind;
    uint8_t againSettings[132];
};

// Loads path (null: the built-in sample) and lays out the views; shows the file's size line when a
// path was given. 0 when no picture could be had.
int OpenQualityPreview(QualityPreview* p, HWND dialog, const char* path);
// Shows the magnified part compressed with settings of the kind at once (only the blocks around it
// are coded) and starts the compression of the whole picture on a worker thread; its file size and
// after view come with UM_QUALITY_WHOLE_DONE. The dialog is repainted.
void RefreshQualityPreview(QualityPreview* p, HWND dialog, const void* settings, int kind);
// Takes the whole picture's result announced by UM_QUALITY_WHOLE_DONE: the after view and the size
// lines (or, when the settings changed meanwhile, starts again with them). 1 when it was current.
int TakeQualityPreviewResult(QualityPreview* p, HWND dialog, WPARAM serial);
// Whether the whole picture's compression still runs.
int IsQualityPreviewBusy(const QualityPreview* p);
void PaintQualityPreview(const QualityPreview* p, HDC dc);
// A click at a client point inside either view moves the magnifier there; 1 when it was inside.
int MoveQualityMagnifier(QualityPreview* p, POINT client);
void CloseQualityPreview(QualityPreview* p);
// Runs the dialog's messages until *pending is 0 (a preview timer still to fire).
void PumpWhilePending(HWND dialog, const int* pending);
// The size in bytes of a file; 0 when it cannot be read.
long long QualityFileLength(const char* path);
