// Pictures: packed DIBs in memory blocks; decoding and encoding picture files, picture
// resources, file facts, animations and image information (Exif).
// Every picture loaded is a 24-bit bottom-up packed DIB (BITMAPINFOHEADER, rows padded to 4
// bytes) owned by the caller (FreePtr). Bad, truncated or oversized input gives null / 0.
// Qualities are the library's scale 0..255: smaller values give higher quality.
#pragma once
#include <stddef.h>

// Format codes of IsImage and SaveImage
enum {
    IMAGE_FORMAT_UNREADABLE = 0, // missing or unreadable file
    IMAGE_FORMAT_GIF = 2,
    IMAGE_FORMAT_TIFF = 3,
    IMAGE_FORMAT_BMP = 6,
    IMAGE_FORMAT_JPEG = 10,      // JFIF or plain JPEG
    IMAGE_FORMAT_AVI = 59,       // movies: AVI
    IMAGE_FORMAT_NOPICTURE = 60, // a readable file of no known kind
    IMAGE_FORMAT_OS2BMP = 74,
    IMAGE_FORMAT_PNG = 75,
    IMAGE_FORMAT_EXIFJPEG = 98,
    IMAGE_FORMAT_J2K = 164,        // JPEG 2000 codestream or JP2 file
    IMAGE_FORMAT_MPEG = 4097,      // movies: MPEG, ASF/WMV
    IMAGE_FORMAT_QUICKTIME = 4098, // movies: QuickTime, MP4
    IMAGE_FORMAT_LOSSLESSJPEG = 4104,
    IMAGE_FORMAT_ANIMATEDJPEG = 4105, // "zaj" files
};

// Facts of a picture file (GetImageParam and the facts cache).
struct ImageParam {
    int32_t width;
    int32_t height;
    int32_t bitCount; // bits per pixel of the file (24 for full colour)
    int32_t format;   // a format code; the cache keeps the caller's kind here
    int32_t pageCount;
    int32_t frameCount;
    uint32_t transparent; // COLORREF, 0xFFFFFFFF none
    int32_t reserved;
};
static_assert(sizeof(ImageParam) == 32, "layout");

// One entry of the 64-entry image information table (groups of 11, 16, 10, 15 and 12).
struct ImageInfoItem {
    char label[128]; // the caller's; left alone
    char value[255]; // written by GetImageInfo, empty when the picture has no such item
    uint8_t visible; // the caller's; left alone
};
static_assert(sizeof(ImageInfoItem) == 384, "layout");
static_assert(offsetof(ImageInfoItem, value) == 128, "layout");
enum { IMAGE_INFO_ITEMS = 64 };

// JPEG 2000 coding options (stored by the program as a 112-byte block; bytes not named pass through).
struct J2kOptions {
    int32_t reserved0;
    int32_t useYuv; // 4: colour transform of RGB pictures
    int32_t reserved8;
    int32_t method;   // 12: 3 quality value, 1 ratio, 2 file size, 0 lossless
    float ratio;      // 16: method 1, compress to 1/ratio of the full-colour BMP
    int32_t fileSize; // 20: method 2, target size in bytes
    uint8_t reserved24[48];
    int32_t levels;          // 72: decomposition levels
    int32_t progression;     // 76: 0 LRCP, 1 RLCP, 2 RPCL, 3 PCRL, 4 CPRL
    int32_t codeBlockWidth;  // 80: 2..64 (rounded to a power of two, at least 4)
    int32_t codeBlockHeight; // 84
    int32_t coderFlags;      // 88: bit 0 bypass, 1 reset, 2 terminate all, 3 vertical causal,
                             //     4 predictable termination, 5 segmentation symbols
    int32_t guardBits;       // 92: 0..7
    int32_t baseMantissa;    // 96: kept
    int32_t baseExponent;    // 100: kept
    int32_t useSop;          // 104
    int32_t useEph;          // 108
};
static_assert(sizeof(J2kOptions) == 112, "layout");
static_assert(offsetof(J2kOptions, levels) == 72, "layout");
static_assert(offsetof(J2kOptions, useEph) == 108, "layout");

// --- creating and loading pictures ---
COMMON_API void* CreateDib(int width, int height, int bitCount,
                           COLORREF colour);                        // filled with colour; null on failure
COMMON_API void* DibFromMemoryImage(const void* data, size_t size); // any supported file image; first frame
// The picture of a file. isAnimation null: always a DIB (first frame). Otherwise an animated file
// gives an animation block and *isAnimation = 1 (else 0). hint (or null): the caller fits the
// picture into this box, so it may come back smaller than the file, never below the fitted size.
COMMON_API void* DibFromFile(const char* path, int* isAnimation, const SIZE* hint);
COMMON_API void* LoadDib(const char* path);                             // full size, first frame
COMMON_API void* DibFromMultipageImageFile(const char* path, int page); // page 0 first
COMMON_API HBITMAP BitmapFromImage(const char* path);                   // a screen bitmap of a picture file
COMMON_API void* GetDibFromRawDataRes(HMODULE module,
                                      const char* name); // RCDATA picture; null module = the program
COMMON_API HBITMAP GetBitmapFromRawDataRes(HMODULE module, const char* name);
COMMON_API int SaveRawResData(HMODULE module, const char* name,
                              const char* path); // RCDATA bytes to a file; 1 ok

