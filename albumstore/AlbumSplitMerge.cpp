// Splitting and combining albums. The moved frames' files are copied into the receiving album's
// folder and its index written first; only when every index is in place are the originals
// deleted, so a failure half-way leaves both albums as they were.
#include "AlbumSplitMerge.h"
#include "AlbumRecord.h"
#include "AlbumBookmarks.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumIndexFile.h"
#include "AlbumItemKinds.h"
#include "AlbumItemMedia.h"
#include "AlbumLock.h"
#include "AlbumSpreads.h"
#include "AlbumStoreHost.h"
#include "AlbumThumbnailWorkers.h"
#include "CommonKeyFiles.h"
#include "MessageBoxes.h"
#include "ModalState.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

// Files made in the receiving folder (deleted when the operation fails) and the originals that go
// once it has succeeded.
struct FileCopies {
    // CopyOne adds to both lists together and only after a copy succeeded. The last entry of made
    // may then be changed to the name the copy got by locking or unlocking.
    std::vector<std::string> made, originals;
    // Goes from the newest copy to the oldest and empties the list, so a second call deletes
    // nothing.
    void Undo()
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            DeleteFileA(it->c_str());
        made.clear();
    }
    // There is no way back from here, so it may run only when the indexes that name the copies are
    // written.
    void Commit()
    {
        for (const std::string& path : originals)
            DeleteFileA(path.c_str());
        originals.clear();
    }
};

// Walks by characters of code page 932, whose second bytes can look like a backslash. A path
// without a separator is returned whole.
const char* FileNamePart(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; p = CharNextExA(932, p, 0))
        if (*p == '\\' || *p == '/' || *p == ':')
            name = p + 1;
    return name;
}

int CopyOne(const char* from, const char* to, FileCopies* copies)
{
    // TRUE makes the copy fail when the target exists. A file that was there before is therefore
    // neither overwritten nor listed in made, and Undo cannot delete it.
    if (!CopyFileA(from, to, TRUE))
        return 0;
    copies->made.push_back(to);
    copies->originals.push_back(from);
    return 1;
}

// A companion (sound or memo) of a picture copied under the picture's new base name.
void CopyCompanion(const char* from, const char* newPicture, FileCopies* copies)
{
    // A picture without this companion is normal, so nothing is reported.
    if (!from[0] || CheckFileExistence(from) != 1)
        return;
    char to[MAX_PATH];
    lstrcpynA(to, newPicture, MAX_PATH);
    const char* ext = GetFileExtension(from);
    // The companion keeps its own extension: a.wav beside a picture copied as b.jpg becomes b.wav.
    ChangeFileExtension(to, ext ? ext : "");
    CopyOne(from, to, copies);
}

// Copies the files of frame i of source into folder and fixes record (the receiving album's copy
// of the frame). lockAs: 1 lock plain pictures, 0 make locked ones plain. 0 when the picture
// could not be copied.
int CopyFrameFiles(const AlbumRecord* source, int i, const char* folder, AlbumItemRecord* record, int unique,
                   int lockAs, FileCopies* copies)
{
    char from[MAX_PATH], to[MAX_PATH], sound[MAX_PATH], memo[MAX_PATH];
    // Both paths come from the source album, whose records stay unchanged here, so they hold even
    // after record gets a new name.
    GetItemSoundPath(source, i, sound);
    GetItemMemoPath(source, i, memo);
    // A picture on a CD-ROM is not copied and its record stays as it is; only the sound and memo
    // are brought over, under their own names.
    if (IsItemOnCdrom(source, i)) {
        for (const char* companion : { (const char*)sound, (const char*)memo })
            if (companion[0] && CheckFileExistence(companion) == 1) {
                lstrcpynA(to, folder, MAX_PATH);
                CatPath(to, FileNamePart(companion));
                CopyOne(companion, to, copies);
            }
        return 1;
    }
    if (source->items[i].kind == ITEM_KIND_LINKED)
        return 1; // its sound and memo lie beside the linked file
    if (!GetItemPicturePath(source, i, from) || CheckFileExistence(from) != 1)
        return 1; // a vanished picture: the frame keeps its name
    lstrcpynA(to, folder, MAX_PATH);
    CatPath(to, FileNamePart(from));
    // A merge asks for this because the receiving folder may already hold a file of that name. A
    // split copies with the names as they are.
    if (unique)
        GetUniqueFileName(to);
    if (!CopyOne(from, to, copies))
        return 0;
    int locked = IsKeyFile(to) != 0;
    char converted[MAX_PATH];
    lstrcpynA(converted, to, MAX_PATH);
    // CopyOne has just put this copy at the end of made, so back() is the right entry. It takes
    // the converted name so that Undo looks for the file under the name it now has.
    if (locked && !lockAs && RetlieveFromKeyfile(to, converted))
        copies->made.back() = converted;
    else if (!locked && lockAs && GetPictureFileKind(to) && ConvertToKeyfile(to, converted, nullptr, 0))
        copies->made.back() = converted;
    else
        lstrcpynA(converted, to, MAX_PATH);
    // The final name is known only now, after any renaming and conversion; the companions are
    // copied next so that they follow it.
    lstrcpynA(record->name, FileNamePart(converted), ITEM_NAME_SIZE);
    CopyCompanion(sound, converted, copies);
    CopyCompanion(memo, converted, copies);
    return 1;
}

