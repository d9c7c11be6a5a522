// Stand-in TIFF line decoder: the picture's rows from the top as red, green, blue, padded like DIB rows.
#include "LineDecoder.h"

static LineDecoder Decoder;

extern "C" {
int __stdcall BeginTiffDecode(const char* path, int* width, int* height, int* refuse, int* order)
{
    if (Decoder.Begin(path) != 0)
        return -1;
    *width = Decoder.width;
    *height = Decoder.height;
    *refuse = 0;
    *order = 1; // top row first
    return 0;
}
int __stdcall GetTiffLine(void* line, int* more)
{
    if (!Decoder.dib || Decoder.next >= Decoder.height)
        return -1;
    const unsigned char* p = Decoder.Row(Decoder.next++);
    unsigned char* d = (unsigned char*)line;
    for (int x = 0; x < Decoder.width; x++, p += 3, d += 3) {
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
    }
    *more = Decoder.next < Decoder.height;
    return 0;
}
void __stdcall EndTiffDecode(void)
{
    Decoder.End();
}
}
