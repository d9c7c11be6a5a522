// The file-facts cache: facts and kind of a file, kept until the file's size or time changes.
#include "Common.h"
#include <mutex>
#include <string.h>
#include <vector>

namespace {

// Remembers the facts of picture files by path, with the size and write time each file had when
// its facts were pushed. A lookup reads both from the disk again and answers only if they still
// match; otherwise it drops the entry and the caller has to push new facts. The entries lie in one
// vector, oldest first, searched from the front, and Facts() may be called only with g_factsLock
// held.
struct FactsEntry {
    char path[MAX_PATH];
    ULONGLONG size;
    FILETIME written;
    ImageParam param;
};

const size_t kMaxFactsEntries = 4096;

std::mutex g_factsLock;
std::vector<FactsEntry>* g_facts; // made on first use, never freed

bool StampOf(const char* path, ULONGLONG* size, FILETIME* written)
{
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!path || !GetFileAttributesExA(path, GetFileExInfoStandard, &a) ||
        (a.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    *size = ((ULONGLONG)a.nFileSizeHigh << 32) | a.nFileSizeLow;
    *written = a.ftLastWriteTime;
    return true;
}

std::vector<FactsEntry>& Facts()
{
    if (!g_facts)
        g_facts = new std::vector<FactsEntry>();
    return *g_facts;
}

} // namespace

COMMON_API int FindFromMFbuf(const char* path, ImageParam* param)
{
    ULONGLONG size;
    FILETIME written;
    // The disk is asked before the lock is taken, so a slow drive doesn't hold up other threads.
    if (!param || !StampOf(path, &size, &written))
        return 0;
    std::lock_guard<std::mutex> hold(g_factsLock);
    std::vector<FactsEntry>& facts = Facts();
    for (size_t i = 0; i < facts.size(); i++) {
        // Case is ignored, but a relative and a full path to one file count as two entries.
        if (lstrcmpiA(facts[i].path, path) != 0)
            continue;
        if (facts[i].size == size && CompareFileTime(&facts[i].written, &written) == 0) {
            *param = facts[i].param;
            return 1;
        }
        facts.erase(facts.begin() + i); // stale
        return 0;
    }
    return 0;
}

COMMON_API int PushToMFbuf(const char* path, const ImageParam* param)
{
    FactsEntry e;
    // A longer path would be cut by the copy below and could then match another file.
    if (!param || !path || strlen(path) >= MAX_PATH || !StampOf(path, &e.size, &e.written))
        return 0;
    lstrcpynA(e.path, path, MAX_PATH);
    e.param = *param;
    std::lock_guard<std::mutex> hold(g_factsLock);
    std::vector<FactsEntry>& facts = Facts();
    for (FactsEntry& old : facts) {
        if (lstrcmpiA(old.path, path) == 0) {
            // Overwriting keeps one entry per path, in its old place in the queue.
            old = e;
            return 1;
        }
    }
    // Going from 4096 to 2048 at once makes this costly shift rare.
    if (facts.size() >= kMaxFactsEntries)
        facts.erase(facts.begin(), facts.begin() + kMaxFactsEntries / 2); // the oldest half
    facts.push_back(e);
    return 1;
}

COMMON_API void FlushMFbuf(void)
{
    std::lock_guard<std::mutex> hold(g_factsLock);
    Facts().clear();
}
