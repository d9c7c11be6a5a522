// ConnectingDialog.cpp - template 1014, drawn black on light grey.
#include "ConnectingDialog.h"
#include "OnlineDialogIds.h"
#include "LibraryMessageTable.h"
#include "OnlineModule.h"

// Shows a small modeless popup while a short request runs. Create makes the window, whose messages
// go through a table to the handlers for centring and colours, and Destroy takes it down again.
// The background brush is made at first use and shared by later popups.
static HBRUSH s_connectingBrush = nullptr;

static void CentreOnDesktop(HWND dialog)
{
    RECT desktop;
    GetWindowRect(GetDesktopWindow(), &desktop);
    DWORD style = (DWORD)GetWindowLongA(dialog, GWL_STYLE);
    DWORD exStyle = (DWORD)GetWindowLongA(dialog, GWL_EXSTYLE);
    RECT client;
    GetClientRect(dialog, &client);
    // Turns the client size into the full window size for these styles, since SetWindowPos expects
    // the frame to be included. The left and top may become negative, so only the differences are
    // used below.
    AdjustWindowRectEx(&client, style, FALSE, exStyle);
    int w = client.right - client.left, h = client.bottom - client.top;
    int dw = desktop.right - desktop.left, dh = desktop.bottom - desktop.top;
    // Half the spare space goes on each side: a 300-wide window on a 1920-wide desktop starts at
    // 810.
    SetWindowPos(dialog, nullptr, desktop.left + (dw - w) / 2, desktop.top + (dh - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

static LRESULT OnConnectingInitDialog(HWND dialog, UINT, WPARAM, LPARAM)
{
    CentreOnDesktop(dialog);
    return TRUE;
}

static LRESULT OnConnectingColour(HWND, UINT, WPARAM wp, LPARAM)
{
    if (!s_connectingBrush)
        s_connectingBrush = CreateSolidBrush(RGB(240, 240, 240));
    SetTextColor((HDC)wp, RGB(0, 0, 0));
    // This colours the cells behind the text, while the returned brush fills the rest; the two
    // greys must match or the text shows in boxes.
    SetBkColor((HDC)wp, RGB(240, 240, 240));
    return (LRESULT)s_connectingBrush;
}

static const WindowMessageEntry s_connectingEntries[] = {
    { WM_INITDIALOG, OnConnectingInitDialog },
    { WM_CTLCOLORDLG, OnConnectingColour },
    { WM_CTLCOLORSTATIC, OnConnectingColour },
};
static WINDOW_MESSAGE_TABLE(s_connectingTable, s_connectingEntries);

static INT_PTR CALLBACK ConnectingDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchDialogMessage(&s_connectingTable, dialog, msg, wp, lp);
}

bool CConnectingDialog::Create()
{
    // An earlier window goes first, so one object owns at most one.
    Destroy();
    window = CreateDialogParamA(g_OnlineModule, MAKEINTRESOURCEA(IDD_CONNECTING), nullptr,
                                ConnectingDialogProc, 0);
    if (window) {
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window); // painted now: the request that follows blocks this thread
    }
    return window != nullptr;
}

void CConnectingDialog::Destroy()
{
    // The handle may outlive its window, hence the IsWindow test.
    if (window && IsWindow(window))
        DestroyWindow(window);
    window = nullptr;
}
