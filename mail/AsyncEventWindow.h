// AsyncEventWindow.h - the hidden window that receives host-lookup and socket notifications,
// and the registry that finds the object a notification is for.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <stdint.h>

#define UM_HOSTLOOKUP  (WM_USER + 1) // wParam: lookup task, lParam: error (high), length (low)
#define UM_SOCKETEVENT (WM_USER + 6) // wParam: socket, lParam: FD_* event (low), error (high)

#define ASYNC_KIND_LOOKUP 0 // object is a HostLookup
#define ASYNC_KIND_SOCKET 1 // object is an AsyncSocket

// AsyncHandleRegistry. Add answers 0 for a handle of that kind already present or no memory.
int AddAsyncHandle(uintptr_t handle, int kind, void* object);
void RemoveAsyncHandle(uintptr_t handle, int kind);
void* FindAsyncHandle(uintptr_t handle, int kind);

// Registers "WSAEventWindow" and makes its one window; 0 when it already exists or fails.
int CreateEventWindow(HINSTANCE module);
// Destroys the window, unregisters the class and frees the registry.
void DestroyEventWindow(void);
HWND GetEventWindow(void);
