// The shelf password: its stored form in BKSPROF.DAT and the question dialog.
#pragma once
#include <windows.h>
#include <stdint.h>
#include "ShelfPasswordText.h"

// Replaces a password (at most 127 bytes) in place by its stored digest form; size is the buffer's
// size (SHELF_PASSWORD_TEXT_SIZE will do). 1 when the result is not empty.
int ScrambleShelfPassword(char* text, int size);
// 1 when typed is the password a stored form stands for; a malformed or empty form never matches.
int CheckShelfPassword(const char* stored, const char* typed);

// 1 and the stored form (out: SHELF_PASSWORD_TEXT_SIZE bytes, or null) when the shelf is locked,
// that is when its BksVal is not empty; 0 when not locked, and always 0 in viewer mode.
int GetBookshelfPassword(int shelf, char* out);
// Writes the digest form of password as the shelf's BksVal; an empty password deletes the key.
int WriteBookshelfPassword(int shelf, const char* password);

// A shelf's question: expected is a stored form (a plain password can be turned
// into one with ScrambleShelfPassword). After the right entry an old form of the shelf is replaced.
struct PasswordQuery {
    int shelf; // -1: no shelf name shown, nothing written back
    const char* expected;
};
// Runs the question for a locked shelf; 1 after the right password, 0 when cancelled.
int AskBookshelfPassword(HWND owner, int shelf, const char* stored);
// The next OpenBookshelf asks the active shelf's password again (it is asked once a run).
void AskShelfPasswordAgain(void);
