// Files into albums: one file as an item, and the insertion job that works off a list of paths.
#include "AlbumFileInsert.h"
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumFrameCount.h"
#include "AlbumIndexFile.h"
#include "AlbumItemFiles.h"
#include "AlbumItemMedia.h"
#include "AlbumItemPicture.h"
#include "RemovableMedia.h"
#include "AlbumItemMoves.h"
#include "AlbumLock.h"
#include "AlbumSpreads.h"
#include "AlbumThumbnailKinds.h"
#include "AlbumStoreHost.h"
#include "FileKinds.h"
#include "FolderListing.h"
#include "FolderWalk.h"
#include "MessageBoxes.h"
#include "PathFolders.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Progress.h"
#include "SoundEffects.h"
#include "StringIds.h"
#include "TempFiles.h"
#include "TimerIds.h"
#include "CommonKeyFiles.h"
#include "CommonItemFiles.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

InsertFilesJobRecord InsertFilesJob;

namespace {

struct BusyCursor {
    HCURSOR old;
    BusyCursor() : old(SetCursor(LoadCursor(nullptr, IDC_WAIT))) {}
    ~BusyCursor() { SetCursor(old); }
};

void ShowFormatted(HWND owner, int id, const char* value)
{
    char text[1024];
    ShowInformationText(owner, FormatProgramString(text, sizeof(text), id, value));
}

int AskFormatted(HWND owner, int id, const char* value)
{
    char text[1024];
    return AskQuestionText(owner, FormatProgramString(text, sizeof(text), id, value));
}

int IsAlbumFileName(const char* path)
{
    return HasExtension(path, "abm") || HasExtension(path, "exe");
}

int InFolder(const char* path, const char* folder)
{
    return folder && folder[0] && IsPathInFolderShort(path, folder);
}

// Whether the path lies in the album's _HTML_ folder, which only a path in the album folder can:
// the look-up of a folder that is not there searches the whole album folder.
int InAlbumHtmlFolder(const AlbumRecord* album, const char* path, char* html)
{
    GetAlbumHtmlFolder(album, html);
    char folder[MAX_PATH];
    return GetAlbumFolder(album, folder) && InFolder(path, folder) && InFolder(path, html);
}

// Moves or copies one file; the target gets normal attributes. A new target is never written over.
int TransferFile(const char* source, const char* target, int move, int newTarget = 0)
{
    DWORD flags = MOVEFILE_COPY_ALLOWED | (newTarget ? 0 : MOVEFILE_REPLACE_EXISTING);
    int ok = move ? MoveFileExA(source, target, flags) : CopyFileA(source, target, newTarget);
    if (ok)
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    return ok != 0;
}

// While the job runs, the album folder and the folder the current file comes from are listed once
// and the listings kept up to date with what the job writes there: on a file system without
// case-insensitive look-ups each name asked for that is not there costs a scan of the folder.
// A folder written by anything else since the job last looked is listed again.
struct JobFolder {
    FolderListing listing;
    FILETIME written; // the folder's write time when the job last looked or wrote
    int valid;
};
struct {
    int active;          // around each file the job adds
    int targetTaken;     // the picture's new name turned out to be taken
    JobFolder album, source;
} JobFolders;

int FolderWriteTime(const char* folder, FILETIME* written)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(folder, GetFileExInfoStandard, &facts) ||
        !(facts.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    *written = facts.ftLastWriteTime;
    return 1;
}

// The job's listing of folder, listed again when it is another folder or was written since; null
// outside the job or when the folder cannot be read.
FolderListing* JobListing(JobFolder* f, const char* folder)
{
    if (!JobFolders.active)
        return nullptr;
    FILETIME now;
    if (strlen(folder) >= MAX_PATH - 2 || !FolderWriteTime(folder, &now)) {
        f->valid = 0;
        return nullptr;
    }
    if (!f->valid || strcmp(f->listing.folder, folder) || CompareFileTime(&now, &f->written)) {
        ListFolderFiles(folder, &f->listing);
        f->valid = 1;
    }
    f->written = now;
    return &f->listing;
}

// The job's listing of the folder that holds path.
FolderListing* JobListingOfFile(JobFolder* f, const char* path)
{
    char folder[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    char* name = GetFileName(folder);
    if (!JobFolders.active || name <= folder || name[-1] != '\\')
        return nullptr;
    name[-1] = 0;
    return JobListing(f, folder);
}

// A file the job wrote (added 1) or took away (0) in a listed folder: the listing knows it and the
// folder's new write time is the job's own.
void NoteJobFile(JobFolder* f, const char* path, int added)
{
    if (!JobFolders.active || !f->valid)
        return;
    if (added ? AddListedFile(&f->listing, path, 0) : DropListedFile(&f->listing, path))
        f->valid = FolderWriteTime(f->listing.folder, &f->written);
}

void NoteJobFileEverywhere(const char* path, int added)
{
    NoteJobFile(&JobFolders.album, path, added);
    NoteJobFile(&JobFolders.source, path, added);
}

void DropJobFolders(void)
{
    JobFolders.active = 0;
    JobFolders.album.valid = JobFolders.source.valid = 0;
    JobFolders.album.listing.files.clear();
    JobFolders.source.listing.files.clear();
}

// Undoes one transfer: a moved file goes back, a copy is deleted.
void UndoTransfer(const char* source, const char* target, int move)
{
    if (move)
        MoveFileExA(target, source, MOVEFILE_COPY_ALLOWED);
    else
        DeleteFileA(target);
}

// Movies, sound-like media, web links, control buttons and stereo pictures: their thumbnail is
// not made from their own content.
int HasNoStillPicture(int kind)
{
    switch (kind) {
    case FILE_KIND_MOVIE_59:
    case FILE_KIND_MOVIE_4097:
    case FILE_KIND_MOVIE_4098:
    case FILE_KIND_SOUND_MEDIA:
    case FILE_KIND_WEB_LINK:
    case FILE_KIND_CONTROL_BUTTON:
    case FILE_KIND_STEREO: return 1;
    }
    return 0;
}

// A new item's thumbnail by the album's encoding; kinds without still picture start from a plain
// grey picture of the album's thumbnail size.
void* MakeAddedThumbnail(HWND owner, AlbumRecord* album, int g, const char* target, int kind, int* animated)
{
    *animated = 0;
    void* grey = nullptr;
    if (HasNoStillPicture(kind)) {
        int width = album->thumbWidth > 0 ? album->thumbWidth : 136;
        int height = album->thumbHeight > 0 ? album->thumbHeight : 96;
        grey = CreateDib(width, height, 24, RGB(192, 192, 192));
        if (!grey)
            return nullptr;
    }
    void* thumbnail = MakeItemThumbnail(owner, album, g, target, grey, animated);
    FreePtr(&grey);
    return thumbnail;
}

// The item of a loaded album that shows this file, for its thumbnail. The album folder is worked
// out once an album, not once an item.
int FindLoadedItemOfFile(const char* path, AlbumRecord** owner)
{
    char picture[MAX_PATH], folder[MAX_PATH];
    for (int a = 0; a < AlbumTable.count; a++) {
        AlbumRecord* album = &AlbumTable.records[a];
        if (!album->items)
            continue;
        int hasFolder = GetAlbumFolder(album, folder);
        for (int i = 0; i < album->frameCount; i++) {
            const AlbumItemRecord* item = &album->items[i];
            if (!item->name[0] || !GetItemThumbnail(album, i))
                continue;
            if (item->kind == ITEM_KIND_LINKED) {
                lstrcpynA(picture, item->name, MAX_PATH);
            } else {
                if (!hasFolder || !IsPlainFileName(item->name))
                    continue;
                lstrcpynA(picture, folder, MAX_PATH);
                CatPath(picture, item->name);
            }
            if (SameFileText(picture, path)) {
                *owner = album;
                return i;
            }
        }
    }
    return -1;
}

// The kind the insertion job found for the file it hands to AddFileToAlbum, so that it is not
// worked out twice.
struct {
    const char* path;
    int kind;
} KnownKind;

int KindOfIncomingFile(const char* path)
{
    if (KnownKind.path && !strcmp(KnownKind.path, path))
        return KnownKind.kind;
    return GetFileKind(path);
}

// The transparent colour of the file as given; a file known to be a JPEG has none.
COLORREF TransparentColourOfIncomingFile(const char* path)
{
    if (KnownKind.path && !strcmp(KnownKind.path, path) &&
        (KnownKind.kind == IMAGE_FORMAT_JPEG || KnownKind.kind == IMAGE_FORMAT_EXIFJPEG))
        return CLR_INVALID;
    return GetTransparentColor(path);
}

int FirstEmptyFrameFrom(const AlbumRecord* album, int from)
{
    for (int i = from < 0 ? 0 : from; i < album->frameCount; i++)
        if (!IsItemFilled(album, i))
            return i;
    return -1;
}

// An empty frame at or after from, growing the album by a spread when none is left.
int EmptyFrameOrGrow(HWND owner, AlbumRecord* album, int from)
{
    int g = FirstEmptyFrameFrom(album, from);
    if (g >= 0)
        return g;
    int count = album->frameCount;
    if (!SetAlbumFrameCount(owner, album, count + 1, 0) || album->frameCount <= count)
        return -1;
    return FirstEmptyFrameFrom(album, count);
}

void MoveAsideToTemp(const char* path)
{
    if (CheckFileExistence(path) != 1)
        return;
    char aside[MAX_PATH];
    lstrcpynA(aside, ProgramState.TempFolder, MAX_PATH);
    CatPath(aside, GetFileName(path));
    if (strlen(aside) < MAX_PATH - 8 && GetUniqueFileName(aside) &&
        MoveFileExA(path, aside, MOVEFILE_COPY_ALLOWED))
        return;
    DeleteFileA(path); // a copy we made; the source is elsewhere
}

// The picture and the companions copied for frame g go to the temporary folder again.
void TakeOutCopiedFiles(const char* target)
{
    char base[MAX_PATH], companion[MAX_PATH];
    PathWithoutExtension(target, base);
    lstrcpynA(companion, base, MAX_PATH - 4);
    lstrcatA(companion, ".txt");
    MoveAsideToTemp(companion);
    if (FindSoundFile(base, companion))
        MoveAsideToTemp(companion);
    MoveAsideToTemp(target);
}

// A stored file's extension from its content: "tmp" animations, files without extension.
void FixStoredExtension(AlbumRecord* album, int g)
{
    AlbumItemRecord* record = &album->items[g];
    if (record->kind == ITEM_KIND_LINKED)
        return;
    char path[MAX_PATH];
    if (!GetItemPicturePath(album, g, path))
        return;
    const char* ext = GetFileExtension(path);
    const char* wanted = nullptr;
    if (ext && !lstrcmpiA(ext, "tmp") && GetFrameFlag(record, FRAME_FLAG_ANIMATION))
        wanted = record->kind == IMAGE_FORMAT_ANIMATEDJPEG ? "zaj" : "gif";
    else if (!ext)
        wanted = ExtensionOfFileKind(record->kind);
    if (!wanted)
        return;
    char renamed[MAX_PATH];
    lstrcpynA(renamed, path, MAX_PATH - 5);
    ChangeFileExtension(renamed, wanted);
    if (!GetUniqueFileName(renamed) || !MoveFileA(path, renamed))
        return;
    lstrcpynA(record->name, GetFileName(renamed), ITEM_NAME_SIZE);
}

} // namespace

int IsOwnTempFile(const char* path)
{
    return InFolder(path, ProgramState.TempFolder);
}

int CopyItemFiles(AlbumRecord* album, int i, const char* source, const char* target, int link, int* mediumId)
{
    (void)i;
    // only the program's own temporary files are moved; the user's files are always copied
    int move = IsOwnTempFile(source);
    if (mediumId && ProgramOptions.IdMedia && IsRemovableDrive(source)) {
        int32_t id = 0;
        if (ReadMediumId(source, &id))
            *mediumId = (int)id;
    }
    // a name the job chose from its listing is taken only while it is still free
    int listed = !link && JobFolders.active && JobFolders.album.valid;
    if (!link) {
        if (!TransferFile(source, target, move, listed)) {
            JobFolders.targetTaken = listed && CheckFileExistence(target) != 0;
            return 0;
        }
        NoteJobFileEverywhere(target, 1);
        if (move)
            NoteJobFileEverywhere(source, 0);
    }
    char albumFolder[MAX_PATH], sourceBase[MAX_PATH], targetBase[MAX_PATH];
    PathWithoutExtension(source, sourceBase);
    if (link) {
        if (!mediumId || !*mediumId || *mediumId == -1 || !GetAlbumFolder(album, albumFolder))
            return 1; // a plain link keeps its companions where they are
        BuildMediumItemBase(albumFolder, *mediumId, source, targetBase);
    } else {
        PathWithoutExtension(target, targetBase);
    }
    char from[MAX_PATH], to[MAX_PATH], sound[MAX_PATH];
    int ok = 1, memo = 0;
    char memoTo[MAX_PATH] = "";
    int hasSound =
        FindListedItemCompanions(JobListingOfFile(&JobFolders.source, source), sourceBase, &memo, sound);
    lstrcpynA(from, sourceBase, MAX_PATH - 4);
    lstrcatA(from, ".txt");
    if (memo) {
        lstrcpynA(to, targetBase, MAX_PATH - 4);
        lstrcatA(to, ".txt");
        if (TransferFile(from, to, move && !link)) {
            lstrcpynA(memoTo, to, MAX_PATH);
            NoteJobFileEverywhere(to, 1);
            if (move && !link)
                NoteJobFileEverywhere(from, 0);
        } else {
            ok = 0;
        }
    }
    if (ok && hasSound) {
        lstrcpynA(from, sound, MAX_PATH);
        lstrcpynA(to, targetBase, MAX_PATH - 8);
        const char* ext = GetFileExtension(from);
        lstrcatA(to, ".");
        lstrcatA(to, ext ? ext : "wav");
        if (TransferFile(from, to, move && !link)) {
            NoteJobFileEverywhere(to, 1);
            if (move && !link)
                NoteJobFileEverywhere(from, 0);
        } else {
            ok = 0;
        }
    }
    if (!ok) {
        // the listings no longer tell what lies where
        JobFolders.album.valid = JobFolders.source.valid = 0;
        // nothing of a failed copy stays in the album folder, nothing moved is lost
        if (memoTo[0]) {
            lstrcpynA(from, sourceBase, MAX_PATH - 4);
            lstrcatA(from, ".txt");
            UndoTransfer(from, memoTo, move && !link);
        }
        if (!link)
            UndoTransfer(source, target, move);
    }
    return ok;
}

// A locked picture going into an unlocked album goes in plain, through an unlocked temporary copy:
// the locked file itself stays, since another album's item may name it. 1 with the plain path.
static int PlainFormOf(const char* path, char* plain)
{
    char temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp) || !CopyFileA(path, temp, FALSE))
        return 0;
    SetFileAttributesA(temp, FILE_ATTRIBUTE_NORMAL);
    if (RetlieveFromKeyfile(temp, plain))
        return 1;
    DeleteFileA(temp);
    return 0;
}

