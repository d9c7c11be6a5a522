// Files into albums: one file as an item, and the insertion job that works off a list of paths.
#include "AlbumFileInsert.h"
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
    char format[512], text[1024];
    LoadProgramString(id, format, sizeof(format));
    _snprintf(text, sizeof(text) - 1, format, value);
    text[sizeof(text) - 1] = 0;
    ShowInformationText(owner, text);
}

int AskFormatted(HWND owner, int id, const char* value)
{
    char format[512], text[1024];
    LoadProgramString(id, format, sizeof(format));
    _snprintf(text, sizeof(text) - 1, format, value);
    text[sizeof(text) - 1] = 0;
    return AskQuestionText(owner, text);
}

int HasExtension(const char* path, const char* ext)
{
    const char* e = GetFileExtension(path);
    return e && lstrcmpiA(e, ext) == 0;
}

int IsAlbumFileName(const char* path)
{
    return HasExtension(path, "abm") || HasExtension(path, "exe");
}

// path without its extension
void BaseOf(const char* path, char* out)
{
    lstrcpynA(out, path, MAX_PATH);
    char* ext = GetFileExtension(out);
    if (ext && ext > GetFileName(out))
        ext[-1] = 0;
}

int InFolder(const char* path, const char* folder)
{
    return folder && folder[0] && IsPathInFolderShort(path, folder);
}

