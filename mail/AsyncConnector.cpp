// AsyncConnector.cpp - resolve, connect and try the next address of a host on an unreachable network.
#include <stdlib.h>
#include <string.h>
#include "AsyncConnector.h"

// Runs a connection attempt as a state machine whose states are functions. A state returns 1 after
// moving on, so that Run executes the next one at once, or 0 to wait for an event. Start enters at
// ConnectorResolve, and the lookup and socket callbacks feed their results in through Run.
// Success, failure and abort all leave through FinishConnect and ConnectorDone, which hands the
// socket to its final sink before telling the owner.
static int ConnectorIdle(AsyncConnector* c, int event);
static int ConnectorResolve(AsyncConnector* c, int event);
static int ConnectorWaitLookup(AsyncConnector* c, int event);
static int ConnectorConnect(AsyncConnector* c, int event);
static int ConnectorWaitConnect(AsyncConnector* c, int event);
static int ConnectorDone(AsyncConnector* c, int event);

static int EnterState(AsyncConnector* c, ConnectorState next)
{
    c->state = next;
    return 1;
}

static int FinishConnect(AsyncConnector* c, int status)
{
    c->status = status;
    return EnterState(c, ConnectorDone);
}

static int ConnectorIdle(AsyncConnector*, int)
{
    return 0;
}

static int ConnectorResolve(AsyncConnector* c, int)
{
    unsigned long numericAddress = inet_addr(c->host);
    // A dotted address skips the lookup. It has no list of further addresses, so numeric also
    // rules out a retry later.
    if (numericAddress != INADDR_NONE) {
        c->numeric = 1;
        memset(&c->address, 0, sizeof(c->address));
        c->address.sin_family = AF_INET;
        c->address.sin_addr.s_addr = numericAddress;
        return EnterState(c, ConnectorConnect);
    }
    c->numeric = 0;
    c->lookup.hostName = c->host;
    int error = c->lookup.Start(c, 0);
    if (error) {
        c->lastError = error;
        return FinishConnect(c, CONNECT_FAILED);
    }
    return EnterState(c, ConnectorWaitLookup);
}

static int ConnectorWaitLookup(AsyncConnector* c, int event)
{
    if (event == CONNECTOR_LOOKUP_DONE) {
        // OnLookupDone stored this error just before it raised the event.
        if (c->lastError)
            return FinishConnect(c, CONNECT_FAILED);
        if (!c->lookup.FirstAddress(&c->address)) {
            c->lastError = WSANO_DATA;
            return FinishConnect(c, CONNECT_FAILED);
        }
        return EnterState(c, ConnectorConnect);
    }
    if (event == CONNECTOR_ABORT) {
        c->lookup.Cancel();
        return FinishConnect(c, CONNECT_ABORTED);
    }
    return 0;
}

static int ConnectorConnect(AsyncConnector* c, int)
{
    // Set here because the dotted address, the first lookup result and each retry all pass through
    // this state.
    c->address.sin_port = htons(c->port);
    int error = c->socket->Connect(&c->address);
    c->lastError = error;
    if (error == 0)
        return FinishConnect(c, CONNECT_CONNECTED);
    // WSAEWOULDBLOCK is the normal answer of a non-blocking connect: the outcome arrives later
    // through OnSocketEvent.
    if (error != WSAEWOULDBLOCK) {
        c->socket->Close();
        return FinishConnect(c, CONNECT_FAILED);
    }
    return EnterState(c, ConnectorWaitConnect);
}

static int ConnectorWaitConnect(AsyncConnector* c, int event)
{
    if (event == CONNECTOR_CONNECTED) {
        int error = c->eventError;
        c->lastError = error;
        if (error == 0)
            return FinishConnect(c, CONNECT_CONNECTED);
        c->socket->Close();
        // Only an unreachable network or a timeout moves on to the next address; a refused
        // connection, for example, ends the attempt.
        if ((error == WSAENETUNREACH || error == WSAETIMEDOUT) && !c->numeric &&
            c->lookup.NextAddress(&c->address))
            return EnterState(c, ConnectorConnect);
        return FinishConnect(c, CONNECT_FAILED);
    }
    if (event == CONNECTOR_ABORT) {
        c->socket->Close();
        return FinishConnect(c, CONNECT_ABORTED);
    }
    return 0;
}

static int ConnectorDone(AsyncConnector* c, int)
{
    free(c->host);
    c->host = NULL;
    c->socket->SetSink(c->finalSink, c->finalCookie);
    c->state = ConnectorIdle; // idle before the owner hears of it, so it may start again
    if (c->notify && c->owner)
        c->owner->OnConnectDone(c->cookie, c->status);
    // Returning 0 ends Run without another look at the state, so an owner that called Start from
    // its callback does not get the new attempt stepped twice.
    return 0;
}

AsyncConnector::AsyncConnector(ConnectOwner* newOwner, intptr_t newCookie)
    : owner(newOwner), cookie(newCookie), status(0), host(NULL), port(0), socket(NULL), finalSink(NULL),
      finalCookie(0), numeric(0), lastError(0), notify(0), eventError(0), state(ConnectorIdle)
{
    memset(&address, 0, sizeof(address));
}

AsyncConnector::~AsyncConnector()
{
    free(host);
}

int AsyncConnector::Start(const char* newHost, uint16_t newPort, AsyncSocket* newSocket,
                          SocketSink* newFinalSink, intptr_t newFinalCookie)
{
    // A second Start during an attempt is refused, which protects the host copy and the socket in
    // use.
    if (state != ConnectorIdle || !newHost || !newSocket)
        return 0;
    host = _strdup(newHost);
    if (!host)
        return 0;
    port = newPort;
    socket = newSocket;
    finalSink = newFinalSink;
    finalCookie = newFinalCookie;
    notify = 1;
    lastError = 0;
    socket->SetSink(this, 0);
    socket->Close();
    // ConnectorIdle ignores events, so the state must change before Run. The attempt may end
    // inside this Run, for example when the lookup cannot start, and the owner then hears
    // OnConnectDone before Start returns.
    state = ConnectorResolve;
    Run(CONNECTOR_STEP);
    return 1;
}

void AsyncConnector::Run(int event)
{
    // Only the current state sees the event; the states entered after it get CONNECTOR_STEP.
    int moved = state(this, event);
    while (moved)
        moved = state(this, CONNECTOR_STEP);
}

void AsyncConnector::Abort(int newNotify)
{
    // With 0 the attempt still ends and the socket is still handed over, but the owner is not
    // called. An idle connector ignores the abort.
    notify = newNotify;
    Run(CONNECTOR_ABORT);
}

void AsyncConnector::OnLookupDone(intptr_t, int error)
{
    lastError = error;
    Run(CONNECTOR_LOOKUP_DONE);
}

void AsyncConnector::OnSocketEvent(intptr_t, int kind, int error, const void*)
{
    eventError = error;
    if (kind != SOCKET_EVENT_CONNECT) {
        // Data or a close before the connect was reported: give up this connection.
        socket->Close();
        // Without an error code ConnectorWaitConnect would take the event for a successful
        // connect.
        if (!eventError)
            eventError = WSAECONNABORTED;
    }
    Run(CONNECTOR_CONNECTED);
}
