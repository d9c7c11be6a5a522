// Stand-in JPEG line decoder: the picture's rows from the top as Y, Cb, Cr samples.
#include "LineDecoder.h"

// Converts a picture to Y, Cb, Cr bytes, one row per GetYccLine call. The calls share one decoder
// and its row counter, so only one picture is open at a time: BeginYccDecode loads it and
// EndYccDecode frees it.
static LineDecoder Decoder;

extern "C" {
int __stdcall BeginYccDecode(const char* path, int* width, int* height)
{
    if (Decoder.Begin(path) != 0)
        return -1;
    *width = Decoder.width;
    *height = Decoder.height;
    return 0;
}
int __stdcall GetYccLine(void* line, int* more)
{
    if (!Decoder.dib || Decoder.next >= Decoder.height)
        return -1;
    const unsigned char* p = Decoder.Row(Decoder.next++);
    unsigned char* d = (unsigned char*)line;
    for (int x = 0; x < Decoder.width; x++, p += 3, d += 3) {
        double b = p[0], g = p[1], r = p[2];
        double y = 0.299 * r + 0.587 * g + 0.114 * b;
        double cb = 128 - 0.168736 * r - 0.331264 * g + 0.5 * b,
               cr = 128 + 0.5 * r - 0.418688 * g - 0.081312 * b;
        d[0] = (unsigned char)(y + 0.5);
        // Full blue gives 128 + 127.5 = 255.5, which is held at 255; other values are rounded by
        // adding 0.5.
        d[1] = (unsigned char)(cb < 0 ? 0 : cb > 255 ? 255 : cb + 0.5);
        d[2] = (unsigned char)(cr < 0 ? 0 : cr > 255 ? 255 : cr + 0.5);
    }
    *more = Decoder.next < Decoder.height;
    return 0;
}
void __stdcall EndYccDecode(void)
{
    Decoder.End();
}
}