// What is needed to undo the trimming of an album. The thumbnails are saved as pointers only, so
// their blocks must stay alive as long as RestoreFrames may be called.
struct SavedFrames {
    int count;
    AlbumItemRecord* items;
    void** thumbnails;
    AlbumBookmark bookmarks[ALBUM_BOOKMARK_COUNT];
};

int SaveFrames(const AlbumRecord* album, SavedFrames* saved)
{
    saved->count = album->frameCount;
    memcpy(saved->bookmarks, album->bookmarks, sizeof(saved->bookmarks));
    // The extra byte keeps the request above zero for an album without frames.
    saved->items = (AlbumItemRecord*)AllocPtr((size_t)saved->count * sizeof(AlbumItemRecord) + 1);
    saved->thumbnails = (void**)AllocPtr((size_t)saved->count * sizeof(void*) + 1);
    if (!saved->items || !saved->thumbnails) {
        FreePtr(&saved->items);
        FreePtr(&saved->thumbnails);
        return 0;
    }
    memcpy(saved->items, album->items, (size_t)saved->count * sizeof(AlbumItemRecord));
    memcpy(saved->thumbnails, album->thumbnails, (size_t)saved->count * sizeof(void*));
    return 1;
}

// Puts the saved frames back; the thumbnail blocks were never freed.
int RestoreFrames(AlbumRecord* album, SavedFrames* saved)
{
    // The arrays must have their old length again before saved.count entries are copied into them.
    int ok = ResizeAlbumItems(album, saved->count);
    if (ok) {
        memcpy(album->items, saved->items, (size_t)saved->count * sizeof(AlbumItemRecord));
        memcpy(album->thumbnails, saved->thumbnails, (size_t)saved->count * sizeof(void*));
        memcpy(album->bookmarks, saved->bookmarks, sizeof(saved->bookmarks));
    }
    return ok;
}

void FreeSaved(SavedFrames* saved)
{
    FreePtr(&saved->items);
    FreePtr(&saved->thumbnails);
}

} // namespace

