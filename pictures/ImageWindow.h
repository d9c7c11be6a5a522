// The image window: one top-level window per open picture file, listed in ImageWindowTable.
#pragma once
#include <windows.h>
#include "TimerIds.h"

struct AlbumRecord;

// A picture pasted on top of the window's picture until it is merged; in picture pixels.
struct OverlayPicture {
    void* dib; // owned
    int left, top, right, bottom;
    COLORREF transparentColour; // -1 none
    int transparency;           // percent, 0 opaque
};

// One open image window (kept in memory only, never stored).
struct ImageWindowRecord {
    HWND hwnd;
    int scrollX, scrollRangeX, scrollY, scrollRangeY;
    POINT menuPoint;
    char path[MAX_PATH];
    void* picture;         // DIB or animation block; owned
    void* scopeThumbnail;  // owned
    void* previousPicture; // non-null: changed since loaded; owned
    void* displayDib;      // the visible part at the zoom, rebuilt on every paint; owned
    int zoom;
    int isAnimation;
    int pageCount, currentPage;
    int animationPreview;
    int frameless;
    int overlayCount;
    int selectedOverlay;      // -1 none
    OverlayPicture* overlays; // growable block, never null while the window lives
    int formatCode;
    int albumSlot; // -1 outside albums
    int scopeClosedByUser;
    UINT_PTR fileWatchTimer, qualityTimer;
    int dragOutRunning;
    HWND pagePanel; // the multi-page panel, null when none
    HWND previousPageButton, nextPageButton;
    int itemIndex;
    int fastRedraw;
    int zoomRunning;
    int clickDirection; // +1 the next hold zooms in, -1 out
    int pictureLoading; // picture is a stand-in of the right size while the file decodes
    void* loadingPreview; // while it decodes: the picture decoded at a smaller scale, or null; owned
};

enum { QUALITY_REDRAW_DELAY = 1000 };
// Pictures of more pixels than this are decoded on a worker while the UI keeps running.
enum { LARGE_PICTURE_PIXELS = 4000000 };

// The table, in the order the windows were opened. A record pointer is valid only until the
// next window opens or closes: keep handles and look records up again.
struct ImageWindowTableRecord {
    ImageWindowRecord* records;
    int count;
};
extern ImageWindowTableRecord ImageWindowTable;

int FindImageWindowRecord(HWND window, ImageWindowRecord** record);
int ImageWindowIndex(const ImageWindowRecord* record);
int AppendImageWindowRecord(const ImageWindowRecord* record); // 1 ok, 0 no memory
void RemoveImageWindowRecord(HWND window);
// The image window showing this file (long paths compared without case), or null.
HWND FindImageWindowOfFile(const char* path);
// The path of a file as one spelling: full, long form, for comparing without case.
void NormalisePicturePath(const char* path, char* out, int size);

int RegisterImageWindowClass(void);
// Opens a picture file in an image window, or brings forward the window that shows it.
// albumSlot -1 for a file outside albums. Returns the window or null (the user was told).
HWND OpenPictureFileWindow(HWND owner, const char* path, int albumSlot, int itemIndex);
// The same with the window style chosen: frameless 1 gives a bare WS_POPUP window.
HWND CreateImageWindow(HWND owner, const char* path, int albumSlot, int itemIndex, int frameless);
void CloseAllImageWindows(void);
// The big icon made from the picture; the old icon is destroyed.
void SetImageWindowIcon(HWND window, const void* picture, int isAnimation);
// The zoom a window starts with: the largest step at which the picture fits the work area.
int StartZoomOfImageWindow(const ImageWindowRecord* record);

// The frames an animation worker's paint leaves behind: a strip of frameCount frames, each
// frame.right x frame.bottom, to be drawn at the visible rectangle one after another.
struct AnimationFrameRequest {
    void* strip; // owned by the worker once filled
    int frameCount;
    RECT frame;
    RECT visible;
};

// Painting and title. outlinesOnly: overlays drawn as frames alone (while one is dragged).
// request: the animation worker's paint, which hands back the due frames instead of drawing them all.
int DrawImageWindow(HDC dc, ImageWindowRecord* record, int withTitle, int outlinesOnly = 0,
                    AnimationFrameRequest* request = nullptr);
void RedrawImageWindow(ImageWindowRecord* record, int withTitle, int outlinesOnly = 0);
void BuildDisplayDib(ImageWindowRecord* record);
// The part of the picture the window shows and the size it is scaled to; 0 when none shows.
int GetDisplayPart(const ImageWindowRecord* record, RECT* part, int* width, int* height);
// A display picture scaled beforehand from this picture, part and size (taken over; freed
// when the next display picture is built for anything else, or by an offer of null).
void OfferDisplayDib(const ImageWindowRecord* record, void* dib, const RECT* part, int width, int height,
                     int fast);
void FormatZoomText(const ImageWindowRecord* record, char* out, int size);
void FormatImageWindowTitle(const ImageWindowRecord* record, char* out, int size);

