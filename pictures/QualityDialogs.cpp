// The quality dialog for JPEG and JPEG 2000: before and after views, a magnifier over both and the
// file sizes; a bar or typed change recompresses one second later, a click in a view at once.
#include "QualityDialogs.h"
#include "QualityPreview.h"
#include "AlbumRecord.h"
#include "ImageEffectIds.h"
#include "TimerIds.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonText.h"
#include <string.h>
#include <initializer_list>

// Runs the dialog on one static state, Q, which holds a working copy of the caller's block that is
// written back only on OK. An edit or scroll arms the preview timer; its tick reads the edit
// field, clamps the number and has the preview recompress. For an album with an estimator a second
// timer makes a trial copy of the album, which OK keeps and Cancel deletes. Because Q is shared by
// every handler, two of these dialogs must not run at once. The Ask functions wrap this for
// callers that need just a quality number.
enum { QUALITY_DELAY = 1000 };

// The block has room for 32-bit words only, so a 64-bit build stores just 1 or 0 there for present
// or null, and the real pointers travel beside the block. The estimator is left for the caller to
// set.
void SetQualityRequestPointers(QualityDialogRequest* request, const char* path, AlbumRecord* album)
{
    request->path = path;
    request->album = album;
    // the 32-bit build's words are the pointers themselves
    request->block.pathWord = sizeof(void*) == 4 ? (uint32_t)(uintptr_t)path : (path ? 1u : 0u);
    request->block.albumWord = sizeof(void*) == 4 ? (uint32_t)(uintptr_t)album : (album ? 1u : 0u);
}

int ClampQualityValue(int value)
{
    return value < 0 ? 0 : value > 255 ? 255 : value;
}

static int RoundHalfUp(double v)
{
    return (int)(v + 0.5);
}

// Grows the side in steps of 2 from 16 until it covers 10 screen pixels. At scale 0.25, 16 gives 4
// and the loop ends at 38, as 9.5 rounds to 10; at scale 1 it stays 16. The 100000 limit ends the
// loop for a scale of 0.
int MagnifierPictureSide(double scale)
{
    int n = 16;
    while (RoundHalfUp(n * scale) < 10 && n < 100000)
        n += 2;
    return n;
}

// One quality dialog at a time.
static struct QualityDialogState {
    QualityDialogRequest* request;
    QualityDialogParams block; // the working copy
    QualityPreview view;
    // Set when the preview timer is armed and cleared by its tick; OK pumps messages until it is
    // 0.
    int timerPending;
    int estimatePending;
    // Nonzero while the code itself fills the edit field, so that the EN_UPDATE this raises is not
    // taken for typing and does not arm the timer again.
    int guard;
    int modal; // the modal state was entered
    // the album variant
    int albumNumber;
    int trialCopy;        // a converted copy sits right after the album
    int estimatedQuality; // the quality of that copy
    int estimating;       // a trial conversion runs (its progress pumps this dialog's messages)
} Q;

static void ShowQualityValue(HWND dialog)
{
    Q.block.quality = ClampQualityValue(Q.block.quality);
    Q.guard = 1;
    SetDlgItemInt(dialog, IDC_QTY_EDIT, (UINT)Q.block.quality, FALSE);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 255;
    si.nPos = Q.block.quality;
    SetScrollInfo(GetDlgItem(dialog, IDC_QTY_SCROLL), SB_CTL, &si, TRUE);
    Q.guard = 0;
}

// Typed text reaches the block only here. A typed 300 becomes 255 and -5 becomes 0, and the field
// is rewritten to match; an empty field fails to parse, so the last good value comes back.
static void ReadQualityValue(HWND dialog)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dialog, IDC_QTY_EDIT, &ok, TRUE);
    if (ok)
        Q.block.quality = v;
    ShowQualityValue(dialog);
}

// Both pointers are needed: an album without an estimator still gets the album title and prompt,
// but no trial copy.
static int IsAlbumVariant(void)
{
    return Q.request->album && Q.request->estimator;
}

static void RunPreview(HWND dialog)
{
    // Windows timers repeat, so the tick must stop its own timer to run once per change.
    KillTimer(dialog, TIMER_QUALITY_PREVIEW);
    Q.timerPending = 0;
    ReadQualityValue(dialog);
    RefreshQualityPreview(&Q.view, dialog, &Q.block.quality, Q.block.kind);
    // The album size shown belongs to another quality now, so it is blanked until the next
    // estimate.
    if (IsAlbumVariant() && Q.block.quality != Q.estimatedQuality)
        SetDlgItemTextA(dialog, IDC_QTY_ALBUM_AFTER, "");
}

static void SetSizeLine(HWND dialog, int id, int textId, long long bytes)
{
    char size[BYTE_SIZE_TEXT], text[256];
    GetByteSizeString(bytes / 1048576.0, size, 0);
    SetDlgItemTextA(dialog, id, FormatProgramString(text, sizeof text, textId, size));
}

