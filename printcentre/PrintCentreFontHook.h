// The program's font-dialog hook, and the print centre headers that use it come with it.
#pragma once
#include <windows.h>
#include "Calendar.h"
#include "Catalog.h"
#include "AlbumPrint.h"
#include "SampleStrip.h"

// The program's font-dialog hook, which hides the size field and its label.
UINT_PTR CALLBACK FontDialogHookProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
