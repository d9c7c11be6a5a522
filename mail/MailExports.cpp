// MailExports.cpp - the ten exports: setters that fill the message, PMS_Send, PMI_GetError;
// and the library's set-up and tear-down.
#include <stdlib.h>
#include <string.h>
#include "AsyncEventWindow.h"
#include "MailErrorTable.h"
#include "MailLibrary.h"
#include "MailState.h"
#include "MessageFile.h"
#include "SendDriver.h"
#include "SjisConvert.h"
#include "WinsockStartup.h"

// Collects one mail message through setter calls and sends it. The exports share a single global
// state: each setter checks its arguments and stores them there, and PMS_Send writes the message
// to a file and passes its path to the send driver. Setters and PMS_Send are refused while the
// sending flag is set, so the message cannot change under a running send. They answer 1 or 0, and
// PMI_GetError gives the code behind the last answer. InitMailLibrary must succeed before PMS_Send
// will work.
MailState g_MailState;
SmtpSession* g_MailSession;
HWND g_MailNotifyWindow;
HINSTANCE g_MailModule;
int g_MailLastCode;

// Stores the code and reduces it to the 1 or 0 the exports return, so a single statement can do
// both. Success also overwrites an earlier error.
int SetMailError(int code)
{
    g_MailLastCode = code;
    return code == ER_NORMAL;
}

// A string for a fixed field: present, not empty, within max bytes.
static int FitsField(const char* s, size_t max)
{
    return s && s[0] && strlen(s) <= max;
}

// Header texts may not carry line breaks, which would start new header lines.
static int HasLineBreak(const char* s)
{
    // A byte search suffices for Shift-JIS, whose trail bytes start at 0x40, above both
    // characters.
    return strchr(s, '\r') || strchr(s, '\n');
}

// Addresses go into commands and angle brackets: printable ASCII without blanks or brackets.
static int IsPlainAddress(const char* s)
{
    for (const unsigned char* p = (const unsigned char*)s; *p; p++)
        if (*p <= 0x20 || *p >= 0x7F || *p == '<' || *p == '>')
            return 0;
    return 1;
}

static int IsNameOk(const char* name)
{
    // A name is optional: null and empty both pass.
    return !name || (strlen(name) <= MAIL_NAME_MAX && !HasLineBreak(name));
}

static int IsAddressOk(const char* address)
{
    return FitsField(address, MAIL_ADDRESS_MAX) && IsPlainAddress(address);
}

// The head is part of the message and is not freed; only the nodes behind it are. Each is wiped
// before it is released.
static void FreeNodes(MailAddressNode* head)
{
    MailAddressNode* node = head->next;
    while (node) {
        MailAddressNode* next = node->next;
        ZeroMemory(node, sizeof(*node));
        free(node);
        node = next;
    }
    head->next = NULL;
}

// The copies have no limit of their own, so callers must check lengths first. calloc leaves the
// name empty when none is given and ends the list with a null next.
static int AppendNode(MailAddressNode* head, const char* name, const char* address)
{
    MailAddressNode* node = (MailAddressNode*)calloc(1, sizeof(MailAddressNode));
    if (!node)
        return SetMailError(ER_MEMORY);
    if (name)
        strcpy(node->name, name);
    strcpy(node->address, address);
    MailAddressNode* tail = head;
    // Appending at the end keeps the recipients and files in the order they were added.
    while (tail->next)
        tail = tail->next;
    tail->next = node;
    return SetMailError(ER_NORMAL);
}

MAIL_EXPORT int __cdecl PMS_SetSMTP(const char* server, int port, const char* folder)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    if (!FitsField(server, MAIL_SERVER_MAX))
        return SetMailError(ER_PARAM);
    if (folder && strlen(folder) > MAIL_FOLDER_MAX)
        return SetMailError(ER_PARAM);
    strcpy(g_MailState.server, server);
    // The port is not checked here; PMS_Send rejects 0.
    g_MailState.port = port;
    // A null folder keeps the earlier one, an empty string clears it.
    if (folder)
        strcpy(g_MailState.folder, folder);
    return SetMailError(ER_NORMAL);
}

MAIL_EXPORT int __cdecl PMS_InitMail(void)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    MailMessage* m = &g_MailState.message;
    // The lists and the text must be freed before ZeroMemory wipes the only pointers to them.
    // Server, port and folder lie outside the message and survive.
    FreeNodes(&m->toList);
    FreeNodes(&m->ccList);
    FreeNodes(&m->attachmentList);
    free(m->text);
    ZeroMemory(m, sizeof(*m));
    return SetMailError(ER_NORMAL);
}

MAIL_EXPORT int __cdecl PMS_SetFrom(const char* name, const char* address)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    if (!IsAddressOk(address) || !IsNameOk(name))
        return SetMailError(ER_PARAM);
    // Without a name, one set by an earlier call stays.
    if (name)
        strcpy(g_MailState.message.fromName, name);
    strcpy(g_MailState.message.fromAddress, address);
    return SetMailError(ER_NORMAL);
}

MAIL_EXPORT int __cdecl PMS_AddTo(const char* name, const char* address)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    if (!IsAddressOk(address) || !IsNameOk(name))
        return SetMailError(ER_PARAM);
    return AppendNode(&g_MailState.message.toList, name, address);
}

MAIL_EXPORT int __cdecl PMS_AddCC(const char* name, const char* address)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    if (!IsAddressOk(address) || !IsNameOk(name))
        return SetMailError(ER_PARAM);
    return AppendNode(&g_MailState.message.ccList, name, address);
}

