// Image information: the value texts of the 64-entry table, the date stamp of a picture
// (Exif shooting time, else the file time) and its check.
#include "Common.h"
#include "DibUtil.h"
#include "PictureCodecs.h"
#include "PictureFile.h"
#include <stdio.h>
#include <string.h>

// Fills a table of fixed-size text values with facts about a picture and produces 14-digit stamps
// (year, month, day, hour, minute, second). GetImageInfo maps the file, reads its facts, clears
// the table, writes the general rows and then hands the table to the Exif or TIFF filler. A stamp
// comes from the picture's own shooting time if it has one, otherwise from the file time in local
// time. Texts written here go through SetInfoValue, which ignores a null text or an entry outside
// the table and cuts the text to its slot before MakeCertainOfDBCS runs on it.
void SetInfoValue(ImageInfoItem* table, int entry, const char* text)
{
    if (entry < 0 || entry >= IMAGE_INFO_ITEMS || !text)
        return;
    char* value = table[entry].value;
    lstrcpynA(value, text, sizeof(table[entry].value));
    MakeCertainOfDBCS(value);
}

namespace {

// A terminating zero is not a digit, so the loop stops there and a string shorter than n is not
// read past its end.
bool IsDigits(const char* s, int n)
{
    for (int i = 0; i < n; i++)
        if (s[i] < '0' || s[i] > '9')
            return false;
    return true;
}

// Does no checking of its own; the bytes must have passed IsDigits first.
int Number(const char* s, int n)
{
    int v = 0;
    for (int i = 0; i < n; i++)
        v = v * 10 + (s[i] - '0');
    return v;
}

bool StampFromFileTime(const FILETIME& written, char stamp[15])
{
    FILETIME local;
    SYSTEMTIME t;
    if (!FileTimeToLocalFileTime(&written, &local) || !FileTimeToSystemTime(&local, &t))
        return false;
    // Fourteen zero-padded digits and the terminator fill the 15 bytes exactly: 5 March 2021,
    // 07:08:09 gives "20210305070809".
    snprintf(stamp, 15, "%04u%02u%02u%02u%02u%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    return true;
}

bool ShotTime(const uint8_t* data, size_t size, char stamp[15])
{
    switch (DetectPictureFormat(data, size)) {
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
    case IMAGE_FORMAT_LOSSLESSJPEG: return ExifShotTime(data, size, stamp) != 0;
    case IMAGE_FORMAT_TIFF: return TiffShotTime(data, size, stamp) != 0;
    default: return false;
    }
}

void FormatStamp(const char* s, char* out, size_t n)
{
    // A zero at index 8 marks a date without time: "20210305" becomes "2021/03/05". The precisions
    // cut the fields out of the unseparated digits.
    if (s[8])
        snprintf(out, n, "%.4s/%.2s/%.2s %.2s:%.2s:%.2s", s, s + 4, s + 6, s + 8, s + 10, s + 12);
    else
        snprintf(out, n, "%.4s/%.2s/%.2s", s, s + 4, s + 6);
}

void FormatBytes(unsigned long long n, char* out, size_t size)
{
    char digits[32];
    snprintf(digits, sizeof(digits), "%llu", n);
    size_t len = strlen(digits), o = 0;
    // One pass can add a comma and a digit, so two free places plus one for the terminator are
    // required before each.
    for (size_t i = 0; i < len && o + 2 < size; i++) {
        // A comma goes in where the digits still to come are a multiple of three: 1234567 gets one
        // before the 2 and one before the 5, giving "1,234,567 bytes".
        if (i && (len - i) % 3 == 0)
            out[o++] = ',';
        out[o++] = digits[i];
    }
    snprintf(out + o, size - o, " bytes");
}

const char* FormatName(int format, int frames)
{
    switch (format) {
    case IMAGE_FORMAT_JPEG: return "JPEG (JFIF)";
    case IMAGE_FORMAT_EXIFJPEG: return "Exif JPEG";
    case IMAGE_FORMAT_LOSSLESSJPEG: return "Lossless JPEG";
    case IMAGE_FORMAT_ANIMATEDJPEG: return "Animated JPEG";
    case IMAGE_FORMAT_GIF: return frames > 1 ? "GIF (animated)" : "GIF";
    case IMAGE_FORMAT_TIFF: return "TIFF";
    case IMAGE_FORMAT_BMP: return "BMP";
    case IMAGE_FORMAT_OS2BMP: return "OS/2 bitmap";
    case IMAGE_FORMAT_PNG: return "PNG";
    case IMAGE_FORMAT_J2K: return "JPEG 2000";
    default: return "";
    }
}

} // namespace

// Accepts 8 digits followed by a zero, or 14 digits. Nothing after the 14th is read, so a full
// stamp needs no terminator.
COMMON_API int IsCorrectImgTime(const char* s)
{
    if (!s || !IsDigits(s, 8))
        return 0;
    int year = Number(s, 4), month = Number(s + 4, 2), day = Number(s + 6, 2);
    static const int days[12] = { 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (year < 1800 || year > 2999 || month < 1 || month > 12 || day < 1 || day > days[month - 1])
        return 0;
    // The table allows 29 days in February for any year; this applies the Gregorian rule, so
    // 19000229 fails and 20000229 passes.
    if (month == 2 && day == 29 && !(year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)))
        return 0;
    if (s[8] == 0)
        return 1; // a date without time
    if (!IsDigits(s + 8, 6))
        return 0;
    return Number(s + 8, 2) < 24 && Number(s + 10, 2) < 60 && Number(s + 12, 2) < 60 ? 1 : 0;
}

COMMON_API const char* ImageTimeStr(const char* path)
{
    // One buffer per thread: the returned text lasts until the next call on the same thread, and
    // the caller must not free it. It is empty when no time could be found.
    static thread_local char stamp[15];
    memset(stamp, 0, sizeof(stamp));
    MappedPicture file(path);
    if (!file.exists)
        return stamp;
    // A file that exists but has no mapped data skips this and still gets its file time.
    if (file.data && ShotTime(file.data, file.size, stamp))
        return stamp;
    if (!StampFromFileTime(file.written, stamp))
        memset(stamp, 0, sizeof(stamp));
    return stamp;
}

COMMON_API int IsExifFile(const char* path, int reserved)
{
    (void)reserved;
    MappedPicture file(path);
    if (!file.data)
        return 0;
    switch (DetectPictureFormat(file.data, file.size)) {
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
    case IMAGE_FORMAT_LOSSLESSJPEG: return JpegHasExif(file.data, file.size) ? 1 : 0;
    case IMAGE_FORMAT_TIFF: return TiffHasExif(file.data, file.size) ? 1 : 0;
    default: return 0;
    }
}

// Returns the caller's own table, or null with the table untouched, because clearing starts only
// after the picture has been read. The stamp works both ways: a valid one stands in for a missing
// shooting time, an invalid one is replaced at the end.
COMMON_API void* GetImageInfo(const char* path, char* stamp, int reserved, ImageInfoItem* table)
{
    (void)reserved;
    if (!table)
        return nullptr;
    MappedPicture file(path);
    PictureFacts facts;
    if (!file.data || !ReadPictureFacts(file.data, file.size, &facts))
        return nullptr;
    for (int i = 0; i < IMAGE_INFO_ITEMS; i++)
        table[i].value[0] = 0;
    char text[256];
    SetInfoValue(table, kInfoGeneral + 0, GetFileName(path));
    FormatBytes(file.size, text, sizeof(text));
    SetInfoValue(table, kInfoGeneral + 1, text);
    // Size of the picture as an uncompressed 24-bit DIB. The cast makes the product 64 bits wide,
    // so large pictures do not overflow an int.
    FormatBytes(sizeof(BITMAPINFOHEADER) + (unsigned long long)DibStride(facts.width, 24) * facts.height,
                text, sizeof(text));
    SetInfoValue(table, kInfoGeneral + 2, text);
    char shot[15] = { 0 };
    bool haveShot = ShotTime(file.data, file.size, shot);
    if (!haveShot && stamp && IsCorrectImgTime(stamp)) {
        // Copies 14 bytes even for a date without time, so the caller's buffer must be that long;
        // the zero at index 8 comes along and the time is left out.
        memcpy(shot, stamp, 14);
        haveShot = true;
    }
    if (haveShot) {
        FormatStamp(shot, text, sizeof(text));
        SetInfoValue(table, kInfoGeneral + 3, text);
    }
    char written[15];
    if (StampFromFileTime(file.written, written)) {
        FormatStamp(written, text, sizeof(text));
        SetInfoValue(table, kInfoGeneral + 4, text);
    }
    SetInfoValue(table, kInfoGeneral + 5, FormatName(facts.format, facts.frameCount));
    SetInfoValue(table, kInfoGeneral + 6, facts.compression ? facts.compression : "");
    snprintf(text, sizeof(text), "%d x %d", facts.width, facts.height);
    SetInfoValue(table, kInfoGeneral + 7, text);
    if (facts.bitCount > 0) {
        // Bits beyond 24 add no colours to the count: 8 gives 256, while 24, 32 and 48 all give
        // 16777216.
        unsigned long long colours = facts.bitCount >= 24 ? 1ull << 24 : 1ull << facts.bitCount;
        snprintf(text, sizeof(text), "%d (%llu)", facts.bitCount, colours);
        SetInfoValue(table, kInfoGeneral + 8, text);
    }
    if (facts.frameCount > 1) {
        // Hundredths are cut, not rounded: 1538 ms shows as "1.53 s".
        snprintf(text, sizeof(text), "%d.%02d s (%d frames)", facts.playTimeMs / 1000,
                 facts.playTimeMs % 1000 / 10, facts.frameCount);
        SetInfoValue(table, kInfoGeneral + 9, text);
    }
    COLORREF key = GetTransparentColor(path);
    if (key != CLR_INVALID) {
        snprintf(text, sizeof(text), "RGB(%d, %d, %d)", GetRValue(key), GetGValue(key), GetBValue(key));
        SetInfoValue(table, kInfoGeneral + 10, text);
    }
    if (facts.format == IMAGE_FORMAT_JPEG || facts.format == IMAGE_FORMAT_EXIFJPEG || facts.format == IMAGE_FORMAT_LOSSLESSJPEG)
        ExifFillInfo(file.data, file.size, table);
    else if (facts.format == IMAGE_FORMAT_TIFF)
        TiffFillInfo(file.data, file.size, table);
    // Copies the 14 digits without a terminator; a 15th byte is the caller's to set. If no time
    // was found, the stamp becomes 14 zero bytes.
    if (stamp && !IsCorrectImgTime(stamp))
        memcpy(stamp, ImageTimeStr(path), 14);
    return table;
}
