// SETJ2KOPTIONDIALOG: the JPEG 2000 coding method with its value, the coding options behind
// "高度な設定 >>", and the before and after views. Typed changes recompress one second later,
// buttons and clicks in a view at once.
#include "J2kOptionDialog.h"
#include "QualityDialogs.h"
#include "QualityPreview.h"
#include "ImageEffectIds.h"
#include "TimerIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Edits a working copy of the JPEG 2000 options and previews its effect on the picture.
// AskJ2kOptions copies the program's options into a request, the dialog copies that into J.block,
// and OK alone sends the result back the same way, so Cancel changes nothing outside J. A change
// in the controls arms one timer; when it fires, RunPreview reads the controls, normalises them,
// writes the accepted numbers back and refreshes the view. Writing the edits raises the same
// notifications as typing, so J.guard must be set around it.
enum { J2K_DELAY = 1000 };

static int Clamp(int v, int lo, int hi)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// Only the value of the chosen method is corrected; the ratio is left alone while method 2 is
// active, and methods 0 and 3 touch neither value. The remaining ranges apply whatever the method.
void NormaliseJ2kOptions(J2kOptions* o, int32_t* quality, long long blockLength)
{
    *quality = ClampQualityValue(*quality);
    switch (o->method) {
    case 1:
        if (o->ratio > 2) {
            // For a block of 1,048,576 bytes the limit is 1024, so a typed ratio of 5000 becomes
            // 1024.
            double most = blockLength / 1024.0;
            if (o->ratio > most)
                o->ratio = (float)most;
        } else {
            o->ratio = o->ratio == 0 ? 10.0f : 3.0f;
        }
        break;
    case 2:
        if (o->fileSize >= 1024) {
            // The cast below cannot overflow: most is used only when it is smaller than fileSize,
            // which is itself 32-bit.
            long long most = blockLength / 2;
            if (o->fileSize > most)
                o->fileSize = (int32_t)most;
        } else {
            o->fileSize = o->fileSize == 0 ? (int32_t)(blockLength / 10) : 1024;
        }
        break;
    }
    o->guardBits = Clamp(o->guardBits, 0, 7);
    o->baseMantissa = Clamp(o->baseMantissa, 0, 2047);
    o->baseExponent = Clamp(o->baseExponent, 0, 16);
    o->codeBlockWidth = Clamp(o->codeBlockWidth, 2, 64);
    o->codeBlockHeight = Clamp(o->codeBlockHeight, 2, 64);
}

// The index is the value stored in J2kOptions.method. CheckRadioButton clears the ID range from
// IDC_J2K_METHOD_QUALITY to IDC_J2K_METHOD_LOSSLESS, so all four IDs must lie within it.
static const int kMethodButtons[4] = { IDC_J2K_METHOD_LOSSLESS, IDC_J2K_METHOD_RATIO, IDC_J2K_METHOD_SIZE,
                                       IDC_J2K_METHOD_QUALITY }; // by method 0..3

// One options dialog at a time.
static struct J2kDialogState {
    QualityDialogRequest* request;
    QualityDialogParams block; // the working copy
    QualityPreview view;
    // Set by PreviewAfter and cleared by RunPreview and Cancel; OK waits on its address.
    int timerPending;
    // Nonzero while the code itself fills controls, so that OnJ2kCommand starts no preview for it.
    int guard;
    // Set once BeginModalState was called, so that WM_DESTROY ends the modal state only if it
    // began.
    int modal;
    int full;         // the coding options are shown
    int compactWidth; // the window's width up to the "General" group
    int fullWidth;
} J;

// Views the option bytes inside the working copy as a J2kOptions, without copying. Writing through
// the pointer changes J.block at once, but not the caller's request.
static J2kOptions* Options(void)
{
    static_assert(sizeof(J.block.j2kOptions) == sizeof(J2kOptions), "layout");
    return (J2kOptions*)J.block.j2kOptions;
}

static long long BlockLength(void)
{
    return J.view.picture ? (long long)GetPtrLen(J.view.picture) : 0;
}

static void SetNumber(HWND dialog, int id, int value)
{
    SetDlgItemInt(dialog, id, (UINT)value, TRUE);
}

// An empty or unreadable edit keeps the old value: clearing a field that held 5 gives 5 again, and
// ShowNumbers then puts it back on screen.
static int GetNumber(HWND dialog, int id, int old)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dialog, id, &ok, TRUE);
    return ok ? v : old;
}

static void SetRatio(HWND dialog, float ratio)
{
    // %g drops trailing zeros, so 10.0 shows as "10" and 2.5 as "2.5".
    char text[32];
    snprintf(text, sizeof text, "%g", (double)ratio);
    SetDlgItemTextA(dialog, IDC_J2K_RATIO, text);
}

