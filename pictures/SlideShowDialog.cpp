// SLIDESHOWCONFIGDIALOG: the settings of the coming slide show, changed in place.
#include "SlideShowDialog.h"
#include "TimerIds.h"
#include "SlideShowIds.h"
#include "SlideShowSettings.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Common.h"
#include <commdlg.h>
#include <stdlib.h>

// Fills the settings dialog from SlideShowConfig and stores the controls back when it ends through
// the run or CD-R button. The font and colour choosers, and the values preview forces, go into
// SlideShowConfig at once, whichever button ends the dialog. The interval takes a longer way: each
// edit is clamped into the state's accepted value, and a timer writes that value back into the
// edit after a second without changes. Closing waits for that timer before anything is stored.
enum { INTERVAL_WAIT_MS = 1000, INTERVAL_MIN = 1, INTERVAL_MAX = 3600 };

// Lives on the stack of RunSlideShowConfigDialog; the dialog keeps a pointer to it in DWLP_USER,
// valid because the dialog is modal.
struct SlideShowDialogState {
    int preview;
    int* repeatDialog;
    int* cdOutput;
    int accepted; // the interval last taken from the edit
    // Set with the timer and cleared by WM_TIMER; WaitForIntervalTimer loops until it is 0.
    int timerPending;
    int ownChange; // the dialog itself writes the edit
    int closing;
};

int ClampSlideShowInterval(int typed)
{
    if (typed < INTERVAL_MIN)
        return INTERVAL_MIN;
    // 3599 stays 3599, while 3600 and 5000 both give 3600.
    if (typed > INTERVAL_MAX - 1)
        return INTERVAL_MAX;
    return typed;
}

// Null until WM_INITDIALOG has stored the pointer, so the handlers test it for messages that come
// earlier.
static SlideShowDialogState* StateOf(HWND dialog)
{
    return (SlideShowDialogState*)GetWindowLongPtrA(dialog, DWLP_USER);
}

static void SetCheck(HWND dialog, int id, int on)
{
    CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
}

static int Checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

static void WriteInterval(HWND dialog, SlideShowDialogState* state)
{
    // SetDlgItemInt sends EN_UPDATE before it returns, so the flag must be up during the call or
    // the rewrite would start a new timer.
    state->ownChange = 1;
    SetDlgItemInt(dialog, IDC_SLIDESHOW_INTERVAL, (UINT)state->accepted, FALSE);
    state->ownChange = 0;
}

static void SetButtonText(HWND dialog, int id, int stringId)
{
    char text[64];
    // If the string cannot be loaded, the button keeps the text of the dialog template.
    if (LoadStringA(ProgramState.Instance, stringId, text, sizeof(text)))
        SetDlgItemTextA(dialog, id, text);
}

static void OnDialogInit(HWND dialog, SlideShowDialogState* state)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)state);
    CenterWindow(dialog);
    SlideShowSettings* s = &SlideShowConfig;
    state->accepted = ClampSlideShowInterval(s->Interval);
    WriteInterval(dialog, state);
    SetCheck(dialog, IDC_SLIDESHOW_LOOP, s->Loop);
    SetCheck(dialog, IDC_SLIDESHOW_EFFECTS, s->Effects);
    // The box says "show" while the setting says "hide", so it is inverted here and again in
    // StoreDialog.
    SetCheck(dialog, IDC_SLIDESHOW_PANEL, !s->HidePanel);
    SetCheck(dialog, IDC_SLIDESHOW_BGM, s->PlayBgm);
    SetCheck(dialog, IDC_SLIDESHOW_RANDOM, s->RandomOrder);
    SetCheck(dialog, IDC_SLIDESHOW_CAPTIONS, s->ShowCaptions);
    SetCheck(dialog, IDC_SLIDESHOW_FRAMESOUNDS, s->PlayFrameSounds);
    SetCheck(dialog, IDC_SLIDESHOW_ENLARGE, s->EnlargeSmall);
    SetCheck(dialog, IDC_SLIDESHOW_TILE, s->Tile);
    EnableWindow(GetDlgItem(dialog, IDC_SLIDESHOW_FONT), s->ShowCaptions ? TRUE : FALSE);
    if (!state->preview) {
        // the run button takes the place of the hidden CD-R button, beside Cancel
        RECT cdr;
        HWND cdrButton = GetDlgItem(dialog, IDC_SLIDESHOW_CDR);
        GetWindowRect(cdrButton, &cdr);
        // A RECT is converted as two points, from screen to dialog coordinates, which SetWindowPos
        // expects for a child window.
        MapWindowPoints(nullptr, dialog, (POINT*)&cdr, 2);
        SetWindowPos(GetDlgItem(dialog, IDOK), nullptr, cdr.left, cdr.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        SetWindowPos(cdrButton, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER);
        ShowWindow(GetDlgItem(dialog, IDC_SLIDESHOW_CDR), SW_HIDE);
        SetButtonText(dialog, IDOK, IDS_SLIDESHOW_RUN);
    } else {
        SetButtonText(dialog, IDOK, IDS_SLIDESHOW_PREVIEW);
        SetButtonText(dialog, IDC_SLIDESHOW_CDR, IDS_SLIDESHOW_CDR);
        // Preview runs once without a panel; both values are forced in the settings themselves and
        // their boxes locked.
        s->HidePanel = 1;
        s->Loop = 0;
        SetCheck(dialog, IDC_SLIDESHOW_PANEL, 0);
        SetCheck(dialog, IDC_SLIDESHOW_LOOP, 0);
        EnableWindow(GetDlgItem(dialog, IDC_SLIDESHOW_PANEL), FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_SLIDESHOW_LOOP), FALSE);
    }
    SetForegroundWindow(dialog);
    // Paired with EndModalState in WM_DESTROY, which every way of closing passes through.
    BeginModalState();
}

