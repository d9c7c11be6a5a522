// Progress display: the explorer's status bar while the explorer has one, else the PROG window.
#include "Progress.h"
#include "BalloonHelp.h"
#include "ModalState.h"
#include "Common.h"
#include "Prog.h"

ProgressStateRecord ProgressState;

static bool UseStatusBar()
{
    // IsWindow rejects a handle whose window has been destroyed, so progress then goes to the PROG
    // window.
    return ProgressState.statusBar != nullptr && IsWindow(ProgressState.statusBar);
}

static void RepaintStatusBar()
{
    InvalidateRect(ProgressState.statusBar, nullptr, TRUE);
    // UpdateWindow paints at once, so the bar advances even while a long job handles no messages.
    UpdateWindow(ProgressState.statusBar);
}

int BeginProgress(HWND owner, int total, int abortable)
{
    HideBalloonTip();
    if (!UseStatusBar()) {
        // This branch alone enters the modal state and the matching branch of EndProgress leaves
        // it, so a begin needs its end.
        BeginModalState();
        return SetProgBar(owner, total, abortable);
    }
    ProgressState.total = total;
    ProgressState.abortable = abortable;
    ProgressState.lastDrawn = 0;
    RepaintStatusBar();
    return 1;
}

int StepProgress(int done)
{
    if (!UseStatusBar())
        return ProgProgBar(done);
    // Besides reporting that nothing runs, this keeps a zero divisor out of the division below.
    if (ProgressState.total == 0)
        return 0;
    // The wider type keeps done * 100 from overflowing an int. The result is the next multiple of
    // 5: 33 of 200 gives 16, then 21 / 5 * 5 = 20.
    int percent = (int)(((long long)done * 100 / ProgressState.total + 5) / 5 * 5);
    ProgressState.shownPercent = percent;
    if (percent - ProgressState.lastDrawn >= 5) {
        ProgressState.lastDrawn = percent;
        RepaintStatusBar();
    }
    return 1;
}

int EndProgress(void)
{
    if (!UseStatusBar()) {
        EndModalState(nullptr);
        return ResetProgBar();
    }
    ProgressState.total = 0;
    ProgressState.abortable = 0;
    ProgressState.shownPercent = 0;
    RepaintStatusBar();
    return 1;
}

int IsProgressActive(void)
{
    return UseStatusBar() ? ProgressState.total != 0 : IsProgBar();
}

int IsProgressAborted(void)
{
    if (!UseStatusBar())
        return ChckProgBarAbort();
    if (!ProgressState.abortable)
        return 0;
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE))
        return 1;
    // A call takes at most one key press from the queue; keys other than Esc are dropped without
    // aborting.
    if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        return msg.wParam == VK_ESCAPE;
    return 0;
}

struct FolderCopy {
    const char* target;
    double* kilobytes;
};

static int CopyEntryWithProgress(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    const FolderCopy* c = (const FolderCopy*)context;
    char to[MAX_PATH];
    lstrcpynA(to, c->target, MAX_PATH);
    CatPath(to, fd->cFileName);
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return CopyFolderWithProgress(path, to, c->kilobytes);
    if (!CopyFileA(path, to, FALSE))
        return 0;
    *c->kilobytes += fd->nFileSizeLow / 1024;
    // Subfolders add to the same sum through the shared pointer, so done covers the whole tree so
    // far, and the total given to BeginProgress must be in kilobytes too.
    StepProgress((int)*c->kilobytes);
    return 1;
}

int CopyFolderWithProgress(const char* source, const char* target, double* kilobytes)
{
    if (CheckFileExistence(target) != 2 && !CreateDirectoryA(target, nullptr))
        return 0;
    FolderCopy c = { target, kilobytes };
    return EnumDirEntries(source, "*.*", CopyEntryWithProgress, &c);
}
