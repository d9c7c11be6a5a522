// AsyncConnector.h - turns a host name or dotted address and a port into a connected AsyncSocket.
#pragma once
#include "AsyncSocket.h"
#include "HostLookup.h"

struct ConnectOwner {
    virtual void OnConnectDone(intptr_t cookie, int status) = 0;
};

#define CONNECT_ABORTED   1
#define CONNECT_CONNECTED 2
#define CONNECT_FAILED    3

// Connector events
#define CONNECTOR_STEP        0
#define CONNECTOR_LOOKUP_DONE 1
#define CONNECTOR_CONNECTED   2 // the connect finished, with or without error
#define CONNECTOR_ABORT       3

struct AsyncConnector;
typedef int (*ConnectorState)(AsyncConnector* c, int event);

struct AsyncConnector : SocketSink, LookupOwner {
    ConnectOwner* owner;
    intptr_t cookie;
    int status;
    char* host; // owned copy while connecting
    uint16_t port;
    AsyncSocket* socket;
    SocketSink* finalSink;
    intptr_t finalCookie;
    int numeric;
    HostLookup lookup;
    sockaddr_in address;
    int lastError;
    int notify;
    int eventError; // of the connect event being handled
    ConnectorState state;

    AsyncConnector(ConnectOwner* owner, intptr_t cookie);
    ~AsyncConnector();
    // Only from Idle: answers 1 when started, 0 otherwise. The owner hears OnConnectDone.
    int Start(const char* host, uint16_t port, AsyncSocket* socket, SocketSink* finalSink,
              intptr_t finalCookie);
    void Run(int event);
    void Abort(int notify);
    void OnLookupDone(intptr_t cookie, int error) override;
    void OnSocketEvent(intptr_t cookie, int kind, int error, const void* data) override;
};
