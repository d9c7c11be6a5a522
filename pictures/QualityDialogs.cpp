// The quality dialog for JPEG and JPEG 2000: before and after views, a magnifier over both and the
// file sizes; a bar or typed change recompresses one second later, a click in a view at once.
#include "QualityDialogs.h"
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

enum { QUALITY_DELAY = 1000 };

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
    void* picture;
    void* beforeView;
    void* afterView;
    void* beforeCrop;
    void* afterCrop;
    RECT beforeRect, afterRect; // the views, dialog client coordinates
    RECT magBefore, magAfter;   // the two magnifier squares
    POINT magCentre;            // in before-view coordinates
    int magPicture;             // the box side in picture pixels
    int magScreen;              // and on the screen
    double scale;
    int timerPending;
    int guard;
    int modal; // the modal state was entered
} Q;

static RECT ControlRect(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return r;
}

static void FreeViews(void)
{
    FreePtr(&Q.afterView);
    FreePtr(&Q.beforeCrop);
    FreePtr(&Q.afterCrop);
}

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

static void ReadQualityValue(HWND dialog)
{
    BOOL ok = FALSE;
    int v = (int)GetDlgItemInt(dialog, IDC_QTY_EDIT, &ok, TRUE);
    if (ok)
        Q.block.quality = v;
    ShowQualityValue(dialog);
}

// The magnifier box in before-view coordinates.
static RECT MagnifierBox(void)
{
    RECT box = { Q.magCentre.x - Q.magScreen / 2, Q.magCentre.y - Q.magScreen / 2, 0, 0 };
    box.right = box.left + Q.magScreen;
    box.bottom = box.top + Q.magScreen;
    return box;
}

static void PlaceMagnifier(POINT centre)
{
    int w = Q.beforeRect.right - Q.beforeRect.left, h = Q.beforeRect.bottom - Q.beforeRect.top;
    int half = Q.magScreen / 2;
    int loX = half, hiX = w - (Q.magScreen - half), loY = half, hiY = h - (Q.magScreen - half);
    centre.x = hiX < loX ? w / 2 : centre.x < loX ? loX : centre.x > hiX ? hiX : centre.x;
    centre.y = hiY < loY ? h / 2 : centre.y < loY ? loY : centre.y > hiY ? hiY : centre.y;
    Q.magCentre = centre;
}

static void RunPreview(HWND dialog)
{
    KillTimer(dialog, TIMER_QUALITY_PREVIEW);
    Q.timerPending = 0;
    FreeViews();
    ReadQualityValue(dialog);
    RECT box = MagnifierBox();
    RECT part = { RoundHalfUp(box.left / Q.scale), RoundHalfUp(box.top / Q.scale),
                  RoundHalfUp(box.right / Q.scale), RoundHalfUp(box.bottom / Q.scale) };
    CropDib(Q.picture, &part, &Q.beforeCrop);
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* compressed = nullptr;
    double ratio = 0;
    int bytes = 0;
    int ok = GetCompressedImage(Q.picture, &compressed, &Q.block.quality, Q.block.kind, &ratio, &bytes);
    SetCursor(cursor);
    char size[BYTE_SIZE_TEXT], text[256];
    if (ok && compressed) {
        CropDib(compressed, &part, &Q.afterCrop);
        Q.afterView = GetJustifyedDib(compressed, Q.beforeRect.right - Q.beforeRect.left,
                                      Q.beforeRect.bottom - Q.beforeRect.top, 1, 1, 0);
        FreePtr(&compressed);
        if (Q.request->path) {
            GetByteSizeString(bytes / 1048576.0, size, 0);
            SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER,
                            FormatProgramString(text, sizeof text, IDS_QUALITY_SIZE_AFTER, size));
        } else {
            SetDlgItemTextA(dialog, IDC_QTY_SIZE_BEFORE,
                            FormatProgramString(text, sizeof text, IDS_QUALITY_RATIO, ratio));
            SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER, "");
        }
    } else {
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER, "");
    }
    InvalidateRect(dialog, nullptr, FALSE);
}

