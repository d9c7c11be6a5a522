// AsyncSocket.cpp - non-blocking socket whose notifications arrive at the event window.
#include <stdlib.h>
#include "AsyncEventWindow.h"
#include "AsyncSocket.h"

// Runs a TCP socket without blocking: Connect enters it in the handle registry and asks for window
// messages, and OnEvent turns these into sink calls. Send writes directly until the socket would
// block, then queues the rest, which Flush continues on FD_WRITE. The queue holds pointers into
// the caller's buffers, not copies. While anything is queued, later sends line up behind it. Close
// undoes the registration and discards the queue, and the destructor relies on it.
AsyncSocket::AsyncSocket()
    : handle(INVALID_SOCKET), lastError(0), sink(NULL), cookie(0), state(SOCKET_CLOSED), head(NULL),
      tail(NULL)
{}

AsyncSocket::~AsyncSocket()
{
    Close();
}

int AsyncSocket::Connect(const sockaddr_in* address)
{
    // A handle left by an earlier failed attempt is used again; it is already non-blocking and
    // registered.
    if (handle == INVALID_SOCKET) {
        handle = socket(AF_INET, SOCK_STREAM, 0);
        if (handle == INVALID_SOCKET)
            return lastError = WSAGetLastError();
        u_long nonBlocking = 1;
        if (ioctlsocket(handle, FIONBIO, &nonBlocking) != 0) {
            // Saved first, because closesocket may replace the last error.
            int error = WSAGetLastError();
            closesocket(handle);
            handle = INVALID_SOCKET;
            return lastError = error;
        }
        if (!AddAsyncHandle((uintptr_t)handle, ASYNC_KIND_SOCKET, this)) {
            closesocket(handle);
            handle = INVALID_SOCKET;
            return lastError = WSAENOBUFS;
        }
    }
    // Selected before connect, so that a quick result still produces its message.
    if (WSAAsyncSelect(handle, GetEventWindow(), UM_SOCKETEVENT, FD_CONNECT) != 0)
        return lastError = WSAGetLastError();
    if (connect(handle, (const sockaddr*)address, sizeof(*address)) == 0) {
        state = SOCKET_CONNECTED;
        // Each WSAAsyncSelect call replaces the event set of the one before, so FD_CONNECT is
        // dropped here.
        WSAAsyncSelect(handle, GetEventWindow(), UM_SOCKETEVENT, FD_READ | FD_WRITE | FD_CLOSE);
        return lastError = 0;
    }
    lastError = WSAGetLastError();
    // Would-block is the normal outcome for a non-blocking connect; the result comes later as
    // FD_CONNECT.
    if (lastError == WSAEWOULDBLOCK)
        state = SOCKET_CONNECTING;
    return lastError;
}

int AsyncSocket::Receive(void* buffer, int* size)
{
    // A count of 0 with result 0 means the peer has closed its side in an orderly way, if there
    // was room in the buffer.
    int n = recv(handle, (char*)buffer, *size, 0);
    if (n == SOCKET_ERROR) {
        *size = 0;
        return lastError = WSAGetLastError();
    }
    *size = n;
    return 0;
}

int AsyncSocket::Queue(const void* buffer, const char* data, int left)
{
    SendQueueEntry* entry = (SendQueueEntry*)calloc(1, sizeof(SendQueueEntry));
    if (!entry)
        return lastError = WSAENOBUFS;
    entry->buffer = buffer;
    entry->data = data;
    entry->left = left;
    if (tail)
        tail->next = entry;
    else
        head = entry;
    tail = entry;
    // Gives the would-block code although queuing succeeded: it tells the caller that the buffer
    // is still in use.
    return WSAEWOULDBLOCK;
}

int AsyncSocket::Send(const void* buffer, int length)
{
    if (handle == INVALID_SOCKET)
        return lastError = WSAENOTSOCK;
    if (head)
        return Queue(buffer, (const char*)buffer, length); // keeps the order on the wire
    const char* data = (const char*)buffer;
    while (length > 0) {
        int n = send(handle, data, length, 0);
        if (n == SOCKET_ERROR) {
            int error = WSAGetLastError();
            if (error != WSAEWOULDBLOCK)
                return lastError = error;
            // Queues just the unsent part: if 4096 of 10000 bytes went out, data points 4096
            // further on and 5904 are left. The original address goes along for the later report.
            return Queue(buffer, data, length);
        }
        data += n;
        length -= n;
    }
    return 0;
}