static void OnIntervalChange(HWND dialog, SlideShowDialogState* state)
{
    if (state->ownChange)
        return;
    BOOL ok = FALSE;
    // Read as signed, so that "-5" arrives as -5 and becomes 1; empty or unreadable text leaves ok
    // FALSE and counts as 0, which also becomes 1.
    int typed = (int)GetDlgItemInt(dialog, IDC_SLIDESHOW_INTERVAL, &ok, TRUE);
    int value = ClampSlideShowInterval(ok ? typed : 0);
    // Nothing to do only when the text itself is already the accepted number. With 3600 accepted,
    // a typed 5000 clamps to the same value but still needs the timer to correct the edit.
    if (value == state->accepted && ok && typed == value)
        return;
    state->accepted = value;
    // Setting the same timer id again restarts the wait, so typing "1" and then "15" within a
    // second gives one rewrite, to 15.
    SetTimer(dialog, TIMER_SLIDESHOW_INTERVAL, INTERVAL_WAIT_MS, nullptr);
    state->timerPending = 1;
}

// The buttons let a pending interval rewrite run first.
static void WaitForIntervalTimer(HWND dialog, SlideShowDialogState* state)
{
    while (state->timerPending) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // IsDialogMessage dispatches the dialog's own messages, WM_TIMER among them, and that
            // is how timerPending gets cleared inside this loop.
            if (!IsDialogMessageA(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        } else
            Sleep(10);
    }
}

static void StoreDialog(HWND dialog, SlideShowDialogState* state)
{
    SlideShowSettings* s = &SlideShowConfig;
    // Taken from accepted rather than the edit, so the stored interval is in range whatever the
    // text says.
    s->Interval = state->accepted;
    s->Loop = Checked(dialog, IDC_SLIDESHOW_LOOP);
    s->Effects = Checked(dialog, IDC_SLIDESHOW_EFFECTS);
    s->HidePanel = state->preview ? 1 : !Checked(dialog, IDC_SLIDESHOW_PANEL);
    s->PlayBgm = Checked(dialog, IDC_SLIDESHOW_BGM);
    s->RandomOrder = Checked(dialog, IDC_SLIDESHOW_RANDOM);
    s->ShowCaptions = Checked(dialog, IDC_SLIDESHOW_CAPTIONS);
    s->PlayFrameSounds = Checked(dialog, IDC_SLIDESHOW_FRAMESOUNDS);
    s->EnlargeSmall = Checked(dialog, IDC_SLIDESHOW_ENLARGE);
    s->Tile = Checked(dialog, IDC_SLIDESHOW_TILE);
    if (state->preview)
        s->Loop = 0;
}