// Moves or copies one file; the target gets normal attributes.
int TransferFile(const char* source, const char* target, int move)
{
    int ok = move ? MoveFileExA(source, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
                  : CopyFileA(source, target, FALSE);
    if (ok)
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    return ok != 0;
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

// The item of a loaded album that shows this file, for its thumbnail.
int FindLoadedItemOfFile(const char* path, AlbumRecord** owner)
{
    char picture[MAX_PATH];
    for (int a = 0; a < AlbumTable.count; a++) {
        AlbumRecord* album = &AlbumTable.records[a];
        if (!album->items)
            continue;
        for (int i = 0; i < album->frameCount; i++) {
            if (album->items[i].name[0] && GetItemPicturePath(album, i, picture) &&
                !lstrcmpiA(picture, path) && GetItemThumbnail(album, i)) {
                *owner = album;
                return i;
            }
        }
    }
    return -1;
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
    BaseOf(target, base);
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

const char* ExtensionOfFileKind(int kind)
{
    switch (kind) {
    case IMAGE_FORMAT_GIF: return "gif";
    case IMAGE_FORMAT_TIFF: return "tif";
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_OS2BMP: return "bmp";
    case IMAGE_FORMAT_JPEG:
    case IMAGE_FORMAT_EXIFJPEG:
    case IMAGE_FORMAT_LOSSLESSJPEG: return "jpg";
    case IMAGE_FORMAT_PNG: return "png";
    case IMAGE_FORMAT_J2K: return "jp2";
    case IMAGE_FORMAT_AVI: return "avi";
    case IMAGE_FORMAT_MPEG: return "mpg";
    case IMAGE_FORMAT_QUICKTIME: return "mov";
    case IMAGE_FORMAT_ANIMATEDJPEG: return "zaj";
    }
    return "zas";
}

int IsSoundFileName(const char* path)
{
    static const char* const kSounds[] = { "wav", "mid", "midi", "rmi", "mp3", "wma", "aif", "aiff", "au" };
    for (const char* ext : kSounds)
        if (HasExtension(path, ext))
            return 1;
    return 0;
}

int MakeItemTargetPath(const AlbumRecord* album, const char* source, char* out)
{
    char folder[MAX_PATH];
    if (!GetAlbumFolder(album, folder))
        return 0;
    const char* name = GetFileName(source);
    if (!IsPlainFileName(name))
        return 0;
    // a dropped name may be longer than a path the album can hold
    char base[1024], ext[1024];
    lstrcpynA(base, name, sizeof(base));
    ext[0] = 0;
    char* dot = strrchr(base, '.');
    if (dot && dot > base) {
        lstrcpynA(ext, dot, sizeof(ext));
        *dot = 0;
    }
    if (strlen(ext) > 16)
        return 0;
    // room for "(n)" of the unique name on the second try
    for (int reserve = 0; reserve <= 16; reserve += 8) {
        int room = MAX_PATH - 1 - reserve - (int)strlen(folder) - 1 - (int)strlen(ext);
        if (room < 1)
            return 0;
        if ((int)strlen(base) > room) {
            base[room] = 0;
            MakeCertainOfDBCS(base);
        }
        lstrcpynA(out, folder, MAX_PATH);
        CatPath(out, base);
        lstrcatA(out, ext);
        if (GetUniqueFileName(out) && strlen(out) < MAX_PATH)
            return 1;
    }
    return 0;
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
    if (!link) {
        if (!TransferFile(source, target, move))
            return 0;
    }
    char albumFolder[MAX_PATH], sourceBase[MAX_PATH], targetBase[MAX_PATH];
    BaseOf(source, sourceBase);
    if (link) {
        if (!mediumId || !*mediumId || *mediumId == -1 || !GetAlbumFolder(album, albumFolder))
            return 1; // a plain link keeps its companions where they are
        BuildMediumItemBase(albumFolder, *mediumId, source, targetBase);
    } else {
        BaseOf(target, targetBase);
    }
    char from[MAX_PATH], to[MAX_PATH];
    int ok = 1;
    char memoTo[MAX_PATH] = "";
    lstrcpynA(from, sourceBase, MAX_PATH - 4);
    lstrcatA(from, ".txt");
    if (CheckFileExistence(from) == 1) {
        lstrcpynA(to, targetBase, MAX_PATH - 4);
        lstrcatA(to, ".txt");
        if (TransferFile(from, to, move && !link))
            lstrcpynA(memoTo, to, MAX_PATH);
        else
            ok = 0;
    }
    if (ok && FindSoundFile(sourceBase, from)) {
        lstrcpynA(to, targetBase, MAX_PATH - 8);
        const char* ext = GetFileExtension(from);
        lstrcatA(to, ".");
        lstrcatA(to, ext ? ext : "wav");
        if (!TransferFile(from, to, move && !link))
            ok = 0;
    }
    if (!ok) {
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

int AddFileToAlbum(HWND owner, char* path, AlbumRecord* album, int start, int startGiven, int link)
{
    (void)startGiven;
    if (!album || !path || !path[0] || GetAlbumNumber(album) < 0)
        return 0;
    int number = GetAlbumNumber(album);
    if (album->items && start >= 0 && start < album->frameCount && IsItemFilled(album, start)) {
        char picture[MAX_PATH];
        if (GetItemPicturePath(album, start, picture) && !lstrcmpiA(picture, path))
            return 0; // dropped on its own frame
    }
    if (CheckFileExistence(path) != 1)
        return 0;
    int keyKind = IsKeyFile(path);
    if (keyKind < 0 || keyKind >= KEYFILE_MASK_FIRST)
        return 0; // only plain files and pictures locked with an album password
    COLORREF transparent = GetTransparentColor(path);
    char html[MAX_PATH];
    GetAlbumHtmlFolder(album, html);
    if (InFolder(path, html)) {
        // a page below _HTML_ needs a folder of its own
        const char* below = path + strlen(html);
        while (*below == '\\')
            below++;
        if (!strchr(below, '\\')) {
            ShowInformation(owner, IDS_LOCAL_HTML_NEEDS_FOLDER);
            return 1;
        }
    }
    int kind = GetFileKind(path);
    if (!kind)
        return 0;
    AlbumRecord* sameOwner = nullptr;
    int sameItem = ProgramState.WizardRunning ? -1 : FindLoadedItemOfFile(path, &sameOwner);
    char plain[MAX_PATH];
    if (keyKind) {
        // a locked picture comes only from an album whose window is open
        if (sameItem < 0 || !sameOwner || !sameOwner->window || !IsWindow(sameOwner->window)) {
            PlaySoundEffect("dame.wav");
            return 0;
        }
        if (!IsAlbumLocked(album)) {
            if (!PlainFormOf(path, plain))
                return 0;
            path = plain;
            kind = GetFileKind(path);
            if (!kind)
                return 0;
        }
    }

    if (!album->window || !IsWindow(album->window)) {
        if (!HostOpenAlbumWindow(owner, album, 1))
            return 0;
        album = GetAlbumRecord(number);
        if (!album)
            return 0;
    } else if (IsIconic(album->window)) {
        ShowWindow(album->window, SW_RESTORE);
    }
    if (!album->items && !ReadAlbumIndex(album, 0, 1, 0))
        return 0;
    HostStopAlbumThumbnailThread(album);

    int inLinkFolder = 0;
    // a link folder that is gone is told of here, before anything clears it silently
    if (album->linkFolder[0]) {
        if (CheckFileExistence(album->linkFolder) == 2) {
            inLinkFolder = InFolder(path, album->linkFolder);
        } else {
            ShowFormatted(owner, IDS_LINK_FOLDER_MISSING, album->linkFolder);
            album->linkFolder[0] = 0;
        }
    }
    AnimationPause pause;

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
        return 0;

    int inDataFolder = InFolder(path, ProgramState.DataFolder);
    int linked =
        (ProgramOptions.Link || link) && !inDataFolder && !IsInTempFolder(path) && !HasLinkFolder(album);
    if (inLinkFolder)
        linked = 1;
    char target[MAX_PATH];
    if (linked)
        lstrcpynA(target, path, MAX_PATH);
    else if (!MakeItemTargetPath(album, path, target)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    int mediumId = 0;
    if (!CopyItemFiles(album, g, path, target, linked, &mediumId)) {
        ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    AlbumItemRecord* record = &album->items[g];
    void* thumbnail = nullptr;
    int animated = 0;
    if (sameItem >= 0 && sameOwner) {
        thumbnail = GetPtrCopy(GetItemThumbnail(sameOwner, sameItem));
        animated = GetFrameFlag(&sameOwner->items[sameItem], FRAME_FLAG_ANIMATION);
    }
    if (!thumbnail)
        thumbnail = MakeAddedThumbnail(owner, album, g, target, kind, &animated);
    if (!thumbnail) {
        if (!linked)
            TakeOutCopiedFiles(target);
        return 0;
    }
    FreeItemThumbnail(album, g);
    SetItemThumbnail(album, g, thumbnail);
    SetFrameFlag(record, FRAME_FLAG_ANIMATION, animated);
    char base[MAX_PATH], companion[MAX_PATH];
    BaseOf(target, base);
    lstrcpynA(companion, base, MAX_PATH - 4);
    lstrcatA(companion, ".txt");
    if (!linked || (mediumId && mediumId != -1)) {
        char memo[MAX_PATH];
        if (linked) {
            char folder[MAX_PATH];
            GetAlbumFolder(album, folder);
            BuildMediumItemBase(folder, mediumId, path, base);
            lstrcpynA(memo, base, MAX_PATH - 4);
            lstrcatA(memo, ".txt");
        } else {
            lstrcpynA(memo, companion, MAX_PATH);
        }
        SetFrameFlag(record, FRAME_FLAG_MEMO, CheckFileExistence(memo) == 1);
        SetFrameFlag(record, FRAME_FLAG_SOUND, FindSoundFile(base, companion));
    }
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

    // pictures stored as JPEG or JPEG 2000 when the options ask for it; the user's file stays as it was
    int family = ProgramOptions.Jpeg == 1 ? IsJpegFellow(record->kind) : IsJ2kFellow(record->kind);
    if ((ProgramOptions.Jpeg == 1 || ProgramOptions.Jpeg == 2) && !linked && !animated &&
        transparent == (COLORREF)-1 && !family)
        ConvertItemPictureFormat(owner, album, g,
                                 ProgramOptions.Jpeg == 1 ? (int)CONVERT_TO_JPEG : (int)IMAGE_FORMAT_J2K, 0,
                                 0, 0, -1);
    FixStoredExtension(album, g);
    // an album with a link folder keeps its files there, as linked items
    if (HasLinkFolder(album))
        MoveItemToFolder(album, g, album->linkFolder, 1);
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
        if (!CollectFilePathUnderDir(source, list, count, 1, 0))
            return 0;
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
            if (!has || (lstrcmpiA(current, path) && AskQuestion(owner, IDS_OVERWRITE_SOUND)))
                AttachItemSound(album, start, path);
        }
    } else if (HasExtension(path, "txt")) {
        if (!filled || coverShown) {
            ShowError(owner, IDS_DROP_ON_THUMBNAIL);
        } else {
            char current[MAX_PATH];
            GetItemMemoPath(album, start, current);
            int has = CheckFileExistence(current) == 1;
            if (!has || (lstrcmpiA(current, path) && AskQuestion(owner, IDS_OVERWRITE_MEMO)))
                AttachItemMemo(album, start, path);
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

int StartInsertFilesJob(HWND owner, AlbumRecord* album, char* paths, int total, int start, int deleteSources,
                        int onLinkMark)
{
    if (InsertFilesJob.paths || !album || GetAlbumNumber(album) < 0) {
        FreePtr(&paths);
        return 0;
    }
    if (total > INSERT_LIST_MAX)
        total = INSERT_LIST_MAX;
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
    return ContinueInsertFiles(0);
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
    if (!album->items && !ReadAlbumIndex(album, 0, 1, 0)) {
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
    GetAlbumHtmlFolder(album, html);
    int number = InsertFilesJob.albumNumber;
    int stop = 0;
    if (!IsAlbumFileName(path) && (GetFileKind(path) || InFolder(path, html))) {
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
            int added = AddFileToAlbum(owner, path, album, start, InsertFilesJob.start >= 0, link);
            album = GetAlbumRecord(number);
            if (album)
                album->layoutLock = lock;
            if (added) {
                InsertFilesJob.added++;
                if (InsertFilesJob.deleteSources &&
                    ((!ProgramOptions.Link && !InsertFilesJob.link) || inData || IsInTempFolder(source) ||
                     (album && HasLinkFolder(album))) &&
                    CheckFileExistence(source) == 1)
                    DeleteFileA(source);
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

// ---- sounds and memos given to an item (until the item sound and memo setters land) ----

int AttachItemSound(AlbumRecord* album, int i, const char* source)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount || !IsItemFilled(album, i))
        return 0;
    char current[MAX_PATH], base[MAX_PATH], target[MAX_PATH];
    GetItemSoundPath(album, i, current);
    if (!current[0])
        return 0;
    BaseOf(current, base);
    const char* ext = GetFileExtension(source);
    lstrcpynA(target, base, MAX_PATH - 8);
    lstrcatA(target, ".");
    lstrcatA(target, ext ? ext : "wav");
    if (!lstrcmpiA(target, source))
        return 1;
    if (!CopyFileA(source, target, FALSE))
        return 0;
    SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    // one sound per item: another one of the old extension goes
    if (lstrcmpiA(current, target) && CheckFileExistence(current) == 1)
        DeleteFileA(current);
    SetFrameFlag(&album->items[i], FRAME_FLAG_SOUND, 1);
    return 1;
}

int AttachItemMemo(AlbumRecord* album, int i, const char* source)
{
    if (!album || !album->items || i < 0 || i >= album->frameCount || !IsItemFilled(album, i))
        return 0;
    char target[MAX_PATH];
    GetItemMemoPath(album, i, target);
    if (!target[0])
        return 0;
    if (lstrcmpiA(target, source)) {
        if (!CopyFileA(source, target, FALSE))
            return 0;
        SetFileAttributesA(target, FILE_ATTRIBUTE_NORMAL);
    }
    SetFrameFlag(&album->items[i], FRAME_FLAG_MEMO, 1);
    return 1;
}
