// Automatic correction: which pictures may be corrected, the full-colour copy the library works on,
// the scene dialog with its before-and-after previews, and the image window's command.
#include "AutoCorrection.h"
#include "ImageEffectIds.h"
#include "TimerIds.h"
#include "ImageWindow.h"
#include "ScopeWindow.h"
#include "PictureEditing.h"
#include "AlbumItemKinds.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "ImgEhc.h"
#include <string.h>

// Decides whether a picture suits the enhancement library, runs the library over a full-colour
// copy and hands back the result. AutoCorrectImageWindow picks the file; AutoCorrectPicture tests
// it, loads it and makes the final run, with the scene dialog in between when asked for. The
// dialog's procedures share the static S and change the caller's AutoCorrectJob in place, so the
// parameter block left by the dialog is the one the final run uses. Choosing a scene only renews
// that block and starts a timer; the timer message makes the preview run.
enum { PREVIEW_PIXELS = 20000, MAX_PREVIEW_SIDE = 512 };

static int RoundHalf(double v)
{
    return (int)(v + 0.5);
}

void AutoCorrectPreviewSize(int width, int height, int* reducedWidth, int* reducedHeight)
{
    int c = width, d = height;
    if (width > 0 && (long long)width * height > PREVIEW_PIXELS) {
        // Narrows one column at a time until the area fits, then goes one column back, so the
        // result normally lies just above the limit. For 400 x 300 the loop stops at 163 x 122
        // (19,886 pixels) and the answer is 164 x 123 (20,172).
        while (c > 1 && (long long)c * RoundHalf((double)height * c / width) > PREVIEW_PIXELS)
            c--;
        c = c + 1;
        d = RoundHalf((double)height * c / width);
    }
    *reducedWidth = c;
    *reducedHeight = d;
}

// offset counts bytes from the start of the block; memcpy writes the four bytes whatever the
// alignment of that address.
static void SetWord(void* params, int offset, int32_t value)
{
    memcpy((uint8_t*)params + offset, &value, 4);
}

int RunAutoCorrection(const void* source, void* target, void* params)
{
    if (!params)
        return 0;
    SetWord(params, 104, 1);
    int v = ImgEhcExec01(source, target, params);
    if (v == 1)
        return 1;
    // the library's code with a caption and a sentence, not a bare number
    char text[256];
    FormatProgramString(text, sizeof text, IDS_AUTOCORRECT_KIT_FAILED, v);
    HWND owner = GetFocus();
    ShowErrorText(owner ? owner : GetActiveWindow(), text);
    return 0;
}

// --- the scene dialog (one at a time) ---

static struct AutoCleanState {
    AutoCorrectJob* job;
    void* before;
    void* after;
    RECT beforeRect, afterRect;
    RECT fullRect;
    // Window width that ends where the scene group begins, so the scenes are cut off.
    int compactWidth;
    int full;
    // 1 from the start of the timer until its message is handled; OK waits for it to drop.
    int timerPending;
} S;

// Makes a new block instead of changing the scene in the old one, so nothing written by earlier
// runs carries over. params can be null afterwards, which the timer and AutoCorrectPicture both
// test.
static void FreshParams(int scene)
{
    DeleteIEE01Param(S.job->params);
    S.job->params = InitializeIEE01Param();
    if (S.job->params)
        SetWord(S.job->params, 32, scene);
}

// Restarts the same timer, so several quick choices end in one preview, made after the click
// itself has been handled.
static void StartPreview(HWND dialog)
{
    KillTimer(dialog, TIMER_AUTOCLEAN_PREVIEW);
    SetTimer(dialog, TIMER_AUTOCLEAN_PREVIEW, 0, nullptr);
    S.timerPending = 1;
}

static RECT ControlRect(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return r;
}

