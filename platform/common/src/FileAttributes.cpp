// Setting the attributes of a whole tree.
#include "Common.h"

struct AttributeJob {
    DWORD attributes;
    int ok;
};

static int SetEntryAttributes(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    AttributeJob* job = (AttributeJob*)context;
    // A failure is only noted and the walk goes on, so as many entries as possible get the new
    // attributes.
    if (!SetFileAttributesA(path, job->attributes))
        job->ok = 0;
    // The recursion uses a job of its own, so its result has to be merged into this one. A failure
    // deep in the tree thus reaches the top.
    if ((fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !SetAllFileAttributesUnderDir(path, job->attributes))
        job->ok = 0;
    return 1;
}

COMMON_API int SetAllFileAttributesUnderDir(const char* folder, DWORD attributes)
{
    if (CheckFileExistence(folder) != 2)
        return 0;
    AttributeJob job = { attributes, 1 };
    EnumDirEntries(folder, "*", SetEntryAttributes, &job);
    return job.ok;
}
