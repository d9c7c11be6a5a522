// The parameter dialog every plug-in carries: one procedure driven by the plug-in's description.
#pragma once
#include "TransitionRecord.h"

enum ParamsEdits {
    kNoEdits,
    kSideEdit, // edit 1002 for Effect[0], corrected into min..max on OK
    kRectEdits // edits 1002, 1003 for Effect[0], Effect[1], within the screen size
};

enum RadioInit {
    kCheckExact, // the button of the value; none for values without one
    kCheckLast   // values beyond the second-last button check the last one
};

enum RadioNone { // what OK stores when no button (or one past `decisive`) is checked
    kNoneLast,
    kNoneZero,
    kNoneCount,
    kNoneOld
};

struct RadioGroupLayout {
    int effectIndex;
    int ids[10]; // the button of value 0, 1, ...
    int count;
    int decisive; // buttons looked at on OK (first checked wins)
    RadioInit init;
    RadioNone none;
};

struct ParamsDialogLayout {
    int waitBox;         // 1001 or 1004
    bool onlyWaitScroll; // only scroll messages of slider 1000 move the wait slider
    ParamsEdits edits;
    int editMin, editMax;
    const RadioGroupLayout* radio;
    bool dropSlider; // RAIN: slider 1005 for Effect[0] 10..200, box 1006
};

INT_PTR CALLBACK SetParamsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
BOOL ShowParamsDialog(HINSTANCE module, const ParamsDialogLayout* desc, TransitionParams* params);
