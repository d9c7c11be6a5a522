// The password question of shelves and albums (QUERYPASSWORDDIALOG): a prompt, an edit echoing '*',
// and a check of the typed text that the asker gives.
#pragma once
#include <windows.h>
#include "PasswordQuestionIds.h"

enum { PASSWORD_MAX = 127 }; // bytes a password question takes

// Whether typed is the right password; context is the asker's.
typedef int (*PasswordCheck)(void* context, const char* typed);
// Asks until check accepts the typed text (1) or the question is cancelled or closed (0). A wrong
// entry shows message 1648 and asks again. The typed text is wiped after each check.
int AskPasswordQuestion(HWND owner, const char* prompt, PasswordCheck check, void* context);

// The steps of the question. WM_INITDIALOG: the prompt, an empty edit of at most PASSWORD_MAX bytes echoing '*', the dialog
// centred and the program's modal state entered. The edit has the focus (return FALSE after it).
void BeginPasswordQuestion(HWND dialog, const char* prompt);
// The typed text, at most PASSWORD_MAX bytes, into out (PASSWORD_MAX + 1 bytes).
void GetTypedPassword(HWND dialog, char* out);
// A wrong entry: message 1648, and the edit keeps the focus with its text selected.
void RefuseTypedPassword(HWND dialog);
// WM_DESTROY: leaves the modal state for the owner.
void EndPasswordQuestion(HWND dialog);
