// The parameter dialogs of the image effects and the transparent-colour pick. A bar or typed change
// previews one second after the last one; other choices preview at once.
#include "ImageEffects.h"
#include "ImageEffectIds.h"
#include "ImageWindow.h"
#include "TimerIds.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <commdlg.h>
#include <math.h>
#include <stdio.h>

// In milliseconds. StartPreviewTimer restarts the whole wait at each call, so dragging a bar
// without a pause gives a single preview after the last movement.
enum { PREVIEW_DELAY = 1000 };

// These four tables run in parallel: entry i names the controls of D.bars[i], so a new bar needs
// an entry at the same place in each.
static const int kBarScroll[3] = { IDC_FILTER_SCROLL, IDC_EFFECT_SCROLL2, IDC_EFFECT_SCROLL3 };
static const int kBarValue[3] = { IDC_FILTER_VALUE, IDC_EFFECT_VALUE2, IDC_EFFECT_VALUE3 };
static const int kBarMin[3] = { IDC_FILTER_MIN, IDC_EFFECT_MIN2, IDC_EFFECT_MIN3 };
static const int kBarMax[3] = { IDC_FILTER_MAX, IDC_EFFECT_MAX2, IDC_EFFECT_MAX3 };

// One effect dialog at a time.
static struct EffectDialogState {
    // Owned by the caller and not freed here. The dialog writes the user's choices straight into
    // it, before OK as well as after.
    EffectWorkArea* area;
    EffectBar bars[3];
    int barCount;
    // Set by StartPreviewTimer and cleared wherever the timer is killed for good.
    // WaitForPendingPreview loops on it, so code that kills the timer without clearing it would
    // leave OK waiting.
    int timerPending;
    int width, height;          // the picture's size
    void* centrePicture;        // the picture fitted into the centre frame (distortions)
    RECT centreRect;            // where it is drawn, dialog client coordinates
    RECT centreFrame;           // the frame around it
    int guard;                  // the dialog writes its own edits
    int candidateW, candidateH; // resize: the size the next preview goes to
    int computedW, computedH;   // resize: the size of the result
} D;

// Each WM_INITDIALOG handler here calls this first, because the later steps read D.area and the
// picture's size.
static void ResetState(EffectWorkArea* area)
{
    // Must come before D is zeroed, or the pointer to a picture still held would be lost.
    FreePtr(&D.centrePicture);
    D = {};
    D.area = area;
    SIZE size = {};
    GetDibSize(area->source, &size);
    D.width = size.cx;
    D.height = size.cy;
    // No real size is -1, so OK in the resize dialog computes the result unless a preview has
    // recorded its size.
    D.computedW = D.computedH = -1;
}

static void StartPreviewTimer(HWND dialog)
{
    KillTimer(dialog, TIMER_EFFECT_PREVIEW);
    SetTimer(dialog, TIMER_EFFECT_PREVIEW, PREVIEW_DELAY, nullptr);
    D.timerPending = 1;
}

