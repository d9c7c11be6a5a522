// The album animation in its image window: rebuilt there when its settings change, its setup
// dialog (frame size, delay, and for animated JPEG the overlay steps and the quality with a
// compression preview), and the temporary file let go when the window stops showing it.
#include "AlbumAnimation.h"
#include "AlbumAnimationIds.h"
#include "AlbumRecord.h"
#include "ImageWindow.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "Pictures.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "WaitCursor.h"
#include "Common.h"
#include <string.h>

// Rebuilds an album's animation inside its image window and runs the dialog that changes its
// settings. Most controls write straight into the options in the album record, while a typed size
// waits in Setup until Apply takes it over. Apply runs from a timer that each such edit restarts,
// and it rebuilds only when the options differ from the copy it last applied. Cancel puts back the
// copy made at opening; Accept applies what is pending and writes the file. The window's record is
// looked up afresh before use, and its picture is replaced, changed or saved only while the image
// window worker is suspended.
enum { DELAY_MIN = 10, DELAY_MAX = 5000, SLOW_AREA = 307200, APPLY_DELAY_MS = 1000 };

int ShowAlbumAnimation(HWND owner, ImageWindowRecord* record, AlbumRecord* album)
{
    HWND window = record->hwnd;
    void* block = BuildAlbumAnimation(owner, album, 0);
    // The window may be gone after the build, so its record is looked up again by the handle saved
    // before it. If it is missing, the new block is still ours to free.
    if (!block || !FindImageWindowRecord(window, &record)) {
        FreePtr(&block);
        return 0;
    }
    SuspendImageWindowWorker();
    FreePtr(&record->picture);
    FreePtr(&record->previousPicture);
    FreePtr(&record->displayDib);
    FreePtr(&record->scopeThumbnail);
    // From here the record owns the block; the old picture and what was derived from it were freed
    // above.
    record->picture = block;
    record->isAnimation = 1;
    ResetJpegAnimationCount(block, 1);
    SetImageWindowIcon(window, block, 1);
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    FitImageWindowToPicture(record, &zoomed, 0);
    ResumeImageWindowWorker();
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

void MarkAlbumAnimationWindow(HWND window, AlbumRecord* album)
{
    ImageWindowRecord* record;
    if (!window || !FindImageWindowRecord(window, &record))
        return;
    record->animationPreview = 1;
    record->albumSlot = GetAlbumNumber(album);
}

// Works only on a window still marked as a preview, so a second call does nothing. The mark goes
// even when the album can no longer be found.
void ReleaseAlbumAnimationFile(ImageWindowRecord* record)
{
    if (!record || !record->animationPreview)
        return;
    AlbumRecord* album = record->albumSlot >= 0 ? GetAlbumRecord(record->albumSlot) : nullptr;
    if (album) {
        AnimationSaveOptions* o = GetAnimationSaveOptions(album);
        // Only the file this window shows is deleted. If the album has since been saved under
        // another path, that newer file stays.
        if (o->path[0] && !lstrcmpiA(o->path, record->path)) {
            DeleteFileA(o->path);
            o->fileExists = 0;
        }
        if (o->checkTimer && album->window)
            KillTimer(album->window, (UINT_PTR)o->checkTimer);
        o->checkTimer = 0;
    }
    record->animationPreview = 0;
}

int DetachAlbumAnimationPreview(HWND window, ImageWindowRecord* record, int notify)
{
    if (!record || !record->isAnimation || !record->animationPreview || !FindAlbumByImageWindow(window))
        return 0;
    char copy[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, copy))
        return 0;
    // The copy keeps the extension of the shown file, so its kind stays recognisable; a path
    // without a dot gets "gif".
    const char* dot = strrchr(record->path, '.');
    ChangeFileExtension(copy, dot ? dot + 1 : "gif");
    // The copy comes before the release below, which deletes the original. FALSE lets it overwrite
    // a file already at the temporary name.
    if (!CopyFileA(record->path, copy, FALSE))
        return 0;
    SuspendImageWindowWorker();
    // Released while record->path is still the old one, because the release compares it with the
    // album's path before deleting.
    ReleaseAlbumAnimationFile(record);
    lstrcpynA(record->path, copy, MAX_PATH);
    ResumeImageWindowWorker();
    if (notify)
        ShowInformation(window, IDS_ANIMATION_TAKE_BY_DRAG);
    InvalidateRect(window, nullptr, FALSE);
    return 1;
}

// --- the setup dialog ---

