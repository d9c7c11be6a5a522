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
#include <string.h>
#include <new>

// The loaded picture, freed by whichever of the dialog and its last job lets go last.
struct SharedPreviewPicture {
    // One reference belongs to the dialog's preview and one to each job, so the picture outlives a
    // dialog closed in mid-compression.
    volatile LONG refs;
    void* dib;
};

// May run on the dialog's thread or on a worker, hence the interlocked count: just one caller sees
// it reach 0 and frees the picture.
static void ReleasePicture(SharedPreviewPicture* s)
{
    if (s && InterlockedDecrement(&s->refs) == 0) {
        FreePtr(&s->dib);
        delete s;
    }
}

// A job leaves JOB_RUNNING once, by compare-exchange, either to JOB_DONE by the worker or to
// JOB_ABANDONED by the dialog. The side that comes second sees the other's state and knows the job
// is its to free.
enum { JOB_RUNNING, JOB_DONE, JOB_ABANDONED };

struct WholePictureJob {
    volatile LONG state; // the side that finds the other one gone frees the job
    SharedPreviewPicture* picture;
    HWND dialog;
    // Sent back in the done message, so that a message from an earlier job can be told from the
    // current one's.
    int serial;
    int kind;
    // Large enough for the whole QualityDialogParams block, the bigger of the two sizes
    // SettingsSize gives.
    uint8_t settings[132];
    int viewWidth, viewHeight;
    int ok;
    int bytes;
    double ratio;
    void* view; // the compressed picture at the size of the before view
};

static void FreeJob(WholePictureJob* job)
{
    FreePtr(&job->view);
    ReleasePicture(job->picture);
    delete job;
}

// Compresses the whole picture off the dialog's thread, then keeps only a copy at view size, since
// the full decoded picture is needed no further. A failure is reported like a success, with ok at
// 0, so that the dialog can clear its job and start a waiting one.
static DWORD WINAPI WholePictureThread(void* arg)
{
    WholePictureJob* job = (WholePictureJob*)arg;
    void* decoded = nullptr;
    job->ok = GetCompressedImageView(job->picture->dib, job->viewWidth, job->viewHeight, &decoded, job->settings,
                                     job->kind, &job->ratio, &job->bytes) &&
              decoded;
    if (job->ok) {
        job->view = GetModifyedDib(decoded, job->viewWidth, job->viewHeight, 1, 0);
        job->ok = job->view != nullptr;
    }
    FreePtr(&decoded);
    if (InterlockedCompareExchange(&job->state, JOB_DONE, JOB_RUNNING) == JOB_ABANDONED)
        FreeJob(job);
    else
        PostMessageA(job->dialog, UM_QUALITY_WHOLE_DONE, (WPARAM)job->serial, 0); // gone: Close frees it
    return 0;
}

// Lets go of the job: a finished one is freed here, a running one frees itself when done.
static void AbandonJob(QualityPreview* p)
{
    WholePictureJob* job = p->job;
    p->job = nullptr;
    if (job && InterlockedCompareExchange(&job->state, JOB_ABANDONED, JOB_RUNNING) == JOB_DONE)
        FreeJob(job);
}

// Settings are the whole block for JPEG 2000 with options and a single 32-bit quality for the
// other kinds.
static size_t SettingsSize(int kind)
{
    return kind == QUALITY_KIND_J2K_OPTIONS ? sizeof(QualityDialogParams) : sizeof(int32_t);
}

// Expects p->job to be null already, since it overwrites that pointer. If memory or the thread
// cannot be had, it gives up quietly: p->job stays null, and the size line stays blank until the
// next refresh.
static void StartWholePicture(QualityPreview* p, HWND dialog, const void* settings, int kind)
{
    WholePictureJob* job = new (std::nothrow) WholePictureJob();
    if (!job)
        return;
    job->state = JOB_RUNNING;
    job->picture = p->shared;
    // Taken before the thread starts, because FreeJob gives this reference back on every path,
    // including a failed CreateThread.
    InterlockedIncrement(&p->shared->refs);
    job->dialog = dialog;
    job->serial = ++p->serial;
    job->kind = kind;
    memcpy(job->settings, settings, SettingsSize(kind));
    job->viewWidth = p->beforeRect.right - p->beforeRect.left;
    job->viewHeight = p->beforeRect.bottom - p->beforeRect.top;
    HANDLE thread = CreateThread(nullptr, 0, WholePictureThread, job, 0, nullptr);
    if (!thread) {
        FreeJob(job);
        return;
    }
    // Closing the handle does not stop the thread; the job's state, not the handle, tells when it
    // is done.
    CloseHandle(thread);
    p->job = job;
}

static int RoundHalfUp(double v)
{
    return (int)(v + 0.5);
}

static RECT ControlRect(HWND dialog, int id)
{
    RECT r;
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // A null source window means screen coordinates, and the count of 2 converts both corners of
    // the rectangle.
    MapWindowPoints(nullptr, dialog, (POINT*)&r, 2);
    return r;
}

