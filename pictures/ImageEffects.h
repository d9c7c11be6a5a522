// The image window's picture effects: the effect table, the parameters a run works on and the
// dialogs that set them with a live preview in the image window.
#pragma once
#include <windows.h>
#include <stdint.h>

struct ImageWindowRecord;

enum { EFFECT_KIND_FIRST = 1, EFFECT_KIND_LAST = 31, EFFECT_VALUES = 8 };

// The effect part of an image window while an effect dialog runs.
struct EffectWorkArea {
    HWND window;  // the image window, owner of the dialogs
    void* source; // the window's picture (borrowed)
    void* result; // the effect result, owned here until handed over
    int preview;  // 1: the window shows the result while there is one
    int kind;
    int32_t value[EFFECT_VALUES]; // value1..value8
    COLORREF edgeColor;
    int transformType; // 0..7
    int maximum, minimum;
    int sourceFormat;   // the picture file's format code (colour count)
    int32_t colorFlags; // palette and dithering (colour count)
    int16_t colorBits;  // bits per pixel to convert to (colour count)
    int16_t reserved;
};

struct ImageEffectRow {
    int kind;
    int command;
    const char* templateName; // null: no dialog
};
const ImageEffectRow* FindImageEffectRow(int kind);
int ImageEffectKindOfCommand(int command); // 0 for other commands

// One scroll bar of a parameter dialog: the value it sets and its range. shownFrom: when nonzero the
// bar shows shownFrom - value (the wave count), over minimum..maximum of the shown number.
struct EffectBar {
    int valueIndex;
    int minimum, maximum;
    int shownFrom;
};
// The bars of a kind for a picture of width x height; their number.
int GetEffectBars(int kind, int width, int height, EffectBar bars[3]);
// The scroll position range of a bar over minimum..maximum and the position of a value.
void EffectBarRange(int minimum, int maximum, int* low, int* high);
int EffectBarPosition(int minimum, int value);
int EffectValueOfPosition(int minimum, int maximum, int position);

// Defaults of the table for the picture; pictureColour is the file's transparent colour (-1 none),
// marginColour the stored edge colour of the distortions.
void SetEffectDefaults(EffectWorkArea* area, int kind, const void* source, COLORREF pictureColour,
                       COLORREF marginColour);
// The library call of the kind into area->result (the old result freed); nonzero when there is one.
int ComputeEffectResult(EffectWorkArea* area);
int RunEffectFilter(EffectWorkArea* area);

// Sizes of the resize dialog: round half up; the other side kept in proportion.
int ResizeRound(double value);
int ProportionalHeight(int width, int pictureWidth, int pictureHeight);
int ProportionalWidth(int height, int pictureWidth, int pictureHeight);
int ResizeNeedsQuestion(int width, int height); // 12,582,912 pixels or more
// Colour count: the depths a format allows as a mask (1 one bit, 2 four, 4 eight, 8 full colour);
// 0 when the format cannot be converted. The flags of a choice.
int ColourDepthsOfFormat(int format);
int32_t ColourCountFlags(int bits, int palette, int dithering); // palette 1, 2 or 8; dithering 0..7

// Runs the effect's dialog (or pick, or computation) on the window's picture. 1 with *out the new
// picture (the caller's); 0 cancelled or failed, the window refitted to its own picture.
int RunImageEffectDialog(ImageWindowRecord* window, void** out, int kind);
// The work area of the effect that runs now, or null (for tests and the transparent pick).
EffectWorkArea* CurrentEffectWorkArea(void);
// The dialog procedures and the pick.
INT_PTR CALLBACK EffectParamDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK RotateAngleDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK SizeSetupDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ColorResDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
int PickTransparentColor(EffectWorkArea* area);
// Recomputes (when preview is on) and refits the window to what it shows; 0 when the computation failed.
int RefreshEffectPreview(EffectWorkArea* area);
// The window shows its own picture again (preview off or the run over).
void ShowEffectSource(EffectWorkArea* area);

// Settings of the active shelf's profile
int ReadEffectPreviewSetting(void);
void WriteEffectPreviewSetting(int preview);
COLORREF ReadMarginColourSetting(void);
void WriteMarginColourSetting(COLORREF colour);
