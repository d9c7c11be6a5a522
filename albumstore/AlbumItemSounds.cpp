// Sounds and memos of items: files beside the picture, mirrored by frame flags 0 and 1, and the
// master text copied into the memos of an album.
#include "AlbumItemSounds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumStoreHost.h"
#include "AlbumSpreads.h"
#include "CommonAlbum.h"
#include "CommonCdAudio.h"
#include "CommonFiles.h"
#include "CommonMemory.h"
#include "MessageBoxes.h"
#include "ProgramLaunch.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "PathFolders.h"
#include "Progress.h"
#include "StringIds.h"
#include <stdio.h>
#include <string.h>

// Keeps the sound and memo file of each item in step with two flags in its frame record. The disk
// decides: ItemHasSound and ItemHasMemo look at the file, correct the flag and may delete a file
// that holds nothing, so asking can change both. The functions that set or create a file write it
// first and raise the flag only on success. Recording and editing make sure a file exists, then
// hand it to a program or dialog. The master text is one file in the data folder, written into the
// memos of filled items; an album that is not loaded is read in for that and released afterwards.
enum { FLAG_SOUND = 0, FLAG_MEMO = 1 };

// "RIFF" 50 "WAVE", "fmt " 18: PCM, mono, 11025 Hz, 11025 bytes/s, align 1, 8 bits, extra 0;
// "fact" 4: 0 samples; "data" 0.
const uint8_t EmptyWavBytes[EMPTY_WAV_SIZE] = {
    'R', 'I', 'F', 'F', 50,   0,    0, 0, 'W',  'A',  'V', 'E', 'f', 'm', 't', ' ', 18, 0, 0,   0,
    1,   0,   1,   0,   0x11, 0x2B, 0, 0, 0x11, 0x2B, 0,   0,   1,   0,   8,   0,   0,  0, 'f', 'a',
    'c', 't', 4,   0,   0,    0,    0, 0, 0,    0,    'd', 'a', 't', 'a', 0,   0,   0,  0,
};

// Null while the album's items are not loaded or i is out of range; album itself must not be null.
static AlbumItemRecord* LoadedRecord(AlbumRecord* album, int i)
{
    return album->items && i >= 0 && i < album->frameCount ? &album->items[i] : nullptr;
}