namespace {

// One instance serves the dialog procedure, so only one setup dialog can be open at a time.
// OpenSetup clears it at each start.
struct SetupDialogState {
    HWND imageWindow;
    AlbumRecord* album;
    // opening is what Cancel restores; applied is what the last rebuild was made from.
    AnimationSaveOptions opening, applied;
    int w0, h0;             // the frame size the dialog opened with
    int pendingW, pendingH; // typed, not yet applied
    int settingEdits;       // the dialog itself is writing the edits
    int modal;              // the program's modal state was entered
    void* preview;          // animated JPEG: the sample picture
    POINT previewAt;
} Setup;

// In the order of the radio buttons, whose ids must follow one another from IDC_ANIMATION_STEPS_5.
const int OverlaySteps[4] = { 5, 10, 20, 40 };

AnimationSaveOptions* Options(void)
{
    return GetAnimationSaveOptions(Setup.album);
}

// Writing an edit sends EN_CHANGE at once, while settingEdits is 1, so OnSizeEdit does not take
// the program's own numbers for typing.
void ShowSize(HWND dialog, int w, int h)
{
    Setup.settingEdits = 1;
    SetDlgItemInt(dialog, IDC_ANIMATION_WIDTH, (UINT)w, FALSE);
    SetDlgItemInt(dialog, IDC_ANIMATION_HEIGHT, (UINT)h, FALSE);
    Setup.settingEdits = 0;
}

// Scales a side by to / from, rounded to the nearest whole and at least 1. For an opening size of
// 400 x 300, a typed width of 101 gives 75.75 and so a height of 76.
int OtherSide(int side, int from, int to)
{
    if (from <= 0)
        return side;
    int other = (int)((double)side * to / from + 0.5);
    return other < 1 ? 1 : other;
}

// Setting a timer with the same id starts its time anew, so Apply runs one second after the last
// edit and not once per keystroke.
void RestartApplyTimer(HWND dialog)
{
    SetTimer(dialog, TIMER_ANIMATION_SETUP_APPLY, APPLY_DELAY_MS, nullptr);
}

int Rebuild(HWND dialog)
{
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(Setup.imageWindow, &record))
        return 0;
    return ShowAlbumAnimation(dialog, record, Setup.album);
}

// A typed side: the other follows with the aspect box on.
void OnSizeEdit(HWND dialog, int id)
{
    if (Setup.settingEdits)
        return;
    // An empty or non-numeric edit reads as 0 and is taken as 1.
    int value = (int)GetDlgItemInt(dialog, id, nullptr, FALSE);
    if (value <= 0)
        value = 1;
    int keep = IsDlgButtonChecked(dialog, IDC_ANIMATION_KEEP_ASPECT) == BST_CHECKED;
    if (id == IDC_ANIMATION_WIDTH) {
        Setup.pendingW = value;
        if (keep) {
            // Uses the opening size and not the last pending one, so rounding errors do not build
            // up from edit to edit.
            Setup.pendingH = OtherSide(value, Setup.w0, Setup.h0);
            Setup.settingEdits = 1;
            SetDlgItemInt(dialog, IDC_ANIMATION_HEIGHT, (UINT)Setup.pendingH, FALSE);
            Setup.settingEdits = 0;
        }
    } else {
        Setup.pendingH = value;
        if (keep) {
            Setup.pendingW = OtherSide(value, Setup.h0, Setup.w0);
            Setup.settingEdits = 1;
            SetDlgItemInt(dialog, IDC_ANIMATION_WIDTH, (UINT)Setup.pendingW, FALSE);
            Setup.settingEdits = 0;
        }
    }
    AnimationSaveOptions* o = Options();
    // A size typed back to the stored one needs no new timer.
    if (Setup.pendingW == o->frameWidth && Setup.pendingH == o->frameHeight)
        return;
    RestartApplyTimer(dialog);
}

