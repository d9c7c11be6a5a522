// Stand-in print-matching library: a picture with our mark is "corrected" by brightening it, by 16
// for rendition 100 and by 32 for rendition 200, so a test sees which rendition it got.
#include "PrintHookMarks.h"
#include "Common.h"
#include <stdlib.h>
#include <vector>

// Takes a picture in line by line, keeps it whole, and gives it back as brightened RGB rows. After
// PimOpen, PimSetSource must come before PimStart, since the source decides the row size of the
// buffer made there. PimFeed fills that buffer; after PimStartOutput each PimTake permits one
// PimWrite. The state lives until PimClose.
struct PimState {
    int kind, source, mode, width, height, fed, out, ready;
    std::vector<unsigned char> lines; // the source lines as fed, first fed first
};

static int RowBytes(const PimState* s)
{
    // Source 601 has packed rows; others are padded to four bytes, so a width of 5 takes 15 or 16
    // bytes.
    return s->source == 601 ? s->width * 3 : (s->width * 3 + 3) & ~3;
}

extern "C" {

int __stdcall PimOpen(const char* path, void** out)
{
    int kind = FindPimMark(path);
    ImageParam p = {};
    // Both a mark and a usable size are required; on failure out is left unset.
    if (kind < 0 || !GetImageParam(path, &p) || p.width <= 0 || p.height <= 0)
        return -1;
    PimState* s = new PimState();
    s->kind = kind;
    s->width = p.width;
    s->height = p.height;
    *out = s;
    return kind ? 0 : 1;
}
int __stdcall PimClose(void* h)
{
    delete (PimState*)h;
    return 0;
}
int __stdcall PimGetKind(void* h, int* kind)
{
    *kind = ((PimState*)h)->kind;
    return 0;
}
int __stdcall PimSetSource(void* h, int source)
{
    if (source != 601 && source != 602)
        return -1;
    ((PimState*)h)->source = source;
    return 0;
}
int __stdcall PimSetKind(void*, int)
{
    return 0;
}
int __stdcall PimStart(void* h, int* count, int mode)
{
    PimState* s = (PimState*)h;
    s->mode = mode;
    *count = s->height;
    s->lines.assign((size_t)RowBytes(s) * s->height, 0);
    s->fed = 0;
    return 2; // every line first
}
int __stdcall PimFeed(void* h, void* line)
{
    PimState* s = (PimState*)h;
    if (s->fed >= s->height)
        return 6;
    memcpy(&s->lines[(size_t)s->fed * RowBytes(s)], line, RowBytes(s));
    // 6 reports that the last line is in; further lines are refused with the same value.
    return ++s->fed == s->height ? 6 : 0;
}
int __stdcall PimEndFeed(void*)
{
    return 0;
}
int __stdcall PimStartOutput(void* h, int* count, int)
{
    PimState* s = (PimState*)h;
    *count = s->height;
    s->out = 0;
    s->ready = 0;
    return 0;
}
int __stdcall PimTake(void* h, void*)
{
    PimState* s = (PimState*)h;
    s->ready++;
    return 1;
}
static unsigned char Clamp(double v)
{
    return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v + 0.5);
}
int __stdcall PimWrite(void* h, void* dest)
{
    PimState* s = (PimState*)h;
    // Fails without a permit from PimTake or once every row has been written.
    if (s->ready <= 0 || s->out >= s->height)
        return -1005;
    s->ready--;
    const unsigned char* src = &s->lines[(size_t)s->out++ * RowBytes(s)];
    unsigned char* d = (unsigned char*)dest;
    // Any mode other than 200 gets the smaller lift.
    int lift = s->mode == 200 ? 32 : 16;
    for (int x = 0; x < s->width; x++, src += 3, d += 3) {
        double r, g, b;
        if (s->source == 601) { // Y Cb Cr
            // Chroma is centred on 128, so 100, 128, 128 becomes grey 100 and leaves as 116 with a
            // lift of 16.
            double y = src[0], cb = src[1] - 128.0, cr = src[2] - 128.0;
            r = y + 1.402 * cr;
            g = y - 0.344136 * cb - 0.714136 * cr;
            b = y + 1.772 * cb;
        } else {
            r = src[0], g = src[1], b = src[2];
        }
        // The lift can push a value past 255, where Clamp holds it instead of letting it wrap to
        // dark.
        d[0] = Clamp(r + lift);
        d[1] = Clamp(g + lift);
        d[2] = Clamp(b + lift);
    }
    return 0;
}
int __stdcall PimEndOutput(void*)
{
    return 0;
}
}
