// The album output commands: the slide show and its outputs, the screen saver, printing, the
// album file saved or mailed, and the data CD through the outside writer.
#include "PicturesHost.h"
#include "AlbumOutputCommands.h"
#include "AlbumOutputHandOvers.h"
#include "AlbumItemPlayers.h"
#include "AlbumIndexFile.h"
#include "AlbumFolder.h"
#include "AlbumItemPicture.h"
#include "AlbumRecord.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramLaunch.h"
#include "ProgramState.h"
#include "SlideShow.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonText.h"
#include <stdio.h>
#include <string.h>

// Turns a command id and an album into output: RunAlbumOutputCommand picks the function, which
// reads or writes the album as needed and passes it to the slide show, the viewer set, the print
// centre, the mail dialog or the screen saver setting. WriteDataCdWithOutsideWriter stands apart
// from that switch and works on a block of paths rather than an album. Intermediate files for mail
// and CD go into the temporary folder and are deleted here after the receiving call returns, so
// those calls must be finished with them by then. The folders, the CD writer and the
// automatic-play flag come from ProgramState.
static const char OwnProductName[] = "ZELMIO";
static const char ScreenSaverName[] = "ZELMIO.SCR";

// Goes through the whole table, not just the album about to be shown, but touches only albums that
// have a window.
static void StopEveryAlbumSound(void)
{
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = &AlbumTable.records[i];
        if (album->window) {
            CloseAlbumBgm(album);
            CloseItemSound(album);
        }
    }
}

// The two viewer-set outputs leave early. The other commands need the album's items in memory, so
// they are read here if they are not loaded, and the show runs on them.
int RunSlideShowCommand(HWND owner, AlbumRecord* album, int commandId)
{
    if (IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 1;
    }
    if (commandId == IDM_SLIDE_SHOW_OUTPUT_EXE || commandId == IDM_SLIDE_SHOW_OUTPUT_FILES) {
        // CreateViewerSet takes no album argument; it works from the shelf's focus, so the focus
        // has to be set first.
        SetCurrentAlbum(album);
        CreateViewerSet(ProgramState.BookshelfWindow, commandId == IDM_SLIDE_SHOW_OUTPUT_EXE ? 1 : 0, 1, 0,
                        0);
        return 1;
    }
    // Remembers whether the items were loaded by this call. Only then is WriteAlbumIndex called
    // after the show; an album that was already loaded is left as it is.
    int readHere = 0;
    if (!album->items) {
        if (!ReadAlbumIndex(album, READ_INDEX_PROGRESS | READ_INDEX_THUMBNAILS)) {
            // In automatic play the shelf window is closed after a failed read as well as after
            // the show, so that the program does not stay behind with an open shelf.
            if (ProgramState.SlideShowAutoPlay && ProgramState.BookshelfWindow)
                SendMessageA(ProgramState.BookshelfWindow, WM_CLOSE, 0, 0);
            return 0;
        }
        readHere = 1;
    }
    // The CD command wins over automatic play: it gets the preview mode even when
    // SlideShowAutoPlay is set.
    int mode = commandId == IDM_SLIDE_SHOW_OUTPUT_CD ? SLIDESHOW_MODE_PREVIEW
               : ProgramState.SlideShowAutoPlay      ? SLIDESHOW_MODE_AUTOMATIC
                                                     : SLIDESHOW_MODE_NORMAL;
    SetCurrentDirectoryA(ProgramState.InstallFolder);
    StopEveryAlbumSound();
    RunSlideShow(owner, mode, album);
    if (readHere)
        WriteAlbumIndex(album, 1, 1, 1);
    // The "write" flag is looked up only after the preview has returned, and a missing flag counts
    // as 0. It is set back to 0 after the viewer set, otherwise the next preview would start
    // writing again.
    if (ProgramState.SlideShowAutoPlay) {
        if (ProgramState.BookshelfWindow)
            SendMessageA(ProgramState.BookshelfWindow, WM_CLOSE, 0, 0);
    } else if (commandId == IDM_SLIDE_SHOW_OUTPUT_CD &&
               ReadProfileInt("SlideShow", "write", 0, ProgramState.ProfilePath)) {
        SetCurrentAlbum(album);
        CreateViewerSet(ProgramState.BookshelfWindow, 0, 1, 1, 0);
        WriteProfileInt("SlideShow", "write", 0, ProgramState.ProfilePath);
    }
    return 1;
}