static long long FileLength(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

static int InitQualityDialog(HWND dialog, QualityDialogRequest* request)
{
    FreeViews();
    Q = {};
    Q.request = request;
    Q.block = request->block;
    Q.picture =
        request->path ? LoadPictureDib(request->path, 0, nullptr) : GetDibFromRawDataRes(nullptr, "PREVIEW");
    if (!Q.picture)
        return 0;
    int j2k = Q.block.kind != QUALITY_KIND_JPEG;
    char text[512];
    int title = request->album ? IDS_QUALITY_TITLE_ALBUM
                : j2k          ? IDS_QUALITY_TITLE_J2K
                               : IDS_QUALITY_TITLE_JPEG;
    SetWindowTextA(dialog, LoadProgramString(title, text, sizeof text));
    int context = Q.block.context < 0 || Q.block.context > 3 ? 0 : Q.block.context;
    int prompt = request->album ? (j2k ? IDS_QUALITY_PROMPT_ALBUM_J2K : IDS_QUALITY_PROMPT_ALBUM_JPEG)
                                : IDS_QUALITY_PROMPT_JPEG0 + 2 * context + j2k;
    SetDlgItemTextA(dialog, IDC_QTY_PROMPT, LoadProgramString(prompt, text, sizeof text));
    if (j2k)
        SetDlgItemTextA(dialog, IDC_QTY_SCALE, LoadProgramString(IDS_QUALITY_SCALE_J2K, text, sizeof text));
    // the before view: the picture fitted into its frame, centred at the frame's top
    RECT frame = ControlRect(dialog, IDC_QTY_BEFORE);
    int fw = frame.right - frame.left - 2, fh = frame.bottom - frame.top - 2;
    void* fitted = GetJustifyedDib(Q.picture, fw, fh, 1, 1, 0);
    SIZE picture = {}, view = {};
    GetDibSize(Q.picture, &picture);
    GetDibSize(fitted, &view);
    Q.beforeView = fitted;
    Q.scale = picture.cx > 0 ? (double)view.cx / picture.cx : 1;
    Q.beforeRect.left = frame.left + 1 + (fw - view.cx) / 2;
    Q.beforeRect.top = frame.top + 1;
    Q.beforeRect.right = Q.beforeRect.left + view.cx;
    Q.beforeRect.bottom = Q.beforeRect.top + view.cy;
    Q.magPicture = MagnifierPictureSide(Q.scale);
    Q.magScreen = RoundHalfUp(Q.magPicture * Q.scale);
    RECT mb = ControlRect(dialog, IDC_QTY_MAG_BEFORE), ma = ControlRect(dialog, IDC_QTY_MAG_AFTER);
    int side = mb.bottom - mb.top;
    Q.magBefore = { mb.left + (mb.right - mb.left - side) / 2, mb.top, 0, mb.bottom };
    Q.magBefore.right = Q.magBefore.left + side;
    Q.magAfter = { ma.left + (ma.right - ma.left - side) / 2, ma.top, 0, ma.bottom };
    Q.magAfter.right = Q.magAfter.left + side;
    Q.afterRect = Q.beforeRect;
    OffsetRect(&Q.afterRect, Q.magAfter.left - Q.magBefore.left, 0);
    for (int id : { IDC_QTY_BEFORE, IDC_QTY_AFTER, IDC_QTY_MAG_BEFORE, IDC_QTY_MAG_AFTER })
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    PlaceMagnifier(POINT{ view.cx / 2, view.cy / 2 });
    if (request->path) {
        char a[BYTE_SIZE_TEXT], b[BYTE_SIZE_TEXT];
        GetByteSizeString(FileLength(request->path) / 1048576.0, a, 0);
        GetByteSizeString((GetPtrLen(Q.picture) + 14) / 1048576.0, b, 0);
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_BEFORE,
                        FormatProgramString(text, sizeof text, IDS_QUALITY_SIZE_BEFORE, a, b));
    }
    ShowQualityValue(dialog);
    CenterWindow(dialog);
    BeginModalState();
    Q.modal = 1;
    SetTimer(dialog, TIMER_QUALITY_PREVIEW, 0, nullptr);
    Q.timerPending = 1;
    return 1;
}

