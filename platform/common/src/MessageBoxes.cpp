// Message boxes: the kind of box decides icon, buttons and default answer.
#include "Common.h"
#include <string.h>

// Puts up modal boxes and turns the button pressed into 1 or 0. Each public function picks a style
// and passes either a text to Box or a string resource id to BoxById, which loads the text and
// goes on to Box. All boxes share this caption, which is empty until SetMessageBoxCaption is
// called.
static char g_caption[260];

COMMON_API void SetMessageBoxCaption(const char* caption)
{
    lstrcpynA(g_caption, caption ? caption : "", sizeof(g_caption));
}

static int Box(HWND owner, const char* text, UINT style)
{
    return MessageBoxA(owner, text, g_caption, style | MB_SETFOREGROUND);
}

static int BoxById(HWND owner, HINSTANCE instance, int id, UINT style)
{
    char text[4096];
    // A missing string still gives a box: id 120 shows as "#120".
    if (!LoadStringA(instance, (UINT)id, text, sizeof(text)))
        wsprintfA(text, "#%d", id);
    return Box(owner, text, style);
}

COMMON_API void DispErrorMessage(HWND owner, HINSTANCE instance, int id)
{
    BoxById(owner, instance, id, MB_OK | MB_ICONERROR);
}
COMMON_API void DispErrorMessage3(HWND owner, const char* text, int, int)
{
    Box(owner, text, MB_OK | MB_ICONERROR);
}
COMMON_API void DispInformation(HWND owner, HINSTANCE instance, int id)
{
    BoxById(owner, instance, id, MB_OK | MB_ICONINFORMATION);
}
COMMON_API void DispInformation3(HWND owner, const char* text, int, int)
{
    Box(owner, text, MB_OK | MB_ICONINFORMATION);
}

COMMON_API void DispFileNotFoundErrorMessage(HWND owner, const char* path)
{
    // "ファイル %s が見つかりません。"
    char text[MAX_PATH + 64];
    // The fixed wording takes 28 bytes, so a path within MAX_PATH fits in the 324 of text.
    wsprintfA(text,
              "\x83\x74\x83\x40\x83\x43\x83\x8b %s "
              "\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81\x42",
              path);
    Box(owner, text, MB_OK | MB_ICONERROR);
}

COMMON_API int DispQuestion(HWND owner, HINSTANCE instance, int id)
{
    // Anything but Yes gives 0, a box that could not be shown included.
    return BoxById(owner, instance, id, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
COMMON_API int DispQuestion3(HWND owner, const char* text, int, int)
{
    return Box(owner, text, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
COMMON_API int DispQuestionDN(HWND owner, HINSTANCE instance, int id)
{
    // The second button is the default, so pressing Enter at once answers No.
    return BoxById(owner, instance, id, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
COMMON_API int DispQuestionDN3(HWND owner, const char* text, int, int)
{
    return Box(owner, text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}
COMMON_API int ConfirmTheOperation(HWND owner, HINSTANCE instance, int id)
{
    // Cancel, Escape and closing the box all count as a refusal.
    return BoxById(owner, instance, id, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
COMMON_API int ConfirmTheOperation3(HWND owner, const char* text, int, int)
{
    return Box(owner, text, MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}
COMMON_API int ConfirmTheOperationDN(HWND owner, HINSTANCE instance, int id)
{
    return BoxById(owner, instance, id, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}
COMMON_API int ConfirmTheOperationDN3(HWND owner, const char* text, int, int)
{
    return Box(owner, text, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}
