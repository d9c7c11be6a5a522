// ServiceFrame.h - what the exports share: the connect question and the error box of a result.
#pragma once
#include <windows.h>

// Returns when on line; throws CQbException 2 on any answer but Yes, failureId when connecting fails.
void AskToConnect(int questionId, int failureId, HWND owner);
// The text of a result (string of its low 16 bits, else string 1000) in an error box.
void ShowResultError(HWND owner, int result);
