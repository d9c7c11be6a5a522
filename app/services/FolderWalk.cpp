// The program's one folder walk and its search conditions.
#include "FolderWalk.h"
#include "IgnoredExtensions.h"
#include "Common.h"
#include <stdlib.h>
#include <string.h>

// Collects matching file paths into one growing block of fixed-size entries. SearchFilesInFolder
// lists a folder, tests each file by size and then by name, and calls itself for sub-folders;
// AppendFound stores what passes. The list, its count and the conditions all live in
// FolderWalkState, so two walks cannot overlap. BeginFolderWalk clears the conditions, so sizes,
// words and extensions have to be set after it; TakeFolderWalkList then hands the block over.
FolderWalkStateRecord FolderWalkState;
FolderWalkHostRecord FolderWalkHost;

namespace {

char* WordText; // copies the word and extension pointers point into
char* ExtensionText;

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c + 32) : c;
}

// Whether word starts at p, ASCII letters without case; trail bytes compare as they are.
int StartsWithWord(const char* p, const char* word)
{
    // Text that ends before the word does is a mismatch: "ab" against "abc" fails at its
    // terminator.
    for (; *word; p++, word++)
        if (!*p || LowerAscii(*p) != LowerAscii(*word))
            return 0;
    return 1;
}

// Only at character starts: a word never matches from the middle of a double-byte character.
int ContainsWord(const char* text, const char* word)
{
    if (!word[0])
        return 1;
    for (const char* p = text; *p; p = StepDBCS(p))
        if (StartsWithWord(p, word))
            return 1;
    return 0;
}

int SameAsciiText(const char* a, const char* b)
{
    // The loop stops at the first terminator of either text, so the last comparison is true only
    // when both ended: "jp" against "jpg" leaves 0 against 'g'.
    for (; *a && *b; a++, b++)
        if (LowerAscii(*a) != LowerAscii(*b))
            return 0;
    return *a == *b;
}

// Splits a copy of text at ';' into at most 256 non-empty pieces.
int SplitWords(const char* text, char** copy, const char** out)
{
    // Pointers from an earlier call go stale here, so the caller must replace its count with the
    // result, even when that is 0.
    free(*copy);
    *copy = nullptr;
    if (!text || !text[0])
        return 0;
    size_t n = strlen(text);
    *copy = (char*)malloc(n + 1);
    if (!*copy)
        return 0;
    memcpy(*copy, text, n + 1);
    int count = 0;
    char* p = *copy;
    while (*p && count < WALK_MAX_WORDS) {
        char* start = p;
        // Moves by whole characters, so a ';' counts as a separator only at a character start.
        while (*p && *p != ';')
            p = (char*)StepDBCS(p);
        if (*p)
            *p++ = 0;
        // Empty pieces are dropped: "jpg;;gif" gives two entries, "jpg" and "gif".
        if (*start)
            out[count++] = start;
    }
    return count;
}

int AppendFound(const char* folder, const char* name)
{
    FolderWalkStateRecord& s = FolderWalkState;
    size_t folderLength = strlen(folder);
    // A root such as "C:\" already ends in a backslash and gets no second one.
    int needsSlash = folderLength && folder[folderLength - 1] != '\\';
    // a path that does not fit a 260-byte entry cannot be stored: it is left out
    if (folderLength + needsSlash + strlen(name) >= WALK_PATH_SIZE)
        return 1;
    // One step holds 4032 entries (4032 * 260 = 1048320 bytes); the 4033rd needs 1048580 and makes
    // the list grow. An entry is far smaller than a step, so one step is enough.
    size_t need = (size_t)(s.count + 1) * WALK_PATH_SIZE;
    if (need > s.listBytes) {
        size_t bytes = s.listBytes + WALK_LIST_STEP;
        // Kept in a separate variable so that a failure does not overwrite the state's pointer to
        // the paths already found.
        char* grown = (char*)ReAllocPtr(s.list, bytes);
        if (!grown)
            return 0;
        s.list = grown;
        s.listBytes = bytes;
    }
    char* entry = s.list + (size_t)s.count * WALK_PATH_SIZE;
    memcpy(entry, folder, folderLength);
    if (needsSlash)
        entry[folderLength++] = '\\';
    lstrcpyA(entry + folderLength, name);
    s.count++;
    return 1;
}

// The name alone does not decide: a folder called RECYCLED without a DESKTOP.INI inside is walked
// like any other.
int IsRecycleBin(const char* folder, const char* name)
{
    if (!SameAsciiText(name, "RECYCLED"))
        return 0;
    char ini[MAX_PATH];
    lstrcpynA(ini, folder, MAX_PATH);
    CatPath(ini, name);
    CatPath(ini, "DESKTOP.INI");
    return CheckFileExistence(ini) == 1;
}

// Asks for a single paint message, so windows can redraw during a long walk while queued input
// waits.
void PassOnePaint(void)
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
}

} // namespace

// The limits work as a pair: if either is negative, or the maximum is below the minimum, size is
// not tested. Both ends are included, so 1000 to 2000 accepts 1000 and 2000.
int FolderWalkSizePasses(long long size)
{
    const FolderWalkStateRecord& s = FolderWalkState;
    if (s.minimumSize < 0 || s.maximumSize < 0 || s.maximumSize < s.minimumSize)
        return 1;
    return size >= s.minimumSize && size <= s.maximumSize;
}