// What AddFileToAlbum learns of the file it takes in.
struct IncomingFile {
    char* path;             // the caller's path, or plain
    int keyKind;            // IsKeyFile: 0 plain, else locked with an album password
    int kind;               // GetFileKind of path
    COLORREF transparent;   // of the file as given, -1 none
    AlbumRecord* sameOwner; // a loaded album holding the same file, and its item (-1 none)
    int sameItem;
    char plain[MAX_PATH]; // the unlocked copy of a locked picture going into an unlocked album
    char shortcut[MAX_PATH]; // the internet shortcut made for a local page below _HTML_
};

// A shortcut in the temporary folder, named after the page, to "file:" and the page's path below
// _HTML_; the album takes it in place of the page. 1 made.
static int MakeLocalPageShortcut(const char* page, const char* below, char* shortcut)
{
    char base[MAX_PATH];
    PathWithoutExtension(GetFileName(page), base);
    lstrcpynA(shortcut, ProgramState.TempFolder, MAX_PATH);
    CatPath(shortcut, base);
    if (strlen(shortcut) + 4 >= MAX_PATH)
        return 0;
    lstrcatA(shortcut, ".url");
    GetUniqueFileName(shortcut);
    char url[MAX_PATH + 8];
    wsprintfA(url, "file:%s", below);
    return CreateUrlLinkFile(shortcut, url);
}

