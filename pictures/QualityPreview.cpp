// The before and after views of the quality dialogs, their magnifier and size lines.
#include "QualityPreview.h"
#include "QualityDialogs.h"
#include "ImageEffectIds.h"
#include "FileKinds.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonText.h"
#include <initializer_list>

static int RoundHalfUp(double v)
{
    return (int)(v + 0.5);
}

static RECT ControlRect(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return r;
}

long long QualityFileLength(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

static void FreeCompressed(QualityPreview* p)
{
    FreePtr(&p->afterView);
    FreePtr(&p->beforeCrop);
    FreePtr(&p->afterCrop);
}

// The magnifier box in before-view coordinates.
static RECT MagnifierBox(const QualityPreview* p)
{
    RECT box = { p->magCentre.x - p->magScreen / 2, p->magCentre.y - p->magScreen / 2, 0, 0 };
    box.right = box.left + p->magScreen;
    box.bottom = box.top + p->magScreen;
    return box;
}

static void PlaceMagnifier(QualityPreview* p, POINT centre)
{
    int w = p->beforeRect.right - p->beforeRect.left, h = p->beforeRect.bottom - p->beforeRect.top;
    int half = p->magScreen / 2;
    int loX = half, hiX = w - (p->magScreen - half), loY = half, hiY = h - (p->magScreen - half);
    centre.x = hiX < loX ? w / 2 : centre.x < loX ? loX : centre.x > hiX ? hiX : centre.x;
    centre.y = hiY < loY ? h / 2 : centre.y < loY ? loY : centre.y > hiY ? hiY : centre.y;
    p->magCentre = centre;
}

int OpenQualityPreview(QualityPreview* p, HWND dialog, const char* path)
{
    *p = {};
    p->withPath = path != nullptr;
    p->picture = path ? LoadPictureDib(path, 0, nullptr) : GetDibFromRawDataRes(nullptr, "PREVIEW");
    if (!p->picture)
        return 0;
    // the before view: the picture fitted into its frame, centred at the frame's top
    RECT frame = ControlRect(dialog, IDC_QTY_BEFORE);
    int fw = frame.right - frame.left - 2, fh = frame.bottom - frame.top - 2;
    p->beforeView = GetJustifyedDib(p->picture, fw, fh, 1, 1, 0);
    SIZE picture = {}, view = {};
    GetDibSize(p->picture, &picture);
    GetDibSize(p->beforeView, &view);
    p->scale = picture.cx > 0 ? (double)view.cx / picture.cx : 1;
    p->beforeRect.left = frame.left + 1 + (fw - view.cx) / 2;
    p->beforeRect.top = frame.top + 1;
    p->beforeRect.right = p->beforeRect.left + view.cx;
    p->beforeRect.bottom = p->beforeRect.top + view.cy;
    p->magPicture = MagnifierPictureSide(p->scale);
    p->magScreen = RoundHalfUp(p->magPicture * p->scale);
    RECT mb = ControlRect(dialog, IDC_QTY_MAG_BEFORE), ma = ControlRect(dialog, IDC_QTY_MAG_AFTER);
    int side = mb.bottom - mb.top;
    p->magBefore = { mb.left + (mb.right - mb.left - side) / 2, mb.top, 0, mb.bottom };
    p->magBefore.right = p->magBefore.left + side;
    p->magAfter = { ma.left + (ma.right - ma.left - side) / 2, ma.top, 0, ma.bottom };
    p->magAfter.right = p->magAfter.left + side;
    p->afterRect = p->beforeRect;
    OffsetRect(&p->afterRect, p->magAfter.left - p->magBefore.left, 0);
    for (int id : { IDC_QTY_BEFORE, IDC_QTY_AFTER, IDC_QTY_MAG_BEFORE, IDC_QTY_MAG_AFTER })
        ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
    PlaceMagnifier(p, POINT{ view.cx / 2, view.cy / 2 });
    if (path) {
        char a[BYTE_SIZE_TEXT], b[BYTE_SIZE_TEXT], text[256];
        GetByteSizeString(QualityFileLength(path) / 1048576.0, a, 0);
        GetByteSizeString((GetPtrLen(p->picture) + 14) / 1048576.0, b, 0);
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_BEFORE,
                        FormatProgramString(text, sizeof text, IDS_QUALITY_SIZE_BEFORE, a, b));
    }
    return 1;
}

void RefreshQualityPreview(QualityPreview* p, HWND dialog, const void* settings, int kind)
{
    FreeCompressed(p);
    RECT box = MagnifierBox(p);
    RECT part = { RoundHalfUp(box.left / p->scale), RoundHalfUp(box.top / p->scale),
                  RoundHalfUp(box.right / p->scale), RoundHalfUp(box.bottom / p->scale) };
    CropDib(p->picture, &part, &p->beforeCrop);
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    void* compressed = nullptr;
    double ratio = 0;
    int bytes = 0;
    int ok = GetCompressedImage(p->picture, &compressed, settings, kind, &ratio, &bytes);
    SetCursor(cursor);
    char size[BYTE_SIZE_TEXT], text[256];
    if (ok && compressed) {
        CropDib(compressed, &part, &p->afterCrop);
        p->afterView = GetJustifyedDib(compressed, p->beforeRect.right - p->beforeRect.left,
                                       p->beforeRect.bottom - p->beforeRect.top, 1, 1, 0);
        FreePtr(&compressed);
        if (p->withPath) {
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

void PaintQualityPreview(const QualityPreview* p, HDC dc)
{
    auto view = [&](const void* dib, const RECT& r) {
        if (dib)
            DibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib, 0, 0);
    };
    view(p->afterView, p->afterRect);
    view(p->beforeView, p->beforeRect);
    RECT box = MagnifierBox(p);
    for (const RECT* r : { &p->beforeRect, &p->afterRect })
        if (r == &p->beforeRect || p->afterView)
            DrawWaku(dc, r->left + box.left, r->top + box.top, r->left + box.right, r->top + box.bottom, 1,
                     RGB(255, 0, 0));
    SetStretchBltMode(dc, COLORONCOLOR);
    auto magnified = [&](const void* crop, const RECT& r) {
        SIZE s = {};
        if (!crop || !GetDibSize(crop, &s))
            return;
        StretchDibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, crop, 0, 0, s.cx, s.cy);
    };
    magnified(p->beforeCrop, p->magBefore);
    magnified(p->afterCrop, p->magAfter);
}

int MoveQualityMagnifier(QualityPreview* p, POINT client)
{
    const RECT* in = PtInRect(&p->beforeRect, client)  ? &p->beforeRect
                     : PtInRect(&p->afterRect, client) ? &p->afterRect
                                                       : nullptr;
    if (!in)
        return 0;
    PlaceMagnifier(p, POINT{ client.x - in->left, client.y - in->top });
    return 1;
}

void CloseQualityPreview(QualityPreview* p)
{
    FreeCompressed(p);
    FreePtr(&p->beforeView);
    FreePtr(&p->picture);
}

void PumpWhilePending(HWND dialog, const int* pending)
{
    while (*pending && IsWindow(dialog)) {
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
}