long long QualityFileLength(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return 0;
    // The high half is widened before the shift, as a 32-bit value cannot be shifted by 32; files
    // of 4 GB and more come out right.
    return ((long long)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

static void FreeCompressed(QualityPreview* p)
{
    FreePtr(&p->afterView);
    FreePtr(&p->beforeCrop);
    FreePtr(&p->afterCrop);
}

// The built-in sample has no file size to compare with, so its first line shows the compression
// ratio and the second stays empty.
static void ShowSizeLines(QualityPreview* p, HWND dialog, int bytes, double ratio)
{
    char size[BYTE_SIZE_TEXT], text[256];
    if (p->withPath) {
        GetByteSizeString(bytes / 1048576.0, size, 0);
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER,
                        FormatProgramString(text, sizeof text, IDS_QUALITY_SIZE_AFTER, size));
    } else {
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_BEFORE,
                        FormatProgramString(text, sizeof text, IDS_QUALITY_RATIO, ratio));
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER, "");
    }
}

// The magnifier box in before-view coordinates.
static RECT MagnifierBox(const QualityPreview* p)
{
    // Right and bottom are counted from left and top, so an odd side keeps its full length: side
    // 11 around 50 runs from 45 to 56.
    RECT box = { p->magCentre.x - p->magScreen / 2, p->magCentre.y - p->magScreen / 2, 0, 0 };
    box.right = box.left + p->magScreen;
    box.bottom = box.top + p->magScreen;
    return box;
}

// Keeps the whole box inside the view. With a width of 200 and a side of 11 the centre is held to
// 5..194, and at 194 the box ends exactly at 200. A view smaller than the box gets it centred.
static void PlaceMagnifier(QualityPreview* p, POINT centre)
{
    int w = p->beforeRect.right - p->beforeRect.left, h = p->beforeRect.bottom - p->beforeRect.top;
    int half = p->magScreen / 2;
    int loX = half, hiX = w - (p->magScreen - half), loY = half, hiY = h - (p->magScreen - half);
    centre.x = hiX < loX ? w / 2 : centre.x < loX ? loX : centre.x > hiX ? hiX : centre.x;
    centre.y = hiY < loY ? h / 2 : centre.y < loY ? loY : centre.y > hiY ? hiY : centre.y;
    p->magCentre = centre;
}

// Overwrites *p without freeing anything, so an open preview must be closed first. On 0 no picture
// is held.
int OpenQualityPreview(QualityPreview* p, HWND dialog, const char* path)
{
    *p = {};
    p->withPath = path != nullptr;
    p->picture = path ? LoadPictureDib(path, 0, nullptr) : GetDibFromRawDataRes(nullptr, "PREVIEW");
    if (!p->picture)
        return 0;
    // From here the shared record owns the picture, and p->picture is only a second pointer to it.
    p->shared = new (std::nothrow) SharedPreviewPicture{ 1, p->picture };
    if (!p->shared) {
        FreePtr(&p->picture);
        return 0;
    }
    // the before view: the picture fitted into its frame, centred at the frame's top
    RECT frame = ControlRect(dialog, IDC_QTY_BEFORE);
    int fw = frame.right - frame.left - 2, fh = frame.bottom - frame.top - 2;
    p->beforeView = GetJustifyedDib(p->picture, fw, fh, 1, 1, 0);
    SIZE picture = {}, view = {};
    GetDibSize(p->picture, &picture);
    GetDibSize(p->beforeView, &view);
    // View pixels per picture pixel: a picture 1600 wide shown 400 wide gives 0.25, hence a
    // magnifier of 38 picture pixels that covers 10 on the screen.
    p->scale = picture.cx > 0 ? (double)view.cx / picture.cx : 1;
    p->beforeRect.left = frame.left + 1 + (fw - view.cx) / 2;
    p->beforeRect.top = frame.top + 1;
    p->beforeRect.right = p->beforeRect.left + view.cx;
    p->beforeRect.bottom = p->beforeRect.top + view.cy;
    p->magPicture = MagnifierPictureSide(p->scale);
    p->magScreen = RoundHalfUp(p->magPicture * p->scale);
    RECT mb = ControlRect(dialog, IDC_QTY_MAG_BEFORE), ma = ControlRect(dialog, IDC_QTY_MAG_AFTER);
    // The magnified views are squares as high as their controls and centred across them: a control
    // 100 by 60 gives a side of 60, starting 20 in.
    int side = mb.bottom - mb.top;
    p->magBefore = { mb.left + (mb.right - mb.left - side) / 2, mb.top, 0, mb.bottom };
    p->magBefore.right = p->magBefore.left + side;
    p->magAfter = { ma.left + (ma.right - ma.left - side) / 2, ma.top, 0, ma.bottom };
    p->magAfter.right = p->magAfter.left + side;
    // The after view takes its place from the distance between the two magnifiers, not from its
    // own control, so it has the before view's size and the same box fits both.
    p->afterRect = p->beforeRect;
    OffsetRect(&p->afterRect, p->magAfter.left - p->magBefore.left, 0);
    // These controls only mark positions; the pictures are painted on the dialog itself, so the
    // controls are hidden to keep them from covering it.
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

// Compresses the magnified part at once, under a wait cursor, and leaves the whole picture to a
// worker. The box is turned into picture pixels by dividing by the scale: at 0.25, 20..30 becomes
// 80..120.
void RefreshQualityPreview(QualityPreview* p, HWND dialog, const void* settings, int kind)
{
    FreePtr(&p->beforeCrop);
    FreePtr(&p->afterCrop);
    RECT box = MagnifierBox(p);
    RECT part = { RoundHalfUp(box.left / p->scale), RoundHalfUp(box.top / p->scale),
                  RoundHalfUp(box.right / p->scale), RoundHalfUp(box.bottom / p->scale) };
    CropDib(p->picture, &part, &p->beforeCrop);
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    GetCompressedImagePart(p->picture, &part, &p->afterCrop, settings, kind);
    SetCursor(cursor);
    // the size follows with the whole file; one job at a time, the latest settings next
    SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER, "");
    if (p->job) {
        // Later settings overwrite waiting ones, so several changes during one job lead to a
        // single further job with the last of them.
        p->again = 1;
        p->againKind = kind;
        memcpy(p->againSettings, settings, SettingsSize(kind));
    } else {
        StartWholePicture(p, dialog, settings, kind);
    }
    InvalidateRect(dialog, nullptr, FALSE);
}

