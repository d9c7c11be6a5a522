// The help menu: help pages, the home page, the About box and the version text.
#pragma once
#include <windows.h>

int RunHelpCommand(HWND owner, int id, void* reserved); // 1 when id was a help command; reserved may be null
void OpenHelpPage(HWND owner, const char* page);
int OpenUrlFromUrlFile(HWND owner, const char* section);
