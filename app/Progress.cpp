// Progress display: the explorer's status bar in explorer mode, else the PROG window.
#include "Progress.h"
#include "BalloonHelp.h"
#include "ModalState.h"
#include "bookshelf/Bookshelf.h"
#include "Common.h"
#include "Prog.h"
#include <string.h>

// Sends progress either to the explorer's status bar, with the numbers kept here and in
// ExplorerState, or to the separate progress window. A job calls BeginProgress, then StepProgress
// with the amount done so far, then EndProgress. The choice is made anew in each call from whether
// the status bar window exists, so it has to stay the same for the length of a job. Modal state is
// held just with the progress window.
ProgressStateRecord ProgressState;

static bool UseStatusBar()
{
    return ExplorerState.statusBar != nullptr && IsWindow(ExplorerState.statusBar);
}

static void RepaintStatusBar()
{
    InvalidateRect(ExplorerState.statusBar, nullptr, TRUE);
    UpdateWindow(ExplorerState.statusBar);
}

int BeginProgress(HWND owner, int total, int abortable)
{
    HideBalloonTip();
    if (!UseStatusBar()) {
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
    // A total of 0 marks that no job is running, and also keeps the division below from failing.
    if (ProgressState.total == 0)
        return 0;
    // The product is widened first: 30,000,000 done times 100 would overflow an int.
    int percent = (int)(((long long)done * 100 / ProgressState.total + 5) / 5 * 5);
    ExplorerState.shownPercent = percent;
    // The percentage moves in steps of five, so the bar is repainted when the step changes and not
    // for each small file.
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
    ExplorerState.shownPercent = 0;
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
    // A right click or Escape aborts. Other key presses found here are taken from the queue and
    // dropped.
    if (PeekMessageA(&msg, nullptr, WM_RBUTTONDOWN, WM_RBUTTONDOWN, PM_REMOVE))
        return 1;
    if (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        return msg.wParam == VK_ESCAPE;
    return 0;
}

int CopyFolderWithProgress(const char* source, const char* target, double* kilobytes)
{
    if (CheckFileExistence(target) != 2 && !CreateDirectoryA(target, nullptr))
        return 0;
    char pattern[MAX_PATH];
    lstrcpynA(pattern, source, MAX_PATH);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    int ok = 1;
    do {
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        char from[MAX_PATH], to[MAX_PATH];
        lstrcpynA(from, source, MAX_PATH);
        CatPath(from, fd.cFileName);
        lstrcpynA(to, target, MAX_PATH);
        CatPath(to, fd.cFileName);
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The kilobyte count is shared with the inner call, so progress goes on counting
            // across subfolders. A failure inside ends the outer loop too.
            ok = CopyFolderWithProgress(from, to, kilobytes);
        } else if (CopyFileA(from, to, FALSE)) {
            *kilobytes += fd.nFileSizeLow / 1024;
            StepProgress((int)*kilobytes);
        } else {
            ok = 0;
        }
    } while (ok && FindNextFileA(find, &fd));
    FindClose(find);
    return ok;
}
