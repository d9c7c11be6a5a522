// Internet shortcuts, control-button files and the test for stereo pictures.
#include "Common.h"
#include "CommonItemFiles.h"
#include <limits.h>
#include <stdlib.h>
#include <string.h>

// Recognises small item files by extension and reads or writes them as INI files with one key:
// "url" files hold an address, "zct" files a number. The readers check extension and size before
// the profile call opens anything, and the writers share WriteOneKeyFile. Extensions compare
// without regard to case, and a null path matches none. The movie and stereo tests use only the
// extension check from this group.
static int HasExtension(const char* path, const char* ext)
{
    const char* e = path ? GetFileExtension(path) : nullptr;
    return e && lstrcmpiA(e, ext) == 0;
}

// Item files are a few lines; anything large is no INI file of ours.
static int IsSmallFile(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    // The high half must be zero, or a file just over 4 GB would pass on its small low half.
    return data.nFileSizeHigh == 0 && data.nFileSizeLow <= 64 * 1024;
}

COMMON_API int IsUrlLinkFile(const char* path)
{
    if (!HasExtension(path, "url") || !IsSmallFile(path))
        return 0;
    // Only whether the value is empty matters, so a cut after seven characters does no harm.
    char url[8];
    return GetPrivateProfileStringA("InternetShortcut", "URL", "", url, sizeof(url), path) > 0;
}

COMMON_API int GetUrlFromUrlLinkFile(const char* path, char* url)
{
    if (!url)
        return 0;
    // Emptied before the tests, so a failed call leaves an empty string. The buffer must hold
    // INTERNET_URL_SIZE bytes.
    url[0] = 0;
    if (!HasExtension(path, "url") || !IsSmallFile(path))
        return 0;
    // read whole, then cut on a character boundary
    char whole[4 * INTERNET_URL_SIZE];
    GetPrivateProfileStringA("InternetShortcut", "URL", "", whole, sizeof(whole), path);
    int n = 0;
    for (const char* p = whole; *p;) {
        const char* next = StepDBCS(p);
        // n moves on only when a whole character still fits, so a double-byte character across the
        // limit is dropped, not split.
        if (next - whole > INTERNET_URL_SIZE - 1)
            break;
        n = (int)(next - whole);
        p = next;
    }
    memcpy(url, whole, (size_t)n);
    url[n] = 0;
    return n != 0;
}

COMMON_API int IsMovExtension(const char* path)
{
    static const char* const kMovies[] = { "avi", "mpg", "mpeg", "mpe", "m1v",
                                           "asf", "wmv", "mov",  "qt",  "mp4" };
    for (const char* ext : kMovies)
        if (HasExtension(path, ext))
            return 1;
    return 0;
}

COMMON_API int GetCtrlFromCtrlFile(const char* path, int* word)
{
    if (!word || !HasExtension(path, "zct") || !IsSmallFile(path))
        return 0;
    char text[32];
    if (!GetPrivateProfileStringA("control", "cmd", "", text, sizeof(text), path))
        return 0;
    char* end = nullptr;
    long long value = _strtoi64(text, &end, 10);
    // Takes signed and unsigned 32-bit spellings alike: 4294967295 and -1 both store -1. Text
    // without a leading number fails, but anything after the digits is ignored.
    if (end == text || value < INT_MIN || value > 0xFFFFFFFFLL)
        return 0;
    *word = (int)(uint32_t)value;
    return 1;
}

// A new INI file of one key, written whole (WritePrivateProfileString would merge into an old file).
static int WriteOneKeyFile(const char* path, const char* section, const char* key, const char* value)
{
    // wsprintfA knows no buffer size, so the spare 64 bytes must cover everything but the value;
    // for a shortcut that is 26 characters and the terminator. Callers keep the value below
    // INTERNET_URL_SIZE.
    char text[INTERNET_URL_SIZE + 64];
    int n = wsprintfA(text, "[%s]\r\n%s=%s\r\n", section, key, value);
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    int ok = WriteFile(file, text, (DWORD)n, &written, nullptr) && written == (DWORD)n;
    CloseHandle(file);
    // Removes a partly written file. The handle must be closed first, since it was opened without
    // sharing and would block the deletion.
    if (!ok)
        DeleteFileA(path);
    return ok;
}

COMMON_API int CreateUrlLinkFile(const char* path, const char* url)
{
    if (!path || !url || !url[0])
        return 0;
    char cut[INTERNET_URL_SIZE];
    int n = 0;
    for (const char* p = url; *p;) {
        if (*p == '\r' || *p == '\n')
            return 0; // would end the key and start another
        const char* next = StepDBCS(p);
        // A longer address is shortened at a character boundary and the call can still succeed.
        if (next - url > INTERNET_URL_SIZE - 1)
            break;
        n = (int)(next - url);
        p = next;
    }
    memcpy(cut, url, (size_t)n);
    cut[n] = 0;
    return WriteOneKeyFile(path, "InternetShortcut", "URL", cut);
}

COMMON_API int CreateCtrlFile(const char* path, int word)
{
    if (!path)
        return 0;
    char value[16];
    // Written as signed decimal, so a word with the top bit set is stored as a negative number,
    // which GetCtrlFromCtrlFile accepts.
    wsprintfA(value, "%d", word);
    return WriteOneKeyFile(path, "control", "cmd", value);
}

COMMON_API int IsCtrlFile(const char* path)
{
    int word;
    return GetCtrlFromCtrlFile(path, &word);
}

COMMON_API int IsRealStereoImage(const char* path, int)
{
    // The extension is tested first, so other files are never opened for the format check.
    if (!HasExtension(path, "jps") || !IsJpegFormat(IsImage(path)))
        return 0;
    SIZE size;
    // Two columns are the least that gives each side-by-side half a pixel.
    return GetImageSize(path, &size) && size.cx >= 2 && size.cy >= 1;
}