static void ChooseCaptionFont(HWND dialog)
{
    // The chooser works on a copy; cancelling it leaves the caption font and colour as they were.
    LOGFONTA font = SlideShowConfig.CaptionFont;
    CHOOSEFONTA cf = {};
    cf.lStructSize = sizeof(cf);
    cf.hwndOwner = dialog;
    cf.lpLogFont = &font;
    cf.rgbColors = SlideShowConfig.CaptionColour;
    cf.Flags = CF_SCREENFONTS | CF_TTONLY | CF_NOVERTFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    if (ChooseFontA(&cf)) {
        SlideShowConfig.CaptionFont = font;
        SlideShowConfig.CaptionColour = cf.rgbColors;
    }
}

static void ChooseBackground(HWND dialog)
{
    COLORREF custom[16];
    // The custom colours start white at each opening and are not kept afterwards.
    for (int i = 0; i < 16; i++)
        custom[i] = RGB(255, 255, 255);
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof(cc);
    cc.hwndOwner = dialog;
    cc.rgbResult = SlideShowConfig.BackgroundColour;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT;
    if (ChooseColorA(&cc))
        SlideShowConfig.BackgroundColour = cc.rgbResult;
}

static void EndWith(HWND dialog, SlideShowDialogState* state, int result)
{
    // The wait below handles messages, so a second click or Esc can come back in here; the flag
    // makes the first button win.
    if (state->closing)
        return;
    state->closing = 1;
    WaitForIntervalTimer(dialog, state);
    if (result) {
        StoreDialog(dialog, state);
        if (result == IDC_SLIDESHOW_CDR)
            *state->cdOutput = 1;
        else if (state->preview)
            *state->repeatDialog = 1;
    }
    // The CD-R button also ends with IDOK; the caller tells it from a run by cdOutput.
    EndDialog(dialog, result ? IDOK : 0);
}

static INT_PTR CALLBACK SlideShowConfigDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // DWLP_USER is still empty during WM_INITDIALOG, so the state comes from the creation
    // parameter.
    SlideShowDialogState* state = msg == WM_INITDIALOG ? (SlideShowDialogState*)lp : StateOf(dialog);
    switch (msg) {
    case WM_INITDIALOG: OnDialogInit(dialog, state); return TRUE;
    case WM_TIMER:
        if (wp == TIMER_SLIDESHOW_INTERVAL && state) {
            // A window timer repeats until killed, and one rewrite is wanted.
            KillTimer(dialog, TIMER_SLIDESHOW_INTERVAL);
            WriteInterval(dialog, state);
            state->timerPending = 0;
            InvalidateRect(dialog, nullptr, TRUE);
        }
        return TRUE;
    case WM_COMMAND:
        if (!state)
            return FALSE;
        switch (LOWORD(wp)) {
        case IDC_SLIDESHOW_INTERVAL:
            if (HIWORD(wp) == EN_UPDATE)
                OnIntervalChange(dialog, state);
            return TRUE;
        case IDC_SLIDESHOW_CAPTIONS:
            EnableWindow(GetDlgItem(dialog, IDC_SLIDESHOW_FONT), Checked(dialog, IDC_SLIDESHOW_CAPTIONS));
            return TRUE;
        case IDC_SLIDESHOW_FONT:
            if (Checked(dialog, IDC_SLIDESHOW_CAPTIONS))
                ChooseCaptionFont(dialog);
            return TRUE;
        case IDC_SLIDESHOW_BACKGROUND: ChooseBackground(dialog); return TRUE;
        case IDOK: EndWith(dialog, state, IDOK); return TRUE;
        case IDC_SLIDESHOW_CDR: EndWith(dialog, state, IDC_SLIDESHOW_CDR); return TRUE;
        case IDCANCEL: EndWith(dialog, state, 0); return TRUE;
        }
        return FALSE;
    case WM_CLOSE:
        if (state)
            EndWith(dialog, state, 0);
        return TRUE;
    case WM_DESTROY: EndModalState(GetParent(dialog)); return FALSE;
    }
    return FALSE;
}

int RunSlideShowConfigDialog(HWND owner, int preview, int* repeatDialog, int* cdOutput)
{
    SlideShowDialogState state = {};
    state.preview = preview;
    state.repeatDialog = repeatDialog;
    state.cdOutput = cdOutput;
    *repeatDialog = *cdOutput = 0;
    INT_PTR result = DialogBoxParamA(ProgramState.Instance, "SLIDESHOWCONFIGDIALOG", owner,
                                     SlideShowConfigDlgProc, (LPARAM)&state);
    // A dialog that could not be created returns -1 or 0 and so counts as cancelled.
    return result == IDOK ? 1 : 0;
}