// Size of an existing file, -1 when there is none.
static LONGLONG FileSizeOf(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    // The size comes in two 32-bit halves: a high part of 1 and a low part of 0 make 4294967296.
    return ((LONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

static int WriteBytes(const char* path, const void* data, size_t size)
{
    // A read-only file could not be written over. For a file that does not exist yet this call
    // just fails, which does no harm.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return SaveFile(path, data, size, nullptr, nullptr);
}

// Answers whether the path is free afterwards: an empty path or a missing file counts as success.
static int DeleteIfExists(const char* path)
{
    if (!path[0] || CheckFileExistence(path) != 1)
        return 1;
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    return DeleteFileA(path) ? 1 : 0;
}

// Without a link folder, or with one gone from a fixed drive, a missing sound is really gone.
static int SoundSurelyGone(const AlbumRecord* album)
{
    if (!HasLinkFolder(album))
        return 1;
    // While the link folder is found, a missing sound is not taken as proof, and the caller keeps
    // the flag as it was.
    if (CheckFileExistence(album->linkFolder) == 2)
        return 0;
    char root[4] = { album->linkFolder[0], ':', '\\', 0 };
    // A network path has no colon in second place, so it gives 0 and the flag stays.
    return album->linkFolder[1] == ':' && GetDriveTypeA(root) == DRIVE_FIXED;
}

int ItemHasSound(AlbumRecord* album, int i)
{
    AlbumItemRecord* record = LoadedRecord(album, i);
    if (!record)
        return 0;
    // An empty frame has no sound, whatever its flag said.
    if (!IsItemFilled(album, i)) {
        SetFrameFlag(record, FLAG_SOUND, 0);
        return 0;
    }
    char path[MAX_PATH];
    GetItemSoundPath(album, i, path);
    if (path[0] && CheckFileExistence(path) == 1) {
        SetFrameFlag(record, FLAG_SOUND, 1);
        // an empty recording is no sound
        if (FileSizeOf(path) == EMPTY_WAV_SIZE && DeleteIfExists(path))
            SetFrameFlag(record, FLAG_SOUND, 0);
    } else if (SoundSurelyGone(album)) {
        SetFrameFlag(record, FLAG_SOUND, 0);
    }
    return GetFrameFlag(record, FLAG_SOUND);
}

// Brings the flag in line with the file. An empty memo is deleted and counts as none, unless it
// cannot be deleted. A memo just created empty therefore lasts only until the next call of this
// function.
int ItemHasMemo(AlbumRecord* album, int i)
{
    AlbumItemRecord* record = LoadedRecord(album, i);
    if (!record)
        return 0;
    char path[MAX_PATH] = "";
    if (IsItemFilled(album, i))
        GetItemMemoPath(album, i, path);
    LONGLONG size = path[0] ? FileSizeOf(path) : -1;
    SetFrameFlag(record, FLAG_MEMO, size > 0 || (size == 0 && !DeleteIfExists(path)));
    return GetFrameFlag(record, FLAG_MEMO);
}

int SetItemSound(HWND owner, AlbumRecord* album, int i, const char* source)
{
    AlbumItemRecord* record = LoadedRecord(album, i);
    if (!record)
        return 0;
    char path[MAX_PATH];
    GetItemSoundPath(album, i, path);
    if (!path[0])
        return 0;
    // The old sound goes first because the new one may get another extension and would otherwise
    // leave it lying beside the picture. So source must not be the item's own sound file.
    DeleteIfExists(path);
    if (source) {
        // a track of an audio disc cannot be copied: the item gets a link to it
        int track = CheckFileExistence(source) == 1 && IsCDDAtrackFile(source);
        const char* ext = GetFileExtension(source);
        // The sound takes the extension of its source, or wav when the source has none.
        ChangeFileExtension(path, ext ? ext : "wav");
        int written = track ? CreateCDDAtrackLinkFile(source, path, GetMediaId2(source))
                            : CopyFileA(source, path, FALSE) != 0;
        if (!written) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        // CopyFileA carries the source's attributes along; a read-only copy could not be edited
        // later.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    } else {
        ChangeFileExtension(path, "wav");
        if (!WriteBytes(path, EmptyWavBytes, sizeof(EmptyWavBytes)))
            return 0;
    }
    SetFrameFlag(record, FLAG_SOUND, 1);
    return 1;
}

int SetItemMemo(HWND owner, AlbumRecord* album, int i, const char* source)
{
    AlbumItemRecord* record = LoadedRecord(album, i);
    if (!record)
        return 0;
    char path[MAX_PATH];
    GetItemMemoPath(album, i, path);
    if (!path[0])
        return 0;
    if (source) {
        // CopyFileA cannot replace a read-only or hidden file, so the attributes are cleared
        // before the copy, and again after it for those brought from the source.
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
        if (!CopyFileA(source, path, FALSE)) {
            ShowError(owner, IDS_FILE_WRITE_FAILED);
            return 0;
        }
        SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    } else {
        // a new memo holds no text at all
        DeleteIfExists(path);
        if (!WriteBytes(path, "", 0))
            return 0;
    }
    // The flag is also raised for a memo without text, which ItemHasMemo would delete again; the
    // text has to be written before that is asked.
    SetFrameFlag(record, FLAG_MEMO, 1);
    return 1;
}

// Writes an empty file over whatever is there, so call it only after ItemHasMemo has answered 0.
// It refuses in viewer mode or when the data folder cannot be written.
int CreateItemMemo(HWND owner, AlbumRecord* album, int i)
{
    AlbumItemRecord* record = LoadedRecord(album, i);
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable || !record)
        return 0;
    char path[MAX_PATH];
    GetItemMemoPath(album, i, path);
    if (!path[0] || !WriteBytes(path, "", 0)) {
        ShowFileCreateError(owner, path);
        return 0;
    }
    SetFrameFlag(record, FLAG_MEMO, 1);
    return 1;
}

// The flag is cleared even if the file could not be deleted; the next ItemHasSound finds the file
// and raises it again.
void DeleteItemSoundFile(AlbumRecord* album, int i)
{
    char path[MAX_PATH];
    GetItemSoundPath(album, i, path);
    DeleteIfExists(path);
    if (AlbumItemRecord* record = LoadedRecord(album, i))
        SetFrameFlag(record, FLAG_SOUND, 0);
}

// Works like DeleteItemSoundFile, with ItemHasMemo putting the flag right if the file is still
// there.
void DeleteItemMemoFile(AlbumRecord* album, int i)
{
    char path[MAX_PATH];
    GetItemMemoPath(album, i, path);
    DeleteIfExists(path);
    if (AlbumItemRecord* record = LoadedRecord(album, i))
        SetFrameFlag(record, FLAG_MEMO, 0);
}

// A removable drive that cannot be written to, unless discs are tracked by their ids.
static int IsProtectedRemovable(const char* path)
{
    if (ProgramOptions.IdMedia || path[1] != ':')
        return 0;
    char root[4] = { path[0], ':', '\\', 0 };
    if (GetDriveTypeA(root) != DRIVE_REMOVABLE)
        return 0;
    char folder[MAX_PATH];
    lstrcpynA(folder, path, MAX_PATH);
    // Cuts the file name off, since the test is for a folder: E:\Album\a.wav becomes E:\Album.
    if (char* slash = FindLastBackslash(folder))
        *slash = 0;
    return !IsThisDirWritable(folder);
}

// Returns only after the program has been waited for, which lets RecordItemSound look at the
// finished file. A result of 0 is what makes that function try another recorder.
static int RunWithFile(HWND owner, const char* program, const char* path)
{
    char line[2 * MAX_PATH + 8];
    // both parts quoted: a name with spaces or quotes cannot turn into further arguments
    if (!BuildCommandLine(line, sizeof(line), program, path, 1))
        return 0;
    return RunProgramAndWait(owner, line, SW_SHOWNORMAL);
}

void RecordItemSound(HWND owner, AlbumRecord* album, int i)
{
    if (ProgramState.ViewerMode || !ProgramState.DataFolderWritable || !LoadedRecord(album, i))
        return;
    char path[MAX_PATH];
    GetItemSoundPath(album, i, path);
    if (!path[0])
        return;
    if (IsProtectedRemovable(path)) {
        ShowError(owner, IDS_DRIVE_WRITE_PROTECTED);
        return;
    }
    // The recorder is given an existing file to open, so an empty wave is written when the item
    // has no sound.
    if (!ItemHasSound(album, i) && !SetItemSound(owner, album, i, nullptr))
        return;
    // The first round uses the configured recorder; the second is reached only when that one could
    // not be run, and uses the system one.
    for (int attempt = 0; attempt < 2; attempt++) {
        // Fetched again, as creating the sound may have changed its extension.
        GetItemSoundPath(album, i, path);
        const char* recorder = ProgramOptions.SoundRecorder;
        if (!recorder[0]) {
            // The system recorder is given wave files only. Any other sound is replaced by an
            // empty wave, and only after the user agrees, because the old recording is lost.
            if (!HasExtension(path, "wav")) {
                char text[512 + MAX_PATH];
                if (!AskQuestionText(
                        owner, FormatProgramString(text, sizeof(text), IDS_NOT_WAVE_RECORD_AGAIN, path)))
                    return;
                DeleteItemSoundFile(album, i);
                if (!SetItemSound(owner, album, i, nullptr))
                    return;
                GetItemSoundPath(album, i, path);
            }
            recorder = "SNDREC32.EXE";
        }
        if (RunWithFile(owner, recorder, path))
            break;
        // The system recorder has failed as well, so another round would only repeat it.
        if (!ProgramOptions.SoundRecorder[0])
            break;
        // the configured recorder is gone: forget it for this run and use the system one
        ProgramOptions.SoundRecorder[0] = 0;
    }
    // A file still of the empty size means nothing was recorded, so file and flag are removed
    // again.
    GetItemSoundPath(album, i, path);
    if (FileSizeOf(path) == EMPTY_WAV_SIZE)
        DeleteItemSoundFile(album, i);
}

// OPENUNEDITABLETEXTDIALOG: the text given as the init parameter, to read and close.
static INT_PTR CALLBACK UneditableTextDialogProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_INITDIALOG) {
        SetDlgItemTextA(dialog, IDC_UNEDITABLE_TEXT, (const char*)lp);
        SimpleDialogProc(dialog, msg, wp, lp);
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        // FALSE tells Windows that the focus was set here; with TRUE it would move it to the
        // dialog's default control.
        return FALSE;
    }
    return SimpleDialogProc(dialog, msg, wp, lp);
}