// The trial conversion of the album at the dialog's quality; 0 when the dialog had to end.
static int RunEstimate(HWND dialog)
{
    KillTimer(dialog, TIMER_QUALITY_ESTIMATE);
    Q.estimatePending = 0;
    SetDlgItemTextA(dialog, IDC_QTY_ALBUM_AFTER, "");
    ReadQualityValue(dialog);
    long long bytes = 0;
    Q.estimating = 1;
    // Passing the old trialCopy flag has an earlier copy replaced instead of a second one piling
    // up. A result of 0 ends the dialog, while -1, the user's abort, leaves it open with no copy.
    int made = Q.request->estimator->MakeTrialCopy(dialog, Q.albumNumber, Q.block.kind, Q.block.quality,
                                                   Q.trialCopy, &bytes);
    Q.estimating = 0;
    Q.trialCopy = made == 1;
    if (made == 0) {
        EndDialog(dialog, 0);
        return 0;
    }
    if (made == 1) {
        Q.estimatedQuality = Q.block.quality;
        SetSizeLine(dialog, IDC_QTY_ALBUM_AFTER, IDS_QUALITY_ALBUM_AFTER, bytes);
    }
    return 1;
}

static int InitAlbumVariant(HWND dialog)
{
    Q.albumNumber = GetAlbumNumber(Q.request->album);
    // -1 lies outside 0..255, so no quality can pass for already estimated.
    Q.estimatedQuality = -1;
    long long bytes = 0;
    if (Q.albumNumber < 0 || !Q.request->estimator->MeasureAlbum(dialog, Q.request->album, &bytes))
        return 0;
    SetSizeLine(dialog, IDC_QTY_ALBUM_BEFORE, IDS_QUALITY_ALBUM_BEFORE, bytes);
    return 1;
}

static int InitQualityDialog(HWND dialog, QualityDialogRequest* request)
{
    // Clearing Q would lose the pointers of a view still held, so that view is closed first.
    CloseQualityPreview(&Q.view);
    Q = {};
    Q.request = request;
    Q.block = request->block;
    if (!OpenQualityPreview(&Q.view, dialog, request->path))
        return 0;
    if (IsAlbumVariant() && !InitAlbumVariant(dialog))
        return 0;
    int j2k = Q.block.kind != QUALITY_KIND_JPEG;
    char text[512];
    int title = request->album ? IDS_QUALITY_TITLE_ALBUM
                : j2k          ? IDS_QUALITY_TITLE_J2K
                               : IDS_QUALITY_TITLE_JPEG;
    SetWindowTextA(dialog, LoadProgramString(title, text, sizeof text));
    // An unknown context falls back to 0, which keeps the string id computed below in its range.
    int context = Q.block.context < 0 || Q.block.context > 3 ? 0 : Q.block.context;
    // The plain prompts lie in pairs by context, JPEG then JPEG 2000, so their ids must stay
    // consecutive: context 2 with JPEG 2000 gives the first id plus 5.
    int prompt = request->album ? (j2k ? IDS_QUALITY_PROMPT_ALBUM_J2K : IDS_QUALITY_PROMPT_ALBUM_JPEG)
                                : IDS_QUALITY_PROMPT_JPEG0 + 2 * context + j2k;
    SetDlgItemTextA(dialog, IDC_QTY_PROMPT, LoadProgramString(prompt, text, sizeof text));
    if (j2k)
        SetDlgItemTextA(dialog, IDC_QTY_SCALE, LoadProgramString(IDS_QUALITY_SCALE_J2K, text, sizeof text));
    ShowQualityValue(dialog);
    CenterWindow(dialog);
    BeginModalState();
    // Set only after the steps that can fail, so a dialog that ends early does not leave a modal
    // state it never entered.
    Q.modal = 1;
    // The first preview waits for the message loop instead of holding up the dialog's opening; the
    // album estimate is timed to follow it.
    SetTimer(dialog, TIMER_QUALITY_PREVIEW, 0, nullptr);
    Q.timerPending = 1;
    if (IsAlbumVariant()) {
        SetTimer(dialog, TIMER_QUALITY_ESTIMATE, 100, nullptr);
        Q.estimatePending = 1;
    }
    return 1;
}

// A change made less than a second ago still has its timer armed, so the pending ticks are let run
// before the value is read. An album then needs a trial copy matching that value, and one is made
// here if there is none or the quality differs.
static void OnQualityOk(HWND dialog)
{
    PumpWhilePending(dialog, &Q.timerPending);
    PumpWhilePending(dialog, &Q.estimatePending);
    if (!IsWindow(dialog))
        return;
    ReadQualityValue(dialog);
    // the copy kept must be the one at the quality chosen
    if (IsAlbumVariant() && (!Q.trialCopy || Q.estimatedQuality != Q.block.quality)) {
        if (!RunEstimate(dialog) || !Q.trialCopy)
            return; // ended, or aborted: the dialog stays
    }
    Q.request->block = Q.block;
    Q.trialCopy = 0; // it is the duplicate now
    EndDialog(dialog, 1);
}

// Both timers are stopped and their flags cleared, so nothing waits for a tick that will not come.
// The caller's block stays as it was.
static void OnQualityCancel(HWND dialog)
{
    KillTimer(dialog, TIMER_QUALITY_PREVIEW);
    KillTimer(dialog, TIMER_QUALITY_ESTIMATE);
    Q.timerPending = Q.estimatePending = 0;
    if (Q.trialCopy && IsAlbumVariant())
        Q.request->estimator->DropTrialCopy(dialog, Q.albumNumber);
    Q.trialCopy = 0;
    EndDialog(dialog, 0);
}

