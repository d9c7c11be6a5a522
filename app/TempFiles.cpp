// Where a file lies, cleaning the temp folder, help pages and running other programs.
#include "TempFiles.h"
#include "ModalState.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "bookshelf/Bookshelf.h"
#include "Common.h"
#include <shlwapi.h>
#include <string.h>

// Decides by prefix comparison whether a path lies in a folder, deletes "*.tm*" entries of the
// temp folder, and starts the browser, the About program and other programs. The folder tests rest
// on MatchFolderPrefix; some callers first turn both sides into short names. Command lines are
// made by Build functions that only write text, and callers launch only what was built completely.
// The folders and the browser path come from ProgramState and the active bookshelf, which must be
// filled beforehand.
static char FoldAscii(char c)
{
    return (c >= 'a' && c <= 'z') ? (char)(c - 'a' + 'A') : c;
}

static int IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// Compares the folder against the start of path, character by character (double-byte
// characters exactly, ASCII without case). Returns the matched length of path, or -1.
static int MatchFolderPrefix(const char* path, const char* folder)
{
    const char* p = path;
    const char* f = folder;
    // A path shorter than the folder fails inside the loop, because its closing null equals no
    // folder character, so p does not run past the end.
    while (*f) {
        const char* fNext = StepDBCS(f);
        const char* pNext = StepDBCS(p);
        // A double-byte trail byte can have the value of a backslash or a letter, so characters of
        // different width end the match before single bytes are compared.
        if (fNext - f != pNext - p)
            return -1;
        if (fNext - f == 1) {
            // Either slash matches the other: "C:/A" fits "C:\A".
            int bothSeparators = IsSeparator(*f) && IsSeparator(*p);
            if (!bothSeparators && FoldAscii(*f) != FoldAscii(*p))
                return -1;
        } else if (memcmp(f, p, (size_t)(fNext - f)) != 0) {
            return -1;
        }
        f = fNext;
        p = pNext;
    }
    return (int)(p - path);
}

int IsPathInFolder(const char* path, const char* folder)
{
    if (!path || !folder || !path[0] || !folder[0])
        return 0;
    // A trailing '\' of the folder is not part of the name ("C:\" keeps its own).
    char base[MAX_PATH];
    lstrcpynA(base, folder, MAX_PATH);
    char* last = FindLastBackslash(base);
    // "C:\Temp\" has its last backslash at index 7 and loses it; "C:\" has it at index 2 and keeps
    // it.
    if (last && !last[1] && (last - base) > 2) {
        *last = 0;
        // The final return reads last again. Left set, it would still point at a closing backslash
        // position, and "C:\Temp2" would count as inside "C:\Temp\".
        last = nullptr;
    }
    int n = MatchFolderPrefix(path, base);
    if (n < 0)
        return 0;
    // With folder "C:\Temp" n is 7: "C:\Temp\a" has a separator at index 7 and is inside, while
    // "C:\Temp2" has '2' there and is not.
    if (!path[n] || IsSeparator(path[n]))
        return 1;
    // a root such as "C:\" keeps its backslash, which is then the boundary
    return last && !last[1] ? 1 : 0;
}

// Each path lying in the other means they are equal, apart from letter case, slash style and a
// trailing backslash. An empty text equals nothing, not even another empty one.
int IsSamePathText(const char* a, const char* b)
{
    return IsPathInFolder(a, b) && IsPathInFolder(b, a);
}

static int ShortForm(const char* path, char* out)
{
    // The call returns 0 on failure, for instance for a path that does not exist, and the needed
    // size when the buffer is too small. Only a value between the two means out was filled.
    DWORD n = GetShortPathNameA(path, out, MAX_PATH);
    return n && n < MAX_PATH;
}

// Both turned into short paths first, so that long and short spellings of one folder agree.
static int IsInFolderShort(const char* path, const char* folder)
{
    if (!path || !folder || !path[0] || !folder[0])
        return 0;
    char shortPath[MAX_PATH], shortFolder[MAX_PATH];
    if (!ShortForm(path, shortPath) || !ShortForm(folder, shortFolder))
        return 0;
    return IsPathInFolder(shortPath, shortFolder);
}

int IsInShelfDataFolder(const char* path)
{
    const char* folder = ActiveBookshelf.albumFolder;
    // A different first letter settles the answer before any short name is looked up on disk.
    if (!path || !path[0] || !folder[0] || FoldAscii(path[0]) != FoldAscii(folder[0]))
        return 0;
    return IsInFolderShort(path, folder);
}

int IsInSystemTempFolder(const char* path)
{
    char temp[MAX_PATH];
    if (!path || !path[0] || !MyGetTempPath(temp) || FoldAscii(path[0]) != FoldAscii(temp[0]))
        return 0;
    return IsInFolderShort(path, temp);
}