// Writes queued buffers on FD_WRITE; each finished one is reported once, by the address handed over.
void AsyncSocket::Flush()
{
    // Both conditions are tested anew in each round, because the sink may call Send or Close from
    // its callback.
    while (head && handle != INVALID_SOCKET) {
        SendQueueEntry* entry = head;
        int error = 0;
        while (entry->left > 0) {
            int n = send(handle, entry->data, entry->left, 0);
            if (n == SOCKET_ERROR) {
                error = WSAGetLastError();
                if (error == WSAEWOULDBLOCK)
                    return; // the rest waits for the next FD_WRITE
                break;
            }
            entry->data += n;
            entry->left -= n;
        }
        // The entry is unlinked and freed before the sink is called, so a Close or Send made there
        // finds a consistent queue.
        head = entry->next;
        if (!head)
            tail = NULL;
        const void* buffer = entry->buffer;
        free(entry);
        if (error)
            lastError = error;
        if (sink)
            sink->OnSocketEvent(cookie, SOCKET_EVENT_SENT, error, buffer);
    }
}

void AsyncSocket::OnEvent(HWND, UINT, WPARAM, LPARAM lParam)
{
    if (!sink)
        return;
    int event = WSAGETSELECTEVENT(lParam);
    int error = WSAGETSELECTERROR(lParam);
    switch (event) {
    case FD_CONNECT:
        if (error == 0) {
            // The new event set and state are in place before the sink hears of the connection, so
            // it can send at once.
            WSAAsyncSelect(handle, GetEventWindow(), UM_SOCKETEVENT, FD_READ | FD_WRITE | FD_CLOSE);
            state = SOCKET_CONNECTED;
        }
        sink->OnSocketEvent(cookie, SOCKET_EVENT_CONNECT, error, NULL);
        break;
    case FD_WRITE: Flush(); break;
    case FD_READ: sink->OnSocketEvent(cookie, SOCKET_EVENT_READ, error, NULL); break;
    case FD_ACCEPT: sink->OnSocketEvent(cookie, SOCKET_EVENT_ACCEPT, error, NULL); break;
    case FD_CLOSE: sink->OnSocketEvent(cookie, SOCKET_EVENT_CLOSE, error, NULL); break;
    default: // FD_OOB
        break;
    }
}

// Drops notifications already posted for a closed socket: a new socket may get the same handle.
static void DropPostedEvents(SOCKET handle)
{
    HWND window = GetEventWindow();
    if (!window)
        return;
    MSG kept[64];
    int count = 0;
    MSG msg;
    // Messages of other sockets are collected and posted back only after the loop; reposting
    // inside it would make PeekMessageA find them again.
    while (count < 64 && PeekMessageA(&msg, window, UM_SOCKETEVENT, UM_SOCKETEVENT, PM_REMOVE))
        if ((SOCKET)msg.wParam != handle)
            kept[count++] = msg;
    for (int i = 0; i < count; i++)
        PostMessageA(window, UM_SOCKETEVENT, kept[i].wParam, kept[i].lParam);
}

void AsyncSocket::Close()
{
    if (handle == INVALID_SOCKET)
        return;
    // Stops new notifications, but those already in the message queue remain and are handled by
    // DropPostedEvents.
    WSAAsyncSelect(handle, GetEventWindow(), 0, 0);
    RemoveAsyncHandle((uintptr_t)handle, ASYNC_KIND_SOCKET);
    // Discarded buffers get no SOCKET_EVENT_SENT; after Close the socket no longer refers to them.
    while (head) {
        SendQueueEntry* entry = head;
        head = entry->next;
        free(entry);
    }
    tail = NULL;
    if (closesocket(handle) != 0)
        lastError = WSAGetLastError();
    // Uses the old handle value for comparison, so it must run before the field is reset.
    DropPostedEvents(handle);
    handle = INVALID_SOCKET;
    state = SOCKET_CLOSED;
}
