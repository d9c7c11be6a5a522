// HostLookup.cpp - asynchronous host lookup through the event window.
#include <string.h>
#include "AsyncEventWindow.h"
#include "HostLookup.h"

// Resolves a host name in the background and then hands out its IPv4 addresses one by one. The
// caller sets hostName and calls Start; the event window later calls OnComplete, which informs the
// owner. The addresses lie in the answer buffer inside the object, so it must stay in place while
// a lookup is pending, and the destructor cancels one.
HostLookup::HostLookup()
    : owner(NULL), cookie(0), status(LOOKUP_IDLE), task(NULL), lastError(0), cursor(0), hostName(NULL)
{
    memset(&answer, 0, sizeof(answer));
}

HostLookup::~HostLookup()
{
    if (status == LOOKUP_PENDING)
        Cancel();
}

int HostLookup::Start(LookupOwner* newOwner, intptr_t newCookie)
{
    if (status == LOOKUP_PENDING)
        return 1;
    status = LOOKUP_PENDING;
    task =
        WSAAsyncGetHostByName(GetEventWindow(), UM_HOSTLOOKUP, hostName, answer.bytes, sizeof(answer.bytes));
    if (!task) {
        status = LOOKUP_IDLE;
        lastError = WSAGetLastError();
        return lastError;
    }
    owner = newOwner;
    cookie = newCookie;
    // Without an entry the completion could not find this object, so the request is withdrawn.
    if (!AddAsyncHandle((uintptr_t)task, ASYNC_KIND_LOOKUP, this)) {
        WSACancelAsyncRequest(task);
        status = LOOKUP_IDLE;
        owner = NULL;
        lastError = WSAENOBUFS;
        return lastError;
    }
    return 0;
}

void HostLookup::OnComplete(HWND, UINT, WPARAM, LPARAM lParam)
{
    // Entry and status are settled before the owner is called, so it may read addresses or start
    // another lookup from its callback. No member is touched after that call.
    RemoveAsyncHandle((uintptr_t)task, ASYNC_KIND_LOOKUP);
    int error = WSAGETASYNCERROR(lParam);
    status = error == 0 ? LOOKUP_DONE : LOOKUP_IDLE;
    lastError = error;
    LookupOwner* o = owner;
    if (o)
        o->OnLookupDone(cookie, error);
}

int HostLookup::Cancel()
{
    if (status != LOOKUP_PENDING)
        return 2;
    RemoveAsyncHandle((uintptr_t)task, ASYNC_KIND_LOOKUP);
    status = LOOKUP_IDLE;
    owner = NULL;
    if (WSACancelAsyncRequest(task) != 0) {
        int error = WSAGetLastError();
        // These two codes mean the request had already finished, which counts as cancelled.
        if (error != WSAEINVAL && error != WSAEALREADY)
            return error;
    }
    return 0;
}

int HostLookup::FirstAddress(sockaddr_in* address)
{
    cursor = 0;
    return NextAddress(address);
}

int HostLookup::NextAddress(sockaddr_in* address)
{
    if (status != LOOKUP_DONE || answer.host.h_addrtype != AF_INET || answer.host.h_length != 4)
        return 0;
    char** list = answer.host.h_addr_list;
    if (!list)
        return 0;
    // Start does not reset cursor, so it may exceed a new, shorter list. With cursor 3 and one
    // address, the null at index 1 ends the scan before anything beyond it is read.
    for (int i = 0; i < cursor; i++)
        if (!list[i])
            return 0;
    if (!list[cursor])
        return 0;
    memset(address, 0, sizeof(*address));
    address->sin_family = AF_INET;
    memcpy(&address->sin_addr, list[cursor], 4);
    cursor++;
    return 1;
}