INT_PTR CALLBACK SetQualityDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!InitQualityDialog(dialog, (QualityDialogRequest*)lp))
            EndDialog(dialog, 0);
        return TRUE;
    case UM_QUALITY_WHOLE_DONE: TakeQualityPreviewResult(&Q.view, dialog, wp); return TRUE;
    case WM_TIMER:
        if (wp == TIMER_QUALITY_PREVIEW)
            RunPreview(dialog);
        else if (wp == TIMER_QUALITY_ESTIMATE && IsAlbumVariant() && !Q.estimating)
            RunEstimate(dialog);
        return TRUE;
    case WM_HSCROLL: {
        // Steps may leave the range, as 5 less a page of 10 gives -5; ShowQualityValue clamps the
        // result. Other scroll codes, such as the end of a scroll, return without arming the
        // timer.
        int pos = Q.block.quality;
        switch (LOWORD(wp)) {
        case SB_LINELEFT: pos -= 1; break;
        case SB_LINERIGHT: pos += 1; break;
        case SB_PAGELEFT: pos -= 10; break;
        case SB_PAGERIGHT: pos += 10; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = HIWORD(wp); break;
        case SB_LEFT: pos = 0; break;
        case SB_RIGHT: pos = 255; break;
        default: return TRUE;
        }
        Q.block.quality = pos;
        ShowQualityValue(dialog);
        // Setting a timer with the same id restarts it, so a drag of the bar recompresses once, a
        // second after its last move.
        SetTimer(dialog, TIMER_QUALITY_PREVIEW, QUALITY_DELAY, nullptr);
        Q.timerPending = 1;
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
        if (!MoveQualityMagnifier(&Q.view, p))
            return FALSE;
        SetTimer(dialog, TIMER_QUALITY_PREVIEW, 0, nullptr);
        Q.timerPending = 1;
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintQualityPreview(&Q.view, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        // the buttons wait while a trial conversion runs: its progress window has its own abort
        if (Q.estimating && LOWORD(wp) != IDC_QTY_EDIT)
            return TRUE;
        switch (LOWORD(wp)) {
        case IDC_QTY_EDIT:
            if (HIWORD(wp) == EN_UPDATE && !Q.guard) {
                SetTimer(dialog, TIMER_QUALITY_PREVIEW, QUALITY_DELAY, nullptr);
                Q.timerPending = 1;
            }
            return TRUE;
        case IDC_QTY_RECALC:
            if (IsAlbumVariant())
                RunEstimate(dialog);
            return TRUE;
        case IDOK: OnQualityOk(dialog); return TRUE;
        case IDCANCEL: OnQualityCancel(dialog); return TRUE;
        }
        return TRUE;
    // Closing goes through the cancel command, so it meets the same check for a running trial
    // conversion as the button.
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        CloseQualityPreview(&Q.view);
        if (Q.modal)
            EndModalState(GetWindow(dialog, GW_OWNER));
        Q.modal = 0;
        return FALSE;
    }
    return FALSE;
}

int RunQualityDialog(HWND owner, QualityDialogRequest* request)
{
    // DialogBoxParam gives -1 when the dialog cannot be created, so the comparison with 1 turns
    // that into 0 as well.
    return (int)DialogBoxParamA(ProgramState.Instance, "SETQTYDIALOG", owner, SetQualityDlgProc,
                                (LPARAM)request) == 1;
}

int RunAlbumQualityDialog(HWND owner, QualityDialogRequest* request)
{
    if (!request->album || !request->estimator)
        return 0;
    return (int)DialogBoxParamA(ProgramState.Instance, "SETABMQTYDIALOG", owner, SetQualityDlgProc,
                                (LPARAM)request) == 1;
}

// Hands the number in clamped and writes it back only on OK, so after a cancel *quality is
// untouched.
int AskPictureQuality(HWND owner, int kind, const char* path, int context, int* quality)
{
    QualityDialogRequest request = {};
    request.block.kind = kind;
    request.block.quality = ClampQualityValue(*quality);
    request.block.context = context;
    SetQualityRequestPointers(&request, path, nullptr);
    if (!RunQualityDialog(owner, &request))
        return 0;
    *quality = request.block.quality;
    return 1;
}

// With no path the dialog shows the built-in sample; a mode other than 2 means JPEG.
int AskSaveQuality(HWND owner, int mode, int* quality)
{
    return AskPictureQuality(owner, mode == 2 ? QUALITY_KIND_J2K : QUALITY_KIND_JPEG, nullptr,
                             QUALITY_CONTEXT_PROGRAM, quality);
}

int AskThumbnailQuality(HWND owner, int mode, int* quality)
{
    return AskPictureQuality(owner, mode == 2 ? QUALITY_KIND_J2K : QUALITY_KIND_JPEG, nullptr,
                             QUALITY_CONTEXT_REDUCED, quality);
}
