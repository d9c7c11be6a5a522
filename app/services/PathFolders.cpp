// Whether a path lies in a folder, compared character by character (double-byte safe).
#include "PathFolders.h"
#include "Common.h"
#include <string.h>

static char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

static int IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Compares the folder against the start of path, character by character (double-byte
// characters exactly, ASCII without case). Returns the matched length of path, or -1.
static int MatchFolderPrefix(const char* path, const char* folder)
{
    const char* p = path;
    const char* f = folder;
    while (*f) {
        const char* fNext = StepDBCS(f);
        const char* pNext = StepDBCS(p);
        if (fNext - f != pNext - p)
            return -1;
        if (fNext - f == 1) {
            int bothSeparators = IsSeparator(*f) && IsSeparator(*p);
            if (!bothSeparators && FoldAscii(*f) != FoldAscii(*p))
                return -1;
        } else if (memcmp(f, p, (size_t)(fNext - f)) != 0) {
            return -1;
        }
        f = fNext;
        p = pNext;
    }
    return (int)(p - path);
}

// 1 when both paths start with the same letter, ASCII letters without case.
int IsSameDriveLetter(const char* a, const char* b)
{
    return a[0] && FoldAscii(a[0]) == FoldAscii(b[0]);
}

int IsPathInFolder(const char* path, const char* folder)
{
    if (!path || !folder || !path[0] || !folder[0])
        return 0;
    // A trailing '\' of the folder is not part of the name ("C:\" keeps its own).
    char base[MAX_PATH];
    lstrcpynA(base, folder, MAX_PATH);
    char* last = FindLastBackslash(base);
    if (last && !last[1] && (last - base) > 2) {
        *last = 0;
        last = nullptr;
    }
    int n = MatchFolderPrefix(path, base);
    if (n < 0)
        return 0;
    if (!path[n] || IsSeparator(path[n]))
        return 1;
    // a root such as "C:\" keeps its backslash, which is then the boundary
    return last && !last[1] ? 1 : 0;
}

int IsSamePathText(const char* a, const char* b)
{
    return IsPathInFolder(a, b) && IsPathInFolder(b, a);
}

static int ShortForm(const char* path, char* out)
{
    DWORD n = GetShortPathNameA(path, out, MAX_PATH);
    return n && n < MAX_PATH;
}

// Both turned into short paths first, so that long and short spellings of one folder agree. A
// short spelling has a '~' in it: without one on either side the texts compare as they are, and
// only a path found in the folder is looked up. For a file, only the folder it lies in is turned:
// a name plays no part in which folders hold it.
int IsPathInFolderShort(const char* path, const char* folder)
{
    if (!path || !folder || !path[0] || !folder[0])
        return 0;
    if (!strchr(path, '~') && !strchr(folder, '~'))
        return IsPathInFolder(path, folder) && GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES &&
               GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
    char shortPath[MAX_PATH], shortFolder[MAX_PATH];
    if (!ShortForm(folder, shortFolder))
        return 0;
    DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return 0;
    char parent[MAX_PATH];
    lstrcpynA(parent, path, MAX_PATH);
    char* last = FindLastBackslash(parent);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY) && last && last[1] && last > parent && last[-1] != ':' &&
        last[-1] != '\\') {
        *last = 0;
        return ShortForm(parent, shortPath) && IsPathInFolder(shortPath, shortFolder);
    }
    return ShortForm(path, shortPath) && IsPathInFolder(shortPath, shortFolder);
}

int HasExtension(const char* path, const char* ext)
{
    const char* e = GetFileExtension(path);
    return e && lstrcmpiA(e, ext) == 0;
}

void PathWithoutExtension(const char* path, char* out)
{
    lstrcpynA(out, path, MAX_PATH);
    char* ext = GetFileExtension(out);
    if (ext && ext > GetFileName(out))
        ext[-1] = 0;
}
