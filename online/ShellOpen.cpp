// ShellOpen.cpp - the one place that hands an address from the service to the shell.
#include "ShellOpen.h"
#include <windows.h>
#include <shellapi.h>
#include "UrlParts.h"

static ShellOpenHook s_hook = nullptr;

void SetShellOpenHook(ShellOpenHook hook)
{
    s_hook = hook;
}

bool OpenUrlWithShell(const char* url)
{
    if (!IsOpenableUrl(url))
        return false;
    if (s_hook) {
        s_hook(url);
        return true;
    }
    return (INT_PTR)ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWNA) > 32;
}
