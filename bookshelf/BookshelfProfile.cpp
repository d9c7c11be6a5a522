// BKSPROF.DAT of a shelf: its path and the keys of older versions that are taken out of it.
#include "BookshelfProfile.h"
#include "Bookshelf.h"
#include "ProfileWriters.h"
#include "PathFolders.h"
#include "ProgramFolders.h"
#include "ProgramState.h"
#include "Common.h"

// Gives the path of a shelf's profile and clears out keys that are no longer kept there.
// TakeLegacyShelfKeys works on the active shelf, whose profilePath must be set before the call.
static const char kCommon[] = "common";

void GetBookshelfProfilePath(int n, char* out)
{
    GetBookshelfFolder(n, out);
    CatPath(out, "BKSPROF.DAT");
}

static void DeleteKeyIfPresent(const char* key, const char* profile)
{
    if (ProfileHasKey(kCommon, key, profile))
        WriteProfileText(kCommon, key, nullptr, profile);
}

// The value is read before its key goes, so the caller must keep the result: a later call finds no
// key and returns 0. Presence decides, not the value: 0 in the program profile wins over 1 in the
// shelf's.
int TakeLegacyShelfKeys(void)
{
    const char* shelf = ActiveBookshelf.profilePath;
    const char* program = ProgramState.ProfilePath;
    DeleteKeyIfPresent("AbmBkFont", shelf);
    DeleteKeyIfPresent("AbmTxtFont", shelf);
    int sideways;
    if (ProfileHasKey(kCommon, "YokoTitle", program)) {
        sideways = ReadProfileInt(kCommon, "YokoTitle", 0, program);
        WriteProfileText(kCommon, "YokoTitle", nullptr, program);
    } else {
        sideways = ReadProfileInt(kCommon, "YokoTitle", 0, shelf);
    }
    DeleteKeyIfPresent("YokoTitle", shelf);
    return sideways;
}