// Shows the effect of the values now in D.area and drops any pending timer. The kill also turns
// the repeating Windows timer into a one-shot; without it the preview would run again every
// second.
static void PreviewNow(HWND dialog)
{
    KillTimer(dialog, TIMER_EFFECT_PREVIEW);
    D.timerPending = 0;
    // On failure the cancel is posted, not called, so the current handler, which may still be
    // WM_INITDIALOG, returns before the dialog closes.
    if (!RefreshEffectPreview(D.area))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

// The pending preview runs before OK goes on.
static void WaitForPendingPreview(HWND dialog)
{
    // A nested message loop: the WM_TIMER dispatched here reaches the dialog procedure, whose
    // preview clears timerPending and ends the wait. Cancel clears it too.
    while (D.timerPending && IsWindow(dialog)) {
        MSG m;
        if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
            // GetMessageA has taken WM_QUIT off the queue; posting it again lets the outer message
            // loop see it and end as well.
            PostQuitMessage((int)m.wParam);
            break;
        }
        // Keeps Tab, Enter, Escape and the other dialog keys working during the wait.
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}

// The setup shared by the parameter dialogs. It loads area->preview from the saved setting, so a
// first PreviewNow belongs after this call. BeginModalState is matched by EndModalState in each
// WM_DESTROY handler.
static void CommonInit(HWND dialog, EffectWorkArea* area)
{
    SetWindowLongPtrA(dialog, DWLP_USER, (LONG_PTR)area);
    area->preview = ReadEffectPreviewSetting();
    CheckDlgButton(dialog, IDC_FILTER_PREVIEW, area->preview ? BST_CHECKED : BST_UNCHECKED);
    BeginModalState();
    TopLeftWindow(dialog, area->window);
}

static int FinishOk(HWND dialog)
{
    WaitForPendingPreview(dialog);
    EffectWorkArea* area = D.area;
    WriteEffectPreviewSetting(area->preview);
    // One kind more than HasCentre covers: kind 29 saves its edge colour although it has no centre
    // picture.
    if (area->kind >= 23 && area->kind <= 29)
        WriteMarginColourSetting(area->edgeColor);
    // With the preview off, a result left from earlier need not match the present values, so it is
    // computed anew. With it on, the last preview's result is kept.
    if (!area->preview || !area->result)
        ComputeEffectResult(area);
    // The dialog returns 1 only when there is a result to use; a failed computation looks like a
    // cancel to the caller.
    EndDialog(dialog, area->result ? 1 : 0);
    return TRUE;
}

// Leaves area->result as it is; the return value 0 of the dialog tells the caller not to use it.
// Clearing timerPending also releases a WaitForPendingPreview that is still looping.
static int Cancel(HWND dialog)
{
    KillTimer(dialog, TIMER_EFFECT_PREVIEW);
    D.timerPending = 0;
    EndDialog(dialog, 0);
    return TRUE;
}

// --- scroll bars ---

static void SetBar(HWND bar, int low, int high, int position)
{
    // The page size is not in the mask and stays as it was. Windows moves a position outside
    // low..high to the nearest end.
    SCROLLINFO si = { sizeof si, SIF_RANGE | SIF_POS, low, high, 0, position, 0 };
    SetScrollInfo(bar, SB_CTL, &si, TRUE);
}

// The new position after a scroll message; -1 when the message moves nothing.
static int ScrolledPosition(HWND bar, WPARAM wp, int page)
{
    int code = LOWORD(wp);
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_ALL;
    GetScrollInfo(bar, SB_CTL, &si);
    int pos = si.nPos;
    switch (code) {
    case SB_LINELEFT: pos -= 1; break;
    case SB_LINERIGHT: pos += 1; break;
    case SB_PAGELEFT: pos -= page; break;
    case SB_PAGERIGHT: pos += page; break;
    case SB_THUMBTRACK:
    // The message carries only 16 bits of the thumb position. The centre bars run to three times
    // the picture's size, so above 21845 pixels (3 * 21845 = 65535) the 32-bit nTrackPos is
    // needed.
    case SB_THUMBPOSITION: pos = si.nMax <= 0xFFFF ? (int)HIWORD(wp) : si.nTrackPos; break;
    case SB_LEFT: pos = si.nMin; break;
    case SB_RIGHT: pos = si.nMax; break;
    // Covers SB_ENDSCROLL, which follows a scroll and must not restart the preview timer.
    default: return -1;
    }
    // Line and page steps can pass either end, so the position is brought back into the bar's
    // range.
    return pos < si.nMin ? si.nMin : pos > si.nMax ? si.nMax : pos;
}

static int ShownValue(const EffectBar& bar, int value)
{
    // A bar with shownFrom set shows its value mirrored: with shownFrom 100 a stored 30 appears as
    // 70. The same subtraction turns 70 back into 30, which is how the scroll handler stores it.
    return bar.shownFrom ? bar.shownFrom - value : value;
}

// Redraws bar i from the stored value, so the value must be stored before the call. The bar works
// in positions and the texts in shown values; EffectBarPosition converts here,
// EffectValueOfPosition in the scroll handler.
static void ShowBar(HWND dialog, int i)
{
    const EffectBar& bar = D.bars[i];
    int shown = ShownValue(bar, D.area->value[bar.valueIndex]);
    int low, high;
    EffectBarRange(bar.minimum, bar.maximum, &low, &high);
    SetBar(GetDlgItem(dialog, kBarScroll[i]), low, high, EffectBarPosition(bar.minimum, shown));
    char text[32];
    wsprintfA(text, "%d", shown);
    SetDlgItemTextA(dialog, kBarValue[i], text);
    wsprintfA(text, "%d", bar.minimum);
    SetDlgItemTextA(dialog, kBarMin[i], text);
    wsprintfA(text, "%d", bar.maximum);
    SetDlgItemTextA(dialog, kBarMax[i], text);
}

// --- the centre picture of the distortions ---

static int HasCentre(int kind)
{
    // These kinds keep a centre point in two neighbouring entries of value and get the small
    // picture to place it on.
    return kind >= 23 && kind <= 28;
}

// Index of the centre's x in value; its y is the next entry. Kinds 23 and 24 use entry 0 for
// something else, so their centre starts at 1.
static int CentreIndex(int kind)
{
    return kind == 23 || kind == 24 ? 1 : 0;
}

static void ShowCentre(HWND dialog, int afterScroll)
{
    int i = CentreIndex(D.area->kind);
    int cx = D.area->value[i], cy = D.area->value[i + 1];
    char text[64];
    wsprintfA(text, afterScroll ? "(%d, %d)" : "(%d,%d)", cx, cy);
    SetDlgItemTextA(dialog, IDC_EFFECT_CENTRE_TEXT, text);
    // The centre may lie up to one picture width outside either side, so positions 0..3*width
    // stand for -width..2*width. In a picture 200 wide, x 50 sits at position 250 and position 0
    // means -200.
    SetBar(GetDlgItem(dialog, IDC_EFFECT_CENTRE_X), 0, 3 * D.width, cx + D.width);
    SetBar(GetDlgItem(dialog, IDC_EFFECT_CENTRE_Y), 0, 3 * D.height, cy + D.height);
    // No erase is asked for: PaintCentre draws the whole picture over the old marker, which avoids
    // flicker.
    InvalidateRect(dialog, &D.centreRect, FALSE);
}

static void MakeCentrePicture(HWND dialog)
{
    HWND frame = GetDlgItem(dialog, IDC_EFFECT_CENTRE_FRAME);
    RECT r;
    GetWindowRect(frame, &r);
    // Converts both corners of the frame from screen to dialog client coordinates, as painting and
    // hit testing use those.
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    // One pixel on each side is kept for the border that PaintCentre draws.
    int fw = r.right - r.left - 2, fh = r.bottom - r.top - 2;
    // Held by D until WM_DESTROY, or until the next ResetState, frees it.
    D.centrePicture = GetJustifyedDib(D.area->source, fw, fh, 1, 1, 0);
    SIZE size = {};
    GetDibSize(D.centrePicture, &size);
    // Centres the fitted picture inside the border. With an inner width of 100 and a picture 80
    // wide, it starts 1 + 10 pixels right of the frame's left edge.
    D.centreRect.left = r.left + 1 + (fw - size.cx) / 2;
    D.centreRect.top = r.top + 1 + (fh - size.cy) / 2;
    D.centreRect.right = D.centreRect.left + size.cx;
    D.centreRect.bottom = D.centreRect.top + size.cy;
    // the placeholder goes: clicks reach the dialog and nothing paints over the picture
    D.centreFrame = r;
    ShowWindow(frame, SW_HIDE);
}

// Draws the border, the fitted picture and then the centre mark, which is a tilted line for kinds
// 24 and 26 and a small square for the others.
static void PaintCentre(HDC dc)
{
    if (!D.centrePicture)
        return;
    const RECT& f = D.centreFrame;
    DrawWaku(dc, f.left, f.top, f.right, f.bottom, 1, GetSysColor(COLOR_BTNSHADOW));
    const RECT& r = D.centreRect;
    int fw = r.right - r.left, fh = r.bottom - r.top;
    DibBlt(dc, r.left, r.top, fw, fh, D.centrePicture, 0, 0);
    if (D.width < 1 || D.height < 1)
        return;
    int kind = D.area->kind, i = CentreIndex(kind);
    // Scale from picture to screen pixels. A picture 400 wide shown 100 wide gives 0.25, so a
    // centre at x 200 is drawn 50 pixels from the left.
    double sx = (double)fw / D.width, sy = (double)fh / D.height;
    int cx = D.area->value[i], cy = D.area->value[i + 1];
    int x = r.left + (int)(cx * sx), y = r.top + (int)(cy * sy);
    int save = SaveDC(dc);
    // The tilt line can run far above or below the picture. RestoreDC removes this clip again.
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    if (kind == 24 || kind == 26) {
        // value[4] holds the tilt in degrees; cos and tan need radians.
        double tilt = D.area->value[4] * 3.14159265358979 / 180.0;
        HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
        HGDIOBJ old = SelectObject(dc, pen);
        // Close to vertical the tangent grows without bound and the edge heights would no longer
        // fit an int, so the line is drawn straight down through x.
        if (fabs(cos(tilt)) < 1e-6) {
            MoveToEx(dc, x, r.top, nullptr);
            LineTo(dc, x, r.bottom);
        } else {
            // With a tilt of 45 degrees, centre (50, 40) and width 200, t is 1 and the line goes
            // from y -10 at the left edge to y 190 at the right.
            double t = tan(tilt);
            // y = cy + tan(tilt) (x - cx) in picture coordinates, at both edges of the picture
            double y0 = cy + t * (0 - cx), y1 = cy + t * (D.width - cx);
            MoveToEx(dc, r.left, r.top + (int)(y0 * sy), nullptr);
            LineTo(dc, r.right, r.top + (int)(y1 * sy));
        }
        // GDI does not properly delete a pen that is still selected, so the old one goes back
        // first.
        SelectObject(dc, old);
        DeleteObject(pen);
    } else if (cx >= 0 && cx < D.width && cy >= 0 && cy < D.height) {
        // Drawn only for a centre inside the picture, since the bars can move it outside.
        DrawRect(dc, x - 2, y - 2, x + 2, y + 2, RGB(255, 0, 0));
    }
    RestoreDC(dc, save);
}

static void ChooseEdgeColour(HWND dialog)
{
    static COLORREF custom[16];
    for (COLORREF& c : custom)
        c = 0xFFFFFF;
    CHOOSECOLORA cc = {};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = dialog;
    // CC_RGBINIT makes the colour dialog open on the present edge colour. Cancelling it leaves
    // that colour alone and starts no preview.
    cc.rgbResult = D.area->edgeColor;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (ChooseColorA(&cc)) {
        D.area->edgeColor = cc.rgbResult;
        PreviewNow(dialog);
    }
}

// --- the shared parameter dialog ---

INT_PTR CALLBACK EffectParamDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    // One procedure serves many effects. Their differences come from area->kind, from
    // GetEffectBars and from which controls the dialog template contains.
    switch (msg) {
    case WM_INITDIALOG: {
        EffectWorkArea* area = (EffectWorkArea*)lp;
        ResetState(area);
        int kind = area->kind;
        char title[64];
        // The title strings must stay in the order of the kinds, as the id is computed from kind.
        SetWindowTextA(dialog, LoadProgramString(IDS_EFFECT_TITLE_FIRST + kind, title, sizeof title));
        D.barCount = GetEffectBars(kind, D.width, D.height, D.bars);
        for (int i = 0; i < D.barCount; i++)
            ShowBar(dialog, i);
        if (kind == 12) {
            HWND list = GetDlgItem(dialog, IDC_EFFECT_CHANNEL);
            // The strings go in by ascending id, and value[1] is the list index itself, so neither
            // the id order nor the list order may change.
            for (int id = IDS_EFFECT_NOISE_ALL; id <= IDS_EFFECT_NOISE_BLUE; id++) {
                char text[32];
                SendMessageA(list, CB_ADDSTRING, 0, (LPARAM)LoadProgramString(id, text, sizeof text));
            }
            SendMessageA(list, CB_SETCURSEL, (WPARAM)area->value[1], 0);
        }
        if (kind == 14) {
            // This kind opens with direction 1 whatever the caller stored, so that the value and
            // the checked button agree.
            area->value[1] = 1;
            CheckDlgButton(dialog, IDC_EFFECT_DIRECTION0 + 1, BST_CHECKED);
        }
        // Only templates with the type buttons pass this test. transformType is the offset 0..7
        // from the first button, so the eight ids must be consecutive.
        if (GetDlgItem(dialog, IDC_EFFECT_TYPE1))
            CheckRadioButton(dialog, IDC_EFFECT_TYPE1, IDC_EFFECT_TYPE1 + 7,
                             IDC_EFFECT_TYPE1 + area->transformType);
        if (HasCentre(kind)) {
            MakeCentrePicture(dialog);
            ShowCentre(dialog, 0);
        }
        CommonInit(dialog, area);
        PreviewNow(dialog);
        return TRUE;
    }
    case WM_HSCROLL:
    case WM_VSCROLL: {
        HWND bar = (HWND)lp;
        int id = GetDlgCtrlID(bar);
        int pos = ScrolledPosition(bar, wp, 10);
        if (pos < 0)
            return TRUE;
        if (id == IDC_EFFECT_CENTRE_X || id == IDC_EFFECT_CENTRE_Y) {
            int i = CentreIndex(D.area->kind) + (id == IDC_EFFECT_CENTRE_Y);
            // The inverse of the shift in ShowCentre: with width 200, position 250 gives x 50.
            D.area->value[i] = pos - (id == IDC_EFFECT_CENTRE_X ? D.width : D.height);
            ShowCentre(dialog, 1);
            StartPreviewTimer(dialog);
            return TRUE;
        }
        for (int i = 0; i < D.barCount; i++) {
            if (kBarScroll[i] != id)
                continue;
            const EffectBar& b = D.bars[i];
            int shown = EffectValueOfPosition(b.minimum, b.maximum, pos);
            D.area->value[b.valueIndex] = b.shownFrom ? b.shownFrom - shown : shown;
            if (i == 0 && (D.area->kind == 24 || D.area->kind == 26))
                InvalidateRect(dialog, &D.centreRect, FALSE);
            ShowBar(dialog, i);
            if (b.valueIndex == 4)
                InvalidateRect(dialog, &D.centreRect, FALSE); // the tilt line
            StartPreviewTimer(dialog);
        }
        return TRUE;
    }
    case WM_TIMER:
        if (wp == TIMER_EFFECT_PREVIEW)
            PreviewNow(dialog);
        return TRUE;
    case WM_LBUTTONDOWN: {
        POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
        // Clicks outside the small picture are left to the default dialog handling.
        if (!D.centrePicture || !PtInRect(&D.centreRect, p))
            return FALSE;
        int fw = D.centreRect.right - D.centreRect.left, fh = D.centreRect.bottom - D.centreRect.top;
        int i = CentreIndex(D.area->kind);
        // Converts the click back to picture pixels, multiplying before dividing to keep the
        // precision: 50 pixels into a 100-pixel view of a picture 400 wide gives 50 * 400 / 100 =
        // 200, while 50 / 100 alone would be 0.
        D.area->value[i] = fw > 0 ? (p.x - D.centreRect.left) * D.width / fw : 0;
        D.area->value[i + 1] = fh > 0 ? (p.y - D.centreRect.top) * D.height / fh : 0;
        ShowCentre(dialog, 0);
        PreviewNow(dialog);
        return TRUE;
    }
    case WM_PAINT: {
        // Without a centre picture the dialog manager does the painting, including the validation
        // that BeginPaint does below.
        if (!D.centrePicture)
            return FALSE;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintCentre(dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDC_FILTER_PREVIEW) {
            D.area->preview = IsDlgButtonChecked(dialog, IDC_FILTER_PREVIEW) == BST_CHECKED;
            PreviewNow(dialog);
        } else if (id >= IDC_EFFECT_TYPE1 && id <= IDC_EFFECT_TYPE1 + 7) {
            D.area->transformType = id - IDC_EFFECT_TYPE1;
            PreviewNow(dialog);
        } else if (id >= IDC_EFFECT_DIRECTION0 && id <= IDC_EFFECT_DIRECTION0 + 7) {
            // The eight direction buttons are kept exclusive by hand: the one clicked is checked
            // and the other seven are cleared.
            for (int d = 0; d < 8; d++)
                CheckDlgButton(dialog, IDC_EFFECT_DIRECTION0 + d,
                               IDC_EFFECT_DIRECTION0 + d == id ? BST_CHECKED : BST_UNCHECKED);
            D.area->value[1] = id - IDC_EFFECT_DIRECTION0;
            PreviewNow(dialog);
        } else if (id == IDC_EFFECT_CHANNEL && HIWORD(wp) == CBN_SELCHANGE) {
            int sel = (int)SendDlgItemMessageA(dialog, IDC_EFFECT_CHANNEL, CB_GETCURSEL, 0, 0);
            // CB_GETCURSEL returns -1 when nothing is selected; that counts as the first entry.
            D.area->value[1] = sel < 0 ? 0 : sel;
            PreviewNow(dialog);
        } else if (id == IDC_EFFECT_EDGE_COLOUR) {
            ChooseEdgeColour(dialog);
        } else if (id == IDOK) {
            return FinishOk(dialog);
        } else if (id == IDCANCEL) {
            return Cancel(dialog);
        }
        return TRUE;
    }
    case WM_CLOSE: return Cancel(dialog);
    case WM_DESTROY:
        FreePtr(&D.centrePicture);
        // Done on destruction rather than in the OK and Cancel paths, so either way of closing
        // undoes CommonInit's BeginModalState.
        EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

// --- rotation by an angle in tenths of a degree ---

static void ShowAngle(HWND dialog)
{
    // The angle is kept as an integer in tenths, and wsprintfA has no floating-point format, so
    // the two parts are printed separately: 1234 becomes "123.4".
    int v = D.area->value[0];
    SetBar(GetDlgItem(dialog, IDC_FILTER_SCROLL), 0, 3600, v);
    char text[32];
    wsprintfA(text, "%d.%d", v / 10, v % 10);
    SetDlgItemTextA(dialog, IDC_FILTER_VALUE, text);
}

INT_PTR CALLBACK RotateAngleDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        EffectWorkArea* area = (EffectWorkArea*)lp;
        ResetState(area);
        ShowAngle(dialog);
        SetDlgItemTextA(dialog, IDC_FILTER_MIN, "0");
        char text[16];
        wsprintfA(text, "%d", 3600 / 10);
        SetDlgItemTextA(dialog, IDC_FILTER_MAX, text);
        CommonInit(dialog, area);
        PreviewNow(dialog);
        return TRUE;
    }
    case WM_HSCROLL: {
        // A page step of 50 tenths turns the picture by 5 degrees, an arrow click by 0.1.
        int pos = ScrolledPosition((HWND)lp, wp, 50);
        if (pos >= 0) {
            D.area->value[0] = pos;
            ShowAngle(dialog);
            StartPreviewTimer(dialog);
        }
        return TRUE;
    }
    case WM_TIMER:
        if (wp == TIMER_EFFECT_PREVIEW)
            PreviewNow(dialog);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_FILTER_PREVIEW:
            D.area->preview = IsDlgButtonChecked(dialog, IDC_FILTER_PREVIEW) == BST_CHECKED;
            PreviewNow(dialog);
            return TRUE;
        case IDOK: return FinishOk(dialog);
        case IDCANCEL: return Cancel(dialog);
        }
        return TRUE;
    case WM_CLOSE: return Cancel(dialog);
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

