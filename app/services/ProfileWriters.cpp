// Profile access through the private-profile functions: writers that leave a read-only data
// folder alone, readers that fall back to a default.
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <limits.h>
#include <string.h>

static int HasFile(const char* file)
{
    return file && file[0];
}

// A relative or empty name would land in the Windows folder, so those are never touched.
static int MayWrite(const char* file)
{
    return ProgramState.DataFolderWritable && HasFile(file);
}

void WriteProfileInt(const char* section, const char* key, int value, const char* file)
{
    if (!MayWrite(file))
        return;
    char text[16];
    wsprintfA(text, "%d", value);
    WritePrivateProfileStringA(section, key, text, file);
}

int WriteProfileText(const char* section, const char* key, const char* text, const char* file)
{
    if (!MayWrite(file))
        return 0;
    return WritePrivateProfileStringA(section, key, text, file);
}

int WriteProfileStruct(const char* section, const char* key, const void* data, int size, const char* file)
{
    if (!MayWrite(file) || size < 0)
        return 0;
    return WritePrivateProfileStructA(section, key, (LPVOID)data, (UINT)size, file);
}

static const char kLineBreakMark[] = "\\x0d\\x0a"; // 8 characters in the file for one CR LF
enum { LINE_BREAK_MARK_LEN = 8 };

int WriteProfileMultiLine(const char* section, const char* key, const char* text, const char* file)
{
    if (!MayWrite(file))
        return 0;
    if (!text)
        return WritePrivateProfileStringA(section, key, nullptr, file);
    // CR and LF are never trail bytes, so a byte scan finds every pair
    size_t breaks = 0, len = strlen(text);
    for (size_t i = 0; i + 1 < len; i++)
        if (text[i] == '\r' && text[i + 1] == '\n')
            breaks++, i++;
    if (!breaks)
        return WritePrivateProfileStringA(section, key, text, file);
    char* escaped = (char*)AllocPtr(len + breaks * (LINE_BREAK_MARK_LEN - 2) + 1);
    if (!escaped)
        return 0;
    char* out = escaped;
    for (size_t i = 0; i < len; i++) {
        if (text[i] == '\r' && text[i + 1] == '\n') {
            memcpy(out, kLineBreakMark, LINE_BREAK_MARK_LEN);
            out += LINE_BREAK_MARK_LEN;
            i++;
        } else {
            *out++ = text[i];
        }
    }
    *out = 0;
    int result = WritePrivateProfileStringA(section, key, escaped, file);
    FreePtr(&escaped);
    return result;
}

// In place, character by character: a backslash may be the trail byte of a double-byte character.
static void UnescapeLineBreaks(char* text)
{
    char* in = text;
    char* out = text;
    while (*in) {
        if (strncmp(in, kLineBreakMark, LINE_BREAK_MARK_LEN) == 0) {
            *out++ = '\r';
            *out++ = '\n';
            in += LINE_BREAK_MARK_LEN;
        } else if (IsDBCSLeadByte((BYTE)*in) && in[1]) {
            *out++ = *in++;
            *out++ = *in++;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

int ReadProfileMultiLine(const char* section, const char* key, const char*, char* buffer, int size,
                         const char* file)
{
    if (!ReadProfileText(section, key, "", buffer, size, file) || !buffer[0])
        return 0;
    UnescapeLineBreaks(buffer);
    return 1;
}

// Decimal only, blanks around allowed; anything else is not a number.
static int ParseProfileInt(const char* text, int* value)
{
    const char* p = text;
    while (*p == ' ' || *p == '\t')
        p++;
    int negative = 0;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
    if (*p < '0' || *p > '9')
        return 0;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (*p - '0');
        if (v > (long long)INT_MAX + 1)
            return 0;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    if (*p)
        return 0;
    if (negative)
        v = -v;
    if (v > INT_MAX || v < INT_MIN)
        return 0;
    *value = (int)v;
    return 1;
}

int ReadProfileInt(const char* section, const char* key, int defaultValue, const char* file)
{
    char text[64];
    int value;
    if (!ReadProfileText(section, key, "", text, sizeof(text), file) || !ParseProfileInt(text, &value))
        return defaultValue;
    return value;
}

int ReadProfileIntRange(const char* section, const char* key, int defaultValue, int minimum, int maximum,
                        const char* file)
{
    int v = ReadProfileInt(section, key, defaultValue, file);
    return v < minimum ? minimum : v > maximum ? maximum : v;
}

int ReadProfileText(const char* section, const char* key, const char* defaultText, char* buffer, int size,
                    const char* file)
{
    if (!buffer || size <= 0)
        return 0;
    if (!defaultText)
        defaultText = "";
    if (!HasFile(file)) {
        lstrcpynA(buffer, defaultText, size);
        return lstrlenA(buffer);
    }
    return (int)GetPrivateProfileStringA(section, key, defaultText, buffer, (DWORD)size, file);
}

// The system may have filled part of the buffer before it finds a bad checksum, so it reads
// into a scratch block.
int ReadProfileStruct(const char* section, const char* key, void* data, int size, const char* file)
{
    if (!HasFile(file) || !data || size <= 0)
        return 0;
    void* scratch = AllocPtr((size_t)size);
    if (!scratch)
        return 0;
    int ok = GetPrivateProfileStructA(section, key, scratch, (UINT)size, file) ? 1 : 0;
    if (ok)
        memcpy(data, scratch, (size_t)size);
    FreePtr(&scratch);
    return ok;
}

int ProfileHasKey(const char* section, const char* key, const char* file)
{
    if (!HasFile(file) || !section || !key)
        return 0;
    char probe[8];
    GetPrivateProfileStringA(section, key, "\x01\x02", probe, sizeof(probe), file);
    return strcmp(probe, "\x01\x02") != 0;
}
