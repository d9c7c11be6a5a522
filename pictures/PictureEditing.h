// The image window's picture-changing tools and the commands that hand its picture on.
#pragma once
#include <windows.h>

struct ImageWindowRecord;
struct AlbumRecord;

// A tool's result dib (taken over) becomes the picture: the old one is kept for undo (not for files
// of several pages), the window refitted when refit and repainted; with afterEdit the save question
// is asked, the answer saved and the window closed. 1 when the picture was taken.
int TakeEditedPicture(HWND window, ImageWindowRecord* record, void* dib, int afterEdit, int refit);

// 1 saved or nothing to save, 0 failed (the user was told).
int SaveImageWindowInPlace(HWND window, ImageWindowRecord* record);
// 20339..20343: rotation by 90, 180, 270 degrees and the two mirrors. Result of the save with
// afterEdit, else 1 changed, 0 not.
int RotateImageWindowPicture(HWND window, ImageWindowRecord* record, int command, int afterEdit);
// The picture of an id of 20339..20343 or of the per-frame ids turned or mirrored; null for others.
void* TransformPictureForCommand(const void* dib, int command);
int CopyImageWindowToClipboard(HWND window, ImageWindowRecord* record);
int SetImageWindowWallpaper(HWND window, ImageWindowRecord* record);
int SaveImageWindowAs(HWND window, ImageWindowRecord* record);
int PrintImageWindowPicture(HWND window, ImageWindowRecord* record, int command);
// The stand-alone calendar print of a copy of the window's picture.
int PrintImageWindowCalendar(HWND window, ImageWindowRecord* record);
int MailImageWindowPicture(HWND window, ImageWindowRecord* record, int mailKind);
int PasteOverlayFromClipboard(HWND window, ImageWindowRecord* record);
void ShowOverlayTransparencyDialog(HWND window, ImageWindowRecord* record);
int EditImageWindowWithModule(HWND window, ImageWindowRecord* record);
int RunImageWindowPlugin(HWND window, ImageWindowRecord* record, int command);

// The save question before a changed picture leaves the window (closing, stepping, the album
// closing). 1 go on (saved, dropped, or nothing to ask), 0 the user closed the question: keep it.
int AskToKeepImageWindowChange(HWND window, ImageWindowRecord* record);

// The trimming tool.
int TrimImageWindowPicture(HWND window, ImageWindowRecord* record, int afterEdit);
// A frame of client points sorted into left <= right, top <= bottom.
void SortTrimmingRect(RECT* frame);
// The picture part a sorted client frame cuts, for a picture of width x height shown at zoom percent
// scrolled to scrollX, scrollY: 1 with part set when it covers some of the picture, else 0.
int TrimmingFramePart(const RECT* frame, int zoom, int scrollX, int scrollY, int width, int height,
                      RECT* part);

// The desktop wallpaper.
int SetWallpaperFromFile(HWND owner, const char* path);
// The picture as WALLPAPER.BMP in the data folder (or My Documents when that cannot be written), made
// the wallpaper; the path written in out. Nonzero when the wallpaper was set.
int SetDibAsWallpaper(HWND owner, const void* dib, char* out);

// The editing add-on.
int IsEditModuleBound(void);
void* EditDibWithModule(HWND owner, void* dib, const char* path);
void* EditItemWithModule(HWND owner, AlbumRecord* album, int item);

// Save-as: the format list, then a plain copy (copyAllowed and the same format) or the picture encoded
// anew; chosenPathOut (or null) receives the chosen path. Nonzero when written.
int SavePictureAsFormat(HWND owner, const void* dib, const char* sourcePath, char* chosenPathOut,
                        int copyAllowed);
int ApplyImageEffect(HWND window, ImageWindowRecord* record, int command, int afterEdit);
int AutoCorrectImageWindow(HWND window, ImageWindowRecord* record, int afterEdit);
