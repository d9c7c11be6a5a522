// File and memory helpers of the album store: stepped blocks, file lists, unique names.
#include "Common.h"
#include "BlockGrowth.h"
#include <string.h>

// Sizes memory blocks in steps, lists the files under a folder and finds unused file names.
// ReAllocPtr2 rounds size up to a multiple of step, at least one step, and keeps a block that is
// less than one step too long: size 10 with step 16 wants 16 and keeps blocks of 16 to 31 bytes.
// For listings, CollectUnder enumerates a folder and CollectEntry either recurses into it for a
// subfolder or appends a path slot.
COMMON_API void* ReAllocPtr2(void* block, size_t size, size_t step)
{
    if (step == 0)
        step = 1;
    size_t want = (size + step - 1) / step * step;
    if (want == 0)
        want = step;
    if (!block)
        return AllocPtr(want);
    size_t have = GetPtrLen(block);
    if (have >= want && have < want + step)
        return block;
    return ReAllocPtr(block, want);
}

struct PathSlot {
    char text[MAX_PATH];
};
struct PathList {
    PathSlot* block;
    int count;
    int capacity;
};

static int AppendPath(PathList* list, const char* path)
{
    if (!GrowBlockForOneMore(&list->block, &list->capacity, list->count))
        return 0;
    lstrcpynA(list->block[list->count].text, path, MAX_PATH);
    list->count++;
    return 1;
}

struct CollectContext {
    const char* prefix; // the part of the names below the listed folder ("" at its top)
    PathList* list;
    int subfolders, relative;
};

static int CollectUnder(const char* folder, const char* prefix, PathList* list, int subfolders, int relative);

// A folder gets no slot of its own. Its name below the top becomes the prefix for its contents, so
// prefix "a" and file "b.txt" are joined to one relative path.
static int CollectEntry(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    const CollectContext* c = (const CollectContext*)context;
    char name[MAX_PATH];
    lstrcpynA(name, c->prefix, MAX_PATH);
    if (name[0])
        CatPath(name, fd->cFileName);
    else
        lstrcpynA(name, fd->cFileName, MAX_PATH);
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return c->subfolders ? CollectUnder(path, name, c->list, c->subfolders, c->relative) : 1;
    return AppendPath(c->list, c->relative ? name : path);
}

static int CollectUnder(const char* folder, const char* prefix, PathList* list, int subfolders, int relative)
{
    // Each recursion level has its own context; its prefix points into the name buffer of the
    // calling CollectEntry, which outlives this call.
    CollectContext c = { prefix, list, subfolders, relative };
    return EnumDirEntries(folder, "*", CollectEntry, &c);
}

// On success list receives one block of count slots, MAX_PATH bytes apart, which the caller owns.
// A folder without files is a success with count 0.
COMMON_API int CollectFilePathUnderDir(const char* folder, char** list, int* count, int subfolders,
                                       int relative)
{
    PathList paths = { nullptr, 0, 0 };
    int ok = CollectUnder(folder, "", &paths, subfolders, relative);
    if (!ok || paths.count == 0)
        FreePtr(&paths.block);
    *list = (char*)paths.block;
    *count = ok ? paths.count : 0;
    return ok;
}

COMMON_API int GetUniqueFileName(char* path)
{
    if (!CheckFileExistence(path))
        return 1;
    char base[MAX_PATH], ext[MAX_PATH];
    lstrcpynA(base, path, MAX_PATH);
    ext[0] = 0;
    char* dot = GetFileExtension(base);
    if (dot) {
        // The extension is copied before the next line cuts base at the same dot: "photo.jpg"
        // becomes "photo" and ".jpg", and the first candidate is "photo(1).jpg".
        lstrcpynA(ext, dot - 1, MAX_PATH); // with its '.'
        dot[-1] = 0;
    }
    for (int n = 1; n < 100000; n++) {
        // Base and extension together stay below MAX_PATH, so 16 spare bytes cover the longest
        // counter, "(99999)".
        char candidate[MAX_PATH + 16];
        wsprintfA(candidate, "%s(%d)%s", base, n, ext);
        if (strlen(candidate) >= MAX_PATH)
            return 0;
        if (!CheckFileExistence(candidate)) {
            lstrcpynA(path, candidate, MAX_PATH);
            return 1;
        }
    }
    return 0;
}
