// The worker that animates an animated bookend: it steps the shelf end's frames at the bookend's
// frame delay and draws the new frame straight into the window where the last paint put it.
#include "BookshelfView.h"
#include "ProgramState.h"
#include "BookshelfDesignImages.h"

// Advances the bookend animation by at most one frame per call, then sleeps briefly. It shares the
// frame index with the design images and the last tick and shelf-end position with the shelf view.
// The functions below create, end and pause the thread, using its handle to tell whether it
// exists.
static int BookendAnimationThread(MyThreadRecord*)
{
    BookshelfDesignImagesRecord& d = BookshelfDesignImages;
    HWND window = ProgramState.BookshelfWindow;
    int delay = d.backdropDelay > 0 ? d.backdropDelay : 100;
    // The unsigned tick difference stays right when GetTickCount wraps to zero.
    if (window && d.loaded && d.backdropCount >= 2 && d.backdropFrames &&
        GetTickCount() - ShelfView.bookendTick >= (DWORD)delay && !IsIconic(window)) {
        RECT client;
        GetClientRect(window, &client);
        int m = d.columnWidth, W = client.right, H = client.bottom, inner = H - 2 * m;
        int xe = ShelfView.shelfEndLeft;
        RECT shelfEnd = { xe, m, xe + inner, H - m }, area = { m, m, W - m, H - m }, hit;
        // When the shelf end is scrolled out of the inner area, neither the frame nor the tick
        // advances.
        if (inner > 0 && IntersectRect(&hit, &shelfEnd, &area)) {
            d.backdropIndex = (d.backdropIndex + 1) % d.backdropCount;
            HDC dc = GetDC(window);
            // Clips to the inside of the frame, so a partly scrolled shelf end does not paint over
            // the border.
            IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
            SetStretchBltMode(dc, COLORONCOLOR);
            DrawShelfEnd(dc, xe, W, H, m, nullptr);
            ReleaseDC(window, dc);
            ShelfView.bookendTick = GetTickCount();
        }
    }
    Sleep(10);
    return 1;
}

void StartBookendWorker(void)
{
    // A second start leaves the existing thread alone.
    if (!ShelfView.bookendWorker.thread)
        CreateMyThread(&ShelfView.bookendWorker, BookendAnimationThread);
}

void StopBookendWorker(void)
{
    if (ShelfView.bookendWorker.thread)
        KillMyThread(&ShelfView.bookendWorker);
}

void SuspendBookendWorker(int suspend)
{
    if (!ShelfView.bookendWorker.thread)
        return;
    if (suspend)
        SuspendMyThread(&ShelfView.bookendWorker);
    else
        ResumeMyThread(&ShelfView.bookendWorker);
}
