// The print centre: a modal page editor over pictures, texts and album pages, with layout files
// and printing. What the rest of the program and the tests call.
#pragma once
#include <windows.h>
#include <commdlg.h>
#include "PrintCentreState.h"

struct AlbumRecord;

// run and state
int RunPrintCentre(HWND owner, const char* path, AlbumRecord* album, int kind);
int OpenPrintCentre(HWND owner, const char* path, AlbumRecord* album, int kind);
void ClosePrintCentre(void);
int IsPrintCentreWindow(HWND window);
int ModeOfKind(int kind);

// frame
int CreatePrintCentreFrame(HWND owner);
void RelayoutPrintCentre(void);
void OnPrintCentreCommand(HWND frame, int id, int code);
void SetPrintCentreOrientation(int orientation);
void TurnRectForOrientation(RECT* r, double kx, double ky);
int SavePageAsPictureFile(const char* path, int jpegQuality); // 1 written
INT_PTR CALLBACK SelectPrintPagesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// panel
int CreatePanelButtons(void);
void LayoutPanel(void);
int DrawPanelButton(HWND frame, int id, DRAWITEMSTRUCT* item);
struct PanelMetrics {
    int PL, PT, PR, PB, G, H, V, y1, y2, y3, yb;
};
int ComputePanelMetrics(int clientWidth, int clientHeight, int pageLeft, PanelMetrics* out); // 0 not proper

// page view drawing and hit tests
int CreatePrintCentreView(void);
void ComputePageRect(void);
void ComputePageRectFor(int clientWidth, int clientHeight, const int pageSize[2], int orientation, RECT* out);
void MovePageView(void);
int PaintPageView(HDC dc, int width, int height);
int DrawPrintCentrePage(HDC dc, const RECT* target, int purpose);
int PictureItemFromPoint(const POINT* pt, RECT* out);
int TextItemFromPoint(const POINT* pt, RECT* out);
int ItemHandleFromPoint(const POINT* pt, const RECT* r, int kind);
// A balloon tip's text for a point of the page view (BALLOON_TEXT_*).
int GetPageViewTipText(POINT pt);
// The same for one of the frame's tool buttons; BALLOON_TEXT_NONE for any other window.
int GetPrintCentreButtonTipText(HWND window);
void SetCursorAtHandle(const POINT* pt, const RECT* r, int kind);
void SetHandleCursor(int handle);
LRESULT CALLBACK PrintCentreViewProc(HWND view, UINT msg, WPARAM wp, LPARAM lp);

// view editing arithmetic (page units), shared with the tests
void CarryCornerOnDiagonal(int part, const RECT* start, double mx, double my, double* x, double* y);
RECT DraggedRect(int part, const RECT* start, int X, int Y);
void ConfineRectForPart(int part, const RECT* object, int W, int H, RECT* out);
int RescueOffPageRect(RECT* r); // 1 when the rectangle was put back in the middle
int SnapToGrid(int pixel, int step);
int AddPicturesFromFiles(const char* const* paths, int count);

// free-form texts of the page (view pixels)
int FreeTextFromPoint(const POINT* pt); // -1 none
int AppendFreeText(const PrintFreeTextItem* made); // a copy with blocks of its own; 1 ok
void RemoveFreeText(int index);
// Starts drawing a new free-form text: the next two presses in the view draw its guide lines.
int BeginNewFreeText(HWND view, const char* text, const LOGFONTA* font, COLORREF colour);
void CancelNewFreeText(void);

// view menu and item commands
void ShowPageViewMenu(HWND view, POINT pt);
void OnPageViewCommand(HWND view, int id);
int AddTextItem(const char* text, const LOGFONTA* font, COLORREF colour, int vertical);

// layout files
int SaveLayoutFile(HWND owner);
int LoadLayoutFile(HWND owner, const char* path);
int WriteLayoutFile(HWND owner, const char* path);
int ProbeLayoutFile(const char* path);
int ProbeGreetingCardFile(const char* path);

// initial items
int FillPageItems(int refill);
void FreePageItems(void);
struct ImageInfoItem;
int WriteImageInfoText(const char* path, const ImageInfoItem* info);

// printing and page pictures
int PrintPrintCentrePages(HWND frame);
int PrintPageDocuments(HDC dc, const RECT* target, int copies); // documents started
void FitRectToAspect(const int pageSize[2], RECT* rect, int fit);
void PrintTargetRect(HDC dc, const RECT* marginsHundredthsMm, RECT* out);
void UnprintableBorders(HDC dc, RECT* outHundredthsMm);
// The print centre's cancel box over a job on dc: 0 when it cannot be made.
int BeginPrintAbort(HWND owner, HDC dc);
int PrintAborted(void);
void EndPrintAbort(void);
void* RenderPagePreview(void);
void* RenderPageToDib(void);
int MailPageAsPicture(HWND frame);
int ChoosePaperCode(int remembered, const WORD* codes, int codeCount, const POINT* sizesTenthsMm, int mode);

// the printer maker's hooks
int HasPimData(const char* path);
void* GetPimCorrectedDib(const char* path, int rendition);
int SetEpsonDriverOption(const char* printerName, const char* portName, PRINTDLGA* printDialog);
int PimResultOk(int result);
