// An item's picture as its frame shows it, and changing the format of an item's picture file.
#include "AlbumItemPicture.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumItemKinds.h"
#include "AlbumLock.h"
#include "CommonKeyFiles.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailKinds.h"
#include "FileKinds.h"
#include "ProgramOptions.h"
#include "RemovableMedia.h"
#include <string.h>

namespace {

// The quality chosen in the first dialog of a run, for the rest of it (-1 none).
int RememberedQuality = -1;

// Each way out of a scope restores the cursor through the destructor. Scopes nest: the one in
// BuildItemPictureDib puts back the wait cursor of ConvertItemPictureFormat, which then puts back
// the cursor before it.
struct WaitCursor {
    HCURSOR old;
    WaitCursor() : old(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(old); }
};

// Null for a code without an extension here, CONVERT_TO_JPEG among them, so the caller must turn
// that one into IMAGE_FORMAT_JPEG first.
const char* ExtensionOfTarget(int target)
{
    switch (target) {
    case IMAGE_FORMAT_GIF: return "gif";
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_OS2BMP: return "bmp";
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG: return "jpg";
    case IMAGE_FORMAT_PNG: return "png";
    case IMAGE_FORMAT_J2K: return "jp2";
    case IMAGE_FORMAT_TIFF: return "tif";
    }
    return nullptr;
}

// The last access time is left out, here and in SetTimes. The result is 0 when the file cannot be
// opened, and the times must then not be used.
int GetTimes(const char* path, FILETIME* created, FILETIME* written)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    int ok = GetFileTime(file, created, nullptr, written);
    CloseHandle(file);
    return ok;
}

void SetTimes(const char* path, const FILETIME* created, const FILETIME* written)
{
    // Attribute access is enough to set the times, and the file's data is not opened for writing.
    HANDLE file = CreateFileA(path, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    SetFileTime(file, created, nullptr, written);
    CloseHandle(file);
}

void* Rotated(const void* dib, int angle, COLORREF background)
{
    DistortionParams params = {};
    params.transform = 9;
    // The angle is passed in hundredths: a quarter turn of 90 goes in as 9000.
    params.value1 = angle * 100;
    params.edgeColor = background;
    return Get3dTransformedDib(dib, &params);
}

} // namespace

void* BuildItemPictureDib(HWND owner, AlbumRecord* album, int i, int mode, const SIZE* enough,
                          COLORREF* colour, int rotate)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount || !IsItemFilled(album, i))
        return nullptr;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, i, path))
        return nullptr;
    const AlbumItemRecord* record = &album->items[i];
    // Asks again until the file is there. It gives up when the item has no medium id, the option
    // is off or AskForMedium returns 0.
    while (CheckFileExistence(path) != 1) {
        if (!record->mediumId || !ProgramOptions.IdMedia || !AskForMedium(owner, path, record->mediumId))
            return nullptr;
    }
    int thumbnailDoes = 0;
    SIZE thumb = {};
    // The thumbnail must reach the wanted size in both directions: for a wanted 100 x 100, one of
    // 120 x 90 is refused.
    if (enough && GetItemThumbnailSize(album, i, &thumb) && thumb.cx >= enough->cx && thumb.cy >= enough->cy)
        thumbnailDoes = 1;
    WaitCursor cursor;
    // (COLORREF)-1 stands for no transparent colour from here to the end.
    COLORREF c = GetTransparentColor(path);
    int angle = record->rotation % 360;
    void* picture = nullptr;
    // An item without a picture kind has only its thumbnail to show, whatever size was asked for.
    // This branch applies no rotation itself; it only names the button face as the colour of a
    // turned item that has none.
    if (!GetItemPictureKind(album, i) || thumbnailDoes) {
        picture = GetItemThumbnailPicture(album, i, -1);
        if (picture && angle && c == (COLORREF)-1)
            c = GetSysColor(COLOR_BTNFACE);
    } else {
        // The loader writes back through this copy of mode: non-zero afterwards means an animation
        // came back instead of a still picture.
        int animation = mode;
        picture = DibFromFile(path, &animation, nullptr);
        if (picture && animation) {
            // the loader gave an animation: its first frame is the still picture
            void* still = nullptr;
            GetDibFromAnimation(picture, &still, nullptr, nullptr, 1, 0, (COLORREF)-1, nullptr);
            FreePtr(&picture);
            picture = still;
        }
        if (picture && rotate && angle) {
            COLORREF background = c != (COLORREF)-1 ? c : GetSysColor(COLOR_BTNFACE);
            // When turning fails, the unturned picture is kept instead of returning nothing.
            if (void* turned = Rotated(picture, angle, background)) {
                FreePtr(&picture);
                picture = turned;
            }
            // only other angles than quarter turns leave corners to see through
            if (angle % 90)
                c = background;
        }
    }
    if (!picture)
        return nullptr;
    // A caller that passes colour gets the picture uncomposed and must treat that colour as
    // transparent itself.
    if (colour) {
        *colour = c;
        return picture;
    }
    if (c != (COLORREF)-1) {
        SIZE size = {};
        GetDibSize(picture, &size);
        void* white = CreateDib(size.cx, size.cy, 24, RGB(255, 255, 255));
        RECT whole = { 0, 0, size.cx, size.cy };
        // If the white sheet cannot be made or filled, the picture is returned as it was loaded.
        // On success the source is freed, so the caller owns just one block either way.
        if (white && DibSyn(&white, &whole, picture, 100, c)) {
            FreePtr(&picture);
            return white;
        }
        FreePtr(&white);
    }
    return picture;
}