// An internet shortcut to a page of an album's own _HTML_ folder.
static int IsLocalPageShortcut(const char* path)
{
    char url[INTERNET_URL_SIZE];
    return IsUrlLinkFile(path) && GetUrlFromUrlLinkFile(path, url) && !_strnicmp(url, "file:", 5);
}
enum { INCOMING_REFUSED, INCOMING_TOLD, INCOMING_TAKEN };

// Whether the file may go into the album at all: not onto its own frame, a file that exists, plain or
// locked with an album password (then only from an open album), a local page in a folder of its own.
static int CheckIncomingFile(HWND owner, AlbumRecord* album, int start, IncomingFile* in)
{
    if (album->items && start >= 0 && start < album->frameCount && IsItemFilled(album, start)) {
        char picture[MAX_PATH];
        if (GetItemPicturePath(album, start, picture) && !lstrcmpiA(picture, in->path))
            return INCOMING_REFUSED; // dropped on its own frame
    }
    if (CheckFileExistence(in->path) != 1)
        return INCOMING_REFUSED;
    in->keyKind = IsKeyFile(in->path);
    if (in->keyKind < 0 || in->keyKind >= KEYFILE_MASK_FIRST)
        return INCOMING_REFUSED; // only plain files and pictures locked with an album password
    in->transparent = TransparentColourOfIncomingFile(in->path);
    char html[MAX_PATH];
    if (InAlbumHtmlFolder(album, in->path, html)) {
        // a page below _HTML_ needs a folder of its own
        const char* below = in->path + strlen(html);
        while (*below == '\\')
            below++;
        if (!strchr(below, '\\')) {
            ShowInformation(owner, IDS_LOCAL_HTML_NEEDS_FOLDER);
            return INCOMING_TOLD;
        }
        if (!MakeLocalPageShortcut(in->path, below, in->shortcut))
            return INCOMING_REFUSED;
        in->path = in->shortcut;
    }
    in->kind = KindOfIncomingFile(in->path);
    if (!in->kind)
        return INCOMING_REFUSED;
    in->sameOwner = nullptr;
    in->sameItem = ProgramState.WizardRunning ? -1 : FindLoadedItemOfFile(in->path, &in->sameOwner);
    // a shortcut to a page of another album's _HTML_ folder would lead nowhere here
    if (in->sameItem >= 0 && in->sameOwner && in->sameOwner != album && in->kind == FILE_KIND_WEB_LINK &&
        IsLocalPageShortcut(in->path))
        return INCOMING_TOLD;
    if (in->keyKind) {
        // a locked picture comes only from an album whose window is open
        if (in->sameItem < 0 || !in->sameOwner || !in->sameOwner->window ||
            !IsWindow(in->sameOwner->window)) {
            PlaySoundEffect("dame.wav");
            return INCOMING_REFUSED;
        }
        if (!IsAlbumLocked(album)) {
            if (!PlainFormOf(in->path, in->plain))
                return INCOMING_REFUSED;
            in->path = in->plain;
            in->kind = GetFileKind(in->path);
            if (!in->kind)
                return INCOMING_REFUSED;
        }
    }
    return INCOMING_TAKEN;
}

