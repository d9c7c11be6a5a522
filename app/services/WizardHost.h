// The beginner wizard is above the shelf and the album commands that start it: they reach it through
// this record, which the program's top fills (null: no wizard).
#pragma once
#include <windows.h>

struct WizardHostRecord {
    // start type 0 plain, 1 camera-card job, 2 at the source step, 3 the album's cover; 1 when it ran
    int (*RunWizard)(HWND owner, int startType, void* album);
    int (*IsWizardWindow)(HWND window);
};
extern WizardHostRecord WizardHost;