// One matching word is enough, and so is one matching extension, but both conditions must hold
// when both are set. An extension list replaces the ignored-extension test: asking for "txt" finds
// text files that are otherwise passed over.
int FolderWalkNamePasses(const char* name)
{
    const FolderWalkStateRecord& s = FolderWalkState;
    if (s.wordCount > 0) {
        int found = 0;
        for (int i = 0; i < s.wordCount && !found; i++)
            found = ContainsWord(name, s.words[i]);
        if (!found)
            return 0;
    }
    const char* extension = GetFileExtension(name);
    if (s.extensionCount > 0) {
        if (!extension)
            return 0;
        for (int i = 0; i < s.extensionCount; i++)
            if (SameAsciiText(extension, s.extensions[i]))
                return 1;
        return 0;
    }
    return !extension || !IsIgnoredExtension(extension);
}

// Frees a list nobody has taken, so results must be taken before the next walk begins.
int BeginFolderWalk(int recursive)
{
    EndFolderWalk();
    FreePtr(&FolderWalkState.list);
    FolderWalkState.listBytes = 0;
    FolderWalkState.count = 0;
    FolderWalkState.recursive = recursive;
    FolderWalkState.list = (char*)AllocPtr(WALK_LIST_STEP);
    if (!FolderWalkState.list)
        return 0;
    FolderWalkState.listBytes = WALK_LIST_STEP;
    return 1;
}

// Replaces the earlier words; null or empty text switches the condition off.
void SetFolderWalkWords(const char* text)
{
    FolderWalkState.wordCount = SplitWords(text, &WordText, FolderWalkState.words);
}

void SetFolderWalkExtensions(const char* text)
{
    FolderWalkState.extensionCount = SplitWords(text, &ExtensionText, FolderWalkState.extensions);
}

void EndFolderWalk(void)
{
    // The zero counts retire the pointers in words and extensions, which dangle once the copies
    // below are freed.
    FolderWalkState.wordCount = 0;
    FolderWalkState.extensionCount = 0;
    FolderWalkState.minimumSize = FolderWalkState.maximumSize = -1;
    free(WordText);
    free(ExtensionText);
    WordText = ExtensionText = nullptr;
}

char* TakeFolderWalkList(int* count)
{
    char* list = FolderWalkState.list;
    *count = FolderWalkState.count;
    // Forgetting the block keeps the next BeginFolderWalk from freeing what the caller now owns.
    FolderWalkState.list = nullptr;
    FolderWalkState.listBytes = 0;
    FolderWalkState.count = 0;
    return list;
}

// A folder that is empty-named, excluded or cannot be listed counts as done and returns 1, so it
// does not stop the walk of its parent.
int SearchFilesInFolder(const char* folder)
{
    if (!folder || !folder[0])
        return 1;
    if (FolderWalkHost.IsInDataFolder && FolderWalkHost.IsInDataFolder(folder))
        return 1; // album folders are never collected
    // Starting the walk here drops conditions set earlier, so a caller that has some must call
    // BeginFolderWalk itself.
    if (!FolderWalkState.list && !BeginFolderWalk(FolderWalkState.recursive))
        return 0;
    // The four extra bytes make room for "\*.*" after a folder of 259 characters: 259 + 4 + the
    // terminator = 264.
    char pattern[MAX_PATH + 4];
    lstrcpynA(pattern, folder, MAX_PATH);
    CatPath(pattern, "*.*");
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA(pattern, &entry);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    int result = 1, seen = 0;
    do {
        if (!strcmp(entry.cFileName, ".") || !strcmp(entry.cFileName, ".."))
            continue;
        if (++seen % 100 == 0)
            PassOnePaint();
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // junctions and links are not followed: a loop of them would never end
            if (!FolderWalkState.recursive || (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
                IsRecycleBin(folder, entry.cFileName))
                continue;
            char sub[MAX_PATH];
            // Room for the separator and terminator: a folder of 250 characters takes a name of 8
            // (259), while 9 gives 260 and is skipped.
            if (strlen(folder) + 1 + strlen(entry.cFileName) >= MAX_PATH)
                continue;
            lstrcpynA(sub, folder, MAX_PATH);
            CatPath(sub, entry.cFileName);
            // A failure below ends this level too; break rather than return, so that the find
            // handle is still closed.
            if (!SearchFilesInFolder(sub)) {
                result = 0;
                break;
            }
            continue;
        }
        // Widened before the shift, or the high half would be lost: high 1 and low 1073741824 give
        // 5368709120.
        long long size = ((long long)entry.nFileSizeHigh << 32) | entry.nFileSizeLow;
        if (!FolderWalkSizePasses(size) || !FolderWalkNamePasses(entry.cFileName))
            continue;
        if (!AppendFound(folder, entry.cFileName)) {
            result = 0;
            break;
        }
    } while (FindNextFileA(find, &entry));
    FindClose(find);
    return result;
}

// Block and count change only after the growth succeeded, so on failure the caller still holds its
// old entries. A longer path is cut to 259 characters, where AppendFound leaves it out.
int AppendPathEntry(char** block, int* count, const char* path)
{
    char* grown = (char*)ReAllocPtr(*block, (size_t)(*count + 1) * MAX_PATH);
    if (!grown)
        return 0;
    *block = grown;
    lstrcpynA(grown + (size_t)*count * MAX_PATH, path, MAX_PATH);
    (*count)++;
    return 1;
}