// Looks up ProductName in each language the version resource lists and compares it without regard
// to case. A file without a version resource, or one that cannot be read, counts as not the
// program's own.
int IsOwnProgramFile(const char* path)
{
    DWORD ignored = 0, size = GetFileVersionInfoSizeA(path, &ignored);
    if (!size)
        return 0;
    void* block = AllocPtr(size);
    if (!block)
        return 0;
    int own = 0;
    if (GetFileVersionInfoA(path, 0, size, block)) {
        struct Translation {
            WORD language, codePage;
        }* translations = nullptr;
        UINT length = 0;
        if (VerQueryValueA(block, "\\VarFileInfo\\Translation", (void**)&translations, &length)) {
            // Each translation is a pair of 16-bit numbers that form the key in hexadecimal:
            // 0x0409 and 0x04b0 give \StringFileInfo\040904b0\ProductName. The loop ends at the
            // first match.
            for (UINT i = 0; !own && i < length / sizeof(Translation); i++) {
                char key[64];
                snprintf(key, sizeof(key), "\\StringFileInfo\\%04x%04x\\ProductName",
                         translations[i].language, translations[i].codePage);
                char* name = nullptr;
                UINT nameLength = 0;
                if (VerQueryValueA(block, key, (void**)&name, &nameLength) && name)
                    own = lstrcmpiA(name, OwnProductName) == 0;
            }
        }
    }
    // The translations and name pointers point into this block, so it may be freed only after the
    // comparison.
    FreePtr(&block);
    return own;
}

// Copies that older versions left in the Windows folder; another program's files of the same name stay.
static void DeleteOldScreenSaverCopies(void)
{
    char windows[MAX_PATH];
    if (!GetWindowsDirectoryA(windows, MAX_PATH))
        return;
    const char* names[] = { ScreenSaverName, "COMMON.DLL" };
    for (const char* name : names) {
        char path[MAX_PATH];
        lstrcpynA(path, windows, MAX_PATH);
        CatPath(path, name);
        // Result 1 is a file, 2 a folder. The product name is checked before deleting because
        // COMMON.DLL is a name other programs may use too.
        if (CheckFileExistence(path) == 1 && IsOwnProgramFile(path))
            DeleteFileA(path);
    }
}

// Writes the album to ss.abm in the data folder, then registers the saver program from the install
// folder. An empty album shows an error but still returns 1, as the command has been dealt with.
int MakeScreenSaver(HWND owner, AlbumRecord* album)
{
    if (IsAlbumEmpty(album)) {
        ShowError(owner, IDS_NO_USABLE_PICTURE);
        return 1;
    }
    char albumFile[MAX_PATH];
    lstrcpynA(albumFile, ProgramState.DataFolder, MAX_PATH);
    CatPath(albumFile, "ss.abm");
    if (!WriteAlbumFile(owner, albumFile, album, 0, 1, 1))
        return 0;
    char program[MAX_PATH];
    lstrcpynA(program, ProgramState.InstallFolder, MAX_PATH);
    CatPath(program, ScreenSaverName);
    if (CheckFileExistence(program) != 1) {
        ShowFileNotFoundError(owner, program);
        return 0;
    }
    char shortPath[MAX_PATH];
    // When no short form can be had, the long path is registered instead.
    if (!GetShortPathNameA(program, shortPath, MAX_PATH))
        lstrcpynA(shortPath, program, MAX_PATH);
    SetScreenSaver(shortPath);
    // Comes after SetScreenSaver, so the setting already names the copy in the install folder when
    // the old ones go.
    DeleteOldScreenSaverCopies();
    ShowInformation(owner, IDS_SCREEN_SAVER_MADE);
    return 1;
}

int PrintAlbumCommand(HWND owner, AlbumRecord* album, int mode)
{
    return HostRunPrintCentre(owner, nullptr, album, mode);
}

int PrintItemCalendar(HWND owner, AlbumRecord* album, int frame)
{
    // The picture block belongs to this function and is freed after printing, whatever the print
    // result. No picture gives 0 and prints nothing.
    void* dib = BuildItemPictureDib(owner, album, frame, 0, nullptr, nullptr, 1);
    if (!dib)
        return 0;
    char path[MAX_PATH] = "";
    GetItemPicturePath(album, frame, path);
    int result = HostPrintCalendarPages(owner, dib, path);
    FreePtr(&dib);
    return result;
}