// --- resize ---

static const double kPresets[6] = { 2.5, 2.0, 1.5, 0.75, 0.5, 0.25 };

// Setting an edit's text sends EN_UPDATE at once, inside the call. The guard keeps the dialog
// procedure from taking that for typing and proposing a size from half-written edits.
static void WriteSizeEdits(HWND dialog, int width, int height)
{
    D.guard = 1;
    SetDlgItemInt(dialog, IDC_SIZE_WIDTH, (UINT)width, FALSE);
    SetDlgItemInt(dialog, IDC_SIZE_HEIGHT, (UINT)height, FALSE);
    D.guard = 0;
}

// Returns 0 for an empty field, for text that is no unsigned number and for one too large. Callers
// raise sizes below 1 to 1 before using them.
static int ReadEdit(HWND dialog, int id)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dialog, id, &ok, FALSE);
    return ok ? v : 0;
}

// Records the size but starts no timer when it equals the one in use. A timer already running may
// still fire; ApplyCandidateSize then finds nothing to do.
static void ProposeSize(HWND dialog, int width, int height)
{
    D.candidateW = width;
    D.candidateH = height;
    if (width == D.area->value[0] && height == D.area->value[1])
        return;
    StartPreviewTimer(dialog);
}

// The resize dialog's timer step: it asks about the candidate size where needed, makes it the
// current one, previews it and writes it back to the edits.
static void ApplyCandidateSize(HWND dialog)
{
    // Must precede the question below: a message box runs its own message loop, in which a live
    // timer would fire and ask again.
    KillTimer(dialog, TIMER_EFFECT_PREVIEW);
    D.timerPending = 0;
    int w = D.candidateW, h = D.candidateH;
    if (w == D.area->value[0] && h == D.area->value[1])
        return;
    if (ResizeNeedsQuestion(w, h)) {
        char text[512];
        FormatProgramString(text, sizeof text, IDS_ASK_RESIZE_PICTURE, w, h);
        if (AskQuestionText(dialog, text) != 1) {
            // A refusal puts the last accepted size back into both the edits and the candidate.
            WriteSizeEdits(dialog, D.area->value[0], D.area->value[1]);
            D.candidateW = D.area->value[0];
            D.candidateH = D.area->value[1];
            return;
        }
    }
    if (w < 1)
        w = 1;
    if (h < 1)
        h = 1;
    // Tests the size with the same rounding the preset buttons use. A 200 by 100 picture at 100 by
    // 50 matches the 0.5 entry; a size that matches none moves the selection to the custom button.
    int preset = -1;
    for (int i = 0; i < 6; i++)
        if (w == ResizeRound(D.width * kPresets[i]) && h == ResizeRound(D.height * kPresets[i]))
            preset = i;
    if (preset < 0)
        CheckRadioButton(dialog, IDC_SIZE_CUSTOM, IDC_SIZE_PRESET0 + 5, IDC_SIZE_CUSTOM);
    D.area->value[0] = D.candidateW = w;
    D.area->value[1] = D.candidateH = h;
    if (!RefreshEffectPreview(D.area))
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    else if (D.area->preview) {
        // Recorded only when a preview was really made, so that OK can tell whether the existing
        // result has the size wanted.
        D.computedW = w;
        D.computedH = h;
    }
    // Shows what was really used: an emptied field, read as 0, becomes 1 here.
    WriteSizeEdits(dialog, w, h);
}

