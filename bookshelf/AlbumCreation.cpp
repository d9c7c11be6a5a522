// Making new albums with the shelf's new-album defaults, and copying one album's settings to another.
#include "AlbumCreation.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumCovers.h"
#include "SpreadOperations.h"
#include "LayoutLibrary.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <limits.h>
#include <stddef.h>
#include <string.h>

// Creates albums from defaults stored in the shelf's profile and copies settings between album
// records. One table of keys and field offsets drives loading, saving and copying, while fonts,
// title and layout fields are handled separately. CreateAlbum adds the album, loads the defaults,
// lets the dialog edit a workspace copy, and applies that copy on OK. The settings then become the
// defaults for the next album.
static const char kSection[] = "CreatAbm";

// One integer setting: its profile key, its place in AlbumRecord, the default and the accepted
// range.
struct DefaultKey {
    const char* key;
    size_t offset; // of a 32-bit field of AlbumRecord
    int value, minimum, maximum;
};

#define DEFAULT_KEY(name, field, value, minimum, maximum) \
    { name, offsetof(AlbumRecord, field), value, minimum, maximum }

// A row added here is loaded, saved and copied without further code. The field must be 32 bits
// wide, because Field reads and writes it as int32_t.
static const DefaultKey kDefaultKeys[] = {
    DEFAULT_KEY("AbmSfc", mountDesign, 3, 0, 7),
    DEFAULT_KEY("HideSldr", HideSldr, 0, 0, 1),
    DEFAULT_KEY("HidePgNum", HidePgNum, 0, 0, 1),
    DEFAULT_KEY("HideCurl", HideCurl, 1, 0, 1),
    DEFAULT_KEY("Play1Snd", Play1Snd, 0, 0, 1),
    DEFAULT_KEY("ndbktn", ndbktn, 0, 0, 1),
    DEFAULT_KEY("ndselr", ndselr, 0, 0, 1),
    DEFAULT_KEY("ftc", ftc, 0, 0, 1),
    DEFAULT_KEY("tc", tc, 0, INT_MIN, INT_MAX),
    DEFAULT_KEY("ndbktxt", ndbktxt, 0, 0, 1),
    DEFAULT_KEY("ndtai", ndtai, 0, 0, 1),
    DEFAULT_KEY("stdwdt", stdwdt, 0, 0, 1),
    DEFAULT_KEY("hidekm", hidekm, 0, 0, 1),
    DEFAULT_KEY("hidelam", hidelam, 0, 0, 1),
    DEFAULT_KEY("hidelm", hidelm, 0, 0, 1),
    DEFAULT_KEY("jpegq", jpegq, 32, 0, 255),
    DEFAULT_KEY("j2kq", j2kq, 10, 0, 255),
    DEFAULT_KEY("YokoTitle", YokoTitle, 0, 0, 1),
    DEFAULT_KEY("TagDisp", TagDisp, 0, 0, 1),
    DEFAULT_KEY("DspIco", DspIco, 1, 0, 1),
    DEFAULT_KEY("PgngOrdr", PgngOrdr, 0, 0, 1),
    DEFAULT_KEY("Opening", Opening, 0, 0, 1),
    DEFAULT_KEY("ThumbType", ThumbType, 1, 0, 3),
};

// Turns the row's byte offset into a pointer to that field of the given album.
static int32_t* Field(AlbumRecord* album, const DefaultKey& k)
{
    return (int32_t*)((char*)album + k.offset);
}

static const int32_t* Field(const AlbumRecord* album, const DefaultKey& k)
{
    return (const int32_t*)((const char*)album + k.offset);
}

void LoadNewAlbumDefaults(AlbumRecord* album)
{
    const char* file = ActiveBookshelf.profilePath;
    album->layoutType = LAYOUT_TYPE_OWN;
    for (const DefaultKey& k : kDefaultKeys)
        *Field(album, k) = ReadProfileIntRange(kSection, k.key, k.value, k.minimum, k.maximum, file);
    // The default font goes in first, and the stored one is read over it.
    GetDefAbmTxtFont(&album->AbmTxtF);
    ReadProfileStruct(kSection, "AbmTxtF", &album->AbmTxtF, sizeof(LOGFONTA), file);
    GetDefAbmBkTitleFont(&album->AbmBkTtlF);
    ReadProfileStruct(kSection, "AbmBkTtlF", &album->AbmBkTtlF, sizeof(LOGFONTA), file);
    // The fonts are stored as raw structures, so the face names are closed with a zero here
    // whatever the profile held.
    album->AbmTxtF.lfFaceName[LF_FACESIZE - 1] = 0;
    album->AbmBkTtlF.lfFaceName[LF_FACESIZE - 1] = 0;
    album->layoutLock = 1;
    GetDefAbmName(ProgramState.Instance, album->title);
}

