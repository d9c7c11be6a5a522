// Making a folder of the program's data.
#include "ProgramFolders.h"
#include "ProgramState.h"

int CreateFolder(const char* path)
{
    // a viewer on a CD writes nothing and must not stop for it
    if (ProgramState.ViewerMode)
        return 1;
    return CreateDirectoryA(path, nullptr) ? 1 : 0;
}
