// MailApi.h - the caller's side of MAIL.DLL: its file name, the ten exports and the result codes.
// The program loads the library at run time and binds the exports by name (BindMailApi).
#pragma once
#include <windows.h>

#define MAIL_LIBRARY_NAME "MAIL.DLL"

// Result codes read back by PMI_GetError. After a failed send the code may also be a
// Windows Sockets error (10004 to 11004, e.g. 10060 when the server stopped answering).
#define ER_NORMAL      0
#define ER_ERROR       -1
#define ER_PARAM       -10 // argument missing, empty, too long or holding a line break
#define ER_MEMORY      -20
#define ER_NOTFOUND    -31
#define ER_SOCKET_INIT -90
#define ER_SMTP        -101
#define ER_POP3        -102
#define ER_POP3AC      -103
#define ER_FROM        -104
#define ER_TO          -105
#define ER_SENDING     -106
#define ER_RECEIVING   -107
#define ER_REFUSED     -108 // the server refused the sender, a recipient or the message
#define ER_LINE_LENGTH -109 // a line of the message is longer than 998 characters
#define ER_FILE_OPEN   -211 // the message file or an attachment cannot be created or read

// Longest strings the setters take (bytes, without the terminator); longer ones answer ER_PARAM.
#define MAIL_SERVER_MAX  127
#define MAIL_FOLDER_MAX  255
#define MAIL_NAME_MAX    127
#define MAIL_ADDRESS_MAX 255
#define MAIL_SUBJECT_MAX 255

// Every export but PMI_GetError returns 1 on success, 0 on failure (code in PMI_GetError).
// Strings are NUL-terminated Shift-JIS; attachment files stay the caller's.
typedef int(__cdecl* PMS_SetSMTPProc)(const char* server, int port, const char* folder);
typedef int(__cdecl* PMS_InitMailProc)(void);
typedef int(__cdecl* PMS_SetFromProc)(const char* name, const char* address);
typedef int(__cdecl* PMS_AddToProc)(const char* name, const char* address);
typedef int(__cdecl* PMS_AddCCProc)(const char* name, const char* address);
typedef int(__cdecl* PMS_AddFileProc)(const char* name, const char* path);
typedef int(__cdecl* PMS_SetSubjectProc)(const char* subject);
typedef int(__cdecl* PMS_SetTextProc)(const char* text);
typedef int(__cdecl* PMS_SendProc)(void);
typedef int(__cdecl* PMI_GetErrorProc)(void);

struct MailApi {
    PMS_SendProc PMS_Send;
    PMS_InitMailProc PMS_InitMail;
    PMS_AddFileProc PMS_AddFile;
    PMS_SetSubjectProc PMS_SetSubject;
    PMS_SetTextProc PMS_SetText;
    PMS_AddCCProc PMS_AddCC;
    PMS_AddToProc PMS_AddTo;
    PMS_SetFromProc PMS_SetFrom;
    PMS_SetSMTPProc PMS_SetSMTP;
    PMI_GetErrorProc PMI_GetError;
};

// Looks up the ten exports of a loaded MAIL.DLL; 1 when all are there, else 0 with *api cleared.
static inline int BindMailApi(HMODULE module, MailApi* api)
{
    ZeroMemory(api, sizeof(*api));
    if (!module)
        return 0;
#define MAIL_BIND(fn)                                                                                        \
    api->fn = (fn##Proc)(void*)GetProcAddress(module, #fn);                                                  \
    if (!api->fn) {                                                                                          \
        ZeroMemory(api, sizeof(*api));                                                                       \
        return 0;                                                                                            \
    }
    MAIL_BIND(PMS_Send)
    MAIL_BIND(PMS_InitMail) MAIL_BIND(PMS_AddFile) MAIL_BIND(PMS_SetSubject) MAIL_BIND(PMS_SetText)
        MAIL_BIND(PMS_AddCC) MAIL_BIND(PMS_AddTo) MAIL_BIND(PMS_SetFrom) MAIL_BIND(PMS_SetSMTP)
            MAIL_BIND(PMI_GetError)
#undef MAIL_BIND
                return 1;
}
