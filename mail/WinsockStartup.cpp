// WinsockStartup.cpp - asks for Windows Sockets 1.1 at load and releases it at unload.
#include <winsock2.h>
#include <windows.h>
#include "WinsockStartup.h"

// Keeps a started flag and the latest start-up or clean-up error, which begins as
// WSANOTINITIALISED so that a query before start-up does not read as success.
static int s_startupError = WSANOTINITIALISED;
static int s_started;

int WinsockStartup(void)
{
    if (s_started)
        return 0;
    WSADATA data;
    int error = WSAStartup(0x0101, &data);
    if (error == 0) {
        // Set before the version check, because a successful WSAStartup needs its WSACleanup even
        // when the version is then rejected.
        s_started = 1;
        if (LOBYTE(data.wVersion) < 1 || (LOBYTE(data.wVersion) == 1 && HIBYTE(data.wVersion) < 1))
            error = WSAVERNOTSUPPORTED;
    }
    s_startupError = error;
    return error;
}

int GetWinsockStartupError(void)
{
    return s_startupError;
}

void WinsockCleanup(void)
{
    if (!s_started)
        return;
    if (WSACleanup() != 0)
        s_startupError = WSAGetLastError();
    s_started = 0;
}
