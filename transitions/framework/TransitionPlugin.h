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
    ParamsDialogSpec dialog;
};

extern const TransitionInfo kTransitionInfo;
// Plays the effect; returns Result (1 or 0), or kStartFailed when it did not start.
int PlayTransition(TransitionRun& run);
