// Backup and restore of every shelf's albums with the program-wide profile.
#include "ShelfBackup.h"
#include "AlbumRecord.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "Progress.h"
#include "StoredFileUnits.h"
#include "StringIds.h"
#include "WaitCursor.h"
#include <commdlg.h>
#include <set>
#include <string>
#include <vector>

namespace {

// Packs the profile and the shelves' files into one backup file and unpacks such a file again. A
// backup is a magic, a unit for the profile, a unit for each collected file and a closing 4-byte
// checksum; the older version 1 is read without a checksum. Backing up closes the album windows,
// asks for a target, writes it and reads it back. Restoring does its checks and questions first,
// then deletes the albums and unpacks the units into the data folder, and last sets the
// bookshelves up again.
struct BackupEntry {
    std::string path, relative;
};

// Every file of every shelf with its path relative to the data folder; a file of an album folder
// outside the data folder is stored as if it lay in its shelf's folder.
std::vector<BackupEntry> CollectBackupFiles()
{
    std::vector<BackupEntry> entries;
    // Holds the relative names already used, so that shelves with overlapping folders do not store
    // a file twice.
    std::set<std::string> taken;
    const char* data = ProgramState.DataFolder;
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        char albums[MAX_PATH], shelf[MAX_PATH];
        GetBookshelfAlbumFolder(n, albums);
        GetBookshelfFolder(n, shelf);
        std::vector<std::string> files;
        CollectFilesUnder(albums, files);
        // When the albums lie in the shelf's own folder, one walk finds everything.
        if (lstrcmpiA(albums, shelf))
            CollectFilesUnder(shelf, files);
        size_t shelfStart = 0;
        // With data folder "C:\Data" and shelf "C:\Data\S1" the offset is 8, leaving "S1". A file
        // "E:\Pics\A\1.jpg" from an album folder "E:\Pics" is then stored as "S1\A\1.jpg".
        bool shelfInData = RelativeNameOffset(shelf, data, &shelfStart);
        for (const std::string& f : files) {
            size_t at = 0;
            std::string relative;
            if (RelativeNameOffset(f.c_str(), data, &at))
                relative = f.substr(at);
            else if (shelfInData && RelativeNameOffset(f.c_str(), albums, &at))
                relative = std::string(shelf + shelfStart) + "\\" + f.substr(at);
            else
                continue; // belongs to no shelf
            // Windows file names ignore case, so names are compared in capitals: "S1\a.jpg" and
            // "S1\A.JPG" count as one and the first found is kept. The entry itself keeps its own
            // spelling.
            std::string key = relative;
            CharUpperBuffA(&key[0], (DWORD)key.size());
            if (taken.insert(key).second)
                entries.push_back({ f, relative });
        }
    }
    return entries;
}

int AskFile(HWND owner, char* path, int save)
{
    char filter[256];
    LoadProgramString(IDS_BACKUP_FILTER, filter, sizeof(filter) - 1);
    // The file dialog wants a list of strings closed by an extra zero. The load leaves a byte
    // spare for it, and the loop turns each '|' into the zero between two strings.
    filter[lstrlenA(filter) + 1] = 0;
    for (char* p = filter; *p; p++)
        if (*p == '|')
            *p = 0;
    OPENFILENAMEA ofn = {};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = "zbk";
    ofn.Flags = OFN_HIDEREADONLY | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    return save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
}

} // namespace

void ShowSpaceNeeded(HWND owner, char drive, double freeMB, unsigned long neededMB)
{
    char format[512], text[600];
    LoadProgramString(IDS_FREE_SPACE_NEEDED, format, sizeof(format));
    // wsprintfA cannot print floating point, so the free space is rounded to a whole number first:
    // 12.6 becomes 13.
    wsprintfA(text, format, drive, (unsigned long)(freeMB + 0.5), neededMB);
    ShowErrorText(owner, text);
}

int GetBackupFileVersion(const char* path)
{
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    char magic[BACKUP_MAGIC_SIZE];
    int version = 0;
    // A file too short to hold the magic gives 0, like one that cannot be opened or starts with
    // other bytes.
    if (ReadWhole(file, magic, sizeof(magic)))
        version = !memcmp(magic, BACKUP_MAGIC, BACKUP_MAGIC_SIZE)       ? 2
                  : !memcmp(magic, BACKUP_MAGIC_OLD, BACKUP_MAGIC_SIZE) ? 1
                                                                        : 0;
    CloseHandle(file);
    return version;
}

int VerifyBackupChecksum(HWND owner, const char* path, int mode)
{
    // Mode 1 is the check straight after writing, where a mismatch means the write failed;
    // otherwise the backup is called damaged.
    int fail = mode == 1 ? IDS_BACKUP_WRITE_FAILED : IDS_BACKUP_DAMAGED;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(owner, IDS_FILE_READ_FAILED);
        return 0;
    }
    WaitCursor wait;
    int ok = ContainerChecksumMatches(owner, file, 1);
    CloseHandle(file);
    // A negative answer means that the check could not be made for lack of memory, which is kept
    // apart from 0, a mismatch.
    if (ok < 0) {
        ShowError(owner, IDS_OUT_OF_MEMORY);
        return 0;
    }
    if (!ok)
        ShowError(owner, fail);
    return ok ? 1 : 0;
}

