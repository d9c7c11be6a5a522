// Encoder and import options kept by the library, and JPEG 2000 settings from the options.
#include "Common.h"
#include "PictureCodecs.h"
#include <mutex>
#include <string.h>

namespace {

// Keeps the library-wide picture options and turns JPEG 2000 options plus a quality value into
// encoder settings. The JPEG 2000 options are guarded by g_optionsLock, and the defaults apply
// until SetJ2kOptions has been called. CurrentJ2kOptions returns a copy, so a later change doesn't
// disturb an encoding under way.
int g_pcdSize;
std::mutex g_optionsLock;
bool g_haveOptions;
J2kOptions g_j2kOptions;

J2kOptions DefaultJ2kOptions()
{
    J2kOptions o;
    memset(&o, 0, sizeof(o));
    o.useYuv = 1;
    o.method = 3;
    o.ratio = 10;
    o.levels = 5;
    o.progression = 0;
    o.codeBlockWidth = 64;
    o.codeBlockHeight = 64;
    o.guardBits = 2;
    return o;
}

} // namespace

COMMON_API void SetPcdSize(int size)
{
    g_pcdSize = size < 0 ? 0 : size > 6 ? 6 : size;
}

COMMON_API int GetPcdSize(void)
{
    return g_pcdSize;
}

COMMON_API void GetDefaultJ2kOptions(void* options)
{
    if (!options)
        return;
    J2kOptions o = DefaultJ2kOptions();
    memcpy(options, &o, sizeof(o));
}

COMMON_API int SetJ2kOptions(const void* options)
{
    if (!options)
        return 0;
    std::lock_guard<std::mutex> hold(g_optionsLock);
    // Copies a full J2kOptions, so the caller's block must be at least that large. Values are
    // stored as given; J2kSettingsFromOptions brings several of them into range.
    memcpy(&g_j2kOptions, options, sizeof(g_j2kOptions));
    g_haveOptions = true;
    return 1;
}

J2kOptions CurrentJ2kOptions()
{
    std::lock_guard<std::mutex> hold(g_optionsLock);
    return g_haveOptions ? g_j2kOptions : DefaultJ2kOptions();
}

J2kEncodeSettings J2kSettingsFromOptions(const J2kOptions& o, int quality, size_t rawBytes)
{
    J2kEncodeSettings s;
    memset(&s, 0, sizeof(s));
    quality = quality < 0 ? 0 : quality > 255 ? 255 : quality;
    switch (o.method) {
    case 0: s.lossless = true; break;
    case 1: s.ratio = o.ratio > 1 ? o.ratio : 1; break;
    case 2:
        // The ratio follows from the wanted size: 3000000 raw bytes and a target of 100000 give
        // 30. Without a target it is 10, and a target above the raw size is raised to 1 below.
        s.ratio = o.fileSize > 0 ? (float)((double)rawBytes / o.fileSize) : 10.0f;
        if (s.ratio < 1)
            s.ratio = 1;
        break;
    default: // 3: the quality value; 0 keeps every bit
        s.lossless = quality == 0;
        // Quality 100 gives a ratio of 51, and 255 gives 128.5.
        s.ratio = 1.0f + quality / 2.0f;
        break;
    }
    s.colourTransform = o.useYuv != 0;
    s.levels = o.levels < 0 ? 0 : o.levels > 32 ? 32 : o.levels;
    s.progression = o.progression;
    s.codeBlockWidth = o.codeBlockWidth > 0 ? o.codeBlockWidth : 64;
    s.codeBlockHeight = o.codeBlockHeight > 0 ? o.codeBlockHeight : 64;
    s.coderFlags = o.coderFlags;
    s.sop = o.useSop != 0;
    s.eph = o.useEph != 0;
    s.guardBits = o.guardBits < 0 ? 0 : o.guardBits > 7 ? 7 : o.guardBits;
    return s;
}
