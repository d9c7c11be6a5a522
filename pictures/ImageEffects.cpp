// The effect engine: which library call with which parameters, the defaults, the live preview in the
// image window, and the image window's effect commands.
#include "ImageEffects.h"
#include "AlbumAnimation.h"
#include "ImageWindow.h"
#include "ScopeWindow.h"
#include "PictureEditing.h"
#include "CommandIds.h"
#include "DesignPacks.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Turns a menu command into a new picture for an image window. The command id gives a kind, the
// kind gives a row in this table, and RunImageEffectDialog fills an EffectWorkArea with defaults,
// then picks a colour, computes at once or runs the row's dialog. Previews swap the record's
// picture pointer for the borrowed result, so the source must be back in place before the result
// is handed on or freed. Current, ShowsInWindow and LastPickedColour are shared by one run at a
// time. ApplyImageEffect looks the window record up again after steps during which the window may
// close.
static const ImageEffectRow kEffects[] = {
    { 1, IDM_CONVERT_TO_TRANSPARENT_GIF, nullptr },
    { 2, IDM_CONVERT_TO_TRANSPARENT_PNG, nullptr },
    { 3, IDM_BRIGHTNESS, "SETFILTERPARAMDIALOG" },
    { 4, IDM_CONTRAST, "SETFILTERPARAMDIALOG" },
    { 5, IDM_HUE, "SETFILTERPARAMDIALOG" },
    { 6, IDM_SATURATION, "SETFILTERPARAMDIALOG" },
    { 7, IDM_GAMMA, "SETFILTERPARAMDIALOG" },
    { 8, IDM_COLOUR_CORRECTION, "SETRGBFILTERPARAMDIALOG" },
    { 9, IDM_BLUR_MEAN, "SETFILTERPARAMDIALOG" },
    { 10, IDM_BLUR_MEDIAN, "SETFILTERPARAMDIALOG" },
    { 11, IDM_SHARPEN, "SETFILTERPARAMDIALOG" },
    { 12, IDM_NOISE, "SETNOISEPARAMDIALOG" },
    { 13, IDM_EMPHASISE_EDGES, nullptr },
    { 14, IDM_EMBOSS, "SETEMBOSSPARAMDIALOG" },
    { 15, IDM_INVERT, nullptr },
    { 16, IDM_EQUALIZE, nullptr },
    { 17, IDM_POSTERIZE, "SETFILTERPARAMDIALOG" },
    { 18, IDM_GRAYSCALE, nullptr },
    { 19, IDM_OIL_PAINT, "SETFILTERPARAMDIALOG" },
    { 20, IDM_CHANGE_COLOURS, "COLORRESDIALOG" },
    { 21, IDM_ROTATE_BY_ANGLE, "SETROTDIALOG" },
    { 22, IDM_RESIZE, "SIZESETUPDIALOG" },
    { 23, IDM_SPHERE, "SETSPHAREPARAMDIALOG" },
    { 24, IDM_CYLINDER, "SETCOLUMNPARAMDIALOG" },
    { 25, IDM_WAVE1, "SETWAVE1PARAMDIALOG" },
    { 26, IDM_WAVE2, "SETWAVE2PARAMDIALOG" },
    { 27, IDM_ELLIPTIC_BLUR, "SETELLIPSEPARAMDIALOG" },
    { 28, IDM_FORWARDED_LAST, "SETELLIPSEPARAMDIALOG" }, // "楕円..."
    { 29, IDM_DIFFUSE, "SETDIFFUSEPARAMDIALOG" },
    { 30, IDM_MOSAIC, "SETMOSAICPARAMDIALOG" },
    { 31, IDM_QUAKE, "SETEARTHQUAQEPARAMDIALOG" },
};

const ImageEffectRow* FindImageEffectRow(int kind)
{
    if (kind < EFFECT_KIND_FIRST || kind > EFFECT_KIND_LAST)
        return nullptr;
    // Rows are found by position, so the row of kind k must stay at index k - 1; kind 3 reads
    // kEffects[2]. The range check above keeps the index inside the table.
    return &kEffects[kind - 1];
}

int ImageEffectKindOfCommand(int command)
{
    for (const ImageEffectRow& row : kEffects)
        if (row.command == command)
            return row.kind;
    // Kinds start at 1, which leaves 0 free to mean that the command is no effect.
    return 0;
}

