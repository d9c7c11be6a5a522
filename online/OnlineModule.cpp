// OnlineModule.cpp - texts and message boxes of VxClient.
#include "OnlineModule.h"

// Loads texts from this module's string table and shows them in message boxes; the handle must be
// set before the first text is loaded.
HINSTANCE g_OnlineModule = nullptr;

std::string LoadOnlineString(int id)
{
    char text[1024];
    int n = LoadStringA(g_OnlineModule, (UINT)id, text, sizeof(text));
    return n > 0 ? std::string(text, (size_t)n) : std::string();
}

int ShowOnlineBox(HWND owner, const std::string& text, int captionId, UINT style)
{
    return MessageBoxA(owner, text.c_str(), LoadOnlineString(captionId).c_str(), style);
}
