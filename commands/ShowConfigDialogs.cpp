// PLAYABMCONFIGDIALOG and STACKPHOTOCONFIGDIALOG: an interval rewritten one second after typing,
// the loop switch and, for the stack photo, the picture size and the two end-of-show options.
#include "ShowConfigDialogs.h"
#include "TimerIds.h"
#include "ShowDialogIds.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"

// Runs both settings dialogs through one dialog procedure, with a ShowDialogState that lives on
// the stack of the Run function for as long as the dialog is up. Typing updates the accepted
// interval at once, but the field itself is rewritten by a timer, so a number can be typed digit
// by digit without being corrected midway. OK and cancel both go through Finish, which waits for
// an outstanding rewrite and copies the controls into the caller's ShowConfig only for OK.
enum { REWRITE_MS = 1000, INTERVAL_MAX = 3600 };

struct ShowDialogState {
    ShowConfig* config;
    int stack;
    int viewerMode;
    int minimum;
    // The clamped interval, which is what OK stores; the field may still show something else until
    // the rewrite.
    int accepted;
    // 1 from the edit that starts the timer until the timer has rewritten the field.
    int pending;
    int ownChange;
    int closing;
};

// With minimum 1, a typed 0 gives 1, 30 stays 30 and 5000 gives 3600.
int ClampShowInterval(int typed, int minimum)
{
    return typed < minimum ? minimum : typed > INTERVAL_MAX ? INTERVAL_MAX : typed;
}

static void WriteInterval(HWND dialog, ShowDialogState* s)
{
    // SetDlgItemInt sends EN_UPDATE before it returns, so the flag is up just for the call and
    // keeps this write from being taken for typing.
    s->ownChange = 1;
    SetDlgItemInt(dialog, IDC_SHOW_INTERVAL, (UINT)s->accepted, FALSE);
    s->ownChange = 0;
}

static void OnInit(HWND dialog, ShowDialogState* s)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)s);
    CenterWindow(dialog);
    s->accepted = ClampShowInterval(s->config->interval, s->minimum);
    WriteInterval(dialog, s);
    CheckDlgButton(dialog, IDC_SHOW_LOOP, s->config->loop ? BST_CHECKED : BST_UNCHECKED);
    if (s->stack) {
        // A size outside 0..3 falls back to 1. The radio ids are consecutive, so size 1 checks
        // 13803 + 1 = 13804.
        int size = s->config->psize < 0 || s->config->psize > 3 ? 1 : s->config->psize;
        CheckRadioButton(dialog, IDC_SHOW_SIZE_SMALL, IDC_SHOW_SIZE_FIT, IDC_SHOW_SIZE_SMALL + size);
        if (s->viewerMode)
            s->config->saveimg = s->config->wallpaper = 0;
        CheckDlgButton(dialog, IDC_SHOW_SAVEIMG, s->config->saveimg ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_SHOW_WALLPAPER, s->config->wallpaper ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(GetDlgItem(dialog, IDC_SHOW_SAVEIMG), !s->viewerMode);
        EnableWindow(GetDlgItem(dialog, IDC_SHOW_WALLPAPER), !s->viewerMode);
    }
    BeginModalState();
}

// Keeps messages flowing until the WM_TIMER case clears pending; a plain wait would never let the
// timer arrive. The dialog stays usable meanwhile, and another edit can start the second over.
static void WaitForRewrite(HWND dialog, ShowDialogState* s)
{
    while (s->pending) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else
            Sleep(10);
    }
}

static void Finish(HWND dialog, ShowDialogState* s, int ok)
{
    // The message loop in WaitForRewrite can deliver a second OK or close, which must not enter
    // here again.
    if (s->closing)
        return;
    s->closing = 1;
    WaitForRewrite(dialog, s);
    if (ok) {
        ShowConfig* c = s->config;
        c->interval = s->accepted;
        c->loop = IsDlgButtonChecked(dialog, IDC_SHOW_LOOP) == BST_CHECKED;
        if (s->stack) {
            for (int k = 0; k <= 3; k++)
                if (IsDlgButtonChecked(dialog, IDC_SHOW_SIZE_SMALL + k) == BST_CHECKED)
                    c->psize = k;
            c->saveimg = !s->viewerMode && IsDlgButtonChecked(dialog, IDC_SHOW_SAVEIMG) == BST_CHECKED;
            c->wallpaper = !s->viewerMode && IsDlgButtonChecked(dialog, IDC_SHOW_WALLPAPER) == BST_CHECKED;
        }
    }
    EndDialog(dialog, ok ? IDOK : 0);
}

static INT_PTR CALLBACK ShowConfigDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // Messages that come before WM_INITDIALOG find no stored state yet, hence the null tests
    // below.
    ShowDialogState* s =
        msg == WM_INITDIALOG ? (ShowDialogState*)lp : (ShowDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
    switch (msg) {
    case WM_INITDIALOG: OnInit(dialog, s); return TRUE;
    case WM_TIMER:
        if (s && wp == TIMER_SHOW_CONFIG_REWRITE) {
            // Windows timers repeat, so it is stopped after its first tick.
            KillTimer(dialog, TIMER_SHOW_CONFIG_REWRITE);
            WriteInterval(dialog, s);
            s->pending = 0;
        }
        return TRUE;
    case WM_COMMAND:
        if (!s)
            return FALSE;
        if (LOWORD(wp) == IDC_SHOW_INTERVAL && HIWORD(wp) == EN_UPDATE && !s->ownChange) {
            BOOL ok = FALSE;
            int typed = (int)GetDlgItemInt(dialog, IDC_SHOW_INTERVAL, &ok, TRUE);
            // An empty or unreadable field counts as 0 and so gives the minimum. The number is
            // read as signed, so -5 is readable and is clamped too.
            int value = ClampShowInterval(ok ? typed : 0, s->minimum);
            // Nothing is scheduled only when the typed number already is the accepted one. With 5
            // accepted, typing 5000 accepts 3600 now and shows it a second after the last such
            // edit.
            if (!ok || value != typed || value != s->accepted) {
                s->accepted = value;
                SetTimer(dialog, TIMER_SHOW_CONFIG_REWRITE, REWRITE_MS, nullptr);
                s->pending = 1;
            }
            return TRUE;
        }
        if (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL) {
            Finish(dialog, s, LOWORD(wp) == IDOK);
            return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        if (s)
            Finish(dialog, s, 0);
        return TRUE;
    // Balances the BeginModalState of OnInit; done on destruction so that each way of closing
    // passes here.
    case WM_DESTROY: EndModalState(GetParent(dialog)); return FALSE;
    }
    return FALSE;
}

static int RunDialog(HWND owner, const char* name, ShowDialogState* s)
{
    return DialogBoxParamA(ProgramState.Instance, name, owner, ShowConfigDlgProc, (LPARAM)s) == IDOK;
}

int RunPlayAlbumConfigDialog(HWND owner, ShowConfig* config)
{
    ShowDialogState s = {};
    s.config = config;
    s.minimum = 1;
    return RunDialog(owner, "PLAYABMCONFIGDIALOG", &s);
}

int RunStackPhotoConfigDialog(HWND owner, ShowConfig* config, int viewerMode)
{
    ShowDialogState s = {};
    s.config = config;
    s.stack = 1;
    s.viewerMode = viewerMode;
    s.minimum = 0;
    return RunDialog(owner, "STACKPHOTOCONFIGDIALOG", &s);
}
