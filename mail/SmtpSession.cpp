// SmtpSession.cpp - connect, greeting, HELO, MAIL FROM, RCPT TO per recipient, DATA, the lines, the dot, QUIT.
#include <stdlib.h>
#include <string.h>
#include "MailApi.h"
#include "SmtpSession.h"

// Delivers one message over SMTP as a state machine driven by events. Start, the connector, the
// socket and the timer call Run, which passes the event to the function in s->state and repeats
// with SMTP_EVENT_STEP while that function returns 1. Each command is answered before the next
// goes out, and the message lines follow in blocks as the socket takes them. The result is set
// before the session closes; End then releases the connection and posts it to the owner's window.
// The stream and recipient list stay the caller's and must outlive the session's use of them.
static int SmtpIdle(SmtpSession* s, int event);
static int SmtpConnecting(SmtpSession* s, int event);
static int SmtpGreeting(SmtpSession* s, int event);
static int SmtpAfterHelo(SmtpSession* s, int event);
static int SmtpAfterMail(SmtpSession* s, int event);
static int SmtpAfterRcpt(SmtpSession* s, int event);
static int SmtpAfterData(SmtpSession* s, int event);
static int SmtpLines(SmtpSession* s, int event);
static int SmtpAfterDot(SmtpSession* s, int event);
static int SmtpQuit(SmtpSession* s, int event);
static int SmtpAfterQuit(SmtpSession* s, int event);

// Answers 1 so that "return EnterState(...)" makes Run step the new state at once. A caller that
// must wait for an outside event returns 0 instead.
static int EnterState(SmtpSession* s, int number, SmtpState next)
{
    s->stateNumber = number;
    s->state = next;
    return 1;
}

// Restarts the idle time that OnTimer measures.
static void Touch(SmtpSession* s)
{
    s->activityTick = GetTickCount();
}

// Only records the outcome; the caller must still go on to End or GoQuit.
static void Fail(SmtpSession* s, int error)
{
    s->result = SMTP_RESULT_FAILED;
    s->error = error;
}

// A failure that came with a socket error keeps it; otherwise the reason's own code.
static void FailSocket(SmtpSession* s, int fallback)
{
    Fail(s, s->error ? s->error : fallback);
}

// Answers 0, which stops Run's loop. The message stream and the recipients are left alone, as the
// caller owns them.
static int End(SmtpSession* s)
{
    if (s->notifyWindow)
        KillTimer(s->notifyWindow, SMTP_TIMER_ID);
    s->socket.Close();
    free(s->server);
    free(s->sender);
    s->server = NULL;
    s->sender = NULL;
    // Idle comes before the notification, so events that arrive late find a state that ignores
    // them and a session cannot end twice.
    EnterState(s, 0, SmtpIdle);
    if (s->notify)
        s->Notify();
    return 0;
}

// The result must be set before this, since QUIT and its reply do not change it.
static int GoQuit(SmtpSession* s)
{
    return EnterState(s, 1900, SmtpQuit);
}

// Sends the line buffer: 1 sent or queued, 0 failed (the session has ended).
static int SendLineBuffer(SmtpSession* s, int length)
{
    int answer = s->socket.Send(s->lineBuffer, length);
    // The socket still needs the buffer, so it may not be rewritten until the sent event clears
    // writePending.
    if (answer == WSAEWOULDBLOCK) {
        s->writePending = 1;
    } else if (answer != 0) {
        Fail(s, answer);
        End(s);
        return 0;
    }
    Touch(s);
    return 1;
}

// Formats a command into the line buffer (argument may be null) and sends it.
static int SendCommand(SmtpSession* s, const char* format, const char* argument)
{
    int n = argument ? snprintf(s->lineBuffer, sizeof(s->lineBuffer), format, argument)
                     : snprintf(s->lineBuffer, sizeof(s->lineBuffer), "%s", format);
    // A command that does not fit would go out cut short, so the session fails instead.
    if (n < 0 || n >= (int)sizeof(s->lineBuffer)) {
        Fail(s, ER_PARAM);
        End(s);
        return 0;
    }
    return SendLineBuffer(s, n);
}