int EditItemMemo(HWND owner, AlbumRecord* album, int i)
{
    char picture[MAX_PATH], memo[MAX_PATH];
    // A memo is edited only while the item's picture file can be found.
    if (!LoadedRecord(album, i) || !GetItemPicturePath(album, i, picture) || CheckFileExistence(picture) != 1)
        return 0;
    GetItemMemoPath(album, i, memo);
    if (!memo[0])
        return 0;
    if (IsProtectedRemovable(memo)) {
        ShowError(owner, IDS_DRIVE_WRITE_PROTECTED);
        return 0;
    }
    // In viewer mode CreateItemMemo refuses, so an item without a memo ends here and only existing
    // text is shown.
    if (!ItemHasMemo(album, i) && !CreateItemMemo(owner, album, i))
        return 0;
    if (ProgramState.ViewerMode) {
        char* text = (char*)LoadWholeFile(memo);
        if (!text)
            return 0;
        // The dialog is modal, so the text stays valid while it is open and can be freed right
        // after.
        DialogBoxParamA(ProgramState.Instance, "OPENUNEDITABLETEXTDIALOG", owner, UneditableTextDialogProc,
                        (LPARAM)text);
        FreePtr(&text);
    } else if (ProgramOptions.TextEditor[0]) {
        RunWithFile(owner, ProgramOptions.TextEditor, memo);
    } else {
        HostShowFrameSettings(owner, album, i, FRAME_SETTINGS_MEMO_PAGE);
    }
    if (owner)
        InvalidateRect(owner, nullptr, FALSE);
    return 1;
}

