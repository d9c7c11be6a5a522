// The dialog that renames an item's file.
#include "RenameDialog.h"
#include "StoreDialogIds.h"
#include "TextEntryDialog.h"
#include "AlbumItemMoves.h"
#include "FileKinds.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "Common.h"
#include <string.h>

// A file name only: a typed folder part is left out; an empty name is refused.
static int TakeFileName(char* typed)
{
    const char* name = GetFileName(typed);
    // Forward slashes are cut as well: "pics/sea.jpg" becomes "sea.jpg", while "pics/" leaves
    // nothing and is refused, which keeps the dialog open.
    const char* slash = strrchr(name, '/');
    if (slash)
        name = slash + 1;
    if (!name[0])
        return 0;
    // name points into typed, so the ranges can overlap and memcpy would not do.
    memmove(typed, name, strlen(name) + 1);
    return 1;
}

int RenameItemFile(HWND owner, AlbumRecord* album, int i)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount)
        return 0;
    char picture[MAX_PATH];
    if (!album->items[i].name[0] || !GetItemPicturePath(album, i, picture))
        return 0;
    char name[MAX_PATH];
    lstrcpynA(name, GetFileName(picture), MAX_PATH);
    TextEntry entry = { IDC_RENAME_EDIT, MAX_PATH - 1, name, MAX_PATH, TakeFileName };
    if (!AskTextEntry(owner, IDD_RENAME_ITEM, &entry))
        return 1;
    // A name typed without an extension gets one from the kind of the present file, so "sea" does
    // not lose its type. It is added only if the result fits in MAX_PATH.
    if (!GetFileExtension(name)) {
        char ext[8] = ".";
        lstrcatA(ext, ExtensionOfFileKind(IsImage(picture)));
        if (strlen(name) + strlen(ext) < MAX_PATH)
            lstrcatA(name, ext);
    }
    return ChangeItemFileName(owner, album, i, name, 0);
}
