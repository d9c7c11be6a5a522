// CreateBrowserWindow: the panes of one call and the polling loop that runs while they are open.
#include "BrowserHost.h"
#include "WebPane.h"

static DWORD callingThread;
static DWORD registration;
static int callDepth;

static bool RegisterHostClass()
{
    if (callDepth++ > 0)
        return true;
    // A local-server registration for multiple use also serves in-process creation here.
    HRESULT hr = CoRegisterClassObject(CLSID_BrowserHost, BrowserHostFactory(), CLSCTX_LOCAL_SERVER,
                                       REGCLS_MULTIPLEUSE, &registration);
    if (FAILED(hr)) {
        registration = 0;
        callDepth--;
        return false;
    }
    return true;
}

static void RevokeHostClass()
{
    if (--callDepth > 0)
        return;
    if (registration)
        CoRevokeClassObject(registration);
    registration = 0;
}

// Clears the slots whose pane window is gone; true when one was cleared now.
static bool ClearDeadSlots(HWND* out, int count, bool* allEmpty)
{
    bool cleared = false;
    *allEmpty = true;
    for (int i = 0; i < count; i++) {
        if (out[i] && !IsWindow(out[i])) {
            out[i] = nullptr;
            cleared = true;
        }
        if (out[i])
            *allEmpty = false;
    }
    return cleared;
}

extern "C" int WINAPI CreateBrowserWindow(HWND parent, const RECT* rects, const char (*urls)[WEBPANE_URL_SIZE],
                                          HWND* out, int count)
{
    if (count <= 0 || !rects || !urls || !out)
        return 0;
    for (int i = 0; i < count; i++)
        if (out[i])
            return 0;
    // COM is started for the calling thread here rather than in the entry point (under the loader lock).
    HRESULT init = CoInitialize(nullptr);
    callingThread = GetCurrentThreadId();
    if (!RegisterHostClass()) {
        if (SUCCEEDED(init))
            CoUninitialize();
        return 0;
    }
    int made = 0;
    for (int i = 0; i < count; i++) {
        out[i] = nullptr;
        IBrowserHost* host = nullptr;
        if (FAILED(CoCreateInstance(CLSID_BrowserHost, nullptr, CLSCTX_INPROC_SERVER, IID_IBrowserHost,
                                    (void**)&host)) ||
            !host)
            continue;
        char url[WEBPANE_URL_SIZE];
        lstrcpynA(url, urls[i], sizeof(url));
        host->SetPaneParams(&parent, &rects[i], url, &out[i]);
        if (host->CreatePane() == S_OK)
            made++;
        host->Release();
    }
    if (made == 0) {
        RevokeHostClass();
        if (SUCCEEDED(init))
            CoUninitialize();
        return 0;
    }
    SetFocus(parent);
    for (;;) {
        if (!IsWindow(parent) || IsBadReadPtr(out, sizeof(HWND) * (size_t)count))
            break;
        bool allEmpty;
        bool cleared = ClearDeadSlots(out, count, &allEmpty);
        if (allEmpty)
            break;
        if (cleared)
            continue;
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    RevokeHostClass();
    if (SUCCEEDED(init))
        CoUninitialize();
    return 1;
}