static void PaintQualityDialog(HDC dc)
{
    auto view = [&](const void* dib, const RECT& r) {
        if (dib)
            DibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib, 0, 0);
    };
    view(Q.afterView, Q.afterRect);
    view(Q.beforeView, Q.beforeRect);
    RECT box = MagnifierBox();
    for (const RECT* r : { &Q.beforeRect, &Q.afterRect })
        if ((r == &Q.afterRect && Q.afterView) || r == &Q.beforeRect)
            DrawWaku(dc, r->left + box.left, r->top + box.top, r->left + box.right, r->top + box.bottom, 1,
                     RGB(255, 0, 0));
    SetStretchBltMode(dc, COLORONCOLOR);
    auto magnified = [&](const void* crop, const RECT& r) {
        SIZE s = {};
        if (!crop || !GetDibSize(crop, &s))
            return;
        StretchDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, crop, 0, 0, s.cx, s.cy);
    };
    magnified(Q.beforeCrop, Q.magBefore);
    magnified(Q.afterCrop, Q.magAfter);
}

INT_PTR CALLBACK SetQualityDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_INITDIALOG:
        if (!InitQualityDialog(dialog, (QualityDialogRequest*)lp))
            EndDialog(dialog, 0);
        return TRUE;
    case WM_TIMER:
        if (wp == TIMER_QUALITY_PREVIEW)
            RunPreview(dialog);
        return TRUE;
    case WM_HSCROLL: {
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
        SetTimer(dialog, TIMER_QUALITY_PREVIEW, QUALITY_DELAY, nullptr);
        Q.timerPending = 1;
        return TRUE;
    }
    case WM_LBUTTONDOWN: {
        POINT p = { (short)LOWORD(lp), (short)HIWORD(lp) };
        const RECT* in = PtInRect(&Q.beforeRect, p)  ? &Q.beforeRect
                         : PtInRect(&Q.afterRect, p) ? &Q.afterRect
                                                     : nullptr;
        if (!in)
            return FALSE;
        PlaceMagnifier(POINT{ p.x - in->left, p.y - in->top });
        SetTimer(dialog, TIMER_QUALITY_PREVIEW, 0, nullptr);
        Q.timerPending = 1;
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(dialog, &ps);
        PaintQualityDialog(dc);
        EndPaint(dialog, &ps);
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wp)) {
        case IDC_QTY_EDIT:
            if (HIWORD(wp) == EN_UPDATE && !Q.guard) {
                SetTimer(dialog, TIMER_QUALITY_PREVIEW, QUALITY_DELAY, nullptr);
                Q.timerPending = 1;
            }
            return TRUE;
        case IDOK:
            while (Q.timerPending && IsWindow(dialog)) {
                MSG m;
                if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
                    PostQuitMessage((int)m.wParam);
                    break;
                }
                if (!IsDialogMessageA(dialog, &m)) {
                    TranslateMessage(&m);
                    DispatchMessageA(&m);
                }
            }
            ReadQualityValue(dialog);
            Q.request->block = Q.block;
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL:
            KillTimer(dialog, TIMER_QUALITY_PREVIEW);
            Q.timerPending = 0;
            EndDialog(dialog, 0);
            return TRUE;
        }
        return TRUE;
    case WM_CLOSE: PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0); return TRUE;
    case WM_DESTROY:
        FreeViews();
        FreePtr(&Q.beforeView);
        FreePtr(&Q.picture);
        if (Q.modal)
            EndModalState(GetWindow(dialog, GW_OWNER));
        return FALSE;
    }
    return FALSE;
}

int RunQualityDialog(HWND owner, QualityDialogRequest* request)
{
    return (int)DialogBoxParamA(ProgramState.Instance, "SETQTYDIALOG", owner, SetQualityDlgProc,
                                (LPARAM)request) == 1;
}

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

int AskSaveQuality(HWND owner, int mode, int* quality)
{
    return AskPictureQuality(owner, mode == 2 ? QUALITY_KIND_J2K : QUALITY_KIND_JPEG, nullptr,
                             QUALITY_CONTEXT_PROGRAM, quality);
}