// Frames from a onward go to a new album right after this one: of 24 frames with a at 16, the new
// album gets 8 and this one keeps 16. The caller's pointer is renewed through albumRef because
// inserting or deleting albums may move the table.
int SeparateAlbum(HWND owner, AlbumRecord** albumRef, int a, const char* title)
{
    AlbumRecord* album = *albumRef;
    int m = GetAlbumNumber(album);
    if (m < 0)
        return 0;
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    HostClearSelection(album);
    // No path from here on returns before the matching release near the end.
    HoldAlbumWorkers(album);
    int ok = 0, loadedOld = 0, made = 0;
    FileCopies copies;
    SavedFrames saved = {};
    int savedOk = 0;
    // Runs once; a break at any step goes to the common ending with ok still 0.
    do {
        if (!album->items) {
            if (!ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
                break;
            loadedOld = 1;
        }
        int count = album->frameCount;
        // Both albums must end up with at least one frame, so a split at 0 or at count is refused.
        if (a <= 0 || a >= count)
            break;
        // the new album takes the old one's settings, not its frames, bookmarks or link folder
        AlbumRecord* model = (AlbumRecord*)AllocPtr(sizeof(AlbumRecord));
        if (!model) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            break;
        }
        // A plain byte copy that shares the old album's pointers. It serves only as a pattern, and
        // later its own block alone is freed.
        memcpy(model, album, sizeof(AlbumRecord));
        model->frameCount = count - a;
        memset(model->bookmarks, 0, sizeof(model->bookmarks));
        model->linkFolder[0] = 0;
        model->spreadFirstItem = model->focusItem = 0;
        model->frontCoverShown = 1;
        model->backCoverShown = 0;
        if (title && title[0])
            lstrcpynA(model->title, title, ALBUM_TITLE_SIZE);
        else
            GetDefAbmName(ProgramState.Instance, model->title);
        made = InsertNewAlbumAt(owner, m + 1, model);
        FreePtr(&model);
        // Fetched again before made is tested, so the ending has a valid pointer after a failed
        // insertion too.
        album = *albumRef = GetAlbumRecord(m);
        if (!made)
            break;
        AlbumRecord* fresh = GetAlbumRecord(m + 1);
        CopyAlbumCoverFiles(album, fresh);
        // The resize makes sure there is an entry for each moved frame before the loop below fills
        // them.
        if (!ReadAlbumIndex(fresh, READ_INDEX_THUMBNAILS) || !ResizeAlbumItems(fresh, count - a))
            break;
        char folder[MAX_PATH];
        GetAlbumFolder(fresh, folder);
        int copied = 1;
        for (int k = 0; copied && k < count - a; k++) {
            fresh->items[k] = album->items[a + k];
            fresh->thumbnails[k] = album->thumbnails[a + k];
            // The last two flags keep the file names and make locked pictures plain. The first
            // picture that cannot be copied ends the loop.
            if (IsItemFilled(album, a + k))
                copied = CopyFrameFiles(album, a + k, folder, &fresh->items[k], 0, 0, &copies);
        }
        // Page numbers start again at 0: pages 4, 4, 5 become 0, 0, 1. The first page is kept in a
        // variable because the loop changes the record it came from.
        int first = fresh->items[0].frameSpec.page;
        for (int k = 0; first && k < count - a; k++)
            fresh->items[k].frameSpec.page = (uint16_t)(fresh->items[k].frameSpec.page - first);
        // A bookmark on frame 20 with a at 16 lands on frame 4. If one cannot be added, the rest
        // are left out but the split goes on.
        for (int slot = 0; slot < ALBUM_BOOKMARK_COUNT; slot++) {
            const AlbumBookmark& mark = album->bookmarks[slot];
            if (mark.text[0] && mark.frame >= a &&
                !AddBookmark(fresh, mark.text, mark.frame - a, mark.color, 0))
                break;
        }
        // the new index goes in first; the frames are still the old album's until that worked
        int written = copied && WriteAlbumIndex(fresh, 0, 0, 1);
        // the blocks are shared with the old album until it lets go of its frames
        for (int k = 0; k < fresh->frameCount; k++)
            fresh->thumbnails[k] = nullptr, fresh->items[k].thumbnail = THUMB_NONE;
        // Up to here the old album's frames and bookmarks are unchanged, so leaving now needs no
        // restoring.
        if (!written)
            break;
        // Must come before the bookmarks are deleted and the frames cut off, as both are part of
        // what is saved.
        savedOk = SaveFrames(album, &saved);
        if (!savedOk)
            break;
        // After a deletion the same slot is looked at again, which works whether it is now empty
        // or holds the next bookmark.
        for (int slot = 0; slot < ALBUM_BOOKMARK_COUNT;)
            if (album->bookmarks[slot].text[0] && album->bookmarks[slot].frame >= a)
                DeleteBookmark(album, slot);
            else
                slot++;
        if (!ResizeAlbumItems(album, a))
            break;
        if (!WriteAlbumIndex(album, 0, 0, 1)) {
            // The disk did not take the shorter album, so the one in memory gets its frames and
            // bookmarks back.
            RestoreFrames(album, &saved);
            break;
        }
        // both indexes are in place: the moved frames' thumbnails now belong to the new album,
        // which reads them from its own index
        for (int k = a; k < saved.count; k++)
            FreePtr(&saved.thumbnails[k]);
        ok = 1;
    } while (0);
    if (ok) {
        // Both indexes are written, so the files the old album no longer names can go.
        copies.Commit();
        // The spread on view has moved away; the view turns to the one holding the last frame
        // left, a - 1.
        if (album->spreadFirstItem >= a) {
            album->spreadFirstItem = album->focusItem = GetSpreadFirstItem(album, a - 1);
        }
        AlbumRecord* fresh = GetAlbumRecord(GetAlbumNumber(album) + 1);
        // Its thumbnail words were cleared above, so freeing the items touches no block of the old
        // album.
        if (fresh && fresh->items)
            FreeAlbumItems(fresh);
    } else {
        copies.Undo();
        AlbumRecord* fresh = made ? GetAlbumRecord(GetAlbumNumber(album) + 1) : nullptr;
        if (fresh) {
            if (fresh->items) {
                // Blocks that belong to the old album must not be freed together with the new
                // one's items.
                for (int k = 0; k < fresh->frameCount; k++)
                    fresh->thumbnails[k] = nullptr, fresh->items[k].thumbnail = THUMB_NONE;
                FreeAlbumItems(fresh);
            }
            DeleteAlbum(owner, GetAlbumNumber(fresh));
            // Deleting an album may move the table as well.
            album = *albumRef = GetAlbumRecord(m);
        }
    }
    FreeSaved(&saved);
    // Items that were loaded before the call stay loaded for their owner.
    if (loadedOld && album->items)
        FreeAlbumItems(album);
    ReleaseAlbumWorkers();
    SetCursor(oldCursor);
    HostOnAlbumCountChanged(AlbumTable.count);
    if (!ok) {
        ShowError(owner, IDS_PAGE_COUNT_FAILED);
        return 0;
    }
    if (ProgramState.BookshelfWindow)
        InvalidateRect(ProgramState.BookshelfWindow, nullptr, FALSE);
    if (album->window) {
        // The focus can lie past the cut even when the spread on view began before it.
        if (album->focusItem >= a)
            album->focusItem = a - 1;
        InvalidateRect(album->window, nullptr, FALSE);
    }
    return 1;
}