// --- scroll bars ---

void EffectBarRange(int minimum, int maximum, int* low, int* high)
{
    // A range with a negative minimum is shifted to start at 0: -100..100 becomes positions
    // 0..200, with value 0 at position 100. A range such as 1..499 is left as it is.
    int offset = minimum < 0 ? -minimum : 0;
    *low = minimum > 0 ? minimum : 0;
    *high = maximum + offset;
}

int EffectBarPosition(int minimum, int value)
{
    // The shift must match the one in EffectBarRange and EffectValueOfPosition, or the thumb and
    // the value drift apart.
    return value + (minimum < 0 ? -minimum : 0);
}

int EffectValueOfPosition(int minimum, int maximum, int position)
{
    int value = position - (minimum < 0 ? -minimum : 0);
    // Clamped after the shift is undone: over -100..100, position 250 gives 150 and comes back as
    // 100.
    return value < minimum ? minimum : value > maximum ? maximum : value;
}

int GetEffectBars(int kind, int width, int height, EffectBar bars[3])
{
    int longer = width > height ? width : height;
    // At least 1, so that the ranges 1..halfW and 1..halfH are not upside down for a picture one
    // pixel wide or high.
    int halfW = width / 2 > 1 ? width / 2 : 1, halfH = height / 2 > 1 ? height / 2 : 1;
    if (longer < 1)
        longer = 1;
    auto set = [&](int i, int value, int minimum, int maximum, int shownFrom = 0) {
        // A bar's number and the value it sets can differ: the second bar of kind 24 sets
        // value[4], not value[1].
        bars[i].valueIndex = value;
        bars[i].minimum = minimum;
        bars[i].maximum = maximum;
        bars[i].shownFrom = shownFrom;
    };
    switch (kind) {
    case 3:
    case 4:
    case 6: set(0, 0, -100, 100); return 1;
    case 5: set(0, 0, 0, 359); return 1;
    case 7: set(0, 0, 1, 499); return 1;
    case 8:
        set(0, 0, -255, 255);
        set(1, 1, -255, 255);
        set(2, 2, -255, 255);
        return 3;
    case 9:
    case 10: set(0, 0, 1, 32); return 1;
    case 11: set(0, 0, -10, 10); return 1;
    case 12:
    case 14: set(0, 0, 0, 100); return 1;
    case 17: set(0, 0, 2, 64); return 1;
    case 19: set(0, 0, 3, 10); return 1;
    case 21: set(0, 0, 0, 3600); return 1;
    case 23: set(0, 0, 1, longer); return 1;
    case 24:
        set(0, 0, 1, longer);
        set(1, 4, 0, 180);
        return 2;
    case 25:
    // The first bar shows 999 minus the stored value, so the default of 100 in value[2] appears as
    // 899.
    case 26:
        set(0, 2, 1, 999, 999);
        set(1, 3, 1, 100);
        if (kind == 26) {
            set(2, 4, 0, 180);
            return 3;
        }
        return 2;
    case 27:
    case 28:
        set(0, 2, 1, halfW);
        set(1, 3, 1, halfH);
        return 2;
    case 29:
    case 30:
    case 31: set(0, 0, 1, 64); return 1;
    }
    // Kinds without bars leave the array untouched, so callers must go by the returned count.
    return 0;
}

// --- defaults and the library calls ---