INT_PTR CALLBACK SizeSetupDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        EffectWorkArea* area = (EffectWorkArea*)lp;
        ResetState(area);
        D.candidateW = area->value[0];
        D.candidateH = area->value[1];
        WriteSizeEdits(dialog, area->value[0], area->value[1]);
        CheckRadioButton(dialog, IDC_SIZE_CUSTOM, IDC_SIZE_PRESET0 + 5, IDC_SIZE_CUSTOM);
        CheckDlgButton(dialog, IDC_SIZE_KEEP_RATIO, BST_CHECKED);
        CommonInit(dialog, area);
        // Comes after CommonInit because that calls TopLeftWindow, which would otherwise place the
        // dialog last.
        CenterWindow(dialog);
        return TRUE;
    }
    case WM_TIMER:
        if (wp == TIMER_EFFECT_PREVIEW)
            ApplyCandidateSize(dialog);
        return TRUE;
    case WM_COMMAND: {
        int id = LOWORD(wp);
        int keep = IsDlgButtonChecked(dialog, IDC_SIZE_KEEP_RATIO) == BST_CHECKED;
        if (id >= IDC_SIZE_PRESET0 && id < IDC_SIZE_PRESET0 + 6 && HIWORD(wp) == BN_CLICKED) {
            double f = kPresets[id - IDC_SIZE_PRESET0];
            // Presets scale the picture's own size, not the edits, so repeated clicks do not add
            // up: 400 wide at 0.5 gives 200 each time. The edits follow when ApplyCandidateSize
            // runs.
            ProposeSize(dialog, ResizeRound(D.width * f), ResizeRound(D.height * f));
            StartPreviewTimer(dialog);
        } else if ((id == IDC_SIZE_WIDTH || id == IDC_SIZE_HEIGHT) && HIWORD(wp) == EN_UPDATE && !D.guard) {
            int w = ReadEdit(dialog, IDC_SIZE_WIDTH), h = ReadEdit(dialog, IDC_SIZE_HEIGHT);
            if (keep && id == IDC_SIZE_WIDTH) {
                h = ProportionalHeight(w, D.width, D.height);
                // Without the guard, writing the height would come back as a height change and
                // recompute the width the user is still typing.
                D.guard = 1;
                SetDlgItemInt(dialog, IDC_SIZE_HEIGHT, (UINT)h, FALSE);
                D.guard = 0;
            } else if (keep) {
                w = ProportionalWidth(h, D.width, D.height);
                D.guard = 1;
                SetDlgItemInt(dialog, IDC_SIZE_WIDTH, (UINT)w, FALSE);
                D.guard = 0;
            }
            ProposeSize(dialog, w, h);
        } else if (id == IDC_SIZE_KEEP_RATIO) {
            int w = ReadEdit(dialog, IDC_SIZE_WIDTH), h = ReadEdit(dialog, IDC_SIZE_HEIGHT);
            if (keep) {
                // When the ratio is switched on, the width stays and the height is fitted to it.
                h = ProportionalHeight(w, D.width, D.height);
                D.guard = 1;
                SetDlgItemInt(dialog, IDC_SIZE_HEIGHT, (UINT)h, FALSE);
                D.guard = 0;
            }
            ProposeSize(dialog, w, h);
        } else if (id == IDC_FILTER_PREVIEW) {
            D.area->preview = IsDlgButtonChecked(dialog, IDC_FILTER_PREVIEW) == BST_CHECKED;
            KillTimer(dialog, TIMER_EFFECT_PREVIEW);
            D.timerPending = 0;
            if (!RefreshEffectPreview(D.area))
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
            else if (D.area->preview) {
                D.computedW = D.area->value[0];
                D.computedH = D.area->value[1];
            }
        } else if (id == IDOK) {
            WaitForPendingPreview(dialog);
            // Read after the wait, because the pending step may have changed the edits: a size
            // below 1 was raised or a refused one put back.
            int w = ReadEdit(dialog, IDC_SIZE_WIDTH), h = ReadEdit(dialog, IDC_SIZE_HEIGHT);
            D.area->value[0] = w < 1 ? 1 : w;
            D.area->value[1] = h < 1 ? 1 : h;
            WriteEffectPreviewSetting(D.area->preview);
            // Skips the work only when the last preview had exactly this size.
            if (!D.area->result || D.computedW != D.area->value[0] || D.computedH != D.area->value[1])
                ComputeEffectResult(D.area);
            EndDialog(dialog, D.area->result ? 1 : 0);
        } else if (id == IDCANCEL) {
            return Cancel(dialog);
        }
        return TRUE;
    }
    case WM_CLOSE: return Cancel(dialog);
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

