// The one running slide show's state, shared by its window, panel, paint and sound files.
#pragma once
#include <windows.h>
#include "Common.h"
#include "SlideShowSequence.h"

struct AlbumRecord;

enum { PANEL_WIDTH = 210, PANEL_HEIGHT = 20, PANEL_CELL = 19, PANEL_BUTTONS = 7 };
enum { BUTTON_NORMAL = 0, BUTTON_DISABLED = 1, BUTTON_HIGHLIGHTED = 2, BUTTON_PRESSED = 3 };
enum { SHOW_PREVIOUS = 1, SHOW_PLAY = 2, SHOW_PAUSE = 3, SHOW_STOP = 4, SHOW_NEXT = 5, SHOW_CLOSE = 6 };

struct SlideShowStateRecord {
    AlbumRecord* album;
    char title[256];
    int ftc;
    COLORREF tc;
    int* list; // album item numbers
    int count;
    SlideShowPosition at;
    DWORD startTick;
    int remaining; // seconds shown in the panel
    void* picture; // DIB or animation block
    int isAnimation;
    void* titlePicture; // the cover picture, fitted; built once a show
    RECT titleRect;
    HWND window, panel;
    HWND music, frameSound;
    int tune;
    int frameSoundPlaying;
    HWND movie;
    int movieStop;
    int transition;
    int panelHold;
    int buttons[PANEL_BUTTONS];
    int command;
    int highlight;
    int soundWorks;
    int mode;
    int repeatDialog, cdOutput;
    SIZE screen;
    HBITMAP panelBitmap;
    HFONT panelFont;
    MyThreadRecord worker;
    UINT_PTR tickTimer, deferredTimer;
    int wheelDelta, wheelRunning;
    int screenSaverWasActive;
    void* ahead; // the next picture, decoded while the current one stands
    int aheadPosition;
};
extern SlideShowStateRecord Show;

int CreateSlideShowPanel(HWND show);
void RedrawSlideShowPanel(void);
int RunSlideShowPanelCommand(int command);

void PaintSlideShow(HDC dc, int fromPaint);
int LoadSlideShowPicture(int position);
int ShowSlideShowPicture(int position); // 1 shown, -1 a movie played, 0 failed
void PrepareSlideShowPictureAhead(void);
void DropSlideShowPictureAhead(void);

void StartSlideShowMusic(void);
void StopSlideShowMusic(int fade);
void OnSlideShowMusicStopped(HWND device);
void StartSlideShowFrameSound(void);
void StopSlideShowFrameSound(void);
void CloseSlideShowSoundWindows(void);

void CloseSlideShow(void);       // stops the music and closes the show window
int SlideShowItem(int position); // the album item at a list position, -1 outside
