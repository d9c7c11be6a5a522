// AsyncEventWindow.cpp - the event window and its dispatch registry.
#include <stdlib.h>
#include "AsyncEventWindow.h"
#include "AsyncSocket.h"
#include "HostLookup.h"

// Passes lookup and socket notifications, which Windows posts to one hidden window, on to the
// objects waiting for them. A message carries just a handle, so objects are entered in a linked
// list under handle and kind, and the window procedure searches that list before it calls one. The
// list holds plain pointers, so an entry must be removed before its object goes away. The window
// has to exist before a lookup or connect starts.
static const char kEventWindowClass[] = "WSAEventWindow";

struct AsyncHandleEntry {
    AsyncHandleEntry* next;
    uintptr_t handle;
    // Part of the key, because a lookup task and a socket may have the same number.
    int kind;
    // Borrowed: freeing the entry leaves the object alone.
    void* object;
};

static AsyncHandleEntry* s_registry;
static HWND s_eventWindow;
static HINSTANCE s_eventModule;

int AddAsyncHandle(uintptr_t handle, int kind, void* object)
{
    if (FindAsyncHandle(handle, kind))
        return 0;
    AsyncHandleEntry* entry = (AsyncHandleEntry*)calloc(1, sizeof(AsyncHandleEntry));
    if (!entry)
        return 0;
    entry->handle = handle;
    entry->kind = kind;
    entry->object = object;
    entry->next = s_registry;
    s_registry = entry;
    return 1;
}

void RemoveAsyncHandle(uintptr_t handle, int kind)
{
    // Walks the links rather than the entries, so unlinking the first entry also updates
    // s_registry. An unknown handle changes nothing.
    for (AsyncHandleEntry** link = &s_registry; *link; link = &(*link)->next) {
        if ((*link)->handle == handle && (*link)->kind == kind) {
            AsyncHandleEntry* entry = *link;
            *link = entry->next;
            free(entry);
            return;
        }
    }
}

void* FindAsyncHandle(uintptr_t handle, int kind)
{
    for (AsyncHandleEntry* entry = s_registry; entry; entry = entry->next)
        if (entry->handle == handle && entry->kind == kind)
            return entry->object;
    return NULL;
}

static LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The range ends just below UM_SOCKETEVENT, which is WM_USER + 6.
    if (message >= WM_USER && message <= WM_USER + 5) {
        HostLookup* lookup = (HostLookup*)FindAsyncHandle((uintptr_t)wParam, ASYNC_KIND_LOOKUP);
        // A completion posted before Cancel can still arrive; its entry is gone by then and the
        // message is dropped.
        if (lookup)
            lookup->OnComplete(window, message, wParam, lParam);
        return 0;
    }
    if (message == UM_SOCKETEVENT) {
        AsyncSocket* socket = (AsyncSocket*)FindAsyncHandle((uintptr_t)wParam, ASYNC_KIND_SOCKET);
        if (socket)
            socket->OnEvent(window, message, wParam, lParam);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int CreateEventWindow(HINSTANCE module)
{
    WNDCLASSA probe;
    if (s_eventWindow || GetClassInfoA(module, kEventWindowClass, &probe))
        return 0;
    WNDCLASSA wc;
    ZeroMemory(&wc, sizeof(wc));
    wc.lpfnWndProc = EventWindowProc;
    wc.hInstance = module;
    wc.lpszClassName = kEventWindowClass;
    if (!RegisterClassA(&wc))
        return 0;
    s_eventWindow = CreateWindowA(kEventWindowClass, "", 0, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, NULL, NULL, module, NULL);
    if (!s_eventWindow) {
        // Without this the class check above would refuse a later attempt.
        UnregisterClassA(kEventWindowClass, module);
        return 0;
    }
    s_eventModule = module;
    return 1;
}

void DestroyEventWindow(void)
{
    // The window goes first, since a class cannot be unregistered while a window of it exists.
    if (s_eventWindow)
        DestroyWindow(s_eventWindow);
    s_eventWindow = NULL;
    UnregisterClassA(kEventWindowClass, s_eventModule);
    while (s_registry) {
        AsyncHandleEntry* entry = s_registry;
        s_registry = entry->next;
        free(entry);
    }
}

HWND GetEventWindow(void)
{
    return s_eventWindow;
}