// The album's window open and shown, its index read and its thumbnail worker stopped; null on failure.
static AlbumRecord* OpenAlbumForInsertion(HWND owner, AlbumRecord* album)
{
    int number = GetAlbumNumber(album);
    if (!album->window || !IsWindow(album->window)) {
        if (!HostOpenAlbumWindow(owner, album, 1))
            return nullptr;
        album = GetAlbumRecord(number);
        if (!album)
            return nullptr;
    } else if (IsIconic(album->window)) {
        ShowWindow(album->window, SW_RESTORE);
    }
    if (!album->items && !ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
        return nullptr;
    HostStopAlbumThumbnailThread(album);
    return album;
}

// 1 when the file lies in the album's link folder. A link folder that is gone is told of here, before
// anything clears it silently.
static int InAlbumLinkFolder(HWND owner, AlbumRecord* album, const char* path)
{
    if (!album->linkFolder[0])
        return 0;
    if (CheckFileExistence(album->linkFolder) == 2)
        return InFolder(path, album->linkFolder);
    ShowFormatted(owner, IDS_LINK_FOLDER_MISSING, album->linkFolder);
    album->linkFolder[0] = 0;
    return 0;
}

// The empty frame the file goes into: at start (made empty), else at the shown spread (or the first
// empty frame of a locked layout); -1 when there is none.
static int ChooseInsertFrame(HWND owner, AlbumRecord* album, int start)
{
    int g;
    if (start < 0) {
        g = album->layoutLock ? EmptyFrameOrGrow(owner, album, 0)
                              : GetSpreadFirstItem(album, album->spreadFirstItem);
        if (g >= 0 && !album->layoutLock && g < album->frameCount && IsItemFilled(album, g))
            g = InsertEmptyFrame(owner, album, g) ? g : -1;
    } else if (start < album->frameCount && IsItemFilled(album, start)) {
        g = InsertEmptyFrame(owner, album, start) ? start : -1;
    } else {
        g = EmptyFrameOrGrow(owner, album, start);
    }
    if (g < 0 || g >= album->frameCount || !album->items)
        return -1;
    return g;
}

// The item's file and companions in place: linked where they are, or copied into the album folder.
// target gets the item's file; 0 after telling of the failure.
static int PlaceItemFiles(HWND owner, AlbumRecord* album, int g, const char* path, int link, int inLinkFolder,
                          char* target, int* linked, int* mediumId)
{
    int inDataFolder = InFolder(path, ProgramState.DataFolder);
    *linked =
        (ProgramOptions.Link || link) && !inDataFolder && !IsInTempFolder(path) && !HasLinkFolder(album);
    if (inLinkFolder)
        *linked = 1;
    char folder[MAX_PATH];
    for (int attempt = 0;; attempt++) {
        FolderListing* listing =
            !*linked && GetAlbumFolder(album, folder) ? JobListing(&JobFolders.album, folder) : nullptr;
        if (*linked)
            lstrcpynA(target, path, MAX_PATH);
        else if (!MakeItemTargetPath(album, path, target, listing)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        *mediumId = 0;
        JobFolders.targetTaken = 0;
        if (CopyItemFiles(album, g, path, target, *linked, mediumId))
            return 1;
        // a name the listing thought free was taken by someone else: list again, once
        if (!JobFolders.targetTaken || attempt) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        JobFolders.album.valid = 0;
    }
}

// The item's thumbnail: the same file's from another loaded album, else made from target. 0 without one
// (the copied files are taken out again).
static int GiveItemThumbnail(HWND owner, AlbumRecord* album, int g, const char* target,
                             const IncomingFile* in, int linked, int* animated)
{
    void* thumbnail = nullptr;
    *animated = 0;
    if (in->sameItem >= 0 && in->sameOwner) {
        thumbnail = GetPtrCopy(GetItemThumbnail(in->sameOwner, in->sameItem));
        *animated = GetFrameFlag(&in->sameOwner->items[in->sameItem], FRAME_FLAG_ANIMATION);
    }
    if (!thumbnail)
        thumbnail = MakeAddedThumbnail(owner, album, g, target, in->kind, animated);
    if (!thumbnail) {
        if (!linked)
            TakeOutCopiedFiles(target);
        return 0;
    }
    FreeItemThumbnail(album, g);
    SetItemThumbnail(album, g, thumbnail);
    SetFrameFlag(&album->items[g], FRAME_FLAG_ANIMATION, *animated);
    return 1;
}

// The memo and sound flags from the companions the item now has (a plain link has none of its own).
static void NoteItemCompanions(AlbumRecord* album, AlbumItemRecord* record, const char* path,
                               const char* target, int linked, int mediumId)
{
    if (linked && !(mediumId && mediumId != -1))
        return;
    char base[MAX_PATH], companion[MAX_PATH];
    PathWithoutExtension(target, base);
    lstrcpynA(companion, base, MAX_PATH - 4);
    lstrcatA(companion, ".txt");
    if (linked) {
        char folder[MAX_PATH];
        GetAlbumFolder(album, folder);
        BuildMediumItemBase(folder, mediumId, path, base);
    }
    // the memo is base.txt either way
    int memo = 0;
    int sound = FindListedItemCompanions(JobListingOfFile(&JobFolders.album, base), base, &memo, companion);
    SetFrameFlag(record, FRAME_FLAG_MEMO, memo);
    SetFrameFlag(record, FRAME_FLAG_SOUND, sound);
}

// The record's kind, name, disc and time; a linked file on an unnamed disc asks the disc's name.
static void FillItemRecord(HWND owner, AlbumItemRecord* record, const char* path, const char* target,
                           int kind, int linked, int mediumId)
{
    if (linked) {
        record->kind = ITEM_KIND_LINKED;
        lstrcpynA(record->name, target, ITEM_NAME_SIZE);
        record->mediumId = (mediumId && mediumId != -1) ? mediumId : 0;
        char discName[256];
        if (record->mediumId) {
            FindMediumName(record->mediumId, discName);
            if (!discName[0])
                NameMedium(owner, path, 0);
        }
    } else {
        record->kind = kind;
        lstrcpynA(record->name, GetFileName(target), ITEM_NAME_SIZE);
        record->mediumId = 0;
    }
    memcpy(record->timeStamp, ImageTimeStr(target), ITEM_TIME_SIZE);
}

// The new item gets the focus; its spread is shown when it is not (or a cover was), once per insertion job.
static void ShowInsertedItem(AlbumRecord* album, int g)
{
    int shownBefore = album->spreadFirstItem;
    int coverShown = album->frontCoverShown || album->backCoverShown;
    album->focusItem = g;
    album->frontCoverShown = album->backCoverShown = 0;
    int spread = GetSpreadFirstItem(album, g);
    int jobRuns = InsertFilesJob.paths != nullptr;
    if (coverShown || (!jobRuns && spread != GetSpreadFirstItem(album, shownBefore)) ||
        (jobRuns && InsertFilesJob.added == 0)) {
        album->spreadFirstItem = spread;
        HostFreeSpreadBitmapCache(album);
    }
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
}

// The stored picture as the options ask: JPEG or JPEG 2000 (the user's file stays as it was), its
// extension fixed, and in the album's link folder when it has one.
static void StoreInsertedPicture(HWND owner, AlbumRecord* album, int g, int linked, int animated,
                                 COLORREF transparent)
{
    int family =
        ProgramOptions.Jpeg == 1 ? IsJpegFellow(album->items[g].kind) : IsJ2kFellow(album->items[g].kind);
    if ((ProgramOptions.Jpeg == 1 || ProgramOptions.Jpeg == 2) && !linked && !animated &&
        transparent == (COLORREF)-1 && !family)
        ConvertItemPictureFormat(owner, album, g,
                                 ProgramOptions.Jpeg == 1 ? (int)CONVERT_TO_JPEG : (int)IMAGE_FORMAT_J2K, 0,
                                 0, 0, -1);
    FixStoredExtension(album, g);
    if (HasLinkFolder(album))
        MoveItemToFolder(album, g, album->linkFolder, 1);
}

int AddFileToAlbum(HWND owner, char* path, AlbumRecord* album, int start, int startGiven, int link)
{
    (void)startGiven;
    if (!album || !path || !path[0] || GetAlbumNumber(album) < 0)
        return 0;
    IncomingFile in;
    in.path = path;
    switch (CheckIncomingFile(owner, album, start, &in)) {
    case INCOMING_REFUSED: return 0;
    case INCOMING_TOLD: return 1;
    }
    album = OpenAlbumForInsertion(owner, album);
    if (!album)
        return 0;
    int inLinkFolder = InAlbumLinkFolder(owner, album, in.path);
    AnimationPause pause;
    int g = ChooseInsertFrame(owner, album, start);
    if (g < 0)
        return 0;
    char target[MAX_PATH];
    int linked, mediumId, animated;
    if (!PlaceItemFiles(owner, album, g, in.path, link, inLinkFolder, target, &linked, &mediumId))
        return 0;
    if (!GiveItemThumbnail(owner, album, g, target, &in, linked, &animated)) {
        JobFolders.album.valid = JobFolders.source.valid = 0;
        return 0;
    }
    AlbumItemRecord* record = &album->items[g];
    NoteItemCompanions(album, record, in.path, target, linked, mediumId);
    FillItemRecord(owner, record, in.path, target, in.kind, linked, mediumId);
    ShowInsertedItem(album, g);
    char stored[ITEM_NAME_SIZE];
    lstrcpynA(stored, record->name, ITEM_NAME_SIZE);
    StoreInsertedPicture(owner, album, g, linked, animated, in.transparent);
    // a converted, renamed or moved picture took its files elsewhere
    if (strcmp(stored, album->items[g].name))
        JobFolders.album.valid = 0;
    return 1;
}

// ---- the insertion job ----

namespace {

HWND TimerWindow(void)
{
    return ProgramState.BookshelfWindow ? ProgramState.BookshelfWindow : ProgramState.ExplorerWindow;
}

void CALLBACK InsertTimerProc(HWND window, UINT, UINT_PTR, DWORD)
{
    InsertNextFile(window);
}

int ArmInsertTimer(void)
{
    HWND window = TimerWindow();
    InsertFilesJob.timer = SetTimer(window, TIMER_INSERT_FILES, 0, InsertTimerProc);
    return InsertFilesJob.timer != 0;
}

void PumpPaints(void)
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
        DispatchMessageA(&msg);
}

AlbumRecord* JobAlbum(void)
{
    return GetAlbumRecord(InsertFilesJob.albumNumber);
}

void EndInsertJob(void)
{
    AlbumRecord* album = JobAlbum();
    if (InsertFilesJob.progress)
        EndProgress();
    FreePtr(&InsertFilesJob.paths);
    if (InsertFilesJob.timer)
        KillTimer(TimerWindow(), TIMER_INSERT_FILES);
    memset(&InsertFilesJob, 0, sizeof(InsertFilesJob));
    DropJobFolders();
    if (!album)
        return;
    if (album->insertionRunning)
        HostResumeAlbumAnimation();
    album->insertionRunning = 0;
    // the files are in the album folder now: the index on disk names them
    if (album->items)
        WriteAlbumIndex(album, 0, 0, 1);
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
}

int CollectPaths(const char* source, char** list, int* count)
{
    *list = nullptr;
    *count = 0;
    int what = CheckFileExistence(source);
    if (what == 2) {
        // the program's one walk: recursive, without conditions
        int complete = BeginFolderWalk(1) && SearchFilesInFolder(source);
        EndFolderWalk();
        *list = TakeFolderWalkList(count);
        if (!complete) {
            FreePtr(list);
            *count = 0;
            return 0;
        }
        SortPathList(*list, *count);
        return 1;
    }
    if (what != 1)
        return 0;
    *list = (char*)AllocPtr(INSERT_PATH_SIZE);
    if (!*list)
        return 0;
    lstrcpynA(*list, source, INSERT_PATH_SIZE);
    *count = 1;
    return 1;
}

void HandleSingleOtherFile(HWND owner, AlbumRecord* album, const char* path)
{
    int start = InsertFilesJob.start;
    int filled = album->items && start >= 0 && start < album->frameCount && IsItemFilled(album, start);
    int coverShown = album->frontCoverShown || album->backCoverShown;
    if (IsSoundFileName(path)) {
        if (!filled || coverShown) {
            if (AskQuestion(owner, IDS_ADD_SOUND_TO_BGM))
                AddAlbumBgm(album, path);
        } else {
            char current[MAX_PATH];
            GetItemSoundPath(album, start, current);
            int has =
                GetFrameFlag(&album->items[start], FRAME_FLAG_SOUND) && CheckFileExistence(current) == 1;
            if (lstrcmpiA(current, path) && (!has || AskQuestion(owner, IDS_OVERWRITE_SOUND)))
                SetItemSound(owner, album, start, path);
        }
    } else if (HasExtension(path, "txt")) {
        if (!filled || coverShown) {
            ShowError(owner, IDS_DROP_ON_THUMBNAIL);
        } else {
            char current[MAX_PATH];
            GetItemMemoPath(album, start, current);
            int has = CheckFileExistence(current) == 1;
            if (lstrcmpiA(current, path) && (!has || AskQuestion(owner, IDS_OVERWRITE_MEMO)))
                SetItemMemo(owner, album, start, path);
        }
    }
}

} // namespace

static int ComparePaths(const void* a, const void* b)
{
    return lstrcmpiA((const char*)a, (const char*)b);
}

void SortPathList(char* list, int count)
{
    if (list && count > 1)
        qsort(list, (size_t)count, INSERT_PATH_SIZE, ComparePaths);
}

// Fills the job over a list the job takes; 0 (list freed) when a job runs already.
static int FillInsertFilesJob(HWND owner, AlbumRecord* album, char* paths, int total, int start,
                              int deleteSources, int onLinkMark)
{
    if (InsertFilesJob.paths || !album || GetAlbumNumber(album) < 0) {
        FreePtr(&paths);
        return 0;
    }
    memset(&InsertFilesJob, 0, sizeof(InsertFilesJob));
    InsertFilesJob.owner = owner;
    InsertFilesJob.albumNumber = GetAlbumNumber(album);
    InsertFilesJob.deleteSources = deleteSources;
    InsertFilesJob.link = ProgramOptions.Link;
    InsertFilesJob.start = start;
    InsertFilesJob.total = total;
    InsertFilesJob.insertPoint = album->insertPoint;
    InsertFilesJob.paths = paths;
    InsertFilesJob.onLinkMark = onLinkMark;
    if (total > 1 && album->items) {
        int empty = 0;
        for (int i = 0; i < album->frameCount; i++)
            empty += !IsItemFilled(album, i);
        if (empty < total)
            SetAlbumFrameCount(owner, album, total + album->frameCount - empty, 0);
    }
    return 1;
}

int StartInsertFilesJob(HWND owner, AlbumRecord* album, char* paths, int total, int start, int deleteSources,
                        int onLinkMark)
{
    if (!FillInsertFilesJob(owner, album, paths, total, start, deleteSources, onLinkMark))
        return 0;
    return ContinueInsertFiles(0);
}

int QueueInsertFilesJob(HWND owner, AlbumRecord* album, char* paths, int total, int start)
{
    if (!FillInsertFilesJob(owner, album, paths, total, start, 0, 0))
        return 0;
    return ContinueInsertFiles(1);
}

int BeginInsertFiles(HWND owner, const char* source, AlbumRecord* album, int start, int deleteSources)
{
    if (InsertFilesJob.paths || !album)
        return 0;
    char* list = nullptr;
    int count = 0;
    {
        BusyCursor cursor;
        if (!CollectPaths(source, &list, &count) || !count) {
            FreePtr(&list);
            return 0;
        }
    }
    if (!album->items && !ReadAlbumIndex(album, READ_INDEX_THUMBNAILS)) {
        FreePtr(&list);
        return 0;
    }
    return StartInsertFilesJob(owner, album, list, count, start, deleteSources, 0);
}

int ContinueInsertFiles(int deferred)
{
    if (!InsertFilesJob.paths)
        return 0;
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    if (!deferred || InsertFilesJob.timer) {
        if (InsertFilesJob.timer) {
            KillTimer(TimerWindow(), TIMER_INSERT_FILES);
            InsertFilesJob.timer = 0;
        }
        while (InsertNextFile(nullptr))
            PumpPaints();
        return 1;
    }
    if (!ArmInsertTimer()) {
        EndInsertJob();
        return 0;
    }
    return 1;
}

int InsertNextFile(HWND window)
{
    if (!InsertFilesJob.paths)
        return 0;
    if (window && InsertFilesJob.timer) {
        KillTimer(window, TIMER_INSERT_FILES);
        InsertFilesJob.timer = 0;
    }
    AlbumRecord* album = JobAlbum();
    if (!album) {
        EndInsertJob();
        return 0;
    }
    int total = InsertFilesJob.total;
    int scale = total >= 102401 ? 1024 : 1;
    if (InsertFilesJob.done == 0) {
        HostStopAlbumThumbnailThread(album);
        HostSuspendAlbumAnimation();
        album->insertionRunning = 1;
        if (total > 1)
            InsertFilesJob.progress = BeginProgress(InsertFilesJob.owner, total / scale, 1) != 0;
    }
    if (InsertFilesJob.done >= total || (InsertFilesJob.progress && IsProgressAborted())) {
        EndInsertJob();
        return 0;
    }
    HWND owner = InsertFilesJob.owner;
    char path[MAX_PATH];
    lstrcpynA(path, InsertFilesJob.paths + (size_t)InsertFilesJob.done * INSERT_PATH_SIZE, MAX_PATH);
    char html[MAX_PATH];
    int number = InsertFilesJob.albumNumber;
    int stop = 0;
    int kind = 0;
    if (!IsAlbumFileName(path) && ((kind = GetFileKind(path)) != 0 || InAlbumHtmlFolder(album, path, html))) {
        int skip = 0;
        if (HasLinkFolder(album) && album->items) {
            char picture[MAX_PATH];
            for (int i = 0; i < album->frameCount && !skip; i++)
                skip = album->items[i].name[0] && GetItemPicturePath(album, i, picture) &&
                       !lstrcmpiA(picture, path);
        }
        if (!skip) {
            album->insertPoint = InsertFilesJob.insertPoint;
            int lock = album->layoutLock;
            if (total > 1)
                album->layoutLock = 1;
            int start = InsertFilesJob.start < 0 ? -1 : InsertFilesJob.start + InsertFilesJob.added;
            int inData = InFolder(path, ProgramState.DataFolder);
            int link = inData ? 0 : InsertFilesJob.link;
            char source[MAX_PATH];
            lstrcpynA(source, path, MAX_PATH);
            KnownKind.path = path;
            KnownKind.kind = kind;
            JobFolders.active = 1;
            int added = AddFileToAlbum(owner, path, album, start, InsertFilesJob.start >= 0, link);
            JobFolders.active = 0;
            KnownKind.path = nullptr;
            album = GetAlbumRecord(number);
            if (album)
                album->layoutLock = lock;
            if (added) {
                InsertFilesJob.added++;
                if (InsertFilesJob.deleteSources &&
                    ((!ProgramOptions.Link && !InsertFilesJob.link) || inData || IsInTempFolder(source) ||
                     (album && HasLinkFolder(album))) &&
                    CheckFileExistence(source) == 1 && DeleteFileA(source)) {
                    JobFolders.active = 1;
                    NoteJobFileEverywhere(source, 0);
                    JobFolders.active = 0;
                }
            } else if (total > 1) {
                stop = !AskFormatted(owner, IDS_IMPORT_FAILED_GO_ON, path);
            } else {
                ShowFormatted(owner, IDS_IMPORT_FAILED, path);
            }
        }
    } else if (total == 1) {
        HandleSingleOtherFile(owner, album, path);
    }
    InsertFilesJob.done++;
    if (InsertFilesJob.progress)
        StepProgress(InsertFilesJob.done / scale);
    if (stop || !GetAlbumRecord(number) || InsertFilesJob.done >= total) {
        EndInsertJob();
        return 0;
    }
    if (window) {
        if (!ArmInsertTimer()) {
            EndInsertJob();
            return 0;
        }
    }
    return 1;
}