MAIL_EXPORT int __cdecl PMS_AddFile(const char* name, const char* path)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    if (!FitsField(path, MAIL_ADDRESS_MAX) || !IsNameOk(name))
        return SetMailError(ER_PARAM);
    if (name && strchr(name, '"'))
        return SetMailError(ER_PARAM); // the name is written in quotes
    // Attachments use the same node type, with the path in the address field. It is not put
    // through IsPlainAddress, so blanks and Japanese characters are accepted.
    return AppendNode(&g_MailState.message.attachmentList, name, path);
}

MAIL_EXPORT int __cdecl PMS_SetSubject(const char* subject)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    // Unlike the text, the subject may be empty.
    if (!subject || strlen(subject) > MAIL_SUBJECT_MAX || HasLineBreak(subject))
        return SetMailError(ER_PARAM);
    strcpy(g_MailState.message.subject, subject);
    return SetMailError(ER_NORMAL);
}

MAIL_EXPORT int __cdecl PMS_SetText(const char* text)
{
    if (g_MailState.sending)
        return SetMailError(ER_SENDING);
    if (!text || !text[0])
        return SetMailError(ER_PARAM);
    // Copied before the old text is freed, so a failed allocation leaves the message as it was.
    char* copy = _strdup(text);
    if (!copy)
        return SetMailError(ER_MEMORY);
    free(g_MailState.message.text);
    g_MailState.message.text = copy;
    return SetMailError(ER_NORMAL);
}

// 1 when the folder ends in a backslash (0x5C may be a trail byte).
static int EndsWithSeparator(const char* folder)
{
    int last = 0;
    for (const unsigned char* p = (const unsigned char*)folder; *p; p++) {
        last = *p == '\\';
        // Steps over the trail byte: a folder ending in 0x95 0x5C yields 0, while "C:\" yields 1.
        // The test of p[1] keeps a lone lead byte from carrying the loop past the terminator.
        if (IsSjisLeadByte(*p) && p[1])
            p++;
    }
    return last;
}

MAIL_EXPORT int __cdecl PMS_Send(void)
{
    MailState* st = &g_MailState;
    // The checks run in a fixed order and the first failure decides the code; with neither server
    // nor sender set, the caller gets ER_SMTP.
    if (!st->initialised)
        return SetMailError(ER_SOCKET_INIT);
    if (st->sending)
        return SetMailError(ER_SENDING);
    if (!st->server[0] || st->port == 0)
        return SetMailError(ER_SMTP);
    if (!st->message.fromAddress[0])
        return SetMailError(ER_FROM);
    // The head itself holds no recipient, so a null next means the list is empty. CC recipients
    // alone are not enough.
    if (!st->message.toList.next)
        return SetMailError(ER_TO);

    char name[256];
    MakeMessageFileName(name);
    char path[sizeof(st->messagePath)];
    if (st->folder[0]) {
        const char* separator = EndsWithSeparator(st->folder) ? "" : "\\";
        int n = snprintf(path, sizeof(path), "%s%s%s", st->folder, separator, name);
        // A path that would be cut short is refused rather than used.
        if (n < 0 || n >= (int)sizeof(path))
            return SetMailError(ER_PARAM);
    } else {
        strcpy(path, name);
    }
    if (!WriteMessageFile(path))
        return 0;
    // Built in a local buffer first, so messagePath changes only once the file has been written.
    strcpy(st->messagePath, path);
    return SendMessageFile(st->messagePath);
}

MAIL_EXPORT int __cdecl PMI_GetError(void)
{
    return g_MailLastCode;
}

int InitMailLibrary(HINSTANCE module)
{
    if (g_MailState.initialised)
        return SetMailError(ER_NORMAL);
    if (!module)
        return SetMailError(ER_PARAM);
    ZeroMemory(&g_MailState, sizeof(g_MailState));
    g_MailState.initialised = 1;
    g_MailModule = module;
    LoadMailErrorTexts(module);
    // WinsockStartup must have run already, as DllMain does. From here on, each failure undoes the
    // earlier steps and clears initialised.
    if (GetWinsockStartupError() != 0 || !CreateEventWindow(module)) {
        g_MailState.initialised = 0;
        return SetMailError(ER_ERROR);
    }
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = NotifyWindowProc;
    wc.hInstance = module;
    wc.lpszClassName = kNotifyWindowClass;
    if (RegisterClassA(&wc)) {
        g_MailNotifyWindow = CreateWindowA(kNotifyWindowClass, "", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT,
                                           CW_USEDEFAULT, CW_USEDEFAULT, NULL, NULL, module, NULL);
    }
    // Covers a failed class registration as well, as the window handle is then still null.
    if (!g_MailNotifyWindow) {
        UnregisterClassA(kNotifyWindowClass, module);
        DestroyEventWindow();
        g_MailState.initialised = 0;
        return SetMailError(ER_ERROR);
    }
    return SetMailError(ER_NORMAL);
}

void ExitMailLibrary(void)
{
    // Waits at most about 10 seconds, 100 rounds of 100 ms, for a running send.
    for (int i = 0; i < 100 && g_MailState.sending; i++)
        Sleep(100);
    if (g_MailState.sending || g_MailSession) {
        SetMailError(ER_SENDING); // still in use: leave everything in place
        return;
    }
    // Comes after the check above, because PMS_InitMail refuses to free anything while sending is
    // set.
    PMS_InitMail();
    if (g_MailNotifyWindow)
        DestroyWindow(g_MailNotifyWindow);
    g_MailNotifyWindow = NULL;
    UnregisterClassA(kNotifyWindowClass, g_MailModule);
    DestroyEventWindow();
    // Clears initialised too, so PMS_Send answers ER_SOCKET_INIT until InitMailLibrary runs again.
    ZeroMemory(&g_MailState, sizeof(g_MailState));
    SetMailError(ER_NORMAL);
}
