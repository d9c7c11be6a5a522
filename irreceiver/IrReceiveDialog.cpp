// IrReceiveDialog.cpp - the receive dialog: it readies the service, then looks at the receive
// folder every 2 seconds until a picture note arrives or the user cancels.
#include <shlobj.h>
#include <string.h>
#include <time.h>
#include "BeamPicApi.h"
#include "BeamPicIds.h"
#include "BeamPicModule.h"
#include "LibraryMessageTable.h"
#include "IrEnvironment.h"
#include "IrReceiveDialog.h"
#include "QbException.h"
#include "ReceiveFolderScan.h"
#include "WindowsVersionProbe.h"

// Drives one modal dialog whose handlers share the caller's IrReceiveDialog, kept in DWLP_USER
// from WM_INITDIALOG on. Initialization checks the service, prepares the folder, takes the current
// file count as the baseline and starts the timer. Each tick then scans for a note, and a
// converted one closes the dialog. All endings go through EndIrReceiveDialog, and
// RunIrReceiveDialog restores the saved settings afterwards.
static IrReceiveDialog* FindIrReceiveDialog(HWND window)
{
    return (IrReceiveDialog*)GetWindowLongPtrA(window, DWLP_USER);
}

static void EndIrReceiveDialog(IrReceiveDialog* dialog, int result)
{
    // EndDialog only marks the dialog for closing, so the running handler goes on; the flag tells
    // it not to start the timer again.
    dialog->ended = true;
    KillTimer(dialog->window, IR_POLL_TIMER);
    EndDialog(dialog->window, result);
}

// Chooses the receive folder and readies the service's settings (on 98 the folder is fixed and
// the registry is left alone).
static void PrepareReceiveFolder(IrReceiveDialog* dialog)
{
    bool windows98 = ProbeWindowsVersion(WINVER_CATEGORY_98) != 0;
    if (!windows98) {
        // Must come before ApplyIrSettings, or the restore at the end would have no earlier
        // settings to put back.
        SaveIrSettings(&dialog->backup);
        dialog->settingsRead = ReadIrReceiveFolder(dialog->receiveFolder);
    }
    bool missing = !dialog->settingsRead;
    // The desktop stands in when no receive folder could be read; if that lookup fails too, the
    // path is left empty.
    if (missing && !SHGetSpecialFolderPathA(NULL, dialog->receiveFolder, CSIDL_DESKTOP, FALSE))
        dialog->receiveFolder[0] = 0;
    if (windows98) {
        strcpy(dialog->receiveFolder, IR_WIN98_RECEIVE_FOLDER);
        return;
    }
    ApplyIrSettings(dialog->receiveFolder, missing);
}

static void AdvanceStatusDots(IrReceiveDialog* dialog)
{
    // Once the text has grown past the limit it starts over with a single dot string.
    if (dialog->statusText.size() > IR_STATUS_LIMIT)
        dialog->statusText.clear();
    dialog->statusText += LoadBeamPicString(IDS_IR_STATUS_DOT);
    SetDlgItemTextA(dialog->window, IDC_IRSTATUS, dialog->statusText.c_str());
}

// A new note raises the file count; a file that is no note raises it too but is not kept, so the
// next note still counts as new.
static void LookForNote(IrReceiveDialog* dialog)
{
    int count = ScanReceiveFolder(dialog->receiveFolder, &dialog->startTime, &dialog->foundNoteName);
    // With 3 files at the start, a note arriving as the fourth gives 4 > 3 and goes on. Another
    // kind of file also gives 4, but without a name, and the stored count stays 3.
    if (count <= dialog->fileCount || dialog->foundNoteName.empty())
        return;
    // Stored before the conversion, so a note that ConvertReceivedNote turns down is not tried
    // again at the next tick.
    dialog->fileCount = count;
    char path[MAX_PATH];
    bool converted = false;
    try {
        if (!JoinReceivePath(dialog->receiveFolder, dialog->foundNoteName.c_str(), path))
            throw CQbException(IRIMG_WRITE_FAILED);
        converted = ConvertReceivedNote(dialog, path);
    } catch (const CQbException& e) {
        EndIrReceiveDialog(dialog, e.GetCode());
    } catch (...) {
        EndIrReceiveDialog(dialog, IRIMG_WRITE_FAILED);
    }
    if (converted) {
        // Only a converted note is deleted; after a failure it stays in the receive folder.
        DeleteFileA(path);
        EndIrReceiveDialog(dialog, IRIMG_RECEIVED);
    }
}

