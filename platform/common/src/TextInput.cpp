// The second default face, the IME's reading strings, a Shift-JIS aware substring test and
// placing a dialog at its owner's top left.
#include "Common.h"
#include <imm.h>
#include <string.h>

COMMON_API void GetDefFont2(LOGFONTA* font, int height)
{
    GetDefFont(font, height);
    font->lfPitchAndFamily = FIXED_PITCH | FF_ROMAN;
    // "ＭＳ 明朝"
    lstrcpynA(font->lfFaceName, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9", LF_FACESIZE);
}

COMMON_API char* ImeGetCompositionStr(HWND window, LPARAM flags)
{
    DWORD kind = (flags & GCS_RESULTREADSTR) ? GCS_RESULTREADSTR
                 : (flags & GCS_COMPREADSTR) ? GCS_COMPREADSTR
                                             : 0;
    if (!kind)
        return nullptr;
    HIMC context = ImmGetContext(window);
    if (!context)
        return nullptr;
    char* text = nullptr;
    LONG bytes = ImmGetCompositionStringA(context, kind, nullptr, 0);
    if (bytes > 0) {
        text = (char*)AllocPtr((size_t)bytes + 1);
        if (text && ImmGetCompositionStringA(context, kind, text, (DWORD)bytes) != bytes)
            FreePtr(&text);
    }
    ImmReleaseContext(window, context);
    return text;
}

COMMON_API const char* IsStrStr(const char* text, const char* part)
{
    if (!text || !part)
        return nullptr;
    size_t n = strlen(part);
    if (!n)
        return text;
    // only at character starts: a trail byte never begins a match
    for (const char* p = text; *p; p = CharNextExA(932, p, 0))
        if (!strncmp(p, part, n))
            return p;
    return nullptr;
}