// out must have room for MAX_PATH characters.
void GetMasterTextPath(char* out)
{
    lstrcpynA(out, ProgramState.DataFolder, MAX_PATH);
    CatPath(out, "MASTER.TXT");
}

int MasterTextExists(void)
{
    char path[MAX_PATH];
    GetMasterTextPath(path);
    return CheckFileExistence(path) == 1;
}

int EditMasterText(HWND owner)
{
    char path[MAX_PATH];
    GetMasterTextPath(path);
    // An empty file is created on first use, so that the editor has one to open.
    if (CheckFileExistence(path) != 1 && !SaveFile(path, "", 0, nullptr, nullptr))
        return 0;
    return RunWithFile(owner, "NOTEPAD.EXE", path);
}

// The caller owns the block and frees it with FreePtr. An empty file gives an empty string, not
// null, so null always means failure.
void* LoadWholeFile(const char* path)
{
    LONGLONG size = FileSizeOf(path);
    // The limit keeps the size within one ReadFile call and leaves room for the extra byte.
    if (size < 0 || size > 0x7FFFFFF0)
        return nullptr;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // One byte more than the file for the closing zero: 5 bytes of text take 6, with the zero at
    // index 5.
    char* block = (char*)AllocPtr((size_t)size + 1);
    DWORD got = 0;
    // A short read counts as a failure too. FreePtr leaves block null, which skips the closing
    // zero below.
    if (!block || (size > 0 && (!ReadFile(file, block, (DWORD)size, &got, nullptr) || got != (DWORD)size)))
        FreePtr(&block);
    CloseHandle(file);
    if (block)
        block[size] = 0;
    return block;
}

