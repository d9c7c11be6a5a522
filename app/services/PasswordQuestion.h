// What the password questions of shelves and albums share (QUERYPASSWORDDIALOG): the set-up, the
// typed text, the refusal and the end. Each question has its own dialog procedure over these.
#pragma once
#include <windows.h>
#include "PasswordQuestionIds.h"

enum { PASSWORD_MAX = 127 }; // bytes a password question takes

// WM_INITDIALOG: the prompt, an empty edit of at most PASSWORD_MAX bytes echoing '*', the dialog
// centred and the program's modal state entered. The edit has the focus (return FALSE after it).
void BeginPasswordQuestion(HWND dialog, const char* prompt);
// The typed text, at most PASSWORD_MAX bytes, into out (PASSWORD_MAX + 1 bytes).
void GetTypedPassword(HWND dialog, char* out);
// A wrong entry: message 1648, and the edit keeps the focus with its text selected.
void RefuseTypedPassword(HWND dialog);
// WM_DESTROY: leaves the modal state for the owner.
void EndPasswordQuestion(HWND dialog);