// Events every state after the greeting handles alike: a closed connection, abort and time-out.
static int CommonEvent(SmtpSession* s, int event, int* handled)
{
    *handled = 1;
    // End answers 0, so a handled event leaves the caller nothing to do but return.
    if (event == SMTP_EVENT_CLOSED) {
        FailSocket(s, WSAEDISCON);
        return End(s);
    }
    if (event == SMTP_EVENT_ABORT) {
        s->result = SMTP_RESULT_ABORTED;
        return End(s);
    }
    if (event == SMTP_EVENT_TIMEOUT) {
        Fail(s, WSAETIMEDOUT);
        return End(s);
    }
    *handled = 0;
    return 0;
}

static int IsReply(int event)
{
    return event >= SMTP_EVENT_REPLY_1XX && event <= SMTP_EVENT_REPLY_1XX + 4;
}

// TakeReply adds the first digit less '1' to the 1xx event, so "250" arrives as 1XX + 1 and "354"
// as 1XX + 2.
static const int kReply2xx = SMTP_EVENT_REPLY_1XX + 1;
static const int kReply3xx = SMTP_EVENT_REPLY_1XX + 2;

// A refused command: say QUIT and fail.
static int Refused(SmtpSession* s)
{
    // Set before QUIT, because OnSocketEvent leaves the error alone once the result is a failure.
    Fail(s, ER_REFUSED);
    return GoQuit(s);
}

// The state before Start and after End; it swallows every event, which makes a repeated abort or a
// late timer tick harmless.
static int SmtpIdle(SmtpSession*, int)
{
    return 0;
}

static int SmtpStart(SmtpSession* s, int)
{
    EnterState(s, 1200, SmtpConnecting);
    if (!s->connector.Start(s->server, s->port, &s->socket, s, 0)) {
        Fail(s, WSAENOBUFS);
        return End(s);
    }
    // The next move belongs to the connector, so there is nothing to step now.
    return 0;
}

static int SmtpConnecting(SmtpSession* s, int event)
{
    switch (event) {
    case SMTP_EVENT_CONNECTED:
        // From here the limit is the wait for a reply or progress, no longer the time to connect.
        s->timeout = s->replyTimeout;
        Touch(s);
        return EnterState(s, 1300, SmtpGreeting);
    case SMTP_EVENT_CONNECT_FAILED: FailSocket(s, WSAECONNREFUSED); return End(s);
    case SMTP_EVENT_ABORT:
        // The attempt works on this session's socket, so it is stopped before End closes that
        // socket.
        s->connector.Abort(0);
        s->result = SMTP_RESULT_ABORTED;
        return End(s);
    case SMTP_EVENT_TIMEOUT:
        s->connector.Abort(0);
        Fail(s, WSAETIMEDOUT);
        return End(s);
    }
    return 0;
}

static int SmtpGreeting(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    if (event == kReply2xx) {
        char host[80];
        if (gethostname(host, sizeof(host)) != 0) {
            Fail(s, WSAGetLastError());
            return End(s);
        }
        host[sizeof(host) - 1] = 0;
        // 0 means End has already run; entering another state now would revive a finished session.
        if (!SendCommand(s, "HELO %s\r\n", host))
            return 0;
        return EnterState(s, 1400, SmtpAfterHelo);
    }
    if (IsReply(event)) { // a refused greeting ends without QUIT
        Fail(s, ER_REFUSED);
        return End(s);
    }
    // The step that follows the state change ends here without effect; the state waits for a
    // reply.
    return 0;
}

static int SmtpAfterHelo(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    if (event == kReply2xx) {
        if (!SendCommand(s, "MAIL FROM:<%s>\r\n", s->sender))
            return 0;
        return EnterState(s, 2100, SmtpAfterMail);
    }
    return IsReply(event) ? Refused(s) : 0;
}

static int SmtpAfterMail(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    if (event == kReply2xx) {
        // Rewinds the cursor, which the later NextRecipient calls depend on.
        const char* recipient = FirstRecipient(s->recipients);
        if (!recipient) {
            Fail(s, ER_TO);
            return GoQuit(s);
        }
        if (!SendCommand(s, "RCPT TO:<%s>\r\n", recipient))
            return 0;
        return EnterState(s, 1500, SmtpAfterRcpt);
    }
    return IsReply(event) ? Refused(s) : 0;
}