// --- colour count ---

static const int kBitsButtons[4] = { IDC_COLOUR_BITS1, IDC_COLOUR_BITS4, IDC_COLOUR_BITS8,
                                     IDC_COLOUR_BITS24 };
// Pairs with kBitsButtons by index. The same index is the bit number in the mask of allowed depths
// in ColorResDlgProc, so the order matters there too.
static const int kBitsValues[4] = { 1, 4, 8, 24 };
static const int kPaletteButtons[3] = { IDC_PALETTE_FIXED, IDC_PALETTE_OPTIMISED, IDC_PALETTE_WINDOWS };
static const int kPaletteValues[3] = { 1, 2, 8 };

// The buttons themselves hold the choices; this reads them all again, stores them in the area and
// updates which groups can be used. A group with nothing checked falls back to the starting
// values.
static void ReadColourChoices(HWND dialog)
{
    int bits = 24, palette = 1, dithering = 0;
    for (int i = 0; i < 4; i++)
        if (IsDlgButtonChecked(dialog, kBitsButtons[i]) == BST_CHECKED)
            bits = kBitsValues[i];
    for (int i = 0; i < 3; i++)
        if (IsDlgButtonChecked(dialog, kPaletteButtons[i]) == BST_CHECKED)
            palette = kPaletteValues[i];
    for (int i = 0; i < 8; i++)
        if (IsDlgButtonChecked(dialog, IDC_DITHER_NONE + i) == BST_CHECKED)
            dithering = i;
    D.area->colorBits = (int16_t)bits;
    D.area->colorFlags = ColourCountFlags(bits, palette, dithering);
    // Palette and dithering are offered only up to 8 bits per pixel; at 24 bits both groups are
    // greyed.
    int low = bits < 9;
    for (int id : kPaletteButtons)
        EnableWindow(GetDlgItem(dialog, id), low);
    EnableWindow(GetDlgItem(dialog, IDC_PALETTE_GROUP), low);
    EnableWindow(GetDlgItem(dialog, IDC_DITHER_GROUP), low);
    for (int i = 0; i < 8; i++)
        EnableWindow(GetDlgItem(dialog, IDC_DITHER_NONE + i), low);
}