void SetEffectDefaults(EffectWorkArea* area, int kind, const void* source, COLORREF pictureColour,
                       COLORREF marginColour)
{
    SIZE size = {};
    GetDibSize(source, &size);
    int w = size.cx, h = size.cy;
    area->kind = kind;
    memset(area->value, 0, sizeof area->value);
    area->edgeColor = 0xFFFFFF;
    area->transformType = 0;
    area->colorFlags = 0;
    // Starting from the source's own depth means the filter call asks for the same bit count
    // unless a dialog changes it.
    area->colorBits = (int16_t)GetDibBitCount(source);
    area->reserved = 0;
    int32_t* v = area->value;
    switch (kind) {
    case 7: v[0] = 100; break;
    case 9:
    case 10: v[0] = 1; break;
    case 14:
        v[0] = 50;
        v[1] = 1;
        break;
    case 17: v[0] = 64; break;
    case 19: v[0] = 3; break;
    // Rotation falls back to white and ignores the stored margin colour, unlike the distortions
    // further down.
    case 21: area->edgeColor = pictureColour != (COLORREF)-1 ? pictureColour : 0xFFFFFF; break;
    case 22:
        v[0] = w;
        v[1] = h;
        break;
    case 23:
    case 24:
        // For a 640 x 480 picture these become 240, 320 and 240: half the shorter side first, then
        // half of the width and of the height.
        v[0] = (w < h ? w : h) / 2;
        v[1] = w / 2;
        v[2] = h / 2;
        break;
    case 25:
    case 26:
        // The halves of width and height sit in value[0] and value[1] here, one place earlier than
        // for kinds 23 and 24.
        v[0] = w / 2;
        v[1] = h / 2;
        v[2] = 100;
        v[3] = 5;
        break;
    case 27:
    case 28:
        v[0] = w / 2;
        v[1] = h / 2;
        v[2] = w / 2;
        v[3] = h / 2;
        break;
    case 29: v[0] = 3; break;
    case 30:
        v[0] = 8;
        area->edgeColor = 0;
        break;
    case 31: v[0] = 8; break;
    }
    // Kind 30 is left out so that the 0 set above survives. For the others a transparent colour of
    // the file wins over the stored margin colour; (COLORREF)-1 means the file has none.
    if ((kind >= 23 && kind <= 29) || kind == 31)
        area->edgeColor = pictureColour != (COLORREF)-1 ? pictureColour : marginColour;
    EffectBar bars[3];
    int n = GetEffectBars(kind, w, h, bars);
    // Only the range of the first bar is kept in the work area; dialogs with more bars need
    // GetEffectBars for the rest.
    area->minimum = n ? bars[0].minimum : 0;
    area->maximum = n ? bars[0].maximum : 0;
}

static int DistortionNumber(int kind)
{
    static const int numbers[] = { 0, 2, 1, 3, 4, 5, 6, 7, 8 }; // kinds 23..31
    // Valid for kinds 23..31 only, which the caller checks. The order is not straight: kind 24
    // maps to 2 and kind 25 to 1.
    return numbers[kind - 23];
}

int RunEffectFilter(EffectWorkArea* area)
{
    // Each run starts again from the source, never from the last result, so repeated previews do
    // not pile up. Kinds 1, 2 and 22 match no branch below and end with no result.
    FreePtr(&area->result);
    const int32_t* v = area->value;
    int kind = area->kind;
    if (kind == 8)
        area->result = ManupilateDibRGB(area->source, v[0], v[1], v[2]);
    else if (kind >= 3 && kind <= 20)
        area->result = GetFilteredBitmap(area->source, kind, v[0], v[1], area->colorBits, area->colorFlags,
                                         area->reserved);
    else if (kind == 21)
        area->result = RotateDib(area->source, v[0] * 10, area->edgeColor);
    else if (kind >= 23 && kind <= 31) {
        DistortionParams p = {};
        p.transform = DistortionNumber(kind);
        p.value1 = v[0];
        p.value2 = v[1];
        p.value3 = v[2];
        p.value4 = v[3];
        p.value5 = v[4];
        p.edgeColor = area->edgeColor;
        p.transformType = area->transformType;
        area->result = Get3dTransformedDib(area->source, &p);
    }
    return area->result != nullptr;
}

int ComputeEffectResult(EffectWorkArea* area)
{
    // Freed here as well because the resize branch does not pass through RunEffectFilter and would
    // otherwise overwrite the pointer.
    FreePtr(&area->result);
    HCURSOR cursor = SetCursor(LoadCursorA(nullptr, (LPCSTR)IDC_WAIT));
    if (area->kind == 22)
        area->result = GetModifyedDib(area->source, area->value[0], area->value[1], 1, 1);
    else
        RunEffectFilter(area);
    SetCursor(cursor);
    return area->result != nullptr;
}

// --- the live preview in the image window ---

static EffectWorkArea* Current;
// Stored after every successful run, but read only for kinds 1 and 2, where value[0] holds the
// picked colour.
static COLORREF LastPickedColour; // value1 of the last transparent pick
static int ShowsInWindow;         // the window's picture may be swapped for the result (not for animations)

EffectWorkArea* CurrentEffectWorkArea(void)
{
    return Current;
}

