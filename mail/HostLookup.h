// HostLookup.h - a host-name lookup answered as a window message (WSAAsyncGetHostByName).
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <stdint.h>

struct LookupOwner {
    virtual void OnLookupDone(intptr_t cookie, int error) = 0;
};

#define LOOKUP_IDLE    0
#define LOOKUP_PENDING 1
#define LOOKUP_DONE    2

struct HostLookup {
    union {
        hostent host;
        char bytes[MAXGETHOSTSTRUCT];
    } answer;
    LookupOwner* owner;
    intptr_t cookie;
    int status;
    HANDLE task;
    int lastError;
    int cursor;
    const char* hostName; // borrowed

    HostLookup();
    ~HostLookup();
    // 0 when started, 1 when one is pending, else the Windows Sockets error.
    int Start(LookupOwner* owner, intptr_t cookie);
    // From the event window.
    void OnComplete(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // 0 when cancelled (or it had already finished), 2 when none was pending, else the error.
    int Cancel();
    // Next IPv4 address of the answer with port 0; 1 when there was one.
    int FirstAddress(sockaddr_in* address);
    int NextAddress(sockaddr_in* address);
};