INT_PTR CALLBACK ColorResDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG: {
        EffectWorkArea* area = (EffectWorkArea*)lp;
        ResetState(area);
        int b = GetDibBitCount(area->source);
        // Index of the smallest offered depth that holds the picture: 1 bit gives 0, 2 to 4 bits
        // give 1, 5 to 8 give 2 and more gives 3.
        int start = b == 1 ? 0 : b <= 4 ? 1 : b <= 8 ? 2 : 3;
        // Bit i allows button i. A mask of 5 (binary 101) enables 1 and 8 bits; a 24-bit picture
        // would then start at index 3 and step down to 2, which is 8 bits.
        int allowed = ColourDepthsOfFormat(area->sourceFormat);
        for (int i = 0; i < 4; i++)
            EnableWindow(GetDlgItem(dialog, kBitsButtons[i]), (allowed >> i) & 1);
        // a depth the format cannot take is not offered checked: the deepest it can take instead
        while (start > 0 && !((allowed >> start) & 1))
            start--;
        CheckDlgButton(dialog, kBitsButtons[start], BST_CHECKED);
        CheckDlgButton(dialog, IDC_DITHER_NONE + 1, BST_CHECKED);
        CheckDlgButton(dialog, IDC_PALETTE_FIXED, BST_CHECKED);
        // Must follow the three default checks, which it reads. It brings the area in line with
        // the dialog, so OK works without a click.
        ReadColourChoices(dialog);
        CommonInit(dialog, area);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = LOWORD(wp);
        if (id == IDOK)
            return FinishOk(dialog);
        if (id == IDCANCEL)
            return Cancel(dialog);
        // Other notifications, such as focus changes, must not start a new computation.
        if (HIWORD(wp) != BN_CLICKED)
            return TRUE;
        if (id == IDC_FILTER_PREVIEW)
            D.area->preview = IsDlgButtonChecked(dialog, IDC_FILTER_PREVIEW) == BST_CHECKED;
        ReadColourChoices(dialog);
        PreviewNow(dialog);
        return TRUE;
    }
    case WM_CLOSE: return Cancel(dialog);
    case WM_DESTROY: EndModalState(GetWindow(dialog, GW_OWNER)); return FALSE;
    }
    return FALSE;
}

