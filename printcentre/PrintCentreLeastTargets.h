// The print centre's parts that other work builds later, in their least form
// (PrintCentreLeastTargets.cpp).
#pragma once
#include <windows.h>
#include "Calendar.h"
#include "Catalog.h"
#include "AlbumPrint.h"
#include "SampleStrip.h"

// The program's font-dialog hook, which hides the size field and its label.
UINT_PTR CALLBACK FontDialogHookProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