static int SmtpAfterRcpt(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    if (event == kReply2xx) {
        const char* recipient = NextRecipient(s->recipients);
        if (recipient) {
            // The state stays the same, so each 2xx reply brings the next recipient. With three
            // recipients the third reply finds none left and DATA goes out. Either answer of
            // SendCommand leads to 0, so it is not tested.
            SendCommand(s, "RCPT TO:<%s>\r\n", recipient);
            return 0;
        }
        if (!SendCommand(s, "DATA\r\n", NULL))
            return 0;
        return EnterState(s, 1600, SmtpAfterData);
    }
    return IsReply(event) ? Refused(s) : 0; // one refused recipient stops the send
}

static int SmtpAfterData(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    // The step that follows sends the first block without waiting for another event.
    if (event == kReply3xx)
        return EnterState(s, 1700, SmtpLines);
    return IsReply(event) ? Refused(s) : 0;
}

// Reads one line of the message file into out (room for 1002 bytes) without its line end.
// Answers its length, -1 at the end of the file, -2 for a line too long, -3 for a read error.
static int ReadMessageLine(FILE* f, char* out)
{
    // Looks one character ahead, so the end of the file is told apart from an empty line.
    int c = getc(f);
    if (c == EOF)
        return ferror(f) ? -3 : -1;
    ungetc(c, f);
    if (!fgets(out, 1002, f))
        return -3;
    size_t n = strlen(out);
    int ended = n > 0 && out[n - 1] == '\n';
    // No line feed before the end of the file means the line did not fit; a last line without one
    // is accepted.
    if (!ended && !feof(f))
        return -2;
    if (ended)
        n--;
    // The stream is opened in binary, so the CR is still there; SendNextLines adds its own CR LF.
    if (n > 0 && out[n - 1] == '\r')
        n--;
    if (n > SMTP_MAX_LINE)
        return -2;
    return (int)n;
}

// Fills the data buffer with the next lines of the message, each ended by CR LF and with a
// leading dot doubled, and the final dot at the end of the file; sends them in one go.
// Answers 1 to go on at once.
static int SendNextLines(SmtpSession* s)
{
    int used = 0;
    int atEnd = 0;
    // Reads another line only while the longest one still fits with its extra dot and CR LF. The
    // final dot needs just 3 bytes, so the same room covers it, and an empty file sends nothing
    // but that dot.
    while (used + SMTP_MAX_LINE + 3 + 2 <= (int)sizeof(s->dataBuffer)) {
        char* line = s->dataBuffer + used + 1; // a byte in front for dot-stuffing
        int n = ReadMessageLine(s->messageStream, line);
        if (n == -1) {
            memcpy(s->dataBuffer + used, ".\r\n", 3);
            used += 3;
            atEnd = 1;
            break;
        }
        if (n == -2) {
            Fail(s, ER_LINE_LENGTH);
            // Closes without the final dot, so the server has no complete message to accept.
            return End(s);
        }
        if (n < 0) {
            Fail(s, ER_FILE_OPEN);
            return End(s);
        }
        // The line was read one byte beyond its place. A leading dot fills that gap (".x" becomes
        // "..x") and nothing moves; other lines are shifted down by one.
        if (line[0] == '.') {
            line[-1] = '.';
            n++;
        } else {
            memmove(line - 1, line, (size_t)n);
        }
        used += n;
        s->dataBuffer[used++] = '\r';
        s->dataBuffer[used++] = '\n';
    }
    int answer = s->socket.Send(s->dataBuffer, used);
    if (answer == WSAEWOULDBLOCK) {
        s->writePending = 1;
    } else if (answer != 0) {
        Fail(s, answer);
        return End(s);
    }
    Touch(s);
    if (atEnd) {
        // The state changes even if this block is still queued, since only the server's reply
        // matters from here.
        EnterState(s, 1800, SmtpAfterDot);
        return 0;
    }
    // While the block is queued the buffer may not be refilled; the written event resumes the
    // sending.
    return !s->writePending;
}