int IsInTempFolder(const char* path)
{
    // The program's own temp folder is tried first, then the one the system reports.
    if (IsInFolderShort(path, ProgramState.TempFolder))
        return 1;
    char temp[MAX_PATH];
    DWORD n = GetTempPathA(MAX_PATH, temp);
    return n && n < MAX_PATH && IsInFolderShort(path, temp);
}

static int DeleteTempEntry(const char* path, const WIN32_FIND_DATAA* fd, void*)
{
    // the system also matches short names; only our own long names count
    if (!PathMatchSpecA(fd->cFileName, "*.tm*"))
        return 1;
    // Read-only entries cannot be deleted, so the attributes are reset first. The folder test
    // below uses fd, which still holds the attributes found by the search.
    SetFileAttributesA(path, FILE_ATTRIBUTE_NORMAL);
    if (fd->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        // RemoveDirectoryA removes only empty folders, so the contents must go first.
        DeleteAllFilesUnderDir(path);
        RemoveDirectoryA(path);
    } else {
        DeleteFileA(path);
    }
    return 1;
}

// Every "*.tm*" entry of TempDir: folders with all they hold, files with any attributes.
void DeleteTempFiles(void)
{
    if (ProgramState.TempFolder[0])
        EnumDirEntries(ProgramState.TempFolder, "*.tm*", DeleteTempEntry, nullptr);
}

// The count in used leaves out the closing null, which is copied each time. With size 8 and 3
// used, a text of 4 fits exactly and one of 5 is refused, leaving out and used unchanged.
static int Append(char* out, int size, int* used, const char* text)
{
    int len = lstrlenA(text);
    if (*used + len >= size)
        return 0;
    memcpy(out + *used, text, (size_t)len + 1);
    *used += len;
    return 1;
}

static int AppendQuoted(char* out, int size, int* used, const char* text)
{
    // A quote inside the text would end the quoted part early and split the argument.
    if (strchr(text, '"'))
        return 0;
    return Append(out, size, used, "\"") && Append(out, size, used, text) && Append(out, size, used, "\"");
}

int BuildCommandLine(char* out, int size, const char* program, const char* argument, int quoteArgument)
{
    if (!out || size <= 0)
        return 0;
    out[0] = 0;
    if (!program || !program[0])
        return 0;
    // a program path that comes with its own quotes keeps just one pair
    char bare[MAX_PATH];
    lstrcpynA(bare, program, MAX_PATH);
    int len = lstrlenA(bare);
    // A quoted program of 10 characters becomes the 8 between the quotes, closed at index 8.
    if (len >= 2 && bare[0] == '"' && bare[len - 1] == '"') {
        memmove(bare, bare + 1, (size_t)len - 2);
        bare[len - 2] = 0;
    }
    int used = 0;
    int ok = AppendQuoted(out, size, &used, bare);
    if (ok && argument && argument[0]) {
        ok = Append(out, size, &used, " ");
        if (ok)
            ok =
                quoteArgument ? AppendQuoted(out, size, &used, argument) : Append(out, size, &used, argument);
    }
    // A refused append can leave the first parts in out; they are wiped so that no half command
    // line can be run.
    if (!ok)
        out[0] = 0;
    return ok;
}

int BuildBrowserCommandLine(char* out, int size, const char* target)
{
    return BuildCommandLine(out, size, ProgramState.BrowserPath, target, 1);
}

int BuildHelpPageCommandLine(char* out, int size, const char* page)
{
    char path[MAX_PATH], longPath[MAX_PATH];
    lstrcpynA(path, ProgramState.InstallFolder, MAX_PATH);
    CatPath(path, "Help");
    CatPath(path, page);
    // When no long form can be had, the path as composed is used.
    if (!GetLongPath(path, longPath) || !longPath[0])
        lstrcpynA(longPath, path, MAX_PATH);
    return BuildBrowserCommandLine(out, size, longPath);
}

int BuildAboutCommandLine(char* out, int size)
{
    char program[MAX_PATH];
    lstrcpynA(program, ProgramState.InstallFolder, MAX_PATH);
    // Cutting the last part looks one folder up: "C:\X\BIN" leads to ZVIEWER.EXE in "C:\X".
    char* slash = FindLastBackslash(program);
    int viewer = 0;
    if (slash) {
        *slash = 0;
        CatPath(program, "ZVIEWER.EXE");
        viewer = CheckFileExistence(program) == 1;
    }
    // The path was changed above, so it is copied afresh from the install folder.
    if (!viewer) {
        lstrcpynA(program, ProgramState.InstallFolder, MAX_PATH);
        CatPath(program, "ZELMIO.EXE");
    }
    return BuildCommandLine(out, size, program, "about", 0);
}

