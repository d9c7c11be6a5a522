// AsyncSocket.h - a non-blocking stream socket driven by WSAAsyncSelect, with a queue of unsent data.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <stdint.h>

// Event kinds reported to the sink.
#define SOCKET_EVENT_CONNECT 0 // connect finished; error 0 = connected
#define SOCKET_EVENT_ACCEPT  1
#define SOCKET_EVENT_READ    2
#define SOCKET_EVENT_SENT    3 // a queued buffer was written (or failed); data = that buffer
#define SOCKET_EVENT_CLOSE   4

struct SocketSink {
    virtual void OnSocketEvent(intptr_t cookie, int kind, int error, const void* data) = 0;
};

#define SOCKET_CLOSED     0
#define SOCKET_CONNECTING 1
#define SOCKET_CONNECTED  2

struct SendQueueEntry {
    SendQueueEntry* next;
    const void* buffer; // as handed to Send; borrowed until reported
    const char* data;   // the unsent rest
    int left;
};

struct AsyncSocket {
    SOCKET handle;
    int lastError;
    SocketSink* sink;
    intptr_t cookie;
    int state;
    SendQueueEntry* head;
    SendQueueEntry* tail;

    AsyncSocket();
    ~AsyncSocket();
    void SetSink(SocketSink* newSink, intptr_t newCookie)
    {
        sink = newSink;
        cookie = newCookie;
    }
    // 0 connected, WSAEWOULDBLOCK connecting (FD_CONNECT follows), else the error.
    int Connect(const sockaddr_in* address);
    // *size in: room, out: bytes read (0 on failure); answers 0 or the error.
    int Receive(void* buffer, int* size);
    // 0 all sent; WSAEWOULDBLOCK queued (the buffer must stay until its SOCKET_EVENT_SENT); else the error.
    int Send(const void* buffer, int length);
    void Close();
    // From the event window.
    void OnEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  private:
    int Queue(const void* buffer, const char* data, int left);
    void Flush();
};