// Title, layout type and layout lock are not stored; LoadNewAlbumDefaults sets them itself.
void SaveNewAlbumDefaults(const AlbumRecord* album)
{
    const char* file = ActiveBookshelf.profilePath;
    for (const DefaultKey& k : kDefaultKeys)
        WriteProfileInt(kSection, k.key, *Field(album, k), file);
    WriteProfileStruct(kSection, "AbmTxtF", &album->AbmTxtF, sizeof(LOGFONTA), file);
    WriteProfileStruct(kSection, "AbmBkTtlF", &album->AbmBkTtlF, sizeof(LOGFONTA), file);
}

int GetNewAlbumCount(void)
{
    return ReadProfileIntRange(kSection, "AbmNum", 1, 1, 100, ActiveBookshelf.profilePath);
}

int GetNewAlbumPages(void)
{
    int pages = ReadProfileIntRange(kSection, "PageNum", 2, 2, 1000, ActiveBookshelf.profilePath);
    // Rounds an odd count up to the next even one: 5 gives 6, while 4 stays 4.
    return (pages + 1) / 2 * 2;
}

// Copies settings within the records only; cover files are left to CopyAlbumSettings.
void ApplyAlbumSettingsCopy(const AlbumRecord* from, AlbumRecord* to)
{
    for (const DefaultKey& k : kDefaultKeys)
        *Field(to, k) = *Field(from, k);
    to->layoutType = from->layoutType;
    to->playMusicOnOpen = from->playMusicOnOpen;
    to->layoutLock = from->layoutLock;
    // Cuts a long title to the field and always closes it with a zero.
    lstrcpynA(to->title, from->title, ALBUM_TITLE_SIZE);
    to->AbmTxtF = from->AbmTxtF;
    to->AbmBkTtlF = from->AbmBkTtlF;
}

void CopyAlbumSettings(const AlbumRecord* from, AlbumRecord* to)
{
    ApplyAlbumSettingsCopy(from, to);
    CopyAlbumCoverFiles(from, to);
}

// Undoes a creation after the dialog is cancelled. An index that CreateAlbum read itself is first
// passed to WriteAlbumIndex, with a last argument of 0 where the successful path gives 1.
static void DeleteNewAlbum(HWND owner, int n, int loaded)
{
    AlbumRecord* album = GetAlbumRecord(n);
    if (album && loaded)
        WriteAlbumIndex(album, 1, 0, 0);
    DeleteAlbum(owner, n);
}

int CreateAlbum(HWND owner, int position, int withDialog)
{
    // With 5 albums, position 2 inserts there, while -1 or 5 appends and the new album gets index
    // 5.
    int inside = position >= 0 && position < AlbumTable.count;
    if (!(inside ? InsertNewAlbumAt(owner, position, nullptr) : AppendNewAlbum(owner, nullptr)))
        return 0;
    int n = inside ? position : AlbumTable.count - 1;
    BookshelfViewState.currentAlbum = n;
    // In explorer mode the work ends here, with no dialog, defaults or page layout.
    if (IsExplorerMode())
        return 1;
    AlbumRecord* album = GetAlbumRecord(n);
    // Records whether the index was read here, so that an album already loaded is not written back
    // by this function.
    int loaded = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
            DeleteAlbum(owner, n);
            return 0;
        }
        loaded = 1;
    }
    LoadNewAlbumDefaults(album);
    AlbumSettingsWorkspace& w = AlbumSettingsWork;
    memset(&w, 0, sizeof(w));
    // The dialog edits this copy, so the album's own settings stay unchanged until OK.
    w.copy = *album;
    w.album = album;
    w.newAlbum = 1;
    if (withDialog && !RunAlbumSettingsDialog(owner)) {
        FreePtr(&w.bgmList);
        DeleteNewAlbum(owner, n, loaded);
        return 0;
    }
    album = GetAlbumRecord(n); // the table does not move while the dialog runs, but stay safe
    // The music list has to be used before it is freed below.
    if (w.bgmCount > 0)
        ApplyNewAlbumBgm(owner, album);
    ApplyAlbumSettingsCopy(&w.copy, album);
    FreePtr(&w.bgmList);
    // Read after the dialog, so a page count stored while it ran takes effect.
    int pages = GetNewAlbumPages();
    // The chosen layout file is put in place before the pages are laid out, replacing an existing
    // one; the choice is remembered only if the copy succeeds.
    if (w.layoutChanged && w.layoutFile[0]) {
        char target[MAX_PATH];
        GetAlbumPageCfgPath(album, target);
        if (CopyFileA(w.layoutFile, target, FALSE))
            SaveLayoutChoice(w.layoutFile);
    }
    ApplyPageLayout(album, 0, pages);
    if (loaded)
        WriteAlbumIndex(album, 1, 0, 1);
    RewriteAlbumIndexHeader(owner, album);
    EnsureAlbumCovers(album);
    SaveNewAlbumDefaults(album);
    if (withDialog) {
        int copies = GetNewAlbumCount();
        // The first album is already made. With a count of 3 and n at 4, the sources are albums 4
        // and 5. A failed copy ends the loop, but the result is still 1.
        for (int i = 1; i < copies; i++)
            if (!CopyAlbumAsIs(owner, n + i - 1))
                break;
    }
    ForgetSpineCaches();
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    return 1;
}