int WriteBackupFile(HWND owner, const char* path)
{
    WaitCursor wait;
    // Collected before the target is created, so a new backup placed inside a shelf's folder is
    // not listed as one of its own files.
    std::vector<BackupEntry> entries = CollectBackupFiles();
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    uint32_t sum = 0;
    // From here ok is 1 while all goes well and 0 for a failure still to be reported. The -1 set
    // below marks one whose message has been shown, so the user does not get two.
    int ok = WriteCounted(file, BACKUP_MAGIC, BACKUP_MAGIC_SIZE, &sum);
    if (ok && CheckFileExistence(ProgramState.ProfilePath) != 1) {
        ShowError(owner, IDS_FILE_READ_FAILED);
        ok = -1;
    }
    if (ok == 1)
        ok = WriteFileUnit(file, ProgramState.ProfilePath, "Profile.dat", &sum);
    // Progress may already be running for a caller; only the one that starts it here is stepped
    // and ended here.
    int started = ok == 1 && !IsProgressActive() ? BeginProgress(owner, (int)entries.size(), 0) : 0;
    for (size_t i = 0; i < entries.size() && ok == 1; i++) {
        ok = WriteFileUnit(file, entries[i].path.c_str(), entries[i].relative.c_str(), &sum);
        if (started)
            StepProgress((int)i + 1);
    }
    if (started)
        EndProgress();
    // The sum has run over what was written so far and goes last, outside its own count.
    if (ok == 1)
        ok = WriteWhole(file, &sum, 4);
    CloseHandle(file);
    if (ok != 1) {
        DeleteFileA(path);
        if (ok == 0)
            ShowError(owner, IDS_FILE_WRITE_FAILED);
        return 0;
    }
    // The file was opened without sharing, so it had to be closed before this check could open it.
    // A backup that does not read back correctly is deleted.
    if (!VerifyBackupChecksum(owner, path, 1)) {
        DeleteFileA(path);
        return 0;
    }
    return 1;
}

int BackupAllAlbums(HWND owner)
{
    // Counting down keeps the indexes still to come valid if closing a window takes its album out
    // of the table.
    for (int n = AlbumTable.count - 1; n >= 0; n--) {
        AlbumRecord* album = GetAlbumRecord(n);
        if (album && album->window)
            DestroyWindow(album->window);
    }
    double megabytes = 0;
    int files = 0;
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        char albums[MAX_PATH];
        GetBookshelfAlbumFolder(n, albums);
        int count = 0;
        megabytes += GetFileSizeUnderDir(albums, nullptr, &count);
        files += count;
    }
    // Adds 384 bytes for each file and rounds up. With 10.5 MB in 2000 files that is 10.5 + 0.73 =
    // 11.23, cut to 11, plus 1: 12 MB.
    int needed = (int)(megabytes + 384.0 * files / 1048576) + 1;
    char format[1024], text[1100];
    LoadProgramString(IDS_BACKUP_CONFIRM, format, sizeof(format));
    wsprintfA(text, format, needed);
    if (!ConfirmOperationText(owner, text))
        return 0;
    char path[MAX_PATH] = "BACKUP.ZBK";
    if (!AskFile(owner, path, 1))
        return 0;
    double freeMB = GetFreeDiskSpace(path);
    if (freeMB < megabytes + 1) {
        ShowSpaceNeeded(owner, path[0], freeMB, (unsigned long)needed);
        return 0;
    }
    return WriteBackupFile(owner, path);
}

