// Viewer sets: data\<k> copies of the chosen albums, viewer\ with the program's own files, its
// trimmed profile and design packs, and the launcher; in a folder, packed behind the self-contained
// viewer program, or staged for the CD writer (also as a data CD of the albums' files only). Linked
// pictures are pulled into the set's copy of an album; the album's own folder and index are only read.
#include "ViewerSet.h"
#include "AlbumOutputCommands.h"
#include "FileDialogs.h"
#include "StoredFileUnits.h"
#include "AlbumCommandTargets.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "AlbumItemRecord.h"
#include "AlbumItemSounds.h"
#include "AlbumLock.h"
#include "AlbumRecord.h"
#include "Bookends.h"
#include "Bookshelf.h"
#include "AlbumSettingsIds.h"
#include "ProgramSettingsIds.h"
#include "BookshelfView.h"
#include "DesignPacks.h"
#include "FileKinds.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "MessageBoxes.h"
#include "PathFolders.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include "Common.h"
#include <string.h>
#include <string>

namespace {

// Names IsProgramOwnedFile keeps out of the set whatever their extension; the dat files among them
// would otherwise pass its extension test.
const char* const kUserFiles[] = { "addrbook.dat", "WALLPAPER.BMP", "ss.abm",   "tovrdir.dat",
                                   "ATNDB1.DAT",   "ATNDB2.DAT",    "YUBIN.DAT" };
// Left out of the set while onlyCommonPictures is 1. A single picture of another kind in a chosen
// album brings the whole list back in, as ordinary dll files.
const char* const kFormatModules[] = {
    "LFCAL12N.DLL", "LFEPS12N.DLL", "LFFAX12N.DLL", "LFFPX12N.DLL", "LFGIF12N.DLL", "LFIMG12N.DLL",
    "LFMSP12N.DLL", "LFPCD12N.DLL", "LFPSD12N.DLL", "LFPCT12N.DLL", "LFPCX12N.DLL", "LFPNG12N.DLL",
    "LFAVI12N.DLL", "LFRAS12N.DLL", "LFTGA12N.DLL", "LFTIF12N.DLL", "LFWFX12N.DLL", "LFWMF12N.DLL",
    "LFWPG12N.DLL", "LTEFX12N.DLL", "LTWND12N.DLL", "LFANI12N.DLL", "LFFLC12N.DLL", "LFRAW12N.DLL",
    "LFJBG12N.DLL", "LVKRN12N.DLL", "LVGL12N.DLL",  "LFDXF12N.DLL", "LFDWF12N.DLL", "LFDWG12N.DLL",
    "LFDRW12N.DLL", "LFCGM12N.DLL", "LFPLT12N.DLL", "LFDGN12N.DLL", "LFAWD12N.DLL", "LFLMA12N.DLL",
    "LFLMB12N.DLL", "LFIFF12N.DLL", "LFITG12N.DLL", "LFPNM12N.DLL", "LFXBM12N.DLL", "LFXPM12N.DLL",
    "LFCUT12N.DLL", "LFXWD12N.DLL", "LFFPX7.DLL",   "LFKODAK.DLL",
};
// Marks where the program's bytes end and the packed units begin. It is written without its
// terminating zero.
const char kViewerSeparator[] = "zelmio_viewer_separator";
// One design pack: locate fills in the path to copy from, name is the file's name in viewer\, and
// key is the entry in the copied profile's "common" section that receives that name.
struct PackCopy {
    int (*locate)(char* out);
    const char* name;
    const char* key;
};
// WriteViewerSet copies by this table and TrimViewerProfile writes the profile by it, so a new row
// takes effect in both.
const PackCopy kPacks[] = {
    { LocateBookshelfPack, "SKINSHELF.ZPT", "bksres" }, { LocateAlbumPack, "SKINALBUM.ZPT", "abmres" },
    { LocateMenuSheetPack, "SKINMENU.ZPT", "msres" },   { LocatePrintCentrePack, "SKINPRINT.ZPT", "pcres" },
    { LocateWizardPack, "SKINGUIDE.ZPT", "wizres" },
};

int InList(const char* name, const char* const* list, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (!lstrcmpiA(name, list[i]))
            return 1;
    return 0;
}

// The path is put together in a MAX_PATH buffer, so a longer folder is cut. Callers that take
// c_str() straight from the result may use it only within the same statement, because the
// temporary string ends there.
std::string Joined(const char* folder, const char* name)
{
    char path[MAX_PATH];
    lstrcpynA(path, folder, MAX_PATH);
    CatPath(path, name);
    return path;
}

// The high half counts in units of 2^32 bytes: high 1 and low 0 give 4096 MB. A file whose
// attributes cannot be read adds 0 rather than stopping the sum.
double FileMegabytes(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA facts;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        return 0;
    return ((double)facts.nFileSizeHigh * 4294967296.0 + facts.nFileSizeLow) / 1048576.0;
}

// The state of one run, handed to the folder callbacks as their context. The code relies on
// AllocPtr giving it zeroed, since count, the sums, staging, programFile and the messages are read
// or added to without being set first.
struct ViewerSetRun {
    HWND owner;
    int slideShow;
    int selfContained, cd, dataOnly;
    char programFile[MAX_PATH]; // the self-contained program being written
    char staging[MAX_PATH];     // the folder the set is made in before it is packed or written
    // Starts at 1 and can only drop to 0, in PrepareAlbums. It must be settled before program
    // files are summed or copied, because both steps filter by it.
    int onlyCommonPictures;
    int albums[1024];
    int count;
    // 1 where this run read the album's items itself, so that ReleaseAlbums frees those and no
    // others.
    int loaded[1024];
    double albumMegabytes;
    double programMegabytes;
    // Progress so far, carried on from the program files through the folders to the albums; the
    // progress range is set in the same unit.
    double kilobytes;
    // The root of the set. For a self-contained program or a CD it is the same path as staging.
    char target[MAX_PATH];
    int messageId; // shown at the end when set
    // When this and messageId are both set, this text is the one shown.
    char messageText[1024];
};

// Filters exactly as CopyProgramFile does, so the space asked for covers the files that will be
// copied. Change the two together.
int AddProgramFileSize(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    ViewerSetRun* run = (ViewerSetRun*)context;
    if (!(fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
        !IsProgramOwnedFile(fd->cFileName, run->onlyCommonPictures))
        run->programMegabytes += (double)fd->nFileSizeLow / 1048576.0;
    (void)path;
    return 1;
}

// Skipped entries return 1 to go on with the next one; 0 is kept for a failed copy, which makes
// WriteViewerSet give up. The viewer folder must exist by then.
int CopyProgramFile(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    ViewerSetRun* run = (ViewerSetRun*)context;
    if ((fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
        IsProgramOwnedFile(fd->cFileName, run->onlyCommonPictures))
        return 1;
    std::string source = path;
    // Profile.dat and holiday.dat are taken from the data folder when it has them, else from the
    // install folder. The install folder's listing drives this, so a file found only in the data
    // folder is not picked up here.
    if (IsProgramDataFile(fd->cFileName)) {
        std::string own = Joined(ProgramState.DataFolder, fd->cFileName);
        if (CheckFileExistence(own.c_str()) == 1)
            source = own;
    }
    std::string to = Joined(run->target, "viewer") + "\\" + fd->cFileName;
    if (!CopyFileA(source.c_str(), to.c_str(), FALSE)) {
        FormatProgramString(run->messageText, sizeof(run->messageText), IDS_LINKED_COPY_FAILED,
                            source.c_str(), to.c_str());
        return 0;
    }
    run->kilobytes += fd->nFileSizeLow / 1024;
    StepProgress((int)run->kilobytes);
    return 1;
}

// Linked pictures of frame records as the album's own files in the set's copy of the album: the
// files are copied beside the index and the copied index names them.
int PullLinkedFiles(ViewerSetRun* run, AlbumRecord* album, const char* copy)
{
    std::string indexPath = Joined(copy, "MMalbum");
    void* bytes = nullptr;
    if (!LoadFile(indexPath.c_str(), &bytes))
        return 1; // an album without an index has no frames to pull
    uint8_t* data = (uint8_t*)bytes;
    size_t size = GetPtrLen(bytes);
    AlbumIndexHeader header;
    int headerSize = 0, changed = 0, ok = 1;
    if (ParseAlbumIndexHeader(data, size, &header, &headerSize)) {
        // The length is tested first because a shorter header ends before this field, and the
        // bytes at that place would then belong to the frame entries.
        if (headerSize >= (int)(offsetof(AlbumIndexHeader, linkFolder) + sizeof(header.linkFolder)) &&
            data[offsetof(AlbumIndexHeader, linkFolder)]) {
            memset(data + offsetof(AlbumIndexHeader, linkFolder), 0, sizeof(header.linkFolder));
            changed = 1;
        }
        size_t offset = (size_t)headerSize;
        for (int i = 0; ok && album->items && i < album->frameCount; i++) {
            // Keeps the start of this entry, since ParseIndexEntry moves offset on to the next.
            // Parsing has to come before the skips below: entry i belongs to frame i, and a frame
            // passed over without parsing would put the two out of step.
            size_t at = offset;
            AlbumItemRecord parsed;
            const uint8_t* thumb = nullptr;
            uint32_t thumbSize = 0;
            if (!ParseIndexEntry(data, size, &offset, &parsed, &thumb, &thumbSize))
                break;
            if (!IsItemFilled(album, i) || album->items[i].kind != ITEM_KIND_LINKED)
                continue;
            char picture[MAX_PATH], target[MAX_PATH];
            // A linked picture that cannot be found stays a link in the copied index and does not
            // stop the set.
            if (!GetItemPicturePath(album, i, picture) || CheckFileExistence(picture) != 1)
                continue;
            lstrcpynA(target, copy, MAX_PATH);
            CatPath(target, GetFileName(picture));
            // Links from different folders may share a name: after a\1.jpg has been copied,
            // b\1.jpg needs another one. The TRUE below makes the copy fail rather than overwrite
            // a file already there.
            GetUniqueFileName(target);
            if (!CopyFileA(picture, target, TRUE)) {
                FormatProgramString(run->messageText, sizeof(run->messageText), IDS_LINKED_COPY_FAILED,
                                    picture, target);
                ok = 0;
                break;
            }
            char base[MAX_PATH], from[MAX_PATH], to[MAX_PATH];
            lstrcpynA(base, target, MAX_PATH);
            char* dot = strrchr(base, '.');
            // The dot counts only after the last backslash. In C:\set.v1\photo it belongs to the
            // folder, and cutting there would give the memo and the sound a wrong path.
            if (dot && dot > strrchr(base, '\\'))
                *dot = 0;
            // Memo and sound take the picture's new base name, so a picture stored as sea.jpg gets
            // sea.txt beside it, also when GetUniqueFileName had to change the name.
            if (ItemHasMemo(album, i)) {
                GetItemMemoPath(album, i, from);
                wsprintfA(to, "%s.txt", base);
                CopyFileA(from, to, TRUE);
            }
            if (ItemHasSound(album, i)) {
                GetItemSoundPath(album, i, from);
                const char* ext = GetFileExtension(from);
                // The 2 stands for the dot and the terminating zero: a base of 255 characters with
                // a 3-letter extension comes to 260 and just fits.
                if (ext && lstrlenA(base) + lstrlenA(ext) + 2 <= MAX_PATH) {
                    wsprintfA(to, "%s.%s", base, ext);
                    CopyFileA(from, to, TRUE);
                }
            }
            // The record begins 4 bytes into the entry. It is copied out, changed and copied back
            // because its place in the buffer need not be aligned. Its size stays the same, so the
            // offsets of later entries still hold.
            AlbumItemRecord stored;
            memcpy(&stored, data + at + 4, sizeof(stored));
            // Cleared first so that nothing of a longer old name remains behind the new one's
            // terminating zero.
            memset(stored.name, 0, sizeof(stored.name));
            lstrcpynA(stored.name, GetFileName(target), sizeof(stored.name));
            stored.kind = GetFileKind(target);
            stored.mediumId = 0;
            memcpy(data + at + 4, &stored, sizeof(stored));
            changed = 1;
        }
    }
    // The index is written once, after all frames, and only if something in it changed. After a
    // failed picture copy it is not written, as the run ends anyway.
    if (ok && changed && !SaveFile(indexPath.c_str(), data, size, nullptr, nullptr)) {
        run->messageId = IDS_FILE_WRITE_FAILED;
        ok = 0;
    }
    FreePtr(&bytes);
    return ok;
}

// Reads every chosen album's items, sums its data and notes whether its pictures need format modules.
int PrepareAlbums(ViewerSetRun* run)
{
    for (int k = 0; k < run->count; k++) {
        AlbumRecord* album = GetAlbumRecord(run->albums[k]);
        if (!album)
            return 0;
        // SendMessageA returns only after the window has handled the close. The record is then
        // looked up again instead of using the pointer from before, and its items are tested
        // afterwards because closing may have released them.
        if (album->window)
            SendMessageA(album->window, WM_CLOSE, 0, 0);
        album = GetAlbumRecord(run->albums[k]);
        // Items already in memory are used as they are. Otherwise the index is read and the record
        // looked up once more, as after the close.
        if (!album->items) {
            if (!ReadAlbumIndex(album, 0))
                return 0;
            run->loaded[k] = 1;
            album = GetAlbumRecord(run->albums[k]);
        }
        char folder[MAX_PATH];
        GetAlbumFolder(album, folder);
        int files = 0;
        run->albumMegabytes += GetFileSizeUnderDir(folder, nullptr, &files);
        for (int i = 0; i < album->frameCount; i++) {
            if (!IsItemFilled(album, i))
                continue;
            char picture[MAX_PATH];
            if (!GetItemPicturePath(album, i, picture))
                continue;
            // Linked pictures are copied into the set on top of the album's folder, so they are
            // added to its size: a 40 MB folder with two linked files of 3 MB counts as 46 MB.
            if (album->items[i].kind == ITEM_KIND_LINKED)
                run->albumMegabytes += FileMegabytes(picture);
            // The setting is shared by the whole set, so one such picture in one album is enough
            // to include the format modules.
            if (!IsCommonPictureKind(GetFileKind(picture)))
                run->onlyCommonPictures = 0;
        }
    }
    return 1;
}

// Also called after a failure: loaded is 0 for albums PrepareAlbums did not reach or whose items
// were already in memory, and those are left alone.
void ReleaseAlbums(ViewerSetRun* run)
{
    for (int k = 0; k < run->count; k++) {
        AlbumRecord* album = GetAlbumRecord(run->albums[k]);
        if (album && run->loaded[k])
            FreeAlbumItems(album);
        run->loaded[k] = 0;
    }
}

// A folder that cannot be listed counts as empty. The entries "." and ".." are passed over, and
// the first other one ends the search.
int IsEmptyFolder(const char* folder)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(Joined(folder, "*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return 1;
    int empty = 1;
    do {
        if (lstrcmpA(fd.cFileName, ".") && lstrcmpA(fd.cFileName, ".."))
            empty = 0;
    } while (empty && FindNextFileA(find, &fd));
    FindClose(find);
    return empty;
}

// The target folder, asked until it is acceptable; 0 when the user stops.
int ChooseTarget(ViewerSetRun* run, int needMegabytes)
{
    char text[1024];
    if (!ConfirmOperationText(
            run->owner, FormatProgramString(text, sizeof(text), IDS_VIEWER_SPACE_NEEDED, needMegabytes)))
        return 0;
    // Each continue shows the chooser again with a fresh record; a return gives up the whole
    // command.
    for (;;) {
        FolderChooserResultRecord* r = &FolderChooserResult;
        // Must come before the memset, which would wipe the only pointer to the list and leave it
        // allocated.
        FreePtr(&r->chosenFiles);
        memset(r, 0, sizeof(*r));
        r->mode = 3;
        r->minimumSize = r->maximumSize = -1;
        // The folder used last time is offered first, and the documents folder takes its place
        // when that one no longer exists.
        GetPrivateProfileStringA("common", "ViewerDir", ProgramState.MyDocumentsFolder, r->folder, MAX_PATH,
                                 ActiveBookshelf.profilePath);
        if (CheckFileExistence(r->folder) != 2)
            lstrcpynA(r->folder, ProgramState.MyDocumentsFolder, MAX_PATH);
        if (DialogBoxParamA(ProgramState.Instance, IDD_SELECT_FOLDER, run->owner, SelectFolderDlgProc, 0) !=
            1)
            return 0;
        char chosen[MAX_PATH], longForm[MAX_PATH];
        lstrcpynA(chosen, r->folder, MAX_PATH);
        if (!GetLongPath(chosen, longForm))
            lstrcpynA(longForm, chosen, MAX_PATH);
        char data[MAX_PATH];
        lstrcpynA(data, ProgramState.DataFolder, MAX_PATH);
        // Two paths that each lie within the other are the same folder, so this second test
        // refuses the data folder itself, not the folders below it. An empty DataFolder is left
        // out of the comparison.
        if (IsInShelfDataFolder(chosen) ||
            (data[0] && IsPathInFolderShort(chosen, data) && IsPathInFolderShort(data, chosen))) {
            ShowError(run->owner, IDS_LINK_IN_DATA);
            continue;
        }
        if (!AskQuestionText(run->owner,
                             FormatProgramString(text, sizeof(text), IDS_SAVE_DATA_THERE, longForm)))
            return 0;
        // Stored before the next check, so that a folder refused there is still the one the
        // chooser opens with on the next round.
        WritePrivateProfileStringA("common", "ViewerDir", longForm, ActiveBookshelf.profilePath);
        // A file named data is refused as well as a folder, since WriteViewerSet has to create
        // data itself and fails when the name is taken.
        if (CheckFileExistence(Joined(longForm, "data").c_str())) {
            ShowError(run->owner, IDS_DATA_FOLDER_THERE);
            continue;
        }
        lstrcpynA(run->target, longForm, MAX_PATH);
        break;
    }
    // Space is tested after the loop: too little ends the command with a message instead of asking
    // for another folder.
    double free = GetFreeDiskSpace(run->target);
    if (free < needMegabytes) {
        FormatProgramString(run->messageText, sizeof(run->messageText), IDS_FREE_SPACE_NEEDED, run->target[0],
                            (unsigned long)(free + 0.5), (unsigned long)needMegabytes);
        return 0;
    }
    if (!IsEmptyFolder(run->target) && !AskQuestion(run->owner, IDS_VIEWER_TARGET_NOT_EMPTY))
        return 0;
    return 1;
}

// Only a to z are changed; another first character, such as the backslash of a network path, comes
// back as it is.
char DriveLetter(const char* path)
{
    char c = path[0];
    return c >= 'a' && c <= 'z' ? (char)(c - 'a' + 'A') : c;
}

// Both paths need a letter and a colon: "c:\temp" and "C:\out" match, while two network paths
// never do, even on the same server.
int SameDrive(const char* a, const char* b)
{
    return a[0] && b[0] && DriveLetter(a) == DriveLetter(b) && a[1] == ':' && b[1] == ':';
}

// A new folder named base in folder, made unique; 1 with its path.
int MakeNewFolder(const char* folder, const char* base, char* out)
{
    lstrcpynA(out, folder, MAX_PATH);
    CatPath(out, base);
    return GetUniqueFileName(out) && CreateDirectoryA(out, nullptr);
}

// The self-contained program's file and its staging folder; 0 when the user stops or space lacks.
int ChooseProgramFile(ViewerSetRun* run, int needMegabytes)
{
    char temp[MAX_PATH] = "", text[1024];
    MyGetTempPath(temp);
    // Twice the need is named for the temporary folder's drive because the staged set and the
    // finished program may both end up there.
    if (!ConfirmOperationText(run->owner, FormatProgramString(text, sizeof(text), IDS_VIEWER_PROGRAM_SPACE,
                                                              DriveLetter(temp), needMegabytes * 2, needMegabytes)))
        return 0;
    char path[MAX_PATH] = "VIEWER.EXE";
    for (;;) {
        if (!ShowSaveFileDialog(run->owner, path, nullptr, IDS_PROGRAM_FILTER, nullptr, IDS_BROWSE_PROGRAM_TITLE))
            return 0;
        char folder[MAX_PATH];
        lstrcpynA(folder, path, MAX_PATH);
        // Cutting the name off gives the folder, which is tested along with the full path.
        char* name = FindLastBackslash(folder);
        if (name)
            *name = 0;
        if (!IsInShelfDataFolder(path) && !IsInShelfDataFolder(folder))
            break;
        ShowError(run->owner, IDS_LINK_IN_DATA);
        // The dialog has overwritten path, so the suggested name is put back before it is shown
        // again.
        lstrcpyA(path, "VIEWER.EXE");
    }
    double free = GetFreeDiskSpace(path);
    if (free < needMegabytes) {
        FormatProgramString(run->messageText, sizeof(run->messageText), IDS_FREE_SPACE_NEEDED, DriveLetter(path),
                            (unsigned long)(free + 0.5), (unsigned long)needMegabytes);
        return 0;
    }
    // the set is made in the temporary folder and then packed behind the program
    int total = (int)(run->albumMegabytes + run->programMegabytes);
    // While packing, the staged set and its packed copy exist together. With 300 MB of albums and
    // 20 MB of program files, total is 320: 641 MB are needed when both are on one drive, 321 MB
    // when the program goes to another.
    int stagingNeed = (SameDrive(temp, path) ? total * 2 : total) + 1;
    double stagingFree = GetFreeDiskSpace(temp);
    if (stagingFree < stagingNeed) {
        FormatProgramString(run->messageText, sizeof(run->messageText), IDS_VIEWER_STAGING_SPACE, DriveLetter(temp),
                            (unsigned long)stagingFree, stagingNeed);
        return 0;
    }
    if (!MakeNewFolder(temp, "pNum", run->staging)) {
        // MakeNewFolder has already written a path here. It is cleared because CreateViewerSet
        // deletes the folder that staging names at the end.
        run->staging[0] = 0;
        run->messageId = IDS_FILE_WRITE_FAILED;
        return 0;
    }
    // Set only after the last check has passed, since a failed run deletes the file named here.
    lstrcpynA(run->programFile, path, MAX_PATH);
    lstrcpynA(run->target, run->staging, MAX_PATH);
    return 1;
}

// The CD's staging folder: in the program's temporary folder, else in the system's, on a drive with
// room for the set.
int ChooseCdStaging(ViewerSetRun* run, int needMegabytes)
{
    char systemTemp[MAX_PATH] = "";
    MyGetTempPath(systemTemp);
    const char* places[2] = { ProgramState.TempFolder, systemTemp };
    // The first place with enough room is taken, and a blank path is passed over. If the folder
    // cannot be made there, the run ends without trying the other place.
    for (const char* place : places) {
        if (!place[0] || GetFreeDiskSpace(place) < needMegabytes)
            continue;
        if (!MakeNewFolder(place, "cdset", run->staging)) {
            // Cleared so that the clean-up at the end does not act on a folder that was not made.
            run->staging[0] = 0;
            run->messageId = IDS_FILE_WRITE_FAILED;
            return 0;
        }
        lstrcpynA(run->target, run->staging, MAX_PATH);
        return 1;
    }
    // One drive is named when both places share it or the program has no temporary folder of its
    // own; otherwise both are named.
    if (SameDrive(places[0], places[1]) || !places[0][0])
        FormatProgramString(run->messageText, sizeof(run->messageText), IDS_CD_SPACE_ONE_DRIVE,
                            DriveLetter(systemTemp), needMegabytes);
    else
        FormatProgramString(run->messageText, sizeof(run->messageText), IDS_CD_SPACE_TWO_DRIVES,
                            DriveLetter(places[0]), DriveLetter(systemTemp), needMegabytes);
    return 0;
}

// The self-contained program: the viewer program's bytes, the separator, the staging folder's units.
int WriteProgramFile(ViewerSetRun* run)
{
    HANDLE file = CreateFileA(run->programFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(run->owner, run->programFile);
        // Cleared so that the end of the run does not delete a file this run could not open. The
        // user has been told already, so no message is set.
        run->programFile[0] = 0;
        return 0;
    }
    int ok = 0;
    HRSRC found = FindResourceA(nullptr, "VIEWEREXE", (LPCSTR)RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    // The order is the file's format: the program has to come first for the file to start as one,
    // and the separator has to stand before the units. The first failed write stops the rest.
    if (bytes)
        ok = WriteWhole(file, bytes, SizeofResource(nullptr, found)) &&
             WriteWhole(file, kViewerSeparator, sizeof(kViewerSeparator) - 1) &&
             WriteFolderUnits(file, run->staging, run->staging, nullptr);
    // Has to be closed before the end of the run, because the file is opened without sharing and
    // could not be deleted while the handle is open.
    CloseHandle(file);
    if (!ok)
        run->messageId = IDS_FILE_WRITE_FAILED; // the half-written file is deleted at the end
    return ok;
}

// A title as a folder name: characters a file name cannot hold become "_".
void TitleAsFolderName(const char* title, char* out, int size)
{
    int n = 0;
    // Moves by whole characters, because the second byte of a double-byte character can equal a
    // backslash and must not be replaced. "1/2: Sea" becomes "1_2_ Sea". A long title is cut a few
    // bytes short of size.
    for (const char* p = title; *p && n < size - 3;) {
        const char* next = StepDBCS(p);
        if (next - p == 1 && (strchr("\\/:*?\"<>|", *p) || (unsigned char)*p < 32))
            out[n++] = '_';
        else
            while (p < next && n < size - 3)
                out[n++] = *p++;
        p = next;
    }
    // Windows does not keep dots and spaces at the end of a folder name, so they are taken off
    // here. A title of "..." has nothing left and becomes "album".
    while (n && (out[n - 1] == '.' || out[n - 1] == ' '))
        n--;
    out[n] = 0;
    if (!n)
        lstrcpyA(out, "album");
}

// Whole names are compared, without regard to case, which is why the cover names are listed both
// with and without .JPG.
int IsAlbumOnlyFile(const char* name)
{
    static const char* const kNames[] = { "BKSPROF.DAT", "MMalbum",   "Password",    "PageCfg",
                                          "@SpCvr@.JPG", "@FrCvr@.JPG", "@BkCvr@.JPG", "@SpCvr@",
                                          "@FrCvr@",     "@BkCvr@" };
    return InList(name, kNames, sizeof(kNames) / sizeof(kNames[0]));
}

// Calls itself for each subfolder, so files at every depth are reached. It returns 1 even when a
// file could not be deleted, and the rest are still handled.
int DeleteAlbumOnlyFile(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        EnumDirEntries(path, "*", DeleteAlbumOnlyFile, context);
    else if (IsAlbumOnlyFile(fd->cFileName))
        DeleteFileA(path);
    return 1;
}

// The paths stand in one block of MAX_PATH slots, which WriteSetToCd passes on as plain characters
// together with the count.
struct PathList {
    char (*paths)[MAX_PATH];
    int count, capacity;
};

// Takes folders only and does not go down into them. Once capacity is reached, further ones are
// ignored rather than written past the block.
int ListFolder(const char* path, const WIN32_FIND_DATAA* fd, void* context)
{
    PathList* list = (PathList*)context;
    if ((fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && list->count < list->capacity)
        lstrcpynA(list->paths[list->count++], path, MAX_PATH);
    return 1;
}

// Hands the staged set to the CD writer: the data CD gets the albums' folders without the album's
// own records, the viewer CD its four entries and AUTORUN.INF.
int WriteSetToCd(ViewerSetRun* run)
{
    std::string data = Joined(run->target, "data");
    PathList list = {};
    // A data CD needs one slot for each album's folder and has one to spare; the viewer CD uses
    // exactly the four names below.
    list.capacity = run->dataOnly ? run->count + 1 : 4;
    list.paths = (char(*)[MAX_PATH])AllocPtr((size_t)list.capacity * MAX_PATH);
    if (!list.paths) {
        run->messageId = IDS_OUT_OF_MEMORY;
        return 0;
    }
    if (run->dataOnly) {
        // These are the staged copies, so the albums' own folders keep their records. Starting at
        // data itself, it removes the shelf profile there as well.
        EnumDirEntries(data.c_str(), "*", DeleteAlbumOnlyFile, nullptr);
        EnumDirEntries(data.c_str(), "*", ListFolder, &list);
    } else {
        std::string autorun = Joined(run->target, "AUTORUN.INF");
        WritePrivateProfileStringA("autorun", "open", "ZVIEWER.EXE", autorun.c_str());
        WritePrivateProfileStringA("autorun", "icon", "ZVIEWER.EXE", autorun.c_str());
        // With all three names null, Windows writes its cached profile changes to the file, so
        // AUTORUN.INF is complete on disk before the CD writer reads it.
        WritePrivateProfileStringA(nullptr, nullptr, nullptr, autorun.c_str());
        for (const char* name : { "data", "viewer", "ZVIEWER.EXE", "AUTORUN.INF" })
            lstrcpynA(list.paths[list.count++], Joined(run->target, name).c_str(), MAX_PATH);
    }
    int ok = WriteDataCdWithOutsideWriter(run->owner, (const char*)list.paths, list.count);
    FreePtr(&list.paths);
    return ok;
}

// A null value removes an entry and a null key removes its whole section. The profile given must
// be the copy in viewer\, as the changes are made in place.
void TrimViewerProfile(const char* profile, int slideShow, const char* bookendName)
{
    WritePrivateProfileStringA("common", "AnimateCnt", nullptr, profile);
    for (const char* key : { "Bookshelf_x1", "Bookshelf_y1", "Bookshelf_x2", "Bookshelf_y2" })
        WritePrivateProfileStringA("common", key, "0", profile);
    WritePrivateProfileStringA("smail", nullptr, nullptr, profile);
    if (slideShow)
        WritePrivateProfileStringA("SlideShow", "AutoPlay", "1", profile);
    for (const PackCopy& pack : kPacks)
        WritePrivateProfileStringA("common", pack.key, pack.name, profile);
    // Without a bookend the name is empty, and the entry is still written, replacing what the
    // copied profile held.
    WritePrivateProfileStringA("common", "BkEnd", bookendName, profile);
}

// Builds the set under target, whichever kind it is: program files, extra folders, packs and
// bookend, then the profiles, the launcher and the albums. A return of 0 leaves what has been
// written so far; only a staging folder is removed by the caller.
int WriteViewerSet(ViewerSetRun* run)
{
    std::string data = Joined(run->target, "data"), viewer = Joined(run->target, "viewer");
    // CreateDirectoryA fails for a folder that exists, so a viewer folder left in the target also
    // stops the run.
    if (!CreateDirectoryA(data.c_str(), nullptr) || !CreateDirectoryA(viewer.c_str(), nullptr)) {
        run->messageId = IDS_FILE_WRITE_FAILED;
        return 0;
    }
    if (!EnumDirEntries(ProgramState.InstallFolder, "*.*", CopyProgramFile, run))
        return 0;
    // A slide show goes without the last two folders. Their null entries are skipped below, as is
    // a folder the installation does not have.
    const char* folders[3] = { "TRANS", run->slideShow ? nullptr : "VHelp",
                               run->slideShow ? nullptr : "SNDEFCT" };
    for (const char* name : folders) {
        std::string from = Joined(ProgramState.InstallFolder, name ? name : "");
        if (!name || CheckFileExistence(from.c_str()) != 2)
            continue;
        if (!CopyFolderWithProgress(from.c_str(), (viewer + "\\" + name).c_str(), &run->kilobytes)) {
            run->messageId = IDS_FILE_WRITE_FAILED;
            return 0;
        }
    }
    for (const PackCopy& pack : kPacks) {
        char from[MAX_PATH] = "";
        // A pack that cannot be located is left out, and the run goes on.
        if (pack.locate(from) && from[0])
            CopyFileA(from, (viewer + "\\" + pack.name).c_str(), FALSE);
    }
    char bookend[MAX_PATH] = "";
    const char* bookendName = "";
    if (LocateBookend(bookend) && bookend[0]) {
        bookendName = GetFileName(bookend);
        CopyFileA(bookend, (viewer + "\\" + bookendName).c_str(), FALSE);
    }
    // Has to follow the copying of the program files, which puts Profile.dat in viewer\, and the
    // search for the bookend, whose name it records.
    TrimViewerProfile((viewer + "\\Profile.dat").c_str(), run->slideShow, bookendName);
    std::string shelfProfile = data + "\\BKSPROF.DAT";
    if (ActiveBookshelf.profilePath[0] &&
        CopyFileA(ActiveBookshelf.profilePath, shelfProfile.c_str(), FALSE)) {
        // Both entries are removed from the copy only; the active shelf's own profile stays as it
        // is.
        WritePrivateProfileStringA("common", "DataDir", nullptr, shelfProfile.c_str());
        WritePrivateProfileStringA("common", "BksVal", nullptr, shelfProfile.c_str());
    }
    if (!SaveRawResData(nullptr, "VIEWERLAUNCHER", Joined(run->target, "ZVIEWER.EXE").c_str()))
        return 0;
    for (int k = 0; k < run->count; k++) {
        AlbumRecord* album = GetAlbumRecord(run->albums[k]);
        char folder[MAX_PATH];
        GetAlbumFolder(album, folder);
        // Copies are named by their place in the selection, not by album number: the third chosen
        // album goes to data\2.
        std::string copy = data + "\\" + std::to_string(k);
        if (!CopyFolderWithProgress(folder, copy.c_str(), &run->kilobytes)) {
            run->messageId = IDS_FILE_WRITE_FAILED;
            return 0;
        }
        // Works on the index in the copy, so the folder must have been copied first.
        if (!PullLinkedFiles(run, album, copy.c_str()))
            return 0;
        // Only a data CD has its folders named by title. The renaming comes last because the steps
        // above use the numbered path. A title that is already taken gets a unique name, so two
        // albums titled "Summer" both stay.
        if (run->dataOnly) {
            char name[MAX_PATH], titled[MAX_PATH];
            TitleAsFolderName(album->title, name, (int)sizeof(name) - 8);
            lstrcpynA(titled, data.c_str(), MAX_PATH);
            CatPath(titled, name);
            if (!GetUniqueFileName(titled) || !MoveFileA(copy.c_str(), titled)) {
                run->messageId = IDS_FILE_WRITE_FAILED;
                return 0;
            }
        }
    }
    return 1;
}

// The selected albums in shelf order; 0 when one of them stops the set.
int TakeAlbums(ViewerSetRun* run)
{
    // selectionCount is one less than the number of albums to take: 0 still means one album. The
    // size of the albums array limits a larger selection.
    int n = ShelfView.selectionCount + 1;
    if (AlbumTable.count <= 0)
        return 0;
    for (int k = 0; k < n && run->count < (int)(sizeof(run->albums) / sizeof(run->albums[0])); k++)
        run->albums[run->count++] = GetSelectedAlbum(k);
    // With several albums no password is asked for: one that is locked and not open in a window
    // stops the set. A single album gets the password question instead, and only that one is
    // tested for being empty.
    if (run->count > 1) {
        for (int k = 0; k < run->count; k++) {
            AlbumRecord* album = GetAlbumRecord(run->albums[k]);
            if (album && IsAlbumLocked(album) && !album->window) {
                run->messageId = IDS_VIEWER_LOCKED_ALBUMS;
                return 0;
            }
        }
        return 1;
    }
    AlbumRecord* album = GetAlbumRecord(run->albums[0]);
    if (!album)
        return 0;
    if (IsAlbumLocked(album) && !album->window && !AskAlbumPassword(run->owner, album))
        return 0;
    if (IsAlbumEmpty(album)) {
        run->messageId = IDS_NO_USABLE_PICTURE;
        return 0;
    }
    return 1;
}

} // namespace

// CopyProgramFile looks for these names in the data folder first. A null name gives 0.
int IsProgramDataFile(const char* name)
{
    return name && (!lstrcmpiA(name, "Profile.dat") || !lstrcmpiA(name, "holiday.dat"));
}

// Decides whether the set can go without the modules in kFormatModules: PrepareAlbums includes
// them as soon as a picture's kind is not accepted here.
int IsCommonPictureKind(int kind)
{
    return IsJpegFormat(kind) || kind == 6 || kind == 59 || kind == 4097 || kind == 4103 || kind == 4106;
}

// Returns 1 for a file that stays out of the set and 0 for one to copy. The name lists go first,
// so addrbook.dat gives 1 although Profile.dat gives 0. BANNER and PLATE are let in by name
// because they have no extension; otherwise only dll, bin and dat files pass.
int IsProgramOwnedFile(const char* name, int onlyCommonPictures)
{
    if (!name || InList(name, kUserFiles, sizeof(kUserFiles) / sizeof(kUserFiles[0])))
        return 1;
    if (onlyCommonPictures &&
        InList(name, kFormatModules, sizeof(kFormatModules) / sizeof(kFormatModules[0])))
        return 1;
    if (!lstrcmpiA(name, "BANNER") || !lstrcmpiA(name, "PLATE"))
        return 0;
    const char* ext = GetFileExtension(name);
    return !(ext && (!lstrcmpiA(ext, "dll") || !lstrcmpiA(ext, "bin") || !lstrcmpiA(ext, "dat")));
}

// Runs the steps in a fixed order: take the albums, read and measure them, choose the place, write
// the set, then pack it or write the CD. Each step needs the results of the one before, and the
// clean-up at the end is reached from all of them.
int CreateViewerSet(HWND owner, int selfContained, int slideShow, int cd, int dataOnly)
{
    if (ProgramState.ViewerMode)
        return 0;
    if (cd) {
        // The mutex can be opened only while a program holds it, so success means the CD writer is
        // running. The handle is closed at once, as it would otherwise keep the mutex in
        // existence.
        HANDLE writer = OpenMutexA(SYNCHRONIZE, FALSE, "BsGOLD");
        if (writer) {
            CloseHandle(writer);
            ShowError(owner, IDS_CD_WRITER_RUNNING);
            return 0;
        }
    }
    ViewerSetRun* run = (ViewerSetRun*)AllocPtr(sizeof(ViewerSetRun));
    if (!run) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    run->owner = owner;
    run->slideShow = slideShow;
    // A CD takes precedence over the self-contained program, and dataOnly counts only together
    // with a CD.
    run->selfContained = selfContained && !cd;
    run->cd = cd;
    run->dataOnly = cd && dataOnly;
    // Has to be 1 before PrepareAlbums, which only ever clears it.
    run->onlyCommonPictures = 1;
    int ok = TakeAlbums(run);
    int progress = 0;
    if (ok) {
        int started = BeginProgress(owner, run->count, 0);
        ok = PrepareAlbums(run);
        if (started)
            EndProgress();
    }
    if (ok) {
        for (const char* name : { "TRANS", "VHelp" }) {
            if (run->slideShow && !lstrcmpA(name, "VHelp"))
                continue;
            int files = 0;
            run->programMegabytes +=
                GetFileSizeUnderDir(Joined(ProgramState.InstallFolder, name).c_str(), nullptr, &files);
        }
        EnumDirEntries(ProgramState.InstallFolder, "*.*", AddProgramFileSize, run);
        // The conversion drops the fraction, so 1 is added to avoid asking for too little: 12.4 MB
        // of albums and 30.3 MB of program files give 42 + 1 = 43.
        int need = (int)(run->albumMegabytes + run->programMegabytes) + 1;
        ok = run->selfContained ? ChooseProgramFile(run, need)
             : run->cd          ? ChooseCdStaging(run, need)
                                : ChooseTarget(run, need);
        if (ok) {
            WaitCursor wait;
            // The range is in kilobytes, like run->kilobytes: 42.7 MB give 43724 + 1 = 43725
            // steps.
            progress =
                BeginProgress(owner, (int)((run->albumMegabytes + run->programMegabytes) * 1024) + 1, 0);
            ok = WriteViewerSet(run);
            if (ok && run->selfContained)
                ok = WriteProgramFile(run);
        }
    }
    if (progress)
        EndProgress();
    // Not before this point, since PullLinkedFiles still reads the albums' items while the set is
    // written. It runs whether or not the steps above succeeded.
    ReleaseAlbums(run);
    // The CD is written while the staging folder still exists; the clean-up below removes the
    // files it is made from.
    if (ok && run->cd)
        ok = WriteSetToCd(run);
    else if (ok)
        ShowInformation(owner, slideShow ? IDS_SLIDE_SHOW_SET_DONE : IDS_VIEWER_DONE);
    // Only folders made by this run are named in staging, and it is empty when the set went
    // straight to a chosen folder. The contents go first because RemoveDirectoryA removes only an
    // empty folder.
    if (run->staging[0]) {
        DeleteAllFilesUnderDir(run->staging);
        RemoveDirectoryA(run->staging);
    }
    if (!ok && run->programFile[0])
        DeleteFileA(run->programFile);
    else if (run->messageText[0])
        ShowErrorText(owner, run->messageText);
    else if (run->messageId)
        ShowError(owner, run->messageId);
    FreePtr(&run);
    return ok;
}