// --- the transparent-colour pick ---

static void DrawPickCandidate(HWND window, const ImageWindowRecord* record, const void* candidate,
                              COLORREF colour)
{
    // Shows the picture with one colour left out over a hatched ground. Everything is built in a
    // memory bitmap and copied once, since this runs at each mouse move and would flicker
    // otherwise.
    RECT client;
    GetClientRect(window, &client);
    int cw = client.right, ch = client.bottom;
    if (cw < 1 || ch < 1)
        return;
    HDC dc = GetDC(window);
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, cw, ch);
    HGDIOBJ old = SelectObject(mem, bitmap);
    FillRect(mem, &client, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(0x80, 0x80, 0x80));
    // Leaves the white showing between the hatch lines instead of filling the gaps with the
    // background colour.
    SetBkMode(mem, TRANSPARENT);
    FillRect(mem, &client, hatch);
    DeleteObject(hatch);
    SIZE size = {};
    GetDibSize(candidate, &size);
    // The scroll offsets are in zoomed view pixels, while the source rectangle needs picture
    // pixels.
    int sx = UnzoomViewLength(record, record->scrollX), sy = UnzoomViewLength(record, record->scrollY);
    int sw = UnzoomViewLength(record, cw), sh = UnzoomViewLength(record, ch);
    // Cuts the part to what the picture has left: 100 wide, starting at 30 with 80 wanted, leaves
    // 70. Scrolled past the end it turns negative, and the test below skips the drawing.
    if (sx + sw > size.cx)
        sw = size.cx - sx;
    if (sy + sh > size.cy)
        sh = size.cy - sy;
    if (sw > 0 && sh > 0)
        MyDibBlt(mem, 0, 0, ZoomViewLength(record, sw), ZoomViewLength(record, sh), candidate, sx, sy, sw, sh,
                 100, colour, 0);
    BitBlt(dc, 0, 0, cw, ch, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(window, dc);
}

