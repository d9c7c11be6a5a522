// SendDriver.cpp - runs one SMTP session for a message file and the notify window that clears up after it.
#include <new>
#include <string.h>
#include "MailState.h"
#include "RecipientList.h"
#include "SendDriver.h"
#include "SmtpSession.h"

const char kNotifyWindowClass[] = "ORMAIL32_CLASS";

static DWORD s_connectTimeout = 60000;
static DWORD s_replyTimeout = 120000;

// What the clear-up reported, kept until the driver's loop has seen UM_SENDDONE.
static int s_reportPending;
static WPARAM s_reportAccepted;
static LPARAM s_reportCode;

void SetMailTimeouts(DWORD connectMs, DWORD replyMs)
{
    s_connectTimeout = connectMs;
    s_replyTimeout = replyMs;
}

// Frees what the send held and forgets the message file unless a folder keeps it.
static void ClearUpSend(int result)
{
    WPARAM accepted = result == SMTP_RESULT_ACCEPTED;
    LPARAM code = 0;
    if (!accepted) {
        code = result == SMTP_RESULT_FAILED && g_MailSession ? g_MailSession->error : 0;
        if (code == 0)
            code = ER_ERROR; // a failure never reads as ER_NORMAL
    }
    DeleteRecipientList(&g_MailState.recipients);
    if (g_MailState.messageStream)
        fclose(g_MailState.messageStream);
    g_MailState.messageStream = NULL;
    delete g_MailSession;
    g_MailSession = NULL;
    g_MailState.sending = 0;
    if (!g_MailState.folder[0] && g_MailState.messagePath[0])
        DeleteFileA(g_MailState.messagePath);
    g_MailState.messagePath[0] = 0;
    s_reportPending = 1;
    s_reportAccepted = accepted;
    s_reportCode = code;
}

static int TakeReport(void)
{
    s_reportPending = 0;
    if (s_reportAccepted)
        return SetMailError(ER_NORMAL);
    SetMailError((int)s_reportCode);
    return 0;
}

LRESULT CALLBACK NotifyWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == UM_SMTPDONE) {
        ClearUpSend((int)lParam);
        PostMessageA(window, UM_SENDDONE, s_reportAccepted, s_reportCode);
        return 0;
    }
    if (message == WM_TIMER && wParam == SMTP_TIMER_ID) {
        if (g_MailSession)
            g_MailSession->OnTimer();
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int SendMessageFile(const char* path)
{
    MailState* st = &g_MailState;
    if (!st->initialised)
        return SetMailError(ER_SOCKET_INIT);
    if (st->sending)
        return SetMailError(ER_SENDING);
    if (!path || !path[0])
        return SetMailError(ER_PARAM);
    if (!st->server[0] || st->port == 0)
        return SetMailError(ER_SMTP);
    if (!st->message.fromAddress[0])
        return SetMailError(ER_FROM);
    if (!st->message.toList.next)
        return SetMailError(ER_TO);

    DeleteRecipientList(&st->recipients);
    if (st->messageStream)
        fclose(st->messageStream);
    st->messageStream = fopen(path, "rb"); // lines are read up to LF; the CR before it is dropped
    if (!st->messageStream)
        return SetMailError(ER_FILE_OPEN);
    setvbuf(st->messageStream, NULL, _IOFBF, 64 * 1024);

    st->recipients = NewRecipientList();
    int listed = st->recipients != NULL;
    for (MailAddressNode* n = st->message.toList.next; listed && n; n = n->next)
        listed = AddRecipient(st->recipients, n->address);
    for (MailAddressNode* n = st->message.ccList.next; listed && n; n = n->next)
        listed = AddRecipient(st->recipients, n->address);
    SmtpSession* session = listed ? new (std::nothrow) SmtpSession(g_MailNotifyWindow, UM_SMTPDONE, 0) : NULL;
    if (!session) {
        DeleteRecipientList(&st->recipients);
        fclose(st->messageStream);
        st->messageStream = NULL;
        return SetMailError(ER_MEMORY);
    }
    st->sending = 1;
    s_reportPending = 0;
    g_MailSession = session;
    session->connectTimeout = s_connectTimeout;
    session->replyTimeout = s_replyTimeout;
    session->Start(st->server, (uint16_t)(st->port & 0xFFFF), st->messageStream, st->message.fromAddress,
                   st->recipients);

    MSG msg;
    for (;;) {
        BOOL got = GetMessageA(&msg, NULL, 0, 0);
        if (got == -1)
            continue;
        if (!got)
            break;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        if (msg.message == UM_SENDDONE && msg.hwnd == g_MailNotifyWindow)
            return TakeReport();
    }

    // WM_QUIT while sending: stop the session, clear up at once and leave the quit for the caller's loop.
    int exitCode = (int)msg.wParam;
    int result;
    if (s_reportPending) {
        MSG done;
        PeekMessageA(&done, g_MailNotifyWindow, UM_SENDDONE, UM_SENDDONE, PM_REMOVE);
        result = TakeReport();
    } else {
        int sessionResult = SMTP_RESULT_ABORTED;
        if (g_MailSession) {
            g_MailSession->Abort(0); // a session that had already ended keeps its result
            sessionResult = g_MailSession->result;
        }
        ClearUpSend(sessionResult);
        MSG stale;
        PeekMessageA(&stale, g_MailNotifyWindow, UM_SMTPDONE, UM_SMTPDONE, PM_REMOVE);
        result = TakeReport();
    }
    PostQuitMessage(exitCode);
    return result;
}
