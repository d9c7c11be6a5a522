// A plug-in that works on the one loaded picture and hands it back: inverted, as it was, or, as
// its settings say, a fault or garbage in the block.
#include "TestPlugin.h"

PLUGIN_EXPORT void __cdecl PluginFunction(PluginParamBlock* block)
{
    Report r;
    ReportBlock(r, block);
    std::string mode = Setting("mode", "invert");
    r.Put("mode", mode);
    if (mode == "fault") {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    if (mode == "garbage") {
        SetPluginPicture(block, (HGLOBAL)(uintptr_t)0x5A5A5A50u);
        block->count = 0x7FFFFFFF;
        block->index = 0x7FFFFFF0;
        memset(block->picturePath, 'x', sizeof(block->picturePath));
        r.Put("end", 1);
        return;
    }
    HGLOBAL handle = PluginPictureOf(block);
    if (!handle) {
        r.Put("end", 0);
        return;
    }
    if (mode == "invert") {
        BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)GlobalLock(handle);
        SIZE_T size = GlobalSize(handle);
        int colours = h->biBitCount <= 8 ? (h->biClrUsed ? (int)h->biClrUsed : 1 << h->biBitCount) : 0;
        unsigned char* bits = (unsigned char*)h + h->biSize + colours * 4;
        for (unsigned char* q = bits; q < (unsigned char*)h + size; q++)
            *q = (unsigned char)~*q;
        GlobalUnlock(handle);
    }
    r.Put("end", 1);
}