static void LaunchCommandLine(const char* commandLine)
{
    WinExec(commandLine, SW_SHOWNORMAL);
}

void OpenHelpPage(HWND owner, const char* page)
{
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, 1704);
        return;
    }
    // Browser and page path take up to 259 characters each; with four quotes, a space and the null
    // that makes 524 of the 528 bytes.
    char commandLine[MAX_PATH * 2 + 8];
    if (BuildHelpPageCommandLine(commandLine, sizeof(commandLine), page))
        LaunchCommandLine(commandLine);
}

// The url buffer must hold 128 bytes, the size passed to the read. The result is 0 when the
// section gives no url.
static int ReadUrl(const char* section, char* url)
{
    url[0] = 0;
    ReadProfileText(section, "url", "", url, 128, ProgramState.UrlFilePath);
    return url[0] != 0;
}

// A result of 1 means the command line was handed to WinExec, whose own result is not looked at.
int OpenUrlFromUrlFile(HWND owner, const char* section)
{
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, 1704);
        return 0;
    }
    char url[128];
    if (!ReadUrl(section, url))
        return 0;
    char commandLine[MAX_PATH + 160];
    if (!BuildBrowserCommandLine(commandLine, sizeof(commandLine), url))
        return 0;
    LaunchCommandLine(commandLine);
    return 1;
}

static void OpenHomePage(HWND owner)
{
    char url[128];
    ReadUrl("vestorin", url);
    // A missing browser is reported even when no url was read; a missing url alone ends without a
    // message.
    if (!ProgramState.BrowserPath[0]) {
        ShowError(owner, 1703);
        return;
    }
    char commandLine[MAX_PATH + 160];
    if (url[0] && BuildBrowserCommandLine(commandLine, sizeof(commandLine), url))
        LaunchCommandLine(commandLine);
}

static void ShowAbout(HWND owner)
{
    if (owner) {
        InvalidateRect(owner, nullptr, FALSE);
        // UpdateWindow paints at once, so the owner is redrawn before the other program starts.
        UpdateWindow(owner);
    }
    char commandLine[MAX_PATH + 16];
    if (BuildAboutCommandLine(commandLine, sizeof(commandLine)))
        LaunchCommandLine(commandLine);
}

static void ShowVersionText(HWND owner)
{
    char rights[512], label[128], text[1024];
    LoadProgramString(1120, label, sizeof(label));
    LoadProgramString(1204, rights, sizeof(rights));
    // wsprintfA writes at most 1024 characters, which is the size of text.
    wsprintfA(text, "%s\r\n    %s    %s", label, ProgramState.ProgramTitle, rights);
    ShowInformationText(owner, text);
}

// Returns 1 for the ids handled here and 0 for others, so a caller can pass those on.
int RunHelpCommand(HWND owner, int id, AlbumRecord*)
{
    switch (id) {
    case 20318: OpenHomePage(owner); return 1;
    case 20319:
    case 20338: OpenHelpPage(owner, "index.htm"); return 1;
    case 20700: OpenHelpPage(owner, "plugin.htm"); return 1;
    case 20320: ShowAbout(owner); return 1;
    case 20321: ShowVersionText(owner); return 1;
    }
    return 0;
}

// Runs the program and keeps our windows painted, but not answering input, until it ends.
int RunProgramAndWait(HWND, const char* commandLine, int show)
{
    if (!commandLine || !commandLine[0])
        return 0;
    // CreateProcessA takes a writable command line, hence the copy, which holds up to 2047
    // characters.
    char line[2048];
    lstrcpynA(line, commandLine, sizeof(line));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    // Waits up to ten seconds for the program to become ready for input; no message is handled
    // here meanwhile.
    WaitForInputIdle(pi.hProcess, 10000);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Waiting on the handle: a program whose exit code happens to be 259 still ends the wait.
    while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
        // One paint message at most is asked for per round of up to 20 ms.
        if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Mouse and key presses that piled up during the wait are dropped, so they do not act on our
    // windows afterwards.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSEWHEEL, PM_REMOVE))
        ;
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        ;
    return 1;
}

// The album store answers these from its item records and file kinds; until then
// nothing is known to be a still picture and no album holds a picture window.
int GetPictureFileKind(const char*)
{
    return 0;
}

int GetItemPictureKind(AlbumRecord*, int)
{
    return 0;
}

int IsNonPictureItem(AlbumRecord*, int)
{
    return 0;
}

AlbumRecord* FindAlbumByImageWindow(HWND)
{
    return nullptr;
}