// Acts only on the current job's message; one with another serial is ignored. When newer settings
// wait, the finished result is dropped unseen and the next job starts, so the old after view stays
// up meanwhile.
int TakeQualityPreviewResult(QualityPreview* p, HWND dialog, WPARAM serial)
{
    WholePictureJob* job = p->job;
    if (!job || (WPARAM)job->serial != serial || job->state != JOB_DONE)
        return 0;
    p->job = nullptr;
    if (p->again) {
        p->again = 0;
        FreeJob(job);
        StartWholePicture(p, dialog, p->againSettings, p->againKind);
        return 1;
    }
    FreePtr(&p->afterView);
    if (job->ok) {
        p->afterView = job->view;
        // The view now belongs to the preview, and the null keeps FreeJob from freeing it.
        job->view = nullptr;
        ShowSizeLines(p, dialog, job->bytes, job->ratio);
    } else {
        SetDlgItemTextA(dialog, IDC_QTY_SIZE_AFTER, "");
    }
    FreeJob(job);
    InvalidateRect(dialog, nullptr, FALSE);
    return 1;
}

int IsQualityPreviewBusy(const QualityPreview* p)
{
    return p->job != nullptr;
}

void PaintQualityPreview(const QualityPreview* p, HDC dc)
{
    auto view = [&](const void* dib, const RECT& r) {
        if (dib)
            DibBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, dib, 0, 0);
    };
    view(p->afterView, p->afterRect);
    view(p->beforeView, p->beforeRect);
    // The box is held relative to a view, so the same numbers mark the same detail in both; the
    // after view gets it only once it exists.
    RECT box = MagnifierBox(p);
    for (const RECT* r : { &p->beforeRect, &p->afterRect })
        if (r == &p->beforeRect || p->afterView)
            DrawWaku(dc, r->left + box.left, r->top + box.top, r->left + box.right, r->top + box.bottom, 1,
                     RGB(255, 0, 0));
    // This mode repeats pixels instead of blending them, so the enlarged part shows the
    // compression marks unsmoothed.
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

// A click in either view counts, as both have the same size and the point is taken relative to the
// one hit. Nothing is redrawn here; the refresh the caller schedules does that.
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

// Can be called again, or on a zeroed preview, since the pointers are null afterwards. The picture
// is freed directly only when there is no shared record; otherwise that record owns it and a
// running job may still be reading it.
void CloseQualityPreview(QualityPreview* p)
{
    AbandonJob(p);
    p->again = 0;
    FreeCompressed(p);
    FreePtr(&p->beforeView);
    if (p->shared)
        ReleasePicture(p->shared);
    else
        FreePtr(&p->picture);
    p->shared = nullptr;
    p->picture = nullptr;
}

// Waits for a flag that a message handler clears, so it must keep dispatching, and it reads the
// flag again each round.
void PumpWhilePending(HWND dialog, const int* pending)
{
    while (*pending && IsWindow(dialog)) {
        MSG m;
        if (GetMessageA(&m, nullptr, 0, 0) <= 0) {
            // The quit message taken here was meant for the outer message loops, so it is posted
            // again for them.
            PostQuitMessage((int)m.wParam);
            break;
        }
        if (!IsDialogMessageA(dialog, &m)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
}