// --- formats and facts ---
COMMON_API int IsImage(const char* path); // a format code (0 unreadable, 60 no picture)
COMMON_API int IsJpegFormat(int format);  // JFIF and Exif JPEG
COMMON_API int IsJfifFormat(int format);  // plain JFIF only
COMMON_API int IsExifJpegFormat(int format);
COMMON_API int IsJpegFellow(int format); // anything JPEG-coded: also lossless and animated JPEG
COMMON_API int IsJ2kFellow(int format);
COMMON_API int GetImageSize(const char* path, SIZE* size);                   // pixels; 1 ok
COMMON_API int GetImageParam(const char* path, ImageParam* param);           // 1 ok
COMMON_API int GetDibInfoFromFile(const char* path, BITMAPINFOHEADER* info); // width, height, bits; 1 ok
COMMON_API int GetTotalPageNum(const char* path);          // 1 for single pictures, 0 unreadable
COMMON_API COLORREF GetTransparentColor(const char* path); // the key loaded pictures use, -1 none
// Facts cache keyed by path (checked against the file's size and time): a file is classified once.
COMMON_API int FindFromMFbuf(const char* path, ImageParam* param);     // 1 when known
COMMON_API int PushToMFbuf(const char* path, const ImageParam* param); // 1 ok
COMMON_API void FlushMFbuf(void);

// --- saving (nonzero = written; the old file stays when encoding fails) ---
COMMON_API int SaveDib(const char* path, const void* dib); // BMP, the DIB as it is
COMMON_API int SaveDibH(const char* path, HGLOBAL dib);    // BMP of a packed DIB in global memory
COMMON_API int SaveDibWithJFIF(const char* path, const void* dib, int quality);
COMMON_API int SaveDibWithJ2kByQfactor(const char* path, const void* dib, int quality); // a codestream
COMMON_API int SaveDibWithLosslessJpeg(const char* path, const void* dib);
// format: 2 GIF, 3 TIFF, 6 BMP, 10 JPEG, 74 OS/2 BMP, 75 PNG, 98 Exif JPEG, 164 JPEG 2000 (with the
// current options), 4104 lossless JPEG; others fail. transparent (-1 none) keys GIF and PNG.
// flag: callers pass 0 or 1; it changes nothing.
COMMON_API int SaveImage(const char* path, const void* dib, int format, int quality, COLORREF transparent,
                         int flag);
// The picture as it looks after compression, and the compressed size. kind 1: settings points to
// an int JPEG quality; 2: an int JPEG 2000 quality; 3: the 132-byte quality dialog block (int quality
// at offset 8, J2kOptions at 16). ratio (or null): the size in percent of the full-colour BMP.
COMMON_API int GetCompressedImage(const void* dib, void** out, const void* settings, int kind, double* ratio,
                                  int* bytes);
// The same with the result decoded only as large as a box of boxWidth x boxHeight needs (it may come
// larger; the caller fits it); ratio and bytes are still those of the whole file.
COMMON_API int GetCompressedImageView(const void* dib, int boxWidth, int boxHeight, void** out,
                                      const void* settings, int kind, double* ratio, int* bytes);
// The part of the picture (clipped) as GetCompressedImage would show it, coding only the blocks or
// tiles around it, so it is quick on a large picture. 1 with *out set.
COMMON_API int GetCompressedImagePart(const void* dib, const RECT* part, void** out, const void* settings,
                                      int kind);
COMMON_API void GetDefaultJ2kOptions(void* options); // fills a J2kOptions
COMMON_API int SetJ2kOptions(const void* options);   // the options SaveImage uses for 164; 1 ok
COMMON_API void SetPcdSize(int size);                // Photo CD size 0..6, kept (no Photo CD decoder)

// --- animations: the "MMmulti" block (see PictureAnimation.h); a block keeps its own playback state ---
COMMON_API int IsThisAnimation(const void* block);
COMMON_API int GetAnimationCount(const void* animation);            // frames; 0 when not an animation
COMMON_API int GetAnimationSize(const void* animation, SIZE* size); // one frame; 1 ok
// A new DIB of a frame in *frame. index >= 0: that frame. index -1: the current picture; with
// fromPaint 0 the animation first moves on by what is due, and with frameCount given every picture
// passed comes stacked top to bottom in one DIB with their number in *frameCount. Transparent pixels
// become background unless it is -1. reserved1/2 are not touched. 1 ok.
COMMON_API int GetDibFromAnimation(void* animation, void** frame, void* reserved1, void* reserved2,
                                   int fromPaint, int index, COLORREF background, int* frameCount);
COMMON_API int IsItTheTimeToRedrawAnimation(const void* animation); // the next picture is due
COMMON_API int
IsPlayingJpegAnimation(const void* animation); // one that plays a limited number of times, not done
COMMON_API int ResetJpegAnimationCount(void* animation, int play); // back to frame 0; play 0: stay there
COMMON_API int SetAnimationDelayAll(void* animation, int delay);   // milliseconds 10..5000
COMMON_API void* GetResizedAnimation(const void* animation, int width,
                                     int height); // fitted into the box, aspect kept
// settings: the 316-byte animation options (int32 kind at 0: 2 animated JPEG, else GIF; overlay steps
// at 4; JPEG quality at 8; at 12: 1 the file repeats, 0 it plays once); null: a repeating GIF.
COMMON_API int SaveAnimationFile(const void* animation, const char* path, const void* settings);

// --- image information ---
// Fills the value texts of the 64 entries; stamp (or null): a 14-character date stamp that is
// filled from the picture when it is not valid. Returns table, null when the file is no picture.
COMMON_API void* GetImageInfo(const char* path, char* stamp, int reserved, ImageInfoItem* table);
// "YYYYMMDDhhmmss" (14 digits and a NUL, a buffer of the calling thread): the Exif shooting time,
// else the file's last write time; 14 zeros when the file is missing.
COMMON_API const char* ImageTimeStr(const char* path);
COMMON_API int IsCorrectImgTime(const char* stamp);        // 14 characters; the time part may be NULs
COMMON_API int IsExifFile(const char* path, int reserved); // 1 when the file carries Exif data
