// MailLibrary.h - the library's exports and its load and unload.
#pragma once
#include <winsock2.h>
#include <windows.h>

#define MAIL_EXPORT extern "C"

MAIL_EXPORT int __cdecl PMS_SetSMTP(const char* server, int port, const char* folder);
MAIL_EXPORT int __cdecl PMS_InitMail(void);
MAIL_EXPORT int __cdecl PMS_SetFrom(const char* name, const char* address);
MAIL_EXPORT int __cdecl PMS_AddTo(const char* name, const char* address);
MAIL_EXPORT int __cdecl PMS_AddCC(const char* name, const char* address);
MAIL_EXPORT int __cdecl PMS_AddFile(const char* name, const char* path);
MAIL_EXPORT int __cdecl PMS_SetSubject(const char* subject);
MAIL_EXPORT int __cdecl PMS_SetText(const char* text);
MAIL_EXPORT int __cdecl PMS_Send(void);
MAIL_EXPORT int __cdecl PMI_GetError(void);

// Process attach: 1 when ready (Windows Sockets must have been started); records the code.
int InitMailLibrary(HINSTANCE module);
// Process detach: frees the windows and the message.
void ExitMailLibrary(void);