static void ShowPictureInWindow(EffectWorkArea* area, void* shown)
{
    ImageWindowRecord* record;
    if (!ShowsInWindow || !FindImageWindowRecord(area->window, &record))
        return;
    if (record->picture != shown) {
        // The record only borrows this pointer; the work area still owns a result.
        // RunImageEffectDialog therefore puts the source back when the run ends.
        record->picture = shown;
        // The display copy and the scope thumbnail were made from the previous picture, so both go
        // when the pointer changes.
        FreePtr(&record->displayDib);
        FreePtr(&record->scopeThumbnail);
        RECT none = {};
        OfferDisplayDib(record, nullptr, &none, 0, 0, 0);
    }
    SIZE zoomed;
    GetZoomedPictureSize(record, &zoomed);
    // A small picture must not shrink the window below the system's minimum size, so each side is
    // raised to it separately.
    int minW = GetSystemMetrics(SM_CXMIN), minH = GetSystemMetrics(SM_CYMIN);
    if (zoomed.cx < minW)
        zoomed.cx = minW;
    if (zoomed.cy < minH)
        zoomed.cy = minH;
    FitImageWindowToPicture(record, &zoomed, 0);
    InvalidateRect(area->window, nullptr, FALSE);
    UpdateWindow(area->window);
}

void ShowEffectSource(EffectWorkArea* area)
{
    ShowPictureInWindow(area, area->source);
}

int RefreshEffectPreview(EffectWorkArea* area)
{
    int ok = 1;
    if (area->preview)
        ok = ComputeEffectResult(area);
    // A failed computation leaves the result null, so the window falls back to the source while
    // the return value reports 0. With the preview off nothing is computed and 1 is returned.
    ShowPictureInWindow(area, area->preview && area->result ? area->result : area->source);
    return ok;
}

// --- settings ---

static const char* ShelfProfile(void)
{
    const char* path = DesignServices.ShelfProfilePath ? DesignServices.ShelfProfilePath() : nullptr;
    // The program's own profile stands in when the service is not set or gives no path.
    return path && path[0] ? path : ProgramState.ProfilePath;
}

int ReadEffectPreviewSetting(void)
{
    return ReadProfileInt("common", "EfctPreview", 1, ShelfProfile()) ? 1 : 0;
}

void WriteEffectPreviewSetting(int preview)
{
    WriteProfileInt("common", "EfctPreview", preview ? 1 : 0, ShelfProfile());
}

COLORREF ReadMarginColourSetting(void)
{
    // Only the low 24 bits are kept on reading and on writing, so a stored value cannot bring in a
    // high byte.
    return (COLORREF)ReadProfileInt("common", "MrgnClr", 0xFFFFFF, ShelfProfile()) & 0xFFFFFF;
}

void WriteMarginColourSetting(COLORREF colour)
{
    WriteProfileInt("common", "MrgnClr", (int)(colour & 0xFFFFFF), ShelfProfile());
}

// --- the run ---

static int RunDialog(EffectWorkArea* area)
{
    const ImageEffectRow* row = FindImageEffectRow(area->kind);
    DLGPROC proc = EffectParamDlgProc;
    if (area->kind == 20)
        proc = ColorResDlgProc;
    else if (area->kind == 21)
        proc = RotateAngleDlgProc;
    else if (area->kind == 22)
        proc = SizeSetupDlgProc;
    // Only a return of 1 counts as confirmed; a cancel, or the -1 that DialogBoxParamA gives when
    // it cannot create the dialog, makes the run fail.
    return (int)DialogBoxParamA(ProgramState.Instance, row->templateName, area->window, proc, (LPARAM)area) ==
           1;
}

