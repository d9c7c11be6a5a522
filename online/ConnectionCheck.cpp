// ConnectionCheck.cpp - the host name's first address, through Winsock 1.1's name functions.
#include <winsock2.h>
#include "ConnectionCheck.h"
#include <windows.h>
#include <string.h>
#include <wininet.h>

// Decides whether the machine is on line from its first IPv4 address. A probe set by the caller
// replaces the Winsock lookup for every later check.
static NetworkAddressProbe s_probe = nullptr;

void SetNetworkAddressProbe(NetworkAddressProbe probe)
{
    s_probe = probe;
}

bool IsNetworkAddressText(const char* dotted)
{
    return dotted && dotted[0] && strcmp(dotted, "127.0.0.1") != 0;
}

static bool ProbeHostAddress()
{
    WSADATA data;
    if (WSAStartup(MAKEWORD(1, 1), &data) != 0)
        return false;
    bool found = false;
    char name[128];
    if (gethostname(name, sizeof(name)) == 0) {
        // A name cut to fit may arrive without its terminator.
        name[sizeof(name) - 1] = 0;
        hostent* host = gethostbyname(name);
        if (host && host->h_addrtype == AF_INET && host->h_addr_list && host->h_addr_list[0]) {
            in_addr address;
            memcpy(&address, host->h_addr_list[0], sizeof(address));
            // inet_ntoa returns Winsock's own buffer, so the text is tested before WSACleanup.
            found = IsNetworkAddressText(inet_ntoa(address));
        }
    }
    WSACleanup();
    return found;
}

bool HasNetworkAddress()
{
    return s_probe ? s_probe() : ProbeHostAddress();
}

bool CheckConnection(bool attempt)
{
    // The outcome of the attempt is not read; the second address check decides.
    if (!HasNetworkAddress() && attempt)
        InternetAttemptConnect(0);
    return HasNetworkAddress();
}
