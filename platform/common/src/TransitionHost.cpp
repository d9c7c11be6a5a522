// The host of the transition plug-ins: finds them in "TRANS" beside COMMON.DLL, loads one, fills the
// record and plays it into the window.
#include "Common.h"
#include "CommonTransition.h"
#include <stdlib.h>
#include <string.h>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// Plays transition plug-ins and lists them by number, counting from 1 in the sorted file list. The
// folder is searched afresh on every call, so numbers can shift when files are added or removed. A
// plug-in is loaded for a single title or a single run, and its function pointers are good only
// while its TransitionPlugin lives. Playing works out where the picture goes, hands that place to
// the plug-in and then draws the final state itself, so the picture appears even when no plug-in
// could run.
struct TransitionPlugin {
    HMODULE module = nullptr;
    GetTransisionDefaultParamsProc defaults = nullptr;
    GetTransisionNameProc name = nullptr;
    TransisionFunctionProc play = nullptr;
    // Also covers a load that failed halfway. The object is passed by reference, as a copy would
    // free the module a second time.
    ~TransitionPlugin()
    {
        if (module)
            FreeLibrary(module);
    }
};

std::string TransitionFolder()
{
    HMODULE self = nullptr;
    char path[MAX_PATH] = "";
    // Asks for the module that holds this very function, which is the DLL and not the program. The
    // reference count is left alone, so no FreeLibrary is due.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCSTR)&TransitionFolder, &self);
    DWORD n = GetModuleFileNameA(self, path, sizeof(path));
    // A length equal to the buffer size means the path was cut short.
    if (n == 0 || n >= sizeof(path))
        return "";
    // The folder ends at the last backslash that is not a trail byte
    char* cut = nullptr;
    for (char* p = path; *p; p = CharNextA(p))
        if (*p == '\\')
            cut = p;
    if (!cut)
        return "";
    // Keeps the backslash: "C:\App\COMMON.DLL" becomes "C:\App\" and then "C:\App\TRANS\".
    cut[1] = 0;
    return std::string(path) + "TRANS\\";
}

// The plug-in files, sorted by name (case-insensitive), so a number always means the same one.
std::vector<std::string> FindTransitionFiles()
{
    std::vector<std::string> files;
    const std::string folder = TransitionFolder();
    if (folder.empty())
        return files;
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "*.tns").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        // A directory can match the pattern as well and must not take up a number.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back(folder + found.cFileName);
    } while (FindNextFileA(find, &found));
    FindClose(find);
    std::sort(files.begin(), files.end(),
              [](const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; });
    return files;
}

bool LoadTransitionPlugin(const std::string& path, TransitionPlugin& plugin)
{
    plugin.module = LoadLibraryA(path.c_str());
    if (!plugin.module)
        return false;
    plugin.defaults =
        (GetTransisionDefaultParamsProc)(void*)GetProcAddress(plugin.module, "GetTransisionDefaultParams");
    plugin.name = (GetTransisionNameProc)(void*)GetProcAddress(plugin.module, "GetTransisionName");
    plugin.play = (TransisionFunctionProc)(void*)GetProcAddress(plugin.module, "TransisionFunction");
    // All three exports are required. On failure the module stays in plugin, whose destructor
    // frees it.
    return plugin.defaults && plugin.name && plugin.play;
}

// The picture at its own size centred in area, shrunk to fit when it is larger.
RECT PlaceInArea(const RECT& area, int w, int h)
{
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    if (w > aw || h > ah) {
        // Compares the two aspect ratios by cross-multiplying, in 64 bits against overflow. For
        // 1600x900 in 800x600, 960000 exceeds 720000, so the width limits and the result is
        // 800x450.
        if ((int64_t)w * ah <= (int64_t)h * aw)
            w = (int)((int64_t)w * ah / h), h = ah;
        else
            h = (int)((int64_t)h * aw / w), w = aw;
        // Very thin pictures would shrink to nothing: 10000x2 in 800x600 gives height 0, raised to
        // 1.
        w = w < 1 ? 1 : w;
        h = h < 1 ? 1 : h;
    }
    RECT r;
    r.left = area.left + (aw - w) / 2;
    r.top = area.top + (ah - h) / 2;
    r.right = r.left + w;
    r.bottom = r.top + h;
    return r;
}