static COLORREF ColourUnder(const ImageWindowRecord* record, const void* candidate, POINT client)
{
    // Scrolling is added before unzooming because both the point and the offset are in view
    // pixels. Outside the picture the colour comes back as (COLORREF)-1, which the caller tests
    // for.
    int x = UnzoomViewLength(record, client.x + record->scrollX);
    int y = UnzoomViewLength(record, client.y + record->scrollY);
    return GetDibPixel(candidate, x, y);
}

// Runs its own message loop on the image window until a click picks a colour, or the right button
// or Escape gives up. Returns 1 with the colour in area->value[0] and the picture in area->result,
// otherwise 0.
int PickTransparentColor(EffectWorkArea* area)
{
    HWND window = area->window;
    ImageWindowRecord* record;
    if (!FindImageWindowRecord(window, &record))
        return 0;
    // Kind 1 picks from an 8-bit version of a deeper picture, so the colours offered are those of
    // the result. Otherwise a copy is used, and area->source is never handed out as the result.
    void* candidate = area->kind == 1 && GetDibBitCount(area->source) > 8 ? ChangeDibFormat(area->source, 8)
                                                                          : GetPtrCopy(area->source);
    if (!candidate)
        return 0;
    ShowInformation(window, IDS_EFFECT_PICK_COLOUR);
    RECT client;
    GetClientRect(window, &client);
    // SetCursorPos and ClipCursor both take screen coordinates.
    MapWindowPoints(window, nullptr, (POINT*)&client, 2);
    SetCursorPos((client.left + client.right) / 2, (client.top + client.bottom) / 2);
    ClipCursor(&client);
    SetCapture(window);
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
    // -1 while picking goes on, 0 when given up, 1 when a colour was taken.
    int picked = -1;
    MSG m;
    while (picked < 0) {
        if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
            PostQuitMessage((int)m.wParam);
            picked = 0;
            break;
        }
        // Looked up again for each message, since a dispatched message may have destroyed the
        // window or changed its record.
        if (!FindImageWindowRecord(window, &record)) {
            picked = 0;
            break;
        }
        POINT p = { (short)LOWORD(m.lParam), (short)HIWORD(m.lParam) };
        // Mouse positions are relative to the window that got the message, so those of other
        // windows are converted first.
        if (m.hwnd != window && m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST)
            MapWindowPoints(m.hwnd, window, &p, 1);
        switch (m.message) {
        case WM_MOUSEMOVE:
            SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_CROSS));
            // Each move shows the picture as it would look with the colour under the cursor made
            // transparent.
            DrawPickCandidate(window, record, candidate, ColourUnder(record, candidate, p));
            break;
        case WM_LBUTTONDOWN: {
            COLORREF c = ColourUnder(record, candidate, p);
            if (c == (COLORREF)-1)
                break; // outside the picture: keep picking
            area->value[0] = (int32_t)c;
            area->result = candidate;
            // Ownership passes to area->result; clearing the pointer keeps the FreePtr after the
            // loop from freeing it.
            candidate = nullptr;
            picked = 1;
            break;
        }
        case WM_RBUTTONDOWN: picked = 0; break;
        case WM_KEYDOWN:
            if (m.wParam == VK_ESCAPE)
                picked = 0;
            break;
        case WM_PAINT:
        case WM_TIMER:
        case WM_NCPAINT:
        case WM_ERASEBKGND: DispatchMessageA(&m); break;
        // Mouse and keyboard messages not handled above are dropped, so nothing else can be
        // operated during the pick. The rest is dispatched as usual.
        default:
            if (!(m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) &&
                !(m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST))
                DispatchMessageA(&m);
        }
    }
    // Each way out of the loop comes through here, so the capture and the cursor limits cannot
    // outlast the pick. The earlier returns happen before either is set.
    ReleaseCapture();
    ClipCursor(nullptr);
    SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_ARROW));
    // Frees the trial picture when nothing was picked.
    FreePtr(&candidate);
    // The trial drawing went straight to the window, so the normal picture has to be painted
    // again.
    InvalidateRect(window, nullptr, FALSE);
    return picked == 1;
}
