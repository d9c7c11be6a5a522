// What the picture chooser's callers do around it: the start values it remembers, and the walk of
// the chosen folder under its conditions.
#include "FolderChooser.h"
#include "Bookshelf.h"
#include "FolderWalk.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"

// Moves a shelf's own setting into the program profile, and walks the last chosen folder for files
// that meet the chooser's conditions. The conditions travel through the shared walk state, so they
// are set after BeginFolderWalk and before the search. A shelf's value is read, written to the
// program profile and only then erased from the shelf's own.
void MoveShelfProfileText(const char* key, const char* fallback, char* out, int size)
{
    const char* shelf = ActiveBookshelf.profilePath;
    if (shelf[0] && ProfileHasKey("common", key, shelf)) {
        ReadProfileText("common", key, fallback, out, size, shelf);
        WriteProfileText("common", key, out, ProgramState.ProfilePath);
        WriteProfileText("common", key, nullptr, shelf);
        return;
    }
    ReadProfileText("common", key, fallback, out, size, ProgramState.ProfilePath);
}

int WalkChosenFolder(int recursive, char** list, int* count)
{
    const FolderChooserResultRecord* r = &FolderChooserResult;
    *list = nullptr;
    *count = 0;
    if (!BeginFolderWalk(recursive))
        return 0;
    if (r->searchConditions) {
        // Sizes come in kilobytes, and any negative one becomes -1. The widening comes before the
        // multiplication: 3000000 * 1024 is 3072000000, too large for a 32-bit int.
        FolderWalkState.minimumSize = r->minimumSize < 0 ? -1 : (long long)r->minimumSize * 1024;
        FolderWalkState.maximumSize = r->maximumSize < 0 ? -1 : (long long)r->maximumSize * 1024;
        SetFolderWalkWords(r->nameWords);
        SetFolderWalkExtensions(r->extensions);
    }
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int complete = SearchFilesInFolder(r->folder);
    SetCursor(old);
    EndFolderWalk();
    *list = TakeFolderWalkList(count);
    if (!complete) {
        FreePtr(list);
        *count = 0;
        return 0;
    }
    return 1;
}