static void ShowQualityBar(HWND dialog)
{
    SetNumber(dialog, IDC_QTY_EDIT, J.block.quality);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 255;
    si.nPos = J.block.quality;
    SetScrollInfo(GetDlgItem(dialog, IDC_QTY_SCROLL), SB_CTL, &si, TRUE);
}

static void EnableMethodControls(HWND dialog, int method)
{
    EnableWindow(GetDlgItem(dialog, IDC_QTY_EDIT), method == 3);
    EnableWindow(GetDlgItem(dialog, IDC_QTY_SCROLL), method == 3);
    EnableWindow(GetDlgItem(dialog, IDC_J2K_RATIO), method == 1);
    EnableWindow(GetDlgItem(dialog, IDC_J2K_FILE_SIZE), method == 2);
}

// The numbers the dialog may have changed, written back into their edits.
static void ShowNumbers(HWND dialog)
{
    const J2kOptions* o = Options();
    ShowQualityBar(dialog);
    SetRatio(dialog, o->ratio);
    SetNumber(dialog, IDC_J2K_FILE_SIZE, o->fileSize);
    SetNumber(dialog, IDC_J2K_LEVELS, o->levels);
    SetNumber(dialog, IDC_J2K_BLOCK_WIDTH, o->codeBlockWidth);
    SetNumber(dialog, IDC_J2K_BLOCK_HEIGHT, o->codeBlockHeight);
    SetNumber(dialog, IDC_J2K_GUARD_BITS, o->guardBits);
    SetNumber(dialog, IDC_J2K_MANTISSA, o->baseMantissa);
    SetNumber(dialog, IDC_J2K_EXPONENT, o->baseExponent);
}

// Fills the controls from the working copy, at the start and after the defaults button. A method
// outside 0..3 is shown as 3 and a progression outside 0..4 as 0; the record takes these over at
// the next ReadJ2kOptions.
static void ShowJ2kOptions(HWND dialog)
{
    J2kOptions* o = Options();
    J.guard = 1;
    int method = o->method >= 0 && o->method <= 3 ? o->method : 3;
    CheckRadioButton(dialog, IDC_J2K_METHOD_QUALITY, IDC_J2K_METHOD_LOSSLESS, kMethodButtons[method]);
    J.block.quality = ClampQualityValue(J.block.quality);
    // the two value edits start from the picture, whatever the record held
    o->fileSize = (int32_t)(BlockLength() / 10);
    o->ratio = 10;
    ShowNumbers(dialog);
    CheckDlgButton(dialog, IDC_J2K_YUV, o->useYuv ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_J2K_DERIVED, o->useYuv ? BST_CHECKED : BST_UNCHECKED);
    int progression = o->progression >= 0 && o->progression <= 4 ? o->progression : 0;
    CheckRadioButton(dialog, IDC_J2K_PROGRESSION0, IDC_J2K_PROGRESSION0 + 4,
                     IDC_J2K_PROGRESSION0 + progression);
    // One box for each of the low six bits, with consecutive IDs: coderFlags 5 (binary 101) checks
    // boxes 0 and 2.
    for (int bit = 0; bit < 6; bit++)
        CheckDlgButton(dialog, IDC_J2K_CODER0 + bit,
                       (o->coderFlags >> bit) & 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_J2K_SOP, o->useSop ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_J2K_EPH, o->useEph ? BST_CHECKED : BST_UNCHECKED);
    EnableMethodControls(dialog, method);
    J.guard = 0;
}