static void InitAutoClean(HWND dialog, AutoCorrectJob* job)
{
    S = {};
    S.job = job;
    SIZE size = {};
    GetDibSize(job->source, &size);
    int c, d;
    AutoCorrectPreviewSize(size.cx, size.cy, &c, &d);
    // Scenes are tried on a reduced copy to keep the preview short; if reducing fails, a full-size
    // copy takes its place.
    S.before = GetModifyedDib(job->source, c, d, 1, 0);
    if (!S.before)
        S.before = GetPtrCopy(job->source);
    // Starts equal to before, so both places show the same picture until the first run has
    // finished.
    S.after = S.before ? GetPtrCopy(S.before) : nullptr;
    RECT bf = ControlRect(dialog, IDC_AUTOCLEAN_BEFORE), af = ControlRect(dialog, IDC_AUTOCLEAN_AFTER);
    RECT fitted = { 0, 0, c, d };
    GetJustifyedRect(&fitted, bf.right - bf.left, bf.bottom - bf.top, 1);
    int w = fitted.right, h = fitted.bottom;
    S.beforeRect.left = bf.left + (bf.right - bf.left - w) / 2;
    S.beforeRect.top = bf.top;
    S.beforeRect.right = S.beforeRect.left + w;
    S.beforeRect.bottom = S.beforeRect.top + h;
    S.afterRect = S.beforeRect;
    OffsetRect(&S.afterRect, af.left - bf.left, af.top - bf.top);
    // The two controls only mark the places; WM_PAINT draws the pictures there.
    ShowWindow(GetDlgItem(dialog, IDC_AUTOCLEAN_BEFORE), SW_HIDE);
    ShowWindow(GetDlgItem(dialog, IDC_AUTOCLEAN_AFTER), SW_HIDE);
    // Measured before the dialog is narrowed, because ToggleFullSize needs the full width to open
    // it again.
    GetWindowRect(dialog, &S.fullRect);
    RECT group;
    GetWindowRect(GetDlgItem(dialog, IDC_AUTOCLEAN_SCENES), &group);
    S.compactWidth = group.left - S.fullRect.left;
    SetWindowPos(dialog, nullptr, 0, 0, S.compactWidth, S.fullRect.bottom - S.fullRect.top,
                 SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow(dialog);
    BeginModalState();
    StartPreview(dialog);
}

static void DrawPreview(HDC dc, const void* dib, const RECT& r)
{
    int w = r.right - r.left, h = r.bottom - r.top;
    if (!dib || w < 1 || h < 1)
        return;
    void* sized = GetModifyedDib(dib, w, h, 1, 0);
    if (sized) {
        DibBlt(dc, r.left, r.top, w, h, sized, 0, 0);
        FreePtr(&sized);
    } else {
        SIZE size = {};
        GetDibSize(dib, &size);
        StretchDibBlt(dc, r.left, r.top, w, h, dib, 0, 0, size.cx, size.cy);
    }
}

static void ToggleFullSize(HWND dialog)
{
    S.full = !S.full;
    char text[64];
    SetDlgItemTextA(dialog, IDC_AUTOCLEAN_MORE,
                    LoadProgramString(S.full ? IDS_ADVANCED_OPEN : IDS_ADVANCED_CLOSED, text, sizeof text));
    RECT r;
    GetWindowRect(dialog, &r);
    int width = S.full ? S.fullRect.right - S.fullRect.left : S.compactWidth;
    SetWindowPos(dialog, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
    // Checking a button by code sends no BN_CLICKED, so the block and the preview are renewed
    // here. Opening and closing both go back to scene 0.
    CheckRadioButton(dialog, IDC_AUTOCLEAN_SCENE0, IDC_AUTOCLEAN_SCENE0 + 6, IDC_AUTOCLEAN_SCENE0);
    KillTimer(dialog, TIMER_AUTOCLEAN_PREVIEW);
    FreshParams(0);
    StartPreview(dialog);
}

INT_PTR CALLBACK AutoCleanOptDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: InitAutoClean(dialog, (AutoCorrectJob*)lp); return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        SetStretchBltMode(dc, COLORONCOLOR);
        DrawPreview(dc, S.after, S.afterRect);
        DrawPreview(dc, S.before, S.beforeRect);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_TIMER: {
        if (wp != TIMER_AUTOCLEAN_PREVIEW)
            return TRUE;
        // Windows timers repeat; stopping it here gives one run for each start.
        KillTimer(dialog, TIMER_AUTOCLEAN_PREVIEW);
        S.timerPending = 0;
        HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
        if (S.job->params && S.before && S.after) {
            // 1 for a preview run; AutoCorrectPicture sets the same word to 0 for the final one.
            SetWord(S.job->params, 96, 1);
            if (RunAutoCorrection(S.before, S.after, S.job->params))
                InvalidateRect(dialog, &S.afterRect, FALSE);
        }
        SetCursor(cursor);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id >= IDC_AUTOCLEAN_SCENE0 && id <= IDC_AUTOCLEAN_SCENE0 + 6 && HIWORD(wp) == BN_CLICKED) {
            KillTimer(dialog, TIMER_AUTOCLEAN_PREVIEW);
            FreshParams(id - IDC_AUTOCLEAN_SCENE0);
            StartPreview(dialog);
        } else if (id == IDC_AUTOCLEAN_MORE) {
            ToggleFullSize(dialog);
        } else if (id == IDOK) {
            // Handles messages here until the pending preview has run, so the block has been
            // through the chosen scene's preview before the final run reuses it.
            while (S.timerPending) {
                MSG m;
                if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
                    // The quit message has left the queue by now; posting it again lets the outer
                    // message loop see it.
                    PostQuitMessage((int)m.wParam);
                    break;
                }
                if (!IsDialogMessageA(dialog, &m)) {
                    TranslateMessage(&m);
                    DispatchMessageA(&m);
                }
            }
            EndDialog(dialog, 1);
        } else if (id == IDCANCEL) {
            KillTimer(dialog, TIMER_AUTOCLEAN_PREVIEW);
            S.timerPending = 0;
            EndDialog(dialog, 0);
        }
        return TRUE;
    }
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        FreePtr(&S.before);
        FreePtr(&S.after);
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