int RunImageEffectDialog(ImageWindowRecord* window, void** out, int kind)
{
    *out = nullptr;
    const ImageEffectRow* row = FindImageEffectRow(kind);
    // A non-null Current means another effect is still running. The shared statics hold one run
    // only, so a second one is refused, even for another window.
    if (!row || !window || !window->picture || window->pictureLoading || Current)
        return 0;
    HWND hwnd = window->hwnd;
    EffectWorkArea area = {};
    area.window = hwnd;
    void* ownSource = nullptr;
    if (window->isAnimation) {
        // An animation is worked on through a private copy, freed at the end of the run, and the
        // window keeps showing its own picture.
        ownSource = CopyImageWindowDib(window);
        if (!ownSource)
            return 0;
        area.source = ownSource;
        ShowsInWindow = 0;
    } else {
        area.source = window->picture;
        ShowsInWindow = 1;
    }
    area.sourceFormat = window->formatCode;
    COLORREF pictureColour = GetTransparentColor(window->path);
    SetEffectDefaults(&area, kind, area.source, pictureColour, ReadMarginColourSetting());
    area.preview = 1;

    // Both refusals come before the worker is suspended and Current is set, so they have only the
    // private copy to release.
    if (kind == 8 && GetDibBitCount(area.source) != 24) {
        ShowInformation(hwnd, IDS_EFFECT_FULL_COLOUR_ONLY);
        FreePtr(&ownSource);
        return 0;
    }
    if (kind == 20 && !ColourDepthsOfFormat(area.sourceFormat)) {
        ShowError(hwnd, IDS_EFFECT_NO_COLOUR_COUNT);
        FreePtr(&ownSource);
        return 0;
    }
    // From here to ResumeImageWindowWorker there must be no early return: the worker would stay
    // suspended and Current would point at a local variable that is gone.
    SuspendImageWindowWorker();
    Current = &area;
    int ok = 0;
    if (kind == 1 || kind == 2)
        ok = PickTransparentColor(&area);
    else if (!row->templateName)
        ok = ComputeEffectResult(&area);
    else
        ok = RunDialog(&area);
    // the window's own picture back in place before anything else looks at it
    ShowsInWindow = ShowsInWindow && FindImageWindowRecord(hwnd, &window);
    // After a preview the record may still point at area.result, which is about to be handed over
    // or freed. The record was looked up again because the window can be closed while the dialog's
    // message loop runs.
    if (ShowsInWindow)
        window->picture = area.source;
    Current = nullptr;
    ResumeImageWindowWorker();
    if (ok && area.result) {
        LastPickedColour = (COLORREF)area.value[0];
        *out = area.result;
        // Ownership passes to the caller through out; clearing the field leaves the work area no
        // second claim on the picture.
        area.result = nullptr;
    } else {
        FreePtr(&area.result);
        ok = 0;
    }
    if (FindImageWindowRecord(hwnd, &window)) {
        FreePtr(&window->displayDib);
        RECT none = {};
        OfferDisplayDib(window, nullptr, &none, 0, 0, 0);
        // Only a failed or cancelled run refits the window here; after a success the caller puts
        // the new picture in.
        if (!ok) {
            SIZE zoomed;
            GetZoomedPictureSize(window, &zoomed);
            FitImageWindowToPicture(window, &zoomed, 0);
            InvalidateRect(hwnd, nullptr, FALSE);
        }
    }
    ShowsInWindow = 0;
    FreePtr(&ownSource);
    return ok;
}

// --- the image window's commands ---

static int TakeTransparentPicture(HWND window, ImageWindowRecord* record, void* dib, int kind,
                                  COLORREF colour, int afterEdit)
{
    char temp[MAX_PATH];
    int written = CreateZelmioTempFileName(ProgramState.TempFolder, temp);
    int format = kind == 1 ? 2 : 75;
    if (written) {
        // The file is deleted under its first name, because temp names a different file once the
        // extension has changed.
        DeleteFileA(temp);
        ChangeFileExtension(temp, kind == 1 ? "GIF" : "PNG");
        written = SaveImage(temp, dib, format, 0, colour, 1);
    }
    if (!written || !FindImageWindowRecord(window, &record)) {
        // This function owns dib from the start: it is freed here on failure and handed to the
        // record on success.
        FreePtr(&dib);
        DeleteFileA(temp);
        // Posted, not sent, so the window closes only after this call has returned.
        if (afterEdit)
            PostMessageA(window, WM_CLOSE, 0, 0);
        return 0;
    }
    // The worker is held while the old pictures are freed and replaced, so that it does not meet a
    // half-changed record.
    SuspendImageWindowWorker();
    KillQualityTimer(record);
    ClearOverlayPictures(record, 0);
    ReleaseAlbumAnimationFile(record);
    FreePtr(&record->previousPicture);
    // This must be the window's original picture, which is why the run restores it before
    // returning; a preview pointer left here would be the same memory as dib.
    FreePtr(&record->picture);
    FreePtr(&record->displayDib);
    FreePtr(&record->scopeThumbnail);
    record->picture = dib;
    record->isAnimation = 0;
    lstrcpynA(record->path, temp, MAX_PATH);
    record->formatCode = format;
    record->albumSlot = -1;
    ResumeImageWindowWorker();
    SetImageWindowIcon(window, dib, 0);
    if (FindImageWindowRecord(window, &record))
        RedrawImageWindow(record, 1);
    ShowInformation(window, kind == 1 ? IDS_EFFECT_NOW_TRANSPARENT_GIF : IDS_EFFECT_NOW_TRANSPARENT_PNG);
    return 1;
}

