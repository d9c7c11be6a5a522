// One UI thread, one loop: balloon-help hook, then the accelerators of the target window's class.
#include "MessageLoop.h"
#include "BalloonHelp.h"
#include "ProgramState.h"
#include "AlbumView.h"
#include "Bookshelf.h"
#include "Pictures.h"

// Runs the thread's message loop: each message goes to the balloon help first, then to the
// accelerator table of its target window's kind, and only then to normal dispatch. Messages
// without a window have no table.
int TranslateAppAccelerator(MSG* msg)
{
    HWND target = msg->hwnd;
    if (!target)
        return 0;
    int table = -1;
    if (IsBookshelfWindow(target))
        table = ACCEL_BOOKSHELF;
    else if (IsAlbumWindow(target))
        table = ACCEL_ALBUM;
    else if (IsImageWindow(target))
        table = ACCEL_IMAGE;
    if (table < 0 || !ProgramState.AccelTables[table])
        return 0;
    return TranslateAcceleratorA(target, ProgramState.AccelTables[table], msg) ? 1 : 0;
}

int RunMessageLoop(void)
{
    MSG msg;
    // Both WM_QUIT (0) and an error (-1) end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        BalloonHelpMessageHook(&msg);
        // A translated key has already sent its command; dispatching it too would handle it twice.
        if (TranslateAppAccelerator(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return (int)msg.wParam;
}
