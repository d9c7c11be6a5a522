// What each plug-in supplies to the shared exports: its table entry and its effect routine.
#pragma once
#include "ParamsDialog.h"
#include "TransitionRun.h"

struct EffectDefault {
    int index;
    int32_t value;
};

struct TransitionInfo {
    const char* name; // Shift-JIS, at most 10 bytes
    int32_t wait;
    bool wholeArea; // works on the client area with FillBackground, else on DestRect
    EffectDefault defaults[3];
    int defaultCount;
    ParamsDialogLayout dialog;
    int sizeWords[2] = { -1, -1 }; // Effect words the effect divides by: 0 there and it does not start
    int emptyAreaResult = 0;       // Result when the work area is empty: nothing can be drawn
};

extern const TransitionInfo kTransitionInfo;
// Plays the effect over a work area that is not empty; returns Result (1 or 0).
int PlayTransition(TransitionRun& run);
