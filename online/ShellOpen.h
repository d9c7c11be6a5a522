// ShellOpen.h - opening the service's pages in the user's browser.
#pragma once

// Opens a valid http or https address with the shell (shown without activation); false otherwise.
bool OpenUrlWithShell(const char* url);

// Tests record the addresses instead of starting a browser; null restores the shell.
typedef void (*ShellOpenHook)(const char* url);
void SetShellOpenHook(ShellOpenHook hook);