void Apply(HWND dialog)
{
    // Makes the timer fire once. It also has to stop before the question below, whose message loop
    // would otherwise deliver further ticks and enter Apply again.
    KillTimer(dialog, TIMER_ANIMATION_SETUP_APPLY);
    AnimationSaveOptions* o = Options();
    if (Setup.pendingW != o->frameWidth || Setup.pendingH != o->frameHeight) {
        int take = 1;
        // 640 x 480 is exactly 307200 and asks; 639 x 480 does not. The product is taken in 64
        // bits because the typed sides may be large.
        if ((long long)Setup.pendingW * Setup.pendingH >= SLOW_AREA) {
            char text[512];
            FormatProgramString(text, sizeof(text), IDS_ASK_RESIZE_PICTURE, Setup.pendingW, Setup.pendingH);
            take = AskQuestionText(dialog, text);
        }
        if (take) {
            o->frameWidth = Setup.pendingW;
            o->frameHeight = Setup.pendingH;
        } else {
            // After a no the pending size falls back to the stored one, and ShowSize below puts
            // that into the edits.
            Setup.pendingW = o->frameWidth;
            Setup.pendingH = o->frameHeight;
        }
    }
    // Compares the whole structure, so a changed delay, quality or overlay leads to a rebuild as
    // well as a changed size.
    if (memcmp(o, &Setup.applied, sizeof(*o)) != 0) {
        Setup.applied = *o;
        if (!Rebuild(dialog)) {
            EndDialog(dialog, 0);
            return;
        }
    }
    ShowSize(dialog, o->frameWidth, o->frameHeight);
}

