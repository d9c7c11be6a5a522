// The one record the choosers read and fill, and the folder chooser's format lists.
#include "FolderChooser.h"

FolderChooserResultRecord FolderChooserResult;

static const char* const kAllFormats[] = {
    "BMP(Windows Bitmap)",
    "JPG(JPEG File Interchange Format)",
    "J2K(JPEG2000)",
    "JPG(Lossless JPEG)",
    "TIF(Tagged Image File Format)",
    "GIF(Graphics Interchange Format)",
    "PCX(ZSoft PCX)",
    "PSD(Photoshop 3.0)",
    "TGA(Truevision TARGA)",
    "RAS(SUN raster)",
    "PNG(Portable Network Graphics)",
    "WMF(Windows Metafile)",
    "BMP(OS/2 Bitmap 2.x)",
    "JPG(Exif JPEG)",
};

const char* const* GetChooserFormats(int mode, int* count)
{
    // the viewer's four are the first four of the full list
    *count = mode == 2 ? 4 : (int)(sizeof(kAllFormats) / sizeof(kAllFormats[0]));
    return kAllFormats;
}
