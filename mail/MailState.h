// MailState.h - the one state of the mail library and the message being assembled.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <stdio.h>
#include "MailApi.h"

struct RecipientList;
struct SmtpSession;

// One To or CC recipient, or one attachment (address holds its path).
struct MailAddressNode {
    char name[128];
    char address[256];
    MailAddressNode* next;
};

struct MailMessage {
    char fromName[128];
    char fromAddress[256];
    MailAddressNode toList; // heads: next is the first real node
    MailAddressNode ccList;
    char subject[256];
    char* text; // owned, Shift-JIS, lines ended by line feeds
    MailAddressNode attachmentList;
};

// Zero-filled on attach and detach.
struct MailState {
    int initialised;
    RecipientList* recipients; // of the send in progress
    FILE* messageStream;       // message file opened for sending
    int sending;
    char server[128];
    int port;
    char folder[256]; // empty: current directory, file deleted after the send
    char messagePath[256];
    MailMessage message;
};

extern MailState g_MailState;
// Kept beside the state and not zero-filled.
extern SmtpSession* g_MailSession;
extern HWND g_MailNotifyWindow;
extern HINSTANCE g_MailModule;
extern int g_MailLastCode;

// Records the code as the last code; 1 when it is ER_NORMAL.
int SetMailError(int code);