void ShowOverlay(HWND dialog)
{
    AnimationSaveOptions* o = Options();
    int on = o->overlaySteps != 0;
    CheckDlgButton(dialog, IDC_ANIMATION_OVERLAY, on ? BST_CHECKED : BST_UNCHECKED);
    for (int k = 0; k < 4; k++) {
        HWND radio = GetDlgItem(dialog, IDC_ANIMATION_STEPS_5 + k);
        EnableWindow(radio, on);
        // With the overlay off the first button is selected although disabled, so switching the
        // overlay on starts at 5 steps.
        int chosen = on ? o->overlaySteps == OverlaySteps[k] : k == 0;
        SendMessageA(radio, BM_SETCHECK, chosen ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

int ChosenSteps(HWND dialog)
{
    for (int k = 0; k < 4; k++)
        if (IsDlgButtonChecked(dialog, IDC_ANIMATION_STEPS_5 + k) == BST_CHECKED)
            return OverlaySteps[k];
    return OverlaySteps[0];
}

// Zero steps stand for no overlay, so the choice of steps lives only in the radio buttons while
// the box is clear. The option is set at once; the rebuild waits for the timer.
void OnOverlay(HWND dialog)
{
    AnimationSaveOptions* o = Options();
    int on = IsDlgButtonChecked(dialog, IDC_ANIMATION_OVERLAY) == BST_CHECKED;
    o->overlaySteps = on ? ChosenSteps(dialog) : 0;
    for (int k = 0; k < 4; k++)
        EnableWindow(GetDlgItem(dialog, IDC_ANIMATION_STEPS_5 + k), on);
    RestartApplyTimer(dialog);
}

// Works out the new position from the scroll request, keeps it within low..high, moves the bar and
// returns it.
int ScrollTo(HWND bar, WPARAM wp, int low, int high)
{
    int pos = GetScrollPos(bar, SB_CTL);
    switch (LOWORD(wp)) {
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= 10; break;
    case SB_PAGERIGHT: pos += 10; break;
    case SB_LEFT: pos = low; break;
    case SB_RIGHT: pos = high; break;
    case SB_THUMBTRACK:
    // The message carries the thumb position in 16 bits; the ranges used here, up to 4990 and 255,
    // fit.
    case SB_THUMBPOSITION: pos = (short)HIWORD(wp); break;
    // Other requests, such as the end of scrolling, leave the bar alone and return its present
    // position.
    default: return pos;
    }
    pos = pos < low ? low : pos > high ? high : pos;
    SetScrollPos(bar, SB_CTL, pos, TRUE);
    return pos;
}

// Writes the new delay straight into the shown animation, so the change is seen without waiting
// for a rebuild.
void SetDelay(HWND dialog, int delay)
{
    delay = delay < DELAY_MIN ? DELAY_MIN : delay > DELAY_MAX ? DELAY_MAX : delay;
    Options()->delay = delay;
    SetDlgItemInt(dialog, IDC_ANIMATION_DELAY_VALUE, (UINT)delay, FALSE);
    ImageWindowRecord* record;
    SuspendImageWindowWorker();
    if (FindImageWindowRecord(Setup.imageWindow, &record) && record->picture)
        SetAnimationDelayAll(record->picture, delay);
    ResumeImageWindowWorker();
}

// Compresses the sample at the current quality on each paint, then shows the result and its ratio.
// Without a sample, as for an animated GIF, it does nothing.
void PaintPreview(HWND dialog, HDC dc)
{
    if (!Setup.preview)
        return;
    // A local copy, because the compressor gets a pointer to it and the album's setting must not
    // change through painting.
    int quality = Options()->quality;
    void* compressed = nullptr;
    double ratio = 0;
    if (!GetCompressedImage(Setup.preview, &compressed, &quality, 1, &ratio, nullptr) || !compressed)
        return;
    SIZE s;
    GetDibSize(compressed, &s);
    DibBlt(dc, Setup.previewAt.x, Setup.previewAt.y, s.cx, s.cy, compressed, 0, 0);
    FreePtr(&compressed);
    char text[128];
    FormatProgramString(text, sizeof(text), IDS_ANIMATION_SIZE_RATIO, ratio);
    SetDlgItemTextA(dialog, IDC_ANIMATION_RATIO, text);
}

int OpenSetup(HWND dialog, HWND imageWindow)
{
    Setup = SetupDialogState{};
    Setup.imageWindow = imageWindow;
    Setup.album = FindAlbumByImageWindow(imageWindow);
    if (!Setup.album)
        return 0;
    AnimationSaveOptions* o = Options();
    Setup.opening = Setup.applied = *o;
    Setup.w0 = Setup.pendingW = o->frameWidth;
    Setup.h0 = Setup.pendingH = o->frameHeight;
    HWND delay = GetDlgItem(dialog, IDC_ANIMATION_DELAY_SCROLL);
    // The bar starts at 0 and the delay at 10 ms, so position and delay differ by 10: a delay of
    // 250 stands at 240.
    SetScrollRange(delay, SB_CTL, 0, DELAY_MAX - DELAY_MIN, FALSE);
    SetScrollPos(delay, SB_CTL, o->delay - DELAY_MIN, TRUE);
    SetDlgItemInt(dialog, IDC_ANIMATION_DELAY_VALUE, (UINT)o->delay, FALSE);
    CheckDlgButton(dialog, IDC_ANIMATION_KEEP_ASPECT, BST_CHECKED);
    ShowSize(dialog, o->frameWidth, o->frameHeight);
    if (o->kind == 2) {
        ShowOverlay(dialog);
        HWND quality = GetDlgItem(dialog, IDC_ANIMATION_QUALITY);
        SetScrollRange(quality, SB_CTL, 0, 255, FALSE);
        SetScrollPos(quality, SB_CTL, o->quality, TRUE);
        SetDlgItemInt(dialog, IDC_ANIMATION_QUALITY_VALUE, (UINT)o->quality, FALSE);
        char title[128];
        SetWindowTextA(dialog, LoadProgramString(IDS_QUALITY_TITLE_JPEG, title, sizeof(title)));
        Setup.preview = GetDibFromRawDataRes(nullptr, "PREVIEW");
        if (!Setup.preview)
            return 0;
        HWND frame = GetDlgItem(dialog, IDC_ANIMATION_PREVIEW_FRAME);
        RECT r;
        GetWindowRect(frame, &r);
        // The frame's rectangle is in screen coordinates and the painting in the dialog's, so it
        // is converted before the sample is centred on it.
        MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
        SIZE s;
        GetDibSize(Setup.preview, &s);
        Setup.previewAt.x = (r.left + r.right - s.cx) / 2;
        Setup.previewAt.y = (r.top + r.bottom - s.cy) / 2;
        // The frame only marks the place; the sample is painted there instead.
        ShowWindow(frame, SW_HIDE);
    }
    CenterWindow(dialog);
    BeginModalState();
    // Set only when the opening succeeded, so that WM_DESTROY ends the modal state only if it was
    // entered.
    Setup.modal = 1;
    return 1;
}

void Cancel(HWND dialog)
{
    KillTimer(dialog, TIMER_ANIMATION_SETUP_APPLY);
    AnimationSaveOptions* o = Options();
    // Rebuilds only if something was changed, so leaving an untouched dialog costs nothing.
    if (memcmp(o, &Setup.opening, sizeof(*o)) != 0) {
        *o = Setup.opening;
        Rebuild(dialog);
    }
    EndDialog(dialog, 0);
}

void Accept(HWND dialog)
{
    // A size typed within the last second may still be waiting for the timer, so it is applied
    // before the file is written.
    Apply(dialog);
    AnimationSaveOptions* o = Options();
    if (o->kind == 2 && IsDlgButtonChecked(dialog, IDC_ANIMATION_OVERLAY) != BST_CHECKED)
        o->overlaySteps = 0;
    int saved = 0;
    {
        // The wait cursor belongs to this block alone and is gone before an error box can appear.
        WaitCursor wait;
        ImageWindowRecord* record;
        SuspendImageWindowWorker();
        if (FindImageWindowRecord(Setup.imageWindow, &record) && record->picture)
            saved = SaveAnimationFile(record->picture, o->path, o);
        ResumeImageWindowWorker();
    }
    if (saved) {
        EndDialog(dialog, IDOK);
        return;
    }
    ShowError(dialog, IDS_FILE_WRITE_FAILED);
    // After a failed save the dialog closes as if cancelled, with the opening settings back in the
    // album and the window.
    Cancel(dialog);
}

} // namespace

INT_PTR CALLBACK AnimationSetupDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!OpenSetup(dialog, (HWND)lp)) {
            // The sample may already have been loaded when the opening fails; FreePtr gets the
            // pointer's address, and WM_DESTROY passes the same one again.
            FreePtr(&Setup.preview);
            EndDialog(dialog, 0);
        }
        return TRUE;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintPreview(dialog, dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_TIMER:
        if (wp == TIMER_ANIMATION_SETUP_APPLY)
            Apply(dialog);
        return TRUE;
    case WM_HSCROLL: {
        HWND bar = (HWND)lp;
        if (bar == GetDlgItem(dialog, IDC_ANIMATION_DELAY_SCROLL)) {
            SetDelay(dialog, ScrollTo(bar, wp, 0, DELAY_MAX - DELAY_MIN) + DELAY_MIN);
        } else if (bar == GetDlgItem(dialog, IDC_ANIMATION_QUALITY)) {
            int q = ScrollTo(bar, wp, 0, 255);
            Options()->quality = q;
            SetDlgItemInt(dialog, IDC_ANIMATION_QUALITY_VALUE, (UINT)q, FALSE);
            // The repaint compresses the sample again at the new quality. No timer is started
            // here, so the album's own animation is not rebuilt for each step of the bar.
            InvalidateRect(dialog, nullptr, FALSE);
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_ANIMATION_WIDTH:
        case IDC_ANIMATION_HEIGHT:
            if (HIWORD(wp) == EN_CHANGE)
                OnSizeEdit(dialog, LOWORD(wp));
            return TRUE;
        case IDC_ANIMATION_KEEP_ASPECT:
            if (IsDlgButtonChecked(dialog, IDC_ANIMATION_KEEP_ASPECT) == BST_CHECKED) {
                // Ticking the box keeps the pending width and makes the height follow it in the
                // opening proportions.
                Setup.pendingH = OtherSide(Setup.pendingW, Setup.w0, Setup.h0);
                Setup.settingEdits = 1;
                SetDlgItemInt(dialog, IDC_ANIMATION_HEIGHT, (UINT)Setup.pendingH, FALSE);
                Setup.settingEdits = 0;
            }
            RestartApplyTimer(dialog);
            return TRUE;
        case IDC_ANIMATION_OVERLAY:
        case IDC_ANIMATION_STEPS_5:
        case IDC_ANIMATION_STEPS_10:
        case IDC_ANIMATION_STEPS_20:
        case IDC_ANIMATION_STEPS_40: OnOverlay(dialog); return TRUE;
        case IDOK: Accept(dialog); return TRUE;
        case IDCANCEL: Cancel(dialog); return TRUE;
        }
        break;
    case WM_CLOSE: Cancel(dialog); return TRUE;
    case WM_DESTROY:
        KillTimer(dialog, TIMER_ANIMATION_SETUP_APPLY);
        FreePtr(&Setup.preview);
        if (Setup.modal)
            EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

int ShowAnimationSetup(HWND window, ImageWindowRecord* record)
{
    AlbumRecord* album = FindAlbumByImageWindow(window);
    // Windows that do not show an album's animation get no dialog, yet the command still returns
    // 1.
    if (!album || !record->animationPreview || !record->isAnimation)
        return 1;
    const char* dialog =
        GetAnimationSaveOptions(album)->kind == 2 ? IDD_ANIMATION_SETUP_JPEG : IDD_ANIMATION_SETUP_GIF;
    // The window is passed twice: as the owner, and as the parameter from which OpenSetup finds
    // the album.
    DialogBoxParamA(ProgramState.Instance, dialog, window, AnimationSetupDlgProc, (LPARAM)window);
    return 1;
}