int ConvertItemPictureFormat(HWND owner, AlbumRecord* album, int item, int target, int force, int askMode,
                             int albumWide, int quality)
{
    // A quality remembered from an earlier run is dropped when the dialog is about to be asked, or
    // on an unforced call whose askMode is not 1. Calls with askMode 1 therefore go on with the
    // quality chosen at the start of their run.
    if (askMode == 2 || (!force && askMode != 1))
        RememberedQuality = -1;
    if (!album || !album->items || item < 0 || item >= album->frameCount || !IsItemFilled(album, item))
        return 1;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, item, path))
        return 1;
    FILETIME created = {}, written = {};
    // Read before anything is written, because the old file may be gone by the time the new one
    // needs its times.
    int haveTimes = GetTimes(path, &created, &written);
    int current = GetFileKind(path);
    // Without force, a file already in the wanted format is left alone and counts as done. With
    // force it is written again even in its own format.
    if (!force) {
        if (target == current)
            return 1;
        if (target == CONVERT_TO_JPEG) {
            if (IsJpegFellow(current) || current == IMAGE_FORMAT_EXIFJPEG)
                return 1;
            target = IMAGE_FORMAT_JPEG;
        }
        if (target == IMAGE_FORMAT_JPEG && IsJpegFellow(current))
            return 1;
        if (target == IMAGE_FORMAT_EXIFJPEG && current == IMAGE_FORMAT_EXIFJPEG)
            return 1;
    } else if (target == CONVERT_TO_JPEG) {
        target = IMAGE_FORMAT_JPEG;
    }
    const AlbumItemRecord* record = &album->items[item];
    // These items are left as they are and reported as done: no picture kind, animations, pictures
    // on a medium with an id, and files of several pages, of which a single saved picture would
    // keep only one.
    if (!GetItemPictureKind(album, item) || GetFrameFlag(record, FRAME_FLAG_ANIMATION) || record->mediumId ||
        GetTotalPageNum(path) > 1)
        return 1;
    const char* ext = ExtensionOfTarget(target);
    if (!ext)
        return 0;
    char fresh[MAX_PATH];
    // Leaves room for the new extension: with MAX_PATH 260 at most 254 characters are copied, and
    // a dot with three letters still fits.
    lstrcpynA(fresh, path, MAX_PATH - 5);
    ChangeFileExtension(fresh, ext);
    // another file of the new name (another item's, perhaps) is never written over
    if (lstrcmpiA(fresh, path) && CheckFileExistence(fresh) &&
        (!GetUniqueFileName(fresh) || strlen(fresh) >= MAX_PATH))
        return 0;
    if (askMode == 2 && (target == IMAGE_FORMAT_JPEG || target == IMAGE_FORMAT_J2K)) {
        int j2k = target == IMAGE_FORMAT_J2K;
        int asked = j2k ? ProgramOptions.j2kq : ProgramOptions.JpegQuality;
        // The dialog starts from the program's own quality for the format and returns the choice
        // in asked. A refusal ends the conversion before any file is touched.
        if (!HostAskConversionQuality(owner, j2k ? 2 : 1, path, albumWide, &asked))
            return 0;
        RememberedQuality = asked;
    }
    WaitCursor cursor;
    HostCloseImageWindowsOfPicture(GetAlbumNumber(album), path);
    COLORREF transparent = (COLORREF)-1;
    // Passing transparent keeps the picture from being composed onto white, so SaveImage receives
    // the colour itself. No size is passed, so a thumbnail cannot take the place of the full
    // picture.
    void* picture = BuildItemPictureDib(owner, album, item, 0, nullptr, &transparent, 1);
    if (!picture)
        return 0;
    // The caller's quality comes first, then the remembered one, then the program's option for the
    // format. With quality -1 and 80 remembered, 80 is used.
    if (quality < 0)
        quality = RememberedQuality >= 0
                      ? RememberedQuality
                      : (target == IMAGE_FORMAT_J2K ? ProgramOptions.j2kq : ProgramOptions.JpegQuality);
    int saved = SaveImage(fresh, picture, target, quality, transparent, 1);
    FreePtr(&picture);
    if (!saved)
        return 0;
    // The old file goes only after the new one is saved. With the same name, ignoring case, it is
    // the file just written and must stay.
    if (lstrcmpiA(fresh, path))
        DeleteFileA(path);
    if (haveTimes)
        SetTimes(fresh, &created, &written);
    // a locked album's picture stays locked
    const char* storedExt = strrchr(album->items[item].name, '.');
    if (IsAlbumLocked(album) && storedExt && !lstrcmpiA(storedExt, ".key") && GetPictureFileKind(fresh))
        ConvertToKeyfile(fresh, fresh, nullptr, 0);
    AlbumItemRecord* changed = &album->items[item];
    // A linked item stores the full path and stays linked. Any other item stores the bare file
    // name, and its kind becomes the new format.
    if (changed->kind == ITEM_KIND_LINKED) {
        lstrcpynA(changed->name, fresh, ITEM_NAME_SIZE);
    } else {
        lstrcpynA(changed->name, GetFileName(fresh), ITEM_NAME_SIZE);
        changed->kind = target;
    }
    // Runs last, when the record already names the new file.
    RefreshAlbumThumbnails(owner, album, item);
    return 1;
}