int RestoreBackup(HWND owner, const char* given)
{
    double deleted = 0;
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        char albums[MAX_PATH], shelf[MAX_PATH];
        GetBookshelfAlbumFolder(n, albums);
        GetBookshelfFolder(n, shelf);
        // Only album folders that are their shelf's own folder count as space to be gained,
        // because they are the ones emptied further down.
        if (!lstrcmpiA(albums, shelf))
            deleted += GetFileSizeUnderDir(albums, nullptr, nullptr);
    }
    char path[MAX_PATH] = "";
    if (given)
        lstrcpynA(path, given, MAX_PATH);
    else if (!AskFile(owner, path, 0))
        return 0;
    int version = GetBackupFileVersion(path);
    if (!version) {
        ShowError(owner, IDS_NOT_BACKUP_FILE);
        return 0;
    }
    WIN32_FILE_ATTRIBUTE_DATA facts;
    uint64_t size = 0;
    // The two halves make a 64-bit size, so backups of 4 GB and more are measured correctly.
    if (GetFileAttributesExA(path, GetFileExInfoStandard, &facts))
        size = ((uint64_t)facts.nFileSizeHigh << 32) | facts.nFileSizeLow;
    double fileMB = size / 1048576.0, freeMB = GetFreeDiskSpace(ActiveBookshelf.shelfFolder);
    // Space freed by the deletion counts as available. With 100 MB free, 300 MB to delete and a
    // 350 MB backup, 400 is compared with 351 and the restore goes on.
    if (freeMB + deleted < fileMB + 1) {
        ShowSpaceNeeded(owner, ActiveBookshelf.shelfFolder[0], freeMB, (unsigned long)(fileMB - deleted + 1));
        return 0;
    }
    if (version == 2 && !VerifyBackupChecksum(owner, path, 2))
        return 0;
    // every unit is looked at before anything is deleted: a damaged or hostile file changes nothing
    {
        HANDLE probe = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        // The units end before the checksum in version 2: a file of 1000 bytes is walked to 996.
        // Version 1 is walked to its very end.
        int units =
            probe == INVALID_HANDLE_VALUE
                ? UNIT_FAILED
                : CheckUnitsToEnd(probe, BACKUP_MAGIC_SIZE, version == 2 && size >= 4 ? size - 4 : size,
                                  ProgramState.DataFolder);
        if (probe != INVALID_HANDLE_VALUE)
            CloseHandle(probe);
        if (units != UNIT_DONE) {
            ShowError(owner, units == UNIT_REFUSED ? IDS_ALBUM_FILE_UNSAFE : IDS_BACKUP_DAMAGED);
            return 0;
        }
    }
    // Both questions must be answered with yes; up to this point no album has been deleted.
    if (!ConfirmOperationDN(owner, IDS_RESTORE_DELETES_ALBUMS) || !AskQuestionDN(owner, IDS_REALLY_DELETE))
        return 0;
    // the profile in force stays in force: set aside now, put back over the restored one
    char aside[MAX_PATH];
    wsprintfA(aside, "%s.tmp", ProgramState.ProfilePath);
    GetUniqueFileName(aside);
    // Remembers whether there is a copy at all, as only then is it put back and removed at the
    // end.
    int setAside = CopyFileA(ProgramState.ProfilePath, aside, FALSE) != 0;
    // Opened before the deletion, so a backup that can no longer be read stops the restore while
    // the albums are still there.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        ShowError(owner, IDS_FILE_READ_FAILED);
        if (setAside)
            DeleteFileA(aside);
        return 0;
    }
    WaitCursor wait;
    SetFilePosition(file, BACKUP_MAGIC_SIZE);
    for (int n = AlbumTable.count - 1; n >= 0; n--)
        DeleteAlbum(owner, n);
    for (int n = 0; n < ActiveBookshelf.count; n++) {
        char albums[MAX_PATH], shelf[MAX_PATH];
        GetBookshelfAlbumFolder(n, albums);
        GetBookshelfFolder(n, shelf);
        // An album folder kept apart from its shelf's folder is not emptied here.
        if (!lstrcmpiA(albums, shelf))
            DeleteAllFilesUnderDir(albums);
    }
    uint64_t end = version == 2 && size >= 4 ? size - 4 : size;
    // Progress counts in megabytes, and the added 1 keeps the total above zero for a backup
    // smaller than one.
    int started = !IsProgressActive() ? BeginProgress(owner, (int)(end / 1048576) + 1, 0) : 0;
    int ok = 1, unsafe = 0;
    while (GetFilePosition(file) < end) {
        StoredFileUnitHeader unit;
        // The room left is tested before reading, so that the checksum's bytes are never taken for
        // the start of a header.
        if (end - GetFilePosition(file) < STORED_UNIT_HEADER_SIZE ||
            !ReadSerializedFileUnitHdr(file, &unit)) {
            ok = 0;
            break;
        }
        // The position is asked for again after the header was read, so the limit is what remains
        // for this unit's data.
        int done = RestoreUnitBytes(file, &unit, ProgramState.DataFolder, end - GetFilePosition(file));
        if (done == UNIT_REFUSED) {
            // a path out of the data folder or a length past the end: the rest cannot be trusted
            ok = 0;
            unsafe = 1;
            break;
        }
        // One unit that fails does not stop the restore by itself; the user decides whether to go
        // on with the next.
        if (done == UNIT_FAILED) {
            if (!AskQuestion(owner, IDS_CONTINUE_PROCESSING))
                break;
        }
        if (started)
            StepProgress((int)(GetFilePosition(file) / 1048576));
    }
    if (started)
        EndProgress();
    CloseHandle(file);
    // Put back before InitBookshelves runs, so the set-aside profile is in place by then.
    if (setAside) {
        CopyFileA(aside, ProgramState.ProfilePath, FALSE);
        DeleteFileA(aside);
    }
    if (unsafe)
        ShowError(owner, IDS_ALBUM_FILE_UNSAFE);
    if (!ok)
        ShowError(owner, IDS_BACKUP_READ_FAILED);
    // If the bookshelves cannot be set up again, the owner window is asked to close and the
    // restore counts as failed.
    if (!InitBookshelves()) {
        PostMessageA(owner, WM_CLOSE, 0, 0);
        return 0;
    }
    // Without an owner window the switch to the active shelf is left out.
    if (owner)
        SwitchBookshelf(ActiveBookshelf.active);
    return ok;
}
