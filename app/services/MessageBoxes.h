// The program's message boxes by string id or text, each inside the modal state.
#pragma once
#include <windows.h>

void ShowError(HWND owner, int id);
void ShowErrorText(HWND owner, const char* text);
void ShowFileCreateError(HWND owner, const char* path);
void ShowFileNotFoundError(HWND owner, const char* path);
void ShowInformation(HWND owner, int id);
void ShowInformationText(HWND owner, const char* text);
int AskQuestion(HWND owner, int id);
int AskQuestionText(HWND owner, const char* text);
int AskQuestionDN(HWND owner, int id);
int AskQuestionTextDN(HWND owner, const char* text);
int ConfirmOperation(HWND owner, int id);
int ConfirmOperationText(HWND owner, const char* text);
int ConfirmOperationDN(HWND owner, int id);
int ConfirmOperationTextDN(HWND owner, const char* text);
int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);

// The plainest modal dialog: centred, modal state from WM_INITDIALOG to WM_DESTROY, OK 1, Cancel 0.
INT_PTR CALLBACK SimpleDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
// Loads a string of the program's table into buf; returns buf.
const char* LoadProgramString(int id, char* buf, int size);
// The program's string id as a printf format over the arguments, into out (cut to size); returns out.
const char* FormatProgramString(char* out, int size, int id, ...);