// What the window shows once the transition is over: the picture in place on the background.
void ShowFinalPicture(HDC dc, const RECT& area, const RECT& place, const void* picture, const SIZE& size,
                      COLORREF background)
{
    // Four strips around the picture, without painting beneath it, so the picture's place never
    // flashes in the background colour.
    DrawRect(dc, area.left, area.top, area.right, place.top, background);
    DrawRect(dc, area.left, place.top, place.left, area.bottom, background);
    DrawRect(dc, place.right, place.top, area.right, area.bottom, background);
    DrawRect(dc, place.left, place.bottom, place.right, area.bottom, background);
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    StretchDibBlt(dc, place.left, place.top, place.right - place.left, place.bottom - place.top, picture, 0,
                  0, size.cx, size.cy);
    // The device context belongs to the caller, so its stretch mode is put back.
    SetStretchBltMode(dc, oldMode);
}

} // namespace

COMMON_API int CountTransitions(void)
{
    return (int)FindTransitionFiles().size();
}

COMMON_API int GetTransitionTitle(int transition, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Emptied first, so every later failure leaves an empty title.
    buffer[0] = 0;
    std::vector<std::string> files = FindTransitionFiles();
    if (transition < 1 || transition > (int)files.size())
        return 0;
    TransitionPlugin plugin;
    if (!LoadTransitionPlugin(files[(size_t)transition - 1], plugin))
        return 0;
    char name[64] = ""; // names are at most 10 bytes
    plugin.name(name);
    // Ends the text even if the plug-in filled the whole array.
    name[sizeof(name) - 1] = 0;
    lstrcpynA(buffer, name, size);
    return 1;
}

// Returns the plug-in's Result, or 0 when none was played. The area must not be empty, and the
// picture must have a positive size.
COMMON_API int CallTOfunctionAtRandom(HWND window, const void* picture, const RECT* area, COLORREF background,
                                      int transition)
{
    SIZE size;
    if (!IsWindow(window) || !area || !picture || !GetDibSize(picture, &size) || size.cx <= 0 || size.cy <= 0)
        return 0;
    const RECT whole = *area;
    if (whole.right <= whole.left || whole.bottom <= whole.top)
        return 0;
    const RECT place = PlaceInArea(whole, size.cx, size.cy);
    std::vector<std::string> files = FindTransitionFiles();
    int chosen = transition;
    if (!files.empty() && (chosen < 1 || chosen > (int)files.size()))
        chosen = 1 + rand() % (int)files.size();
    HDC dc = GetDC(window);
    if (!dc)
        return 0;
    int result = 0;
    TransitionPlugin plugin;
    if (!files.empty() && LoadTransitionPlugin(files[(size_t)chosen - 1], plugin)) {
        TransitionCall call;
        memset(&call, 0, sizeof(call));
        // The plug-in's defaults go in first, so that the targets and settings below override
        // them.
        plugin.defaults(&call.params);
        const int32_t pictureSize[2] = { size.cx, size.cy };
        SetTransitionTargets(&call, window, dc, picture, pictureSize, &place);
        call.params.BackColour = background;
        call.params.FillBackground = 1;
        call.params.AbortAllowed = 1;
        call.params.AbortOnAnyMouse = 0;
        // Cleared so that a plug-in which sets no result reports 0.
        call.params.Result = 0;
        plugin.play(&call.params);
        result = call.params.Result;
    }
    // The window may have been destroyed while the plug-in was playing.
    if (IsWindow(window))
        ShowFinalPicture(dc, whole, place, picture, size, background);
    ReleaseDC(window, dc);
    return result;
}