int MakeMailAlbumFilePath(const char* folder, const char* title, char* out)
{
    out[0] = 0;
    char base[MAX_PATH];
    lstrcpynA(base, folder, MAX_PATH);
    CatPath(base, "");
    // The folder is measured after CatPath because the name is joined on without a separator. With
    // a 30-character base, 259 - 30 - 4 leaves 225 characters for the title, and the full path is
    // then at most 259 plus the terminating null.
    int room = MAX_PATH - 1 - lstrlenA(base) - 4; // ".exe"
    if (room < 1)
        return 0;
    char name[MAX_PATH];
    lstrcpynA(name, title && title[0] ? title : "album", MAX_PATH);
    if (lstrlenA(name) > room) {
        // cut at the last whole character that fits
        const char* p = name;
        // Moves on by whole characters while the end of the next one still fits. With room for 5
        // bytes and three double-byte characters it stops after 4, as the third would end at 6.
        while (*p && StepDBCS(p) - name <= room)
            p = StepDBCS(p);
        name[p - name] = 0;
    }
    snprintf(out, MAX_PATH, "%s%s.exe", base, name);
    return 1;
}

// Leaves path untouched when no temporary name can be made, so the caller must start with an empty
// one. If writing fails later, path is already filled and the caller can still delete the file.
static int SaveNoteFile(const char* text, char* path)
{
    char temp[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, temp))
        return 0;
    lstrcpynA(path, temp, MAX_PATH);
    char* dot = strrchr(path, '.');
    if (dot)
        lstrcpyA(dot, ".txt");
    HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD written = 0;
    // A short write counts as failure too. The text is stored without its terminating null.
    int ok =
        WriteFile(file, text, (DWORD)lstrlenA(text), &written, nullptr) && written == (DWORD)lstrlenA(text);
    CloseHandle(file);
    return ok;
}

int MailAlbumFile(HWND owner, AlbumRecord* album, int mail)
{
    // Without mail the path stays empty when it goes to the writer; with mail it is a file in the
    // temporary folder named after the title.
    char path[MAX_PATH] = "";
    if (mail && !MakeMailAlbumFilePath(ProgramState.TempFolder, album->title, path))
        return 0;
    if (!WriteAlbumFile(owner, path, album, 1, IsAlbumEmpty(album) ? 0 : 1, 0))
        return 0;
    if (!mail)
        return 1;
    char urlFile[MAX_PATH], url[129] = "";
    lstrcpynA(urlFile, ProgramState.InstallFolder, MAX_PATH);
    CatPath(urlFile, "url.dat");
    // The full path matters, since the profile functions look for a bare file name in the Windows
    // folder. Without an address the note cannot be filled in, so the album file is deleted and no
    // mail is sent.
    GetPrivateProfileStringA("vestorin", "url", "", url, sizeof(url), urlFile);
    if (!url[0]) {
        DeleteFileA(path);
        return 0;
    }
    char format[512], note[1024], notePath[MAX_PATH] = "";
    LoadProgramString(IDS_ALBUM_MAIL_NOTE, format, sizeof(format));
    snprintf(note, sizeof(note), format, url);
    int haveNote = SaveNoteFile(note, notePath);
    char subject[512], texts[1][MAX_PATH] = { "" }, pictures[1][MAX_PATH] = { "" },
                       sounds[1][MAX_PATH] = { "" };
    LoadProgramString(IDS_ALBUM_MAIL_SUBJECT, format, sizeof(format));
    snprintf(subject, sizeof(subject), format, album->title);
    // A note that could not be written does not stop the mail; its entry just stays empty, as the
    // sound entry does here.
    if (haveNote && CheckFileExistence(notePath) == 1)
        lstrcpynA(texts[0], notePath, MAX_PATH);
    if (CheckFileExistence(path) == 1)
        lstrcpynA(pictures[0], path, MAX_PATH);
    // The list only points at the local buffers above, which hold one entry each, matching the
    // count of 1.
    MailFileList list = { MAIL_KIND_ALBUM_FILE, subject, texts, pictures, sounds, 1 };
    int result = SendMailWithDialog(owner, &list);
    DeleteFileA(path);
    if (notePath[0])
        DeleteFileA(notePath);
    return result;
}