// --- the correction of a file ---

void* AutoCorrectPicture(HWND owner, const char* path, int askOptions)
{
    if (!path || !GetPictureFileKind(path))
        return nullptr;
    ImageParam facts = {};
    if (GetImageParam(path, &facts)) {
        long long pixels = (long long)facts.width * facts.height;
        if (pixels < PREVIEW_PIXELS) {
            ShowError(owner, IDS_AUTOCORRECT_TOO_SMALL);
            return nullptr;
        }
        int c, d;
        AutoCorrectPreviewSize(facts.width, facts.height, &c, &d);
        // Long, thin pictures stay long when reduced: 4000 x 200 becomes 630 x 32, and 630 is over
        // 512.
        if ((c > d ? c : d) > MAX_PREVIEW_SIDE) {
            ShowError(owner, IDS_AUTOCORRECT_TOO_ELONGATED);
            return nullptr;
        }
        if (facts.bitCount != 24) {
            char text[MAX_PATH + 256];
            FormatProgramString(text, sizeof text, IDS_AUTOCORRECT_NOT_FULL_COLOUR, path);
            if (AskQuestionText(owner, text) != 1)
                return nullptr;
        }
    }
    void* source = LoadPictureDib(path, 0, nullptr);
    if (!source)
        return nullptr;
    if (GetDibBitCount(source) != 24) {
        void* full = GetFullColorDib(source);
        if (full) {
            FreePtr(&source);
            source = full;
        }
    }
    AutoCorrectJob job = { source, GetPtrCopy(source), InitializeIEE01Param() };
    if (!job.target || !job.params) {
        FreePtr(&job.source);
        FreePtr(&job.target);
        DeleteIEE01Param(job.params);
        return nullptr;
    }
    // Any result but 1 counts as cancelled, including a dialog that could not be created. job can
    // live on the stack because the call returns only after the dialog has closed.
    if (askOptions && DialogBoxParamA(ProgramState.Instance, "AUTOCLEANOPTDIALOG", owner, AutoCleanOptDlgProc,
                                      (LPARAM)&job) != 1) {
        FreePtr(&job.source);
        FreePtr(&job.target);
        DeleteIEE01Param(job.params);
        return nullptr;
    }
    int ok = 0;
    // Tested again because the dialog leaves null here when a new block could not be made.
    if (job.params) {
        SetWord(job.params, 96, 0);
        HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
        ok = RunAutoCorrection(job.source, job.target, job.params);
        SetCursor(cursor);
    }
    // The block and the source go in either case. Only target outlives the call, and the return
    // after a failed run relies on FreePtr clearing the pointer.
    DeleteIEE01Param(job.params);
    FreePtr(&job.source);
    if (!ok)
        FreePtr(&job.target);
    return job.target;
}

int AutoCorrectImageWindow(HWND window, ImageWindowRecord* record, int afterEdit)
{
    CommitImageWindowEdits(window, record, 0);
    // Looked up again after the commit, so the work goes on only if the window still has a record.
    if (!FindImageWindowRecord(window, &record) || !record->picture || record->pictureLoading)
        return 0;
    HWND scope = GetScopeWindow();
    int scopeShown = scope && IsWindowVisible(scope);
    if (scopeShown)
        ShowWindow(scope, SW_HIDE);
    char path[MAX_PATH];
    lstrcpynA(path, record->path, MAX_PATH);
    char temp[MAX_PATH] = "";
    if (record->previousPicture) {
        // the changed picture is what gets corrected
        void* dib = CopyImageWindowDib(record);
        int written = dib && CreateZelmioTempFileName(ProgramState.TempFolder, temp);
        if (written) {
            // Deleted before the extension changes, since temp no longer names this file
            // afterwards.
            DeleteFileA(temp);
            ChangeFileExtension(temp, "BMP");
            written = SaveDib(temp, dib);
        }
        FreePtr(&dib);
        if (!written) {
            if (temp[0])
                DeleteFileA(temp);
            if (scopeShown && IsWindow(scope))
                ShowWindow(scope, SW_SHOWNA);
            ShowError(window, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        lstrcpynA(path, temp, MAX_PATH);
    }
    // Messages are handled while the dialog is open, so the scope window and the record are both
    // checked again once it returns.
    void* corrected = AutoCorrectPicture(window, path, 1);
    if (temp[0])
        DeleteFileA(temp);
    if (scopeShown && IsWindow(scope))
        ShowWindow(scope, SW_SHOWNA);
    if (!corrected || !FindImageWindowRecord(window, &record)) {
        FreePtr(&corrected);
        return 0;
    }
    return TakeEditedPicture(window, record, corrected, afterEdit, 0);
}