// Takes the controls into the working copy, brings the values into range and shows the result.
// Because the edits are rewritten here, calling it on each keystroke would disturb typing: a size
// begun with "1" would turn into 1024 at once.
static void ReadJ2kOptions(HWND dialog)
{
    J2kOptions* o = Options();
    for (int m = 0; m < 4; m++)
        if (IsDlgButtonChecked(dialog, kMethodButtons[m]) == BST_CHECKED)
            o->method = m;
    J.block.quality = GetNumber(dialog, IDC_QTY_EDIT, J.block.quality);
    char text[64] = "";
    GetDlgItemTextA(dialog, IDC_J2K_RATIO, text, sizeof text);
    // Unlike GetNumber, atof gives 0 for empty text, which NormaliseJ2kOptions turns into 10 when
    // the ratio method is chosen.
    o->ratio = (float)atof(text);
    o->fileSize = GetNumber(dialog, IDC_J2K_FILE_SIZE, o->fileSize);
    o->useYuv = IsDlgButtonChecked(dialog, IDC_J2K_YUV) == BST_CHECKED;
    o->levels = GetNumber(dialog, IDC_J2K_LEVELS, o->levels);
    for (int p = 0; p < 5; p++)
        if (IsDlgButtonChecked(dialog, IDC_J2K_PROGRESSION0 + p) == BST_CHECKED)
            o->progression = p;
    o->codeBlockWidth = GetNumber(dialog, IDC_J2K_BLOCK_WIDTH, o->codeBlockWidth);
    o->codeBlockHeight = GetNumber(dialog, IDC_J2K_BLOCK_HEIGHT, o->codeBlockHeight);
    // Rebuilt from nothing, so bits above the six boxes are not kept.
    o->coderFlags = 0;
    for (int bit = 0; bit < 6; bit++)
        if (IsDlgButtonChecked(dialog, IDC_J2K_CODER0 + bit) == BST_CHECKED)
            o->coderFlags |= 1 << bit;
    o->guardBits = GetNumber(dialog, IDC_J2K_GUARD_BITS, o->guardBits);
    o->baseMantissa = GetNumber(dialog, IDC_J2K_MANTISSA, o->baseMantissa);
    o->baseExponent = GetNumber(dialog, IDC_J2K_EXPONENT, o->baseExponent);
    o->useSop = IsDlgButtonChecked(dialog, IDC_J2K_SOP) == BST_CHECKED;
    o->useEph = IsDlgButtonChecked(dialog, IDC_J2K_EPH) == BST_CHECKED;
    // This must come before ShowNumbers, so that the edits show what will really be used.
    NormaliseJ2kOptions(o, &J.block.quality, BlockLength());
    J.guard = 1;
    ShowNumbers(dialog);
    EnableMethodControls(dialog, o->method);
    J.guard = 0;
}

static void RunPreview(HWND dialog)
{
    // A window timer repeats until it is killed; without this the picture would be recompressed
    // over and over.
    KillTimer(dialog, TIMER_QUALITY_PREVIEW);
    J.timerPending = 0;
    ReadJ2kOptions(dialog);
    RefreshQualityPreview(&J.view, dialog, &J.block, QUALITY_KIND_J2K_OPTIONS);
}

static void PreviewAfter(HWND dialog, int ms)
{
    // Setting a timer with the same ID replaces the pending one, so the delay counts from the
    // latest change and a burst of typing gives one preview.
    SetTimer(dialog, TIMER_QUALITY_PREVIEW, (UINT)ms, nullptr);
    J.timerPending = 1;
}

// Only the width changes. The coding options beyond the right edge are cut off, not disabled, so
// ReadJ2kOptions reads them in the compact form too.
static void ShowFullSize(HWND dialog, int full)
{
    J.full = full;
    char text[64];
    SetDlgItemTextA(dialog, IDC_J2K_MORE,
                    LoadProgramString(full ? IDS_ADVANCED_OPEN : IDS_ADVANCED_CLOSED, text, sizeof text));
    RECT r;
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 0, 0, full ? J.fullWidth : J.compactWidth, r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER);
}

static int InitJ2kOptionDialog(HWND dialog, QualityDialogRequest* request)
{
    // The view has to be closed before J is cleared, since the clearing wipes what the view holds.
    CloseQualityPreview(&J.view);
    J = {};
    J.request = request;
    J.block = request->block;
    if (!OpenQualityPreview(&J.view, dialog, request->path))
        return 0;
    RECT window, group;
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, IDC_J2K_GENERAL), &group);
    // Both widths are measured while the window still has its template size, before ShowFullSize
    // narrows it. With the window's left edge at 100 and the group's at 420, the compact width is
    // 320.
    J.fullWidth = window.right - window.left;
    J.compactWidth = group.left - window.left;
    ShowJ2kOptions(dialog);
    ShowFullSize(dialog, 0);
    CenterWindow(dialog);
    BeginModalState();
    J.modal = 1;
    // Going through the timer lets WM_INITDIALOG finish before the first compression.
    PreviewAfter(dialog, 0);
    return 1;
}

static void OnJ2kScroll(HWND dialog, WPARAM wp)
{
    int pos = J.block.quality;
    switch (LOWORD(wp)) {
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= 10; break;
    case SB_PAGERIGHT: pos += 10; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = HIWORD(wp); break;
    case SB_LEFT: pos = 0; break;
    case SB_RIGHT: pos = 255; break;
    // Other codes, such as SB_ENDSCROLL when the mouse is released, change nothing and must not
    // restart the delay.
    default: return;
    }
    // Steps may overshoot: a page right from 250 gives 260, which is brought back to 255.
    J.block.quality = ClampQualityValue(pos);
    J.guard = 1;
    ShowQualityBar(dialog);
    J.guard = 0;
    PreviewAfter(dialog, J2K_DELAY);
}

