// Pointer loops and cursors of the album window.
#include "AlbumPointerLoop.h"
#include "ProgramState.h"

int NextPointerMessage(HWND window, PointerMessage* out)
{
    for (;;) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_REMOVE)) {
            out->message = msg.message;
            out->keys = msg.wParam;
            // The casts keep the sign: with the mouse captured, a point left of or above the
            // window is negative, so 0xFFFB must read as -5, not 65531.
            out->client.x = (short)LOWORD(msg.lParam);
            out->client.y = (short)HIWORD(msg.lParam);
            // A wheel message carries screen coordinates, the others client coordinates of the
            // window they were sent to; when that is another window, the point is rebased through
            // the screen.
            if (msg.message == WM_MOUSEWHEEL) {
                out->screen = out->client;
                ScreenToClient(window, &out->client);
            } else {
                out->screen = out->client;
                ClientToScreen(msg.hwnd ? msg.hwnd : window, &out->screen);
                if (msg.hwnd && msg.hwnd != window) {
                    out->client = out->screen;
                    ScreenToClient(window, &out->client);
                }
            }
            return 1;
        }
        // Tested only once no pointer message is waiting, so a queued button release still arrives
        // after the capture is gone.
        if (GetCapture() != window)
            return 0;
        // The 10 ms limit brings the loop back to the capture test even when no input comes.
        if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_MOUSE | QS_PAINT | QS_POSTMESSAGE);
    }
}

int IsButtonUp(UINT message)
{
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP;
}

void SetProgramCursor(int slot)
{
    HCURSOR cursor = slot >= 0 && slot < CURSOR_COUNT ? ProgramState.Cursors[slot] : nullptr;
    SetCursor(cursor ? cursor : LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
}

void SetStandardCursor(LPCSTR id)
{
    SetCursor(LoadCursorA(nullptr, id));
}