// Zoom, scrolling and size
int ZoomViewLength(const ImageWindowRecord* record, int length);
int UnzoomViewLength(const ImageWindowRecord* record, int length);
void GetShownPictureSize(const ImageWindowRecord* record, SIZE* size);
void GetZoomedPictureSize(const ImageWindowRecord* record, SIZE* size);
void GetFramedSize(const ImageWindowRecord* record, const SIZE* zoomed, SIZE* size);
void GetFitZoom(const ImageWindowRecord* record, int* zoom);
int GetWindowFitZoom(const ImageWindowRecord* record);
int ZoomImageWindow(ImageWindowRecord* record, POINT point, int kind, int amount, int moveCursor);
void FitImageWindowToPicture(ImageWindowRecord* record, const SIZE* zoomed, int centre);
void UpdateImageWindowScrollBars(ImageWindowRecord* record);
void StartQualityTimer(ImageWindowRecord* record);
void KillQualityTimer(ImageWindowRecord* record);

// Message handlers of the zoom and mouse file
LRESULT OnImageWindowSize(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowScroll(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowLButtonDown(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowContextMenu(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowRButtonDown(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowMouseMove(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowMouseWheel(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The pointer left the window with the button held: the capture is released and the file (or a
// temporary copy of the changed picture) dragged out; the file watch follows.
void DragImageWindowFileOut(HWND hwnd);

// Keys and stepping through the album's pictures
int OnImageWindowKeyDown(HWND hwnd, WPARAM key);
LRESULT OnImageWindowKeyDownMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnImageWindowKeyUp(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Shows the picture of another file in this window; 1 done, 0 the file could not be loaded.
int StepImageWindowToFile(HWND hwnd, const char* path, int itemIndex);

// Resources and the animation worker shared by all image windows
int InitImageWindowResources(void); // 1 ok, 0 the panel picture cannot be loaded
void FreeImageWindowResources(void);
HBITMAP GetMultipagePanelBitmap(void);
void StartImageWindowWorker(void);
void StopImageWindowWorker(void);
// Bracket every change of a record's pictures, overlays or the table (nested calls are fine).
void SuspendImageWindowWorker(void);
void ResumeImageWindowWorker(void);

// The multi-page panel
int CreateMultipagePanel(ImageWindowRecord* record);
void DestroyMultipagePanel(ImageWindowRecord* record);
void RaiseMultipagePanel(const ImageWindowRecord* record);
// Once the window is shown: the panel shown and stacked over it.
void ShowMultipagePanelOnTop(const ImageWindowRecord* record);
int FindImageWindowOfPanel(HWND panel, ImageWindowRecord** record);
// Shows page (0-based) of the window's multi-page file; 1 shown, 0 unchanged.
int ShowImageWindowPage(HWND window, int page);
enum { PAGE_BUTTON_PREVIOUS = 100, PAGE_BUTTON_NEXT = 101 };

// Overlays (compose mode)
int AllocateOverlays(ImageWindowRecord* record); // an empty array; 1 ok
void ClearOverlayPictures(ImageWindowRecord* record, int final);
int AddOverlayPicture(ImageWindowRecord* record, void* dib, COLORREF transparent, POINT point);
void AddOverlayPictureFile(HWND owner, HWND window, const char* path, POINT point);
int OverlayPictureFromPoint(const ImageWindowRecord* record, POINT point, int* index);
int DragOverlayPicture(HWND window, POINT point);
void DrawOverlayComposite(ImageWindowRecord* record, HDC dc, int outlinesOnly);
int MergeOverlayPictures(ImageWindowRecord* record);
int CommitImageWindowEdits(HWND window, ImageWindowRecord* record, int notify);
void DeleteSelectedOverlay(HWND window);
LRESULT OnImageWindowDropFiles(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// The cursor over overlays; 1 when the point is on one (the cursor is set).
int SetOverlayCursor(HWND window, POINT point);

// Commands: framed and frameless windows and the full-screen modes; 1 changed or shown
int SetImageWindowMode(HWND window, ImageWindowRecord* record, int command);
LRESULT OnImageWindowCommand(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// WM_CLOSE: the save question first; the window stays when the user closes the question.
LRESULT OnImageWindowClose(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
// Back to the picture before the last change, pasted pictures dropped; 1.
int UndoImageWindowEdit(HWND window, ImageWindowRecord* record);
// A new DIB of the picture, or of an animation's current frame.
void* CopyImageWindowDib(const ImageWindowRecord* record);

// The item's date stamp at the bottom right of the visible part (visible width x height). mayUpdate:
// an invalid stored stamp is taken from the picture file and stored (UI thread only).
void DrawItemDateStamp(HDC dc, AlbumRecord* album, int item, int visibleWidth, int visibleHeight,
                       int mayUpdate);
// "YYYY/MM/DD[ hh:mm:ss]" of a 14-character stamp; 0 when the stamp is not valid.
int FormatItemDateStamp(const char* stamp, char* out, int size);

// Picture text: the text dialog and its rendering (black is left transparent)
int InputClipText(HWND window, ImageWindowRecord* record, int afterEdit);
void* RenderTextToDib(const char* text, const LOGFONTA* font, COLORREF colour, SIZE* size, int rotation,
                      int alignment);
// A rendered text as a new overlay centred in the visible part, black transparent; 1 added.
int AddTextOverlay(ImageWindowRecord* record, void* dib, SIZE size);