static int SmtpLines(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    // The DATA command may itself still be queued on entry. The step is then passed over and its
    // written event starts the lines.
    if ((event == SMTP_EVENT_STEP && !s->writePending) || event == SMTP_EVENT_WRITTEN)
        return SendNextLines(s);
    return IsReply(event) ? Refused(s) : 0;
}

static int SmtpAfterDot(SmtpSession* s, int event)
{
    int handled;
    int moved = CommonEvent(s, event, &handled);
    if (handled)
        return moved;
    if (event == kReply2xx) {
        // The server's word after the dot decides the outcome, so it is recorded before QUIT.
        s->result = SMTP_RESULT_ACCEPTED;
        return GoQuit(s);
    }
    return IsReply(event) ? Refused(s) : 0;
}

static int SmtpQuit(SmtpSession* s, int)
{
    if (s->writePending)
        return End(s); // the line buffer still belongs to the socket
    if (!SendCommand(s, "QUIT\r\n", NULL))
        return 0;
    EnterState(s, 2000, SmtpAfterQuit);
    return 0;
}

static int SmtpAfterQuit(SmtpSession* s, int event)
{
    // Does not use CommonEvent: after QUIT a closed connection or a time-out is an ordinary end
    // and must not turn an accepted message into a failure.
    if (event == SMTP_EVENT_CLOSED || IsReply(event) || event == SMTP_EVENT_TIMEOUT)
        return End(s);
    if (event == SMTP_EVENT_ABORT) {
        s->result = SMTP_RESULT_ABORTED;
        return End(s);
    }
    return 0;
}

SmtpSession::SmtpSession(HWND window, UINT message, WPARAM wParam)
    : stateCode(0), result(SMTP_RESULT_ABORTED), connector(this, 0), replyCount(0), writePending(0),
      state(SmtpIdle), stateNumber(0), error(0), server(NULL), port(0), messageStream(NULL), sender(NULL),
      recipients(NULL), notify(0), notifyWindow(window), notifyMessage(message), notifyWParam(wParam),
      connectTimeout(60000), replyTimeout(120000), timeout(60000), activityTick(0)
{
    memset(replyBuffer, 0, sizeof(replyBuffer));
    memset(lineBuffer, 0, sizeof(lineBuffer));
    memset(dataBuffer, 0, sizeof(dataBuffer));
}

SmtpSession::~SmtpSession()
{
    // Notification is switched off, so no message is posted for an object that is going away. On
    // an idle session this does nothing else.
    Abort(0);
    socket.Close();
    free(server);
    free(sender);
}

int SmtpSession::Start(const char* newServer, uint16_t newPort, FILE* stream, const char* newSender,
                       RecipientList* list)
{
    // The two strings are copied, while the stream and the list are only referred to.
    server = _strdup(newServer);
    sender = _strdup(newSender);
    port = newPort;
    messageStream = stream;
    recipients = list;
    replyCount = 0;
    writePending = 0;
    notify = 1;
    result = SMTP_RESULT_ABORTED;
    error = 0;
    // Notification is already on, so this failure reaches the owner through the same message as a
    // later one.
    if (!server || !sender) {
        Fail(this, ER_MEMORY);
        End(this);
        return stateCode;
    }
    timeout = connectTimeout;
    Touch(this);
    if (notifyWindow) {
        // Checks ten times within the shorter limit, held between 50 and 1000 ms: 60000 gives
        // 1000, 2000 gives 200 and 200 gives 50.
        DWORD shortest = connectTimeout < replyTimeout ? connectTimeout : replyTimeout;
        DWORD period = shortest / 10;
        if (period < 50)
            period = 50;
        if (period > 1000)
            period = 1000;
        SetTimer(notifyWindow, SMTP_TIMER_ID, period, NULL);
    }
    EnterState(this, 1100, SmtpStart);
    Run(SMTP_EVENT_STEP);
    return stateCode;
}

