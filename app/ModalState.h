// Modal state over all of the program's own top-level windows, and the message-box wrappers.
#pragma once
#include <windows.h>

struct ModalStateRecord {
    int depth;
    HWND disabled[257]; // zero-terminated
};
extern ModalStateRecord ModalState;

void BeginModalState(void);
void EndModalState(HWND activate);
void SetOwnWindowsEnabled(int begin, HWND activate);
int IsOwnWindow(HWND window);
int IsOwnProcessWindow(HWND window);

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