static void OnJ2kCommand(HWND dialog, int id, int code)
{
    switch (id) {
    case IDOK:
        PumpWhilePending(dialog, &J.timerPending);
        // Messages handled during the wait may have closed the dialog, so its controls are read
        // only if it still exists.
        if (!IsWindow(dialog))
            return;
        ReadJ2kOptions(dialog);
        J.request->block = J.block;
        EndDialog(dialog, 1);
        return;
    case IDCANCEL:
        KillTimer(dialog, TIMER_QUALITY_PREVIEW);
        J.timerPending = 0;
        EndDialog(dialog, 0);
        return;
    case IDC_J2K_DEFAULTS:
        // Only the option record is passed, so the quality value stays as it was.
        GetDefaultJ2kOptions(J.block.j2kOptions);
        ShowJ2kOptions(dialog);
        PreviewAfter(dialog, 0);
        return;
    case IDC_J2K_MORE: ShowFullSize(dialog, !J.full); return;
    case IDC_J2K_METHOD_QUALITY:
    case IDC_J2K_METHOD_RATIO:
    case IDC_J2K_METHOD_SIZE:
    case IDC_J2K_METHOD_LOSSLESS:
        // each radio heads a group of its own (its edit follows it): they are kept exclusive here
        if (code == BN_CLICKED)
            CheckRadioButton(dialog, IDC_J2K_METHOD_QUALITY, IDC_J2K_METHOD_LOSSLESS, id);
        break;
    case IDC_J2K_YUV:
    case IDC_J2K_DERIVED:
        // one option word behind both boxes
        if (code == BN_CLICKED)
            CheckDlgButton(dialog, id == IDC_J2K_YUV ? IDC_J2K_DERIVED : IDC_J2K_YUV,
                           IsDlgButtonChecked(dialog, id));
        break;
    }
    // The paired controls above are kept in step even under the guard; only the preview is held
    // back.
    if (J.guard)
        return;
    if (code == EN_UPDATE)
        PreviewAfter(dialog, J2K_DELAY);
    else if (code == BN_CLICKED)
        PreviewAfter(dialog, 0);
}

INT_PTR CALLBACK J2kOptionDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!InitJ2kOptionDialog(dialog, (QualityDialogRequest*)lp))
            EndDialog(dialog, 0);
        return TRUE;
    case UM_QUALITY_WHOLE_DONE: TakeQualityPreviewResult(&J.view, dialog, wp); return TRUE;
    case WM_TIMER:
        if (wp == TIMER_QUALITY_PREVIEW)
            RunPreview(dialog);
        return TRUE;
    case WM_HSCROLL: OnJ2kScroll(dialog, wp); return TRUE;
    case WM_LBUTTONDOWN: {
        // The casts to short keep the sign of the client coordinates.
        POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
        // A click the view does not accept is left to the default handling and recompresses
        // nothing.
        if (!MoveQualityMagnifier(&J.view, p))
            return FALSE;
        PreviewAfter(dialog, 0);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintQualityPreview(&J.view, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND: OnJ2kCommand(dialog, LOWORD(wp), HIWORD(wp)); return TRUE;
    // Closing takes the same path as the Cancel button, which also stops the timer.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        CloseQualityPreview(&J.view);
        if (J.modal)
            EndModalState(GetWindow(dialog, GW_OWNER));
        J.modal = 0;
        return FALSE;
    }
    return FALSE;
}

int RunJ2kOptionDialog(HWND owner, QualityDialogRequest* request)
{
    // DialogBoxParamA gives 0 or -1 when it fails, so the comparison reports failure and Cancel
    // alike as 0.
    return (int)DialogBoxParamA(ProgramState.Instance, "SETJ2KOPTIONDIALOG", owner, J2kOptionDlgProc,
                                (LPARAM)request) == 1;
}

int AskJ2kOptions(HWND owner, const char* path, int* quality)
{
    QualityDialogRequest request = {};
    request.block.kind = QUALITY_KIND_J2K_OPTIONS;
    request.block.quality = ClampQualityValue(*quality);
    request.block.context = QUALITY_CONTEXT_ONE;
    // Both memcpy calls take their length from ProgramOptions.j2kopt, so the two arrays must be
    // equal in size.
    static_assert(sizeof(request.block.j2kOptions) == sizeof(ProgramOptions.j2kopt), "layout");
    memcpy(request.block.j2kOptions, ProgramOptions.j2kopt, sizeof(ProgramOptions.j2kopt));
    SetQualityRequestPointers(&request, path, nullptr);
    if (!RunJ2kOptionDialog(owner, &request))
        return 0;
    memcpy(ProgramOptions.j2kopt, request.block.j2kOptions, sizeof(ProgramOptions.j2kopt));
    // Called after the copy, so the encoder receives the newly accepted options.
    SetJ2kOptions(ProgramOptions.j2kopt);
    *quality = request.block.quality;
    return 1;
}