int WriteDataCdJobFile(const char* jobFile, const char* paths, int count)
{
    int written = 0;
    for (int i = 0; i < count; i++) {
        // The paths lie in one block, each in a slot of MAX_PATH bytes whatever its length.
        const char* path = paths + (size_t)i * MAX_PATH;
        if (!CheckFileExistence(path))
            continue;
        char key[16];
        // The number rises only for paths that exist: if the second of three is missing, the file
        // gets Path1, Path2 and PathMax=2.
        snprintf(key, sizeof(key), "Path%d", ++written);
        WritePrivateProfileStringA("DATACD", key, path, jobFile);
    }
    // the writer reads exactly PathMax keys, so it counts what was written, not what was asked
    char number[16];
    snprintf(number, sizeof(number), "%d", written);
    WritePrivateProfileStringA("DATACD", "PathMax", number, jobFile);
    WritePrivateProfileStringA("DATACD", "SmallDsp", "1", jobFile);
    // With all names null, this call makes Windows flush its cached copy of the job file before
    // another process reads it.
    WritePrivateProfileStringA(nullptr, nullptr, nullptr, jobFile);
    return written;
}

// Adds up the sizes, asks the user, then runs the writer on a job file and waits for it. It
// returns 0 when the user declines or no job file name can be made; the writer's own outcome is
// not reported.
int WriteDataCdWithOutsideWriter(HWND owner, const char* paths, int count)
{
    double megabytes = 0;
    for (int i = 0; i < count; i++) {
        const char* path = paths + (size_t)i * MAX_PATH;
        int kind = CheckFileExistence(path);
        if (kind == 2)
            megabytes += GetFileSizeUnderDir(path, nullptr, nullptr);
        else if (kind == 1) {
            WIN32_FILE_ATTRIBUTE_DATA data;
            // The two 32-bit halves are joined before dividing, so files of 4 GB and more count in
            // full. A file of 3,145,728 bytes adds 3.0.
            if (GetFileAttributesExA(path, GetFileExInfoStandard, &data))
                megabytes += (((unsigned long long)data.nFileSizeHigh << 32) | data.nFileSizeLow) / 1048576.0;
        }
    }
    char size[64], format[512], text[600];
    GetByteSizeString(megabytes, size, 0);
    LoadProgramString(IDS_DATA_CD_CONFIRM, format, sizeof(format));
    snprintf(text, sizeof(text), format, size);
    if (!ConfirmOperationText(owner, text))
        return 0;
    char job[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, job))
        return 0;
    WriteDataCdJobFile(job, paths, count);
    char command[MAX_PATH * 2 + 16];
    const char* option = " -L";
    // Kind 2 is run twice, first with -O alone and then with -L and the job file. Kinds 3 and 4
    // run once with -X, and other kinds once with -L.
    if (ProgramState.CdWriterKind == 2 || ProgramState.CdWriterKind == 3 || ProgramState.CdWriterKind == 4) {
        snprintf(command, sizeof(command), "%s -O", ProgramState.CdWriterPath);
        if (ProgramState.CdWriterKind == 2)
            RunProgramAndWait(owner, command, 1);
        option = ProgramState.CdWriterKind == 2 ? " -L" : " -X";
    }
    // The job path follows the option directly, without a space.
    snprintf(command, sizeof(command), "%s%s%s", ProgramState.CdWriterPath, option, job);
    RunProgramAndWait(owner, command, 1);
    // The writer reads the job file while it runs, so the file can go only after the waiting call
    // has returned.
    DeleteFileA(job);
    return 1;
}

// The return value says whether the id belongs here, while the command's own outcome goes to
// *result. For a foreign id *result is not touched, so the caller must not read it then.
int RunAlbumOutputCommand(HWND owner, AlbumRecord* album, int id, int* result)
{
    switch (id) {
    case IDM_SLIDESHOW:
    case IDM_SLIDE_SHOW_OUTPUT_CD:
    case IDM_SLIDE_SHOW_OUTPUT_EXE:
    case IDM_SLIDE_SHOW_OUTPUT_FILES: *result = RunSlideShowCommand(owner, album, id); return 1;
    case IDM_MAKE_SCREEN_SAVER: *result = MakeScreenSaver(owner, album); return 1;
    case IDM_PRINT_POSTCARDS: *result = PrintAlbumCommand(owner, album, 0); return 1;
    case IDM_PRINT_PICTURE_INFO: *result = PrintAlbumCommand(owner, album, 1); return 1;
    case IDM_PRINT_CALENDAR: *result = PrintAlbumCommand(owner, album, 2); return 1;
    case IDM_MAKE_GREETING_CARD: *result = PrintAlbumCommand(owner, album, 100); return 1;
    case IDM_SAVE_ALBUM_FILE: *result = MailAlbumFile(owner, album, 0); return 1;
    case IDM_MAIL_ALBUM_FILE: *result = MailAlbumFile(owner, album, 1); return 1;
    }
    return 0;
}
