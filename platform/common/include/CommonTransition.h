// Transitions: COMMON is the host of the transition plug-ins (.tns) in the program folder's "TRANS".
#pragma once
#include "TransitionRecord.h"

// Shows picture (a packed DIB, centred in area, shrunk to fit) in the window through one transition:
// transition 0 picks one at random, 1..CountTransitions() that one of the plug-ins sorted by file
// name. Afterwards the window shows the whole picture on the background colour. Returns the plug-in's
// Result: 1 when the transition ran to its end, 0 when it was broken off, failed or none could be
// loaded.
COMMON_API int CallTOfunctionAtRandom(HWND window, const void* picture, const RECT* area, COLORREF background,
                                      int transition);
COMMON_API int CountTransitions(void);
// The display name (Shift-JIS) of plug-in 1..CountTransitions() into buffer (size bytes); 0 when none.
COMMON_API int GetTransitionTitle(int transition, char* buffer, int size);