// Appends the frames of album s to album t and then deletes s. Albums are given by number because
// the records are looked up again whenever the table may have changed.
int MergeAlbumInto(HWND owner, int t, int s, int interactive)
{
    AlbumRecord* target = GetAlbumRecord(t);
    AlbumRecord* source = GetAlbumRecord(s);
    if (!target || !source || t == s) {
        ShowError(owner, IDS_PAGE_COUNT_FAILED);
        return 0;
    }
    if (target->frameCount + source->frameCount > ALBUM_FRAME_LIMIT) {
        ShowError(owner, IDS_FRAME_LIMIT_EXCEEDED);
        return 0;
    }
    HCURSOR oldCursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    for (AlbumRecord* album : { target, source })
        if (album->window && IsWindow(album->window))
            DestroyWindow(album->window);
    // Destroying a window runs its handlers, so the records are fetched anew.
    target = GetAlbumRecord(t);
    source = GetAlbumRecord(s);
    HostClearSelection(target);
    HostClearSelection(source);
    HoldAlbumWorkers(target);
    HostStopAlbumThumbnailThread(source);
    unsigned readFlags = READ_INDEX_THUMBNAILS | (interactive ? (unsigned)READ_INDEX_PROGRESS : 0u);
    int loadedTarget = 0, loadedSource = 0, ok = 0, grown = 0;
    // The length and bookmarks are noted now so that the failure branch has valid values even when
    // loading fails, and again after loading, which may change them.
    int c = target->frameCount;
    AlbumBookmark marks[ALBUM_BOOKMARK_COUNT];
    memcpy(marks, target->bookmarks, sizeof(marks));
    FileCopies copies;
    do {
        if (!target->items) {
            if (!ReadAlbumIndex(target, readFlags))
                break;
            loadedTarget = 1;
        }
        if (!source->items) {
            if (!ReadAlbumIndex(source, readFlags))
                break;
            loadedSource = 1;
        }
        c = target->frameCount;
        memcpy(marks, target->bookmarks, sizeof(marks));
        int n = source->frameCount;
        if (!ResizeAlbumItems(target, c + n)) {
            ShowError(owner, IDS_OUT_OF_MEMORY);
            break;
        }
        // Tells the failure branch that there are appended entries to take off.
        grown = 1;
        for (int k = 0; k < n; k++) {
            target->items[c + k] = source->items[k];
            target->thumbnails[c + k] = source->thumbnails[k];
            SetSrectEmpty(&target->items[c + k].frameSpec.frame);
        }
        // Bookmarks move up by the target's old length: with c at 24, frame 5 becomes 29.
        for (int slot = 0; slot < ALBUM_BOOKMARK_COUNT; slot++) {
            const AlbumBookmark& mark = source->bookmarks[slot];
            if (mark.text[0] && !AddBookmark(target, mark.text, mark.frame + c, mark.color, 0))
                break;
        }
        char folder[MAX_PATH];
        GetAlbumFolder(target, folder);
        // The copies take on the lock state of the receiving album, whatever the source's was.
        int lockAs = IsAlbumLocked(target);
        // A progress already running belongs to the caller; only one begun here is stepped and
        // ended here.
        int progress = interactive && !IsProgressActive() && BeginProgress(owner, n, 0);
        int copied = 1;
        for (int k = 0; copied && k < n; k++) {
            if (IsItemFilled(source, k))
                copied = CopyFrameFiles(source, k, folder, &target->items[c + k], 1, lockAs, &copies);
            if (progress)
                StepProgress(k + 1);
        }
        if (progress)
            EndProgress();
        // Writing the index is the last step that can fail, and until then the source's records
        // and files are untouched.
        if (!copied || !WriteAlbumIndex(target, 0, interactive, 1))
            break;
        ok = 1;
    } while (0);
    if (ok) {
        // the appended records own the thumbnails now; the source and its folder go
        for (int k = 0; k < source->frameCount; k++)
            SetItemThumbnail(source, k, nullptr);
        FreeAlbumItems(source);
        // Follows the index write, since from then on the target names the copies.
        copies.Commit();
        if (loadedTarget)
            FreeAlbumItems(target);
        ReleaseAlbumWorkers();
        DeleteAlbum(owner, s);
        // Deleting s moves later albums down by one: s 2 and t 5 leaves the target at 4, s 7 and t
        // 5 leaves it at 5.
        AlbumRecord* joined = GetAlbumRecord(s < t ? t - 1 : t);
        // The copies went into the album folder; a target with a link folder has its items moved
        // there afterwards.
        if (joined && HasLinkFolder(joined))
            MoveItemsToFolder(joined, joined->linkFolder, 0, 1);
        for (int n = 0; n < AlbumTable.count; n++)
            if (AlbumTable.records[n].window)
                InvalidateRect(AlbumTable.records[n].window, nullptr, FALSE);
    } else {
        copies.Undo();
        if (grown) {
            // The appended entries share their blocks with the source, so the pointers are cleared
            // before the array shrinks back to c entries.
            for (int k = c; k < target->frameCount; k++)
                target->thumbnails[k] = nullptr, target->items[k].thumbnail = THUMB_NONE;
            ResizeAlbumItems(target, c);
        }
        // Takes out the bookmarks added from the source; if none were added yet, this writes back
        // the same values.
        memcpy(target->bookmarks, marks, sizeof(marks));
        if (loadedTarget && target->items)
            FreeAlbumItems(target);
        // Only items loaded by this call are freed, and both albums remain in the table.
        if (loadedSource && source->items)
            FreeAlbumItems(source);
        ReleaseAlbumWorkers();
    }
    HostOnAlbumCountChanged(AlbumTable.count);
    SetCursor(oldCursor);
    if (!ok)
        ShowError(owner, IDS_PAGE_COUNT_FAILED);
    return ok;
}