int ApplyImageEffect(HWND window, ImageWindowRecord* record, int command, int afterEdit)
{
    int kind = ImageEffectKindOfCommand(command);
    if (!kind || !FindImageWindowRecord(window, &record))
        return 0;
    // Pending edits are committed first so that the effect works on them. The record is then
    // looked up again, as it may no longer exist.
    CommitImageWindowEdits(window, record, 0);
    if (!FindImageWindowRecord(window, &record))
        return 0;
    HWND scope = GetScopeWindow();
    int scopeShown = scope && IsWindowVisible(scope);
    if (scopeShown)
        ShowWindow(scope, SW_HIDE);
    void* result = nullptr;
    int ok = RunImageEffectDialog(record, &result, kind);
    // The scope window is shown again without taking the focus, and only if it was visible before
    // and still exists.
    if (scopeShown && IsWindow(scope))
        ShowWindow(scope, SW_SHOWNA);
    if (!FindImageWindowRecord(window, &record)) {
        // With the window gone nobody else can take the result, so it is freed here.
        FreePtr(&result);
        return 0;
    }
    if (!ok) {
        if (kind == 21)
            FreePtr(&record->displayDib);
        return 0;
    }
    if (kind == 1 || kind == 2) {
        // The work area ended with the run, so the picked colour arrives through LastPickedColour.
        return TakeTransparentPicture(window, record, result, kind, LastPickedColour, afterEdit);
    }
    return TakeEditedPicture(window, record, result, afterEdit, 1);
}

// --- sizes and colour counts ---

int ResizeRound(double value)
{
    // The cast cuts towards zero, so this rounds half up only for values from 0 upwards: 2.5 gives
    // 3, 249.4 gives 249.
    return (int)(value + 0.5);
}

int ProportionalHeight(int width, int pictureWidth, int pictureHeight)
{
    // The cast comes first, so the product is formed in double and cannot overflow an int. A 640 x
    // 480 picture at width 333 gives 249.75, rounded to 250. Without a picture width the result is
    // a square.
    return pictureWidth > 0 ? ResizeRound((double)pictureHeight * width / pictureWidth) : width;
}

int ProportionalWidth(int height, int pictureWidth, int pictureHeight)
{
    return pictureHeight > 0 ? ResizeRound((double)pictureWidth * height / pictureHeight) : height;
}

int ResizeNeedsQuestion(int width, int height)
{
    // Multiplied as 64-bit, since large sides overflow an int. 4096 x 3072 is exactly the limit
    // and already asks.
    return (long long)width * height >= 12582912LL;
}

int ColourDepthsOfFormat(int format)
{
    switch (format) {
    case 1:
    case 3:
    case 6:
    case 14:
    case 17:
    case 55:
    case 56:
    case 74:
    case 75:
    case 87: return 1 | 2 | 4 | 8;
    case 2:
    case 54:
    case 91: return 1 | 2 | 4;
    case 4:
    case 15:
    case 90:
    case 116: return 4 | 8;
    case 76: return 1 | 4 | 8;
    case 84: return 2 | 4;
    case 85:
    case 86:
    case 88: return 8;
    case 89: return 4;
    }
    // An unlisted format yields 0, which makes RunImageEffectDialog refuse kind 20 with an error
    // message.
    return 0;
}

int32_t ColourCountFlags(int bits, int palette, int dithering)
{
    // Full colour needs no palette, so both other arguments are ignored; 4 is distinct from the
    // palette values 1, 2 and 8.
    if (bits >= 24)
        return 4;
    // The palette sits in the low 16 bits and the dithering above it: palette 2 with dithering 3
    // gives 0x30002.
    return palette + (int32_t)dithering * 0x10000;
}
