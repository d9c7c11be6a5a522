// The parameter dialog: a wait slider, and the plug-in's edits, option buttons or drop-size slider.
// Its working values are module-level: one dialog per plug-in module at a time.
#include "ParamsDialog.h"
#include "ParamsDialogIds.h"
#include "TransitionInput.h"

// Runs a modal dialog that edits a TransitionParams record in place. ShowParamsDialog stores the
// module and layout, and WM_INITDIALOG receives the record and fills the controls from it.
// Scrolling changes only the two slider positions held here; OK corrects the edits and, once they
// need no change, writes all values to the record. A non-null g_params also marks the dialog as
// open, so it must be cleared when the dialog ends.
static HINSTANCE g_module;
static const ParamsDialogLayout* g_layout;
static TransitionParams* g_params;
static int g_waitPos, g_dropPos, g_screenW, g_screenH;

static void SetFormattedText(HWND dialog, int id, int formatId, int a, int b = 0)
{
    char format[128] = "", text[160];
    LoadStringA(g_module, (UINT)formatId, format, sizeof(format));
    wsprintfA(text, format, a, b); // the formats are short and take two numbers at most
    SetDlgItemTextA(dialog, id, text);
}

static void ShowWait(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_WAIT_SLIDER, SBM_SETPOS, (WPARAM)g_waitPos, TRUE);
    SetFormattedText(dialog, g_layout->waitBox, IDS_WAIT_FORMAT, g_waitPos);
}

static void ShowDrop(HWND dialog)
{
    SendDlgItemMessageA(dialog, IDC_ITEM_1005, SBM_SETPOS, (WPARAM)g_dropPos, TRUE);
    SetFormattedText(dialog, IDC_ITEM_1006, IDS_DROP_FORMAT, g_dropPos + 10);
}

static void InitRadio(HWND dialog, const RadioGroupLayout& radio)
{
    int value = g_params->Effect[radio.effectIndex];
    // With 4 buttons the values 0 to 2 have their own, and anything else, negative ones included,
    // checks button 3.
    if (radio.init == kCheckLast && (value < 0 || value > radio.count - 2))
        value = radio.count - 1;
    if (value >= 0 && value < radio.count)
        CheckDlgButton(dialog, radio.ids[value], BST_CHECKED);
}

static int ReadRadio(HWND dialog, const RadioGroupLayout& radio)
{
    // Buttons from `decisive` on are not asked; a check on one of them ends in the same rule as no
    // check at all.
    for (int i = 0; i < radio.decisive; i++)
        if (IsDlgButtonChecked(dialog, radio.ids[i]) == BST_CHECKED)
            return i;
    switch (radio.none) {
    case kNoneZero: return 0;
    case kNoneCount: return radio.count;
    // Keeps a value for which no button exists, so OK does not change it.
    case kNoneOld: return g_params->Effect[radio.effectIndex];
    default: return radio.count - 1;
    }
}

static INT_PTR OnParamsInit(HWND dialog, LPARAM lParam)
{
    g_params = (TransitionParams*)lParam;
    // The record counts from 1 and the slider from 0: Wait 30 becomes position 29, and OK adds the
    // 1 again. The box shows the position.
    int wait = g_params->Wait - 1;
    g_waitPos = wait < 0 ? 0 : wait > 100 ? 100 : wait;
    SendDlgItemMessageA(dialog, IDC_WAIT_SLIDER, SBM_SETRANGE, 0, 100);
    ShowWait(dialog);
    if (g_layout->edits == kSideEdit)
        SetDlgItemInt(dialog, IDC_ITEM_1002, (UINT)g_params->Effect[0], FALSE);
    if (g_layout->radio)
        InitRadio(dialog, *g_layout->radio);
    if (g_layout->dropSlider) {
        // Sizes 10 to 200 lie on slider positions 0 to 190, so 50 is held as 40 and shown as 50
        // again.
        int drop = g_params->Effect[0] - 10;
        g_dropPos = drop < 0 ? 0 : drop > 190 ? 190 : drop;
        SendDlgItemMessageA(dialog, IDC_ITEM_1005, SBM_SETRANGE, 0, 190);
        ShowDrop(dialog);
    }
    if (g_layout->edits == kRectEdits) {
        g_screenW = GetSystemMetrics(SM_CXSCREEN);
        g_screenH = GetSystemMetrics(SM_CYSCREEN);
        SetFormattedText(dialog, IDC_ITEM_1001, IDS_RECT_FORMAT, g_screenW, g_screenH);
        // Kept in the record even when the dialog is cancelled
        if ((UINT)g_params->Effect[0] > (UINT)g_screenW)
            g_params->Effect[0] = g_screenW;
        // The unsigned comparison makes a negative value huge, so it too is cut to the screen
        // height.
        if ((UINT)g_params->Effect[1] > (UINT)g_screenH)
            g_params->Effect[1] = g_screenH;
        SetDlgItemInt(dialog, IDC_ITEM_1002, (UINT)g_params->Effect[0], FALSE);
        SetDlgItemInt(dialog, IDC_ITEM_1003, (UINT)g_params->Effect[1], FALSE);
    }
    CentreDialog(dialog, GetDesktopWindow());
    // TRUE lets Windows give the focus to the first control that can take it.
    return TRUE;
}

