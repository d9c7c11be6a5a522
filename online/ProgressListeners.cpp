// ProgressListeners.cpp - progress, cancel questions and the connecting popup during transfers.
#include "ProgressListeners.h"
#include "OnlineModule.h"
#include "OnlineStringIds.h"
#include "ProgressWindow.h"

// Turns the callbacks of a transfer into window updates. OnBegin sets up the display, OnProgress
// moves it and answers false once the user has confirmed a cancel, and the end or the destructor
// takes the window down. The update and upload listeners do not create the progress window;
// without one their calls show nothing.
void CConnectingListener::OnBegin(int, int)
{
    if (!dialog.GetWindow())
        dialog.Create();
}

void CConnectingListener::OnEnd(int, int)
{
    dialog.Destroy();
}

CUpdateProgressListener::~CUpdateProgressListener()
{
    DestroyProgressWindow();
}

static std::string PhaseText(int phase)
{
    return LoadOnlineString(phase == 0 ? IDS_SEARCHING_UPDATER : IDS_DOWNLOADING);
}

void CUpdateProgressListener::OnBegin(int total, int)
{
    // The range comes before SetProgress, which cuts the position to the current maximum.
    SetProgressRange(total, true);
    SetProgressSubText(LoadOnlineString(IDS_PROGRESS_HINT).c_str());
    if (phase == 0)
        ShowProgressWindow(true);
    SetProgress(0, PhaseText(phase).c_str());
}

static bool ConfirmCancel(int questionId)
{
    return ShowOnlineBox(GetForegroundWindow(), LoadOnlineString(questionId), IDS_CAPTION_WARNING,
                         MB_YESNO | MB_ICONWARNING) == IDYES;
}

bool CUpdateProgressListener::OnProgress(int done, int)
{
    if (IsProgressCancelled()) {
        if (ConfirmCancel(IDS_ASK_CANCEL_DOWNLOAD))
            return false;
        // Without this reset the flag would stay set and the question would return at the next
        // progress call.
        ClearProgressCancel();
    }
    // In phase 0 the bar stays empty and just the text is shown.
    SetProgress(phase == 1 ? done : 0, PhaseText(phase).c_str());
    return true;
}

CUploadProgressListener::~CUploadProgressListener()
{
    DestroyProgressWindow();
}

void CUploadProgressListener::OnBegin(int total, int)
{
    // Total and position must use the same unit: 2,500,000 bytes give a range of 250, and
    // 1,234,567 sent give position 123.
    SetProgressRange(total / 10000, true);
    ShowProgressWindow(true);
    SetProgressSubText(LoadOnlineString(IDS_PROGRESS_HINT).c_str());
    SetProgress(0, LoadOnlineString(IDS_SENDING_ALBUM).c_str());
}

bool CUploadProgressListener::OnProgress(int done, int)
{
    int position = done / 10000;
    std::string text = LoadOnlineString(IDS_SENDING_ALBUM);
    if (IsProgressCancelled()) {
        // Hidden before ConfirmCancel takes the foreground window as the owner of its question;
        // both answers show it again.
        ShowProgressWindow(false);
        if (ConfirmCancel(IDS_ASK_CANCEL_UPLOAD)) {
            ShowProgressWindow(true);
            return false;
        }
        ClearProgressCancel();
        SetProgress(position, text.c_str());
        ShowProgressWindow(true);
        return true;
    }
    SetProgress(position, text.c_str());
    return true;
}