void SmtpSession::Run(int event)
{
    stateCode = stateNumber | event;
    int moved = state(this, event);
    // One event may carry the session through several states, such as a refusal that moves to
    // SmtpQuit and sends QUIT in the same call.
    while (moved) {
        stateCode = stateNumber;
        moved = state(this, SMTP_EVENT_STEP);
    }
}

void SmtpSession::Abort(int newNotify)
{
    notify = newNotify;
    Run(SMTP_EVENT_ABORT);
}

void SmtpSession::OnTimer()
{
    if (state == SmtpIdle)
        return;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    if (GetTickCount() - activityTick >= timeout)
        Run(SMTP_EVENT_TIMEOUT);
}

void SmtpSession::Notify()
{
    PostMessageA(notifyWindow, notifyMessage, notifyWParam, (LPARAM)result);
}

void SmtpSession::OnConnectDone(intptr_t, int status)
{
    if (status == CONNECT_CONNECTED) {
        Run(SMTP_EVENT_CONNECTED);
    } else if (status == CONNECT_FAILED) {
        // Stored before Run so that FailSocket finds the connector's own reason.
        error = connector.lastError;
        Run(SMTP_EVENT_CONNECT_FAILED);
    }
}

// Takes the complete lines at the front of the reply buffer: continuation lines ("250-") are
// dropped, the first other line is the reply. Bytes after it wait for the next read.
static void TakeReply(SmtpSession* s)
{
    for (;;) {
        char* end = NULL;
        for (int i = 0; i + 1 < s->replyCount; i++) {
            if (s->replyBuffer[i] == '\r' && s->replyBuffer[i + 1] == '\n') {
                end = s->replyBuffer + i;
                break;
            }
        }
        if (!end)
            break;
        int lineLength = (int)(end - s->replyBuffer);
        char first = s->replyBuffer[0];
        // "250-a" followed by "250 ok" drops the first line and reports the second. A bare "250"
        // is too short to hold a dash and counts as a reply.
        int continuation = lineLength >= 4 && s->replyBuffer[3] == '-';
        int taken = lineLength + 2;
        // The line leaves the buffer before Run is called, so the buffer is consistent while the
        // state reacts.
        memmove(s->replyBuffer, s->replyBuffer + taken, (size_t)(s->replyCount - taken));
        s->replyCount -= taken;
        if (continuation)
            continue;
        if (first >= '1' && first <= '5')
            s->Run(SMTP_EVENT_REPLY_1XX + (first - '1'));
        return;
    }
    // Without this cut a full buffer would leave the next Receive no room, and the line end could
    // not arrive.
    if (s->replyCount == (int)sizeof(s->replyBuffer)) {
        // A line longer than the buffer: its code and dash are all that matter; keep a CR that may end it.
        char last = s->replyBuffer[s->replyCount - 1];
        s->replyCount = 4;
        if (last == '\r')
            s->replyBuffer[s->replyCount++] = '\r';
    }
}

void SmtpSession::OnSocketEvent(intptr_t, int kind, int eventError, const void* data)
{
    if (result != SMTP_RESULT_FAILED)
        error = eventError; // a failure keeps its reason through QUIT
    if (kind == SOCKET_EVENT_READ) {
        // End has closed the socket by then, so there is nothing to read.
        if (state == SmtpIdle)
            return;
        int size = (int)sizeof(replyBuffer) - replyCount;
        int answer = socket.Receive(replyBuffer + replyCount, &size);
        if (answer != 0) {
            if (answer != WSAEWOULDBLOCK)
                error = answer;
            return;
        }
        // An empty read is no progress and does not put off the time-out.
        if (size > 0)
            Touch(this);
        replyCount += size;
        TakeReply(this);
    } else if (kind == SOCKET_EVENT_SENT) {
        Touch(this);
        if (data == lineBuffer || data == dataBuffer) {
            // Cleared before Run, or SendNextLines would take the old flag for a new wait and stop
            // after one block.
            writePending = 0;
            Run(SMTP_EVENT_WRITTEN);
        }
    } else if (kind == SOCKET_EVENT_CLOSE) {
        Run(SMTP_EVENT_CLOSED);
    }
}
