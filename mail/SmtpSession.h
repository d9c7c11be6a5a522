// SmtpSession.h - one SMTP dialogue for one message file: a state machine fed by socket events.
#pragma once
#include <stdio.h>
#include "AsyncConnector.h"
#include "AsyncSocket.h"
#include "RecipientList.h"

// Session events
#define SMTP_EVENT_STEP           0
#define SMTP_EVENT_CONNECTED      1
#define SMTP_EVENT_CLOSED         2 // the peer closed the connection
#define SMTP_EVENT_REPLY_1XX      3 // 3 to 7: a reply whose first digit is 1 to 5
#define SMTP_EVENT_WRITTEN        8 // the queued line or data buffer has been written
#define SMTP_EVENT_CONNECT_FAILED 9
#define SMTP_EVENT_ABORT          10
#define SMTP_EVENT_TIMEOUT        11 // nothing moved within the time-out

#define SMTP_RESULT_ABORTED  0
#define SMTP_RESULT_ACCEPTED 1
#define SMTP_RESULT_FAILED   2

#define SMTP_TIMER_ID 1 // timer of the notify window while a session runs

// Longest line of the message that may go on the wire, without its CR LF.
#define SMTP_MAX_LINE 998

struct SmtpSession;
typedef int (*SmtpState)(SmtpSession* s, int event);

struct SmtpSession : ConnectOwner, SocketSink {
    int stateCode; // state number | event being handled
    int result;
    AsyncConnector connector;
    AsyncSocket socket;
    char replyBuffer[512];
    int replyCount;
    char lineBuffer[1000 + 2 + 1]; // a command
    char dataBuffer[64 * 1024];    // message lines, sent many at a time
    int writePending;
    SmtpState state;
    int stateNumber;
    int error;
    char* server;
    uint16_t port;
    FILE* messageStream; // borrowed
    char* sender;
    RecipientList* recipients; // borrowed
    int notify;
    HWND notifyWindow;
    UINT notifyMessage;
    WPARAM notifyWParam;
    DWORD connectTimeout; // ms from the start until connected
    DWORD replyTimeout;   // ms without any reply or written data
    DWORD timeout;        // the one in force
    DWORD activityTick;

    SmtpSession(HWND notifyWindow, UINT notifyMessage, WPARAM notifyWParam);
    virtual ~SmtpSession();
    // Answers the state code reached.
    int Start(const char* server, uint16_t port, FILE* messageStream, const char* sender,
              RecipientList* recipients);
    void Run(int event);
    void Abort(int notify);
    // From the notify window's timer.
    void OnTimer();
    virtual void Notify();
    void OnConnectDone(intptr_t cookie, int status) override;
    // SmtpReplyReader
    void OnSocketEvent(intptr_t cookie, int kind, int error, const void* data) override;
};