static LRESULT OnIrReceiveInitDialog(HWND window, UINT, WPARAM, LPARAM lp)
{
    IrReceiveDialog* dialog = (IrReceiveDialog*)lp;
    // Stored first, because the other handlers find their state only through this slot.
    SetWindowLongPtrA(window, DWLP_USER, (LONG_PTR)dialog);
    dialog->window = window;
    try {
        CheckIrEnvironment();
        PrepareReceiveFolder(dialog);
        dialog->startTime = (int64_t)time(NULL);
        // Files already in the folder go into the baseline, so they do not raise the count later.
        dialog->fileCount =
            ScanReceiveFolder(dialog->receiveFolder, &dialog->startTime, &dialog->foundNoteName);
        SetTimer(window, IR_POLL_TIMER, IR_POLL_INTERVAL, NULL);
    } catch (const CQbException& e) {
        // Ended during WM_INITDIALOG, the dialog is destroyed without being shown, and the code
        // becomes the result of DialogBoxParamA.
        EndIrReceiveDialog(dialog, e.GetCode());
    } catch (...) {
        EndIrReceiveDialog(dialog, IRIMG_ERROR);
    }
    return TRUE;
}

static LRESULT OnIrReceiveTimer(HWND window, UINT, WPARAM wp, LPARAM)
{
    IrReceiveDialog* dialog = FindIrReceiveDialog(window);
    // A WM_TIMER already in the queue can still arrive after KillTimer, hence the test of the
    // ended flag.
    if (!dialog || wp != IR_POLL_TIMER || dialog->ended)
        return FALSE;
    AdvanceStatusDots(dialog);
    KillTimer(window, IR_POLL_TIMER); // no tick while a message box of the conversion is up
    LookForNote(dialog);
    if (!dialog->ended)
        SetTimer(window, IR_POLL_TIMER, IR_POLL_INTERVAL, NULL);
    return TRUE;
}

static LRESULT OnIrReceiveCommand(HWND window, UINT, WPARAM wp, LPARAM)
{
    IrReceiveDialog* dialog = FindIrReceiveDialog(window);
    // The Escape key and the close box arrive as IDCANCEL too, so they cancel like the button.
    if (!dialog || LOWORD(wp) != IDCANCEL)
        return FALSE;
    EndIrReceiveDialog(dialog, IRIMG_CANCELLED);
    return TRUE;
}

static LRESULT OnIrReceiveDestroy(HWND window, UINT, WPARAM, LPARAM)
{
    KillTimer(window, IR_POLL_TIMER);
    return FALSE;
}

static const WindowMessageEntry s_irReceiveEntries[] = {
    { WM_INITDIALOG, OnIrReceiveInitDialog },
    { WM_TIMER, OnIrReceiveTimer },
    { WM_COMMAND, OnIrReceiveCommand },
    { WM_DESTROY, OnIrReceiveDestroy },
};
static WINDOW_MESSAGE_TABLE(s_irReceiveMessages, s_irReceiveEntries);

static INT_PTR CALLBACK IrReceiveDialogProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    return DispatchDialogMessage(&s_irReceiveMessages, window, msg, wp, lp);
}

int RunIrReceiveDialog(IrReceiveDialog* dialog)
{
    INT_PTR result = DialogBoxParamA(BeamPicModule(), MAKEINTRESOURCEA(IDD_IRRECEIVE), GetActiveWindow(),
                                     IrReceiveDialogProc, (LPARAM)dialog);
    RestoreIrSettings(&dialog->backup);
    // DialogBoxParamA gives -1 when the dialog could not be created, which is none of the result
    // codes.
    return result == -1 ? IRIMG_ERROR : (int)result;
}