static int ScrolledPosition(WPARAM wParam, int pos, int max)
{
    switch (LOWORD(wParam)) {
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= 10; break;
    case SB_PAGERIGHT: pos += 10; break;
    case SB_THUMBPOSITION:
    // Tracking is handled like the final drop, so the number follows the thumb while it is
    // dragged. The position arrives in the upper 16 bits.
    case SB_THUMBTRACK: pos = (short)HIWORD(wParam); break;
    // Other codes, such as the end of a scroll, leave the position as it was.
    default: break;
    }
    return pos < 0 ? 0 : pos > max ? max : pos;
}

static INT_PTR OnParamsScroll(HWND dialog, WPARAM wParam, LPARAM lParam)
{
    HWND bar = (HWND)lParam;
    if (g_layout->dropSlider && bar == GetDlgItem(dialog, IDC_ITEM_1005)) {
        int pos = ScrolledPosition(wParam, g_dropPos, 190);
        if (pos != g_dropPos) {
            g_dropPos = pos;
            ShowDrop(dialog);
        }
        return TRUE;
    }
    // Without this flag, a scroll message from any bar but the active drop slider moves the wait
    // position.
    if (g_layout->onlyWaitScroll && bar != GetDlgItem(dialog, IDC_WAIT_SLIDER))
        return FALSE;
    int pos = ScrolledPosition(wParam, g_waitPos, 100);
    if (pos != g_waitPos) {
        g_waitPos = pos;
        ShowWait(dialog);
    }
    return TRUE;
}

// An edit's number put into lo..hi; true when it had to change.
static bool CorrectEdit(HWND dialog, int id, UINT lo, UINT hi, UINT& value)
{
    // Text that is not an unsigned number reads as 0, which is then raised to lo like any other
    // value that is too small.
    value = GetDlgItemInt(dialog, id, nullptr, FALSE);
    UINT fixed = value < lo ? lo : value > hi ? hi : value;
    bool changed = fixed != value;
    value = fixed;
    return changed;
}

static INT_PTR OnParamsOk(HWND dialog)
{
    UINT first = 0, second = 0;
    if (g_layout->edits == kSideEdit) {
        if (CorrectEdit(dialog, IDC_ITEM_1002, (UINT)g_layout->editMin, (UINT)g_layout->editMax, first)) {
            // The dialog stays open with the corrected number in view and nothing stored; a
            // further OK accepts it.
            SetDlgItemInt(dialog, IDC_ITEM_1002, first, TRUE);
            return TRUE;
        }
    } else if (g_layout->edits == kRectEdits) {
        // Both edits are corrected before either result is tested, so one OK puts both right.
        bool a = CorrectEdit(dialog, IDC_ITEM_1002, 1, (UINT)g_screenW, first);
        bool b = CorrectEdit(dialog, IDC_ITEM_1003, 1, (UINT)g_screenH, second);
        if (a || b) {
            SetDlgItemInt(dialog, IDC_ITEM_1002, first, TRUE);
            SetDlgItemInt(dialog, IDC_ITEM_1003, second, TRUE);
            return TRUE;
        }
    }
    // The record is written only from here on, after the edits have passed.
    g_params->Wait = g_waitPos + 1;
    if (g_layout->edits != kNoEdits)
        g_params->Effect[0] = (int32_t)first;
    if (g_layout->edits == kRectEdits)
        g_params->Effect[1] = (int32_t)second;
    if (g_layout->dropSlider)
        g_params->Effect[0] = g_dropPos + 10;
    // Comes last, so with kNoneOld it reads the record after the writes above.
    if (g_layout->radio)
        g_params->Effect[g_layout->radio->effectIndex] = ReadRadio(dialog, *g_layout->radio);
    EndDialog(dialog, 1);
    return TRUE;
}

INT_PTR CALLBACK SetParamsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return OnParamsInit(dialog, lParam);
    case WM_HSCROLL: return OnParamsScroll(dialog, wParam, lParam);
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            return OnParamsOk(dialog);
        // Escape and the close box of a dialog arrive as IDCANCEL too.
        if (LOWORD(wParam) == IDCANCEL) {
            EndDialog(dialog, 0);
            return TRUE;
        }
        return FALSE;
    default: return FALSE;
    }
}

BOOL ShowParamsDialog(HINSTANCE module, const ParamsDialogLayout* desc, TransitionParams* params)
{
    if (g_params) // one dialog per module at a time
        return FALSE;
    g_module = module;
    g_layout = desc;
    // Returns only once the dialog has ended; g_params is set from the last argument during
    // WM_INITDIALOG.
    INT_PTR ended =
        DialogBoxParamA(module, "SETPARAMSDIALOG", GetFocus(), SetParamsDialogProc, (LPARAM)params);
    g_params = nullptr;
    // Cancel gives 0 and a dialog that could not be created gives -1, so only OK counts as TRUE.
    return ended == 1;
}