// Writes text (and, appending, the old memo, CR LF before it) as item i's memo; 1 done.
static int PutMasterText(AlbumRecord* album, int i, const char* text, int append)
{
    char path[MAX_PATH];
    GetItemMemoPath(album, i, path);
    if (!path[0])
        return 0;
    size_t n = strlen(text);
    // An empty memo is deleted by this check and counts as none, so it gets the text even when not
    // appending.
    if (!ItemHasMemo(album, i)) {
        if (!WriteBytes(path, text, n))
            return 0;
    } else {
        // A memo with text is left untouched unless appending was asked for.
        if (!append)
            return 0;
        char* old = (char*)LoadWholeFile(path);
        if (!old)
            return 0;
        size_t m = strlen(old);
        // No closing zero is needed, as the length is passed along: an old memo of 5 and a text of
        // 10 give 17 bytes with the line break.
        char* joined = (char*)AllocPtr(m + 2 + n);
        int ok = joined != nullptr;
        if (ok) {
            memcpy(joined, old, m);
            memcpy(joined + m, "\r\n", 2);
            memcpy(joined + m + 2, text, n);
            ok = WriteBytes(path, joined, m + 2 + n);
        }
        FreePtr(&joined);
        FreePtr(&old);
        if (!ok)
            return 0;
    }
    SetFrameFlag(&album->items[i], FLAG_MEMO, 1);
    return 1;
}

static int MasterTextToItems(HWND owner, AlbumRecord* album, int question, int append)
{
    // Declining the question is not a failure, so the result is 1.
    if (!AskQuestion(owner, question))
        return 1;
    char path[MAX_PATH];
    GetMasterTextPath(path);
    char* text = (char*)LoadWholeFile(path);
    if (!text)
        return 0;
    HCURSOR old = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    int loadedHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_RECORDS)) {
            SetCursor(old);
            FreePtr(&text);
            return 0;
        }
        loadedHere = 1;
    }
    // If a progress display is already running, it is left to its owner: this loop then neither
    // steps it, nor checks it for an abort, nor ends it.
    int started = !IsProgressActive() && BeginProgress(owner, album->frameCount, 1);
    // The items now on show, so that the window is redrawn at once when one of them gets its text.
    // With first 4 and count 2 these are items 4 and 5. When no spread is shown, -1 and a count of
    // 0 match no item.
    int shownFirst = album->window && !album->frontCoverShown && !album->backCoverShown
                         ? GetSpreadFirstItem(album, album->spreadFirstItem)
                         : -1;
    int shownCount = shownFirst >= 0 ? CountSpreadItems(album, shownFirst) : 0;
    for (int i = 0; i < album->frameCount; i++) {
        // Stopping keeps the memos written so far, and the function still returns 1.
        if (started && (StepProgress(i), IsProgressAborted()))
            break;
        if (IsItemFilled(album, i) && PutMasterText(album, i, text, append) && i >= shownFirst &&
            i < shownFirst + shownCount) {
            InvalidateRect(album->window, nullptr, FALSE);
            UpdateWindow(album->window);
        }
    }
    if (started)
        EndProgress();
    if (loadedHere)
        WriteAlbumIndex(album, 1, 1, 0); // frees the items; the flags are read from the disk again
    if (album->window)
        InvalidateRect(album->window, nullptr, FALSE);
    SetCursor(old);
    FreePtr(&text);
    return 1;
}

// Items that already have a memo with text keep it unchanged.
int CopyMasterTextToItems(HWND owner, AlbumRecord* album)
{
    return MasterTextToItems(owner, album, IDS_COPY_MASTER_TEXT, 0);
}

int AppendMasterTextToItems(HWND owner, AlbumRecord* album)
{
    return MasterTextToItems(owner, album, IDS_APPEND_MASTER_TEXT, 1);
}
