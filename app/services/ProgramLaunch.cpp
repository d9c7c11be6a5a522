// Command lines for other programs, starting them, and waiting for one to end.
#include "ProgramLaunch.h"
#include "QuotedText.h"
#include "ProgramState.h"
#include "Common.h"
#include <shellapi.h>
#include <string.h>

// Builds quoted command lines in a caller's buffer and starts other programs, with or without
// waiting for them to end. The builders all finish in BuildCommandLine, which gathers its pieces
// through Append and empties the buffer when one does not fit. LaunchCommandLine and
// RunProgramAndWait take a finished line, while OpenInBrowser quotes its own parameter and hands
// the program over separately. Browser and install paths come from ProgramState, which must be
// filled before the calls that use them.
static int Append(char* out, int size, int* used, const char* text)
{
    int len = lstrlenA(text);
    // One byte stays reserved for the terminating null: with 5 used of 10, a text of 4 fits and
    // one of 5 is refused.
    if (*used + len >= size)
        return 0;
    memcpy(out + *used, text, (size_t)len + 1);
    *used += len;
    return 1;
}

static int AppendQuoted(char* out, int size, int* used, const char* text)
{
    // A quote inside the text would close the quoted part early and turn the rest into separate
    // arguments.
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
    CopyWithoutEnclosingQuotes(bare, bare, sizeof(bare));
    int used = 0;
    int ok = AppendQuoted(out, size, &used, bare);
    if (ok && argument && argument[0]) {
        ok = Append(out, size, &used, " ");
        if (ok)
            ok =
                quoteArgument ? AppendQuoted(out, size, &used, argument) : Append(out, size, &used, argument);
    }
    // A failed append leaves the earlier pieces behind; emptying the buffer keeps half a command
    // from being run.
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
    if (!GetLongPath(path, longPath) || !longPath[0])
        lstrcpynA(longPath, path, MAX_PATH);
    return BuildBrowserCommandLine(out, size, longPath);
}

int BuildAboutCommandLine(char* out, int size)
{
    char program[MAX_PATH];
    lstrcpynA(program, ProgramState.InstallFolder, MAX_PATH);
    // The last folder is cut off, so C:\Apps\Main looks for the viewer in C:\Apps.
    char* slash = FindLastBackslash(program);
    int viewer = 0;
    if (slash) {
        *slash = 0;
        CatPath(program, "ZVIEWER.EXE");
        viewer = CheckFileExistence(program) == 1;
    }
    if (!viewer) {
        lstrcpynA(program, ProgramState.InstallFolder, MAX_PATH);
        CatPath(program, "ZELMIO.EXE");
    }
    return BuildCommandLine(out, size, program, "about", 0);
}

void LaunchCommandLine(const char* commandLine)
{
    WinExec(commandLine, SW_SHOWNORMAL);
}

// Runs the program and keeps our windows painted, but not answering input, until it ends.
int RunProgramAndWait(HWND, const char* commandLine, int show)
{
    if (!commandLine || !commandLine[0])
        return 0;
    char line[2048];
    // CreateProcessA takes a writable command line, so the caller's const text is copied.
    lstrcpynA(line, commandLine, sizeof(line));
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return 0;
    WaitForInputIdle(pi.hProcess, 10000);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Peeking has removed the quit message, so it is posted again for the outer message loop,
        // which would otherwise never end.
        if (msg.message == WM_QUIT) {
            PostQuitMessage((int)msg.wParam);
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    // Waiting on the handle: a program whose exit code happens to be 259 still ends the wait.
    while (WaitForSingleObject(pi.hProcess, 20) == WAIT_TIMEOUT) {
        if (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Mouse messages and key presses that queued up during the wait are dropped, or they would act
    // on our windows afterwards.
    while (PeekMessageA(&msg, nullptr, WM_MOUSEFIRST, WM_MOUSEWHEEL, PM_REMOVE))
        ;
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE))
        ;
    return 1;
}

int IsAcceptedWebUrl(const char* url)
{
    const char* host;
    if (!url)
        return 0;
    if (_strnicmp(url, "http://", 7) == 0)
        host = url + 7;
    else if (_strnicmp(url, "https://", 8) == 0)
        host = url + 8;
    else
        return 0;
    if (!*host || *host == '/' || *host == ':' || *host == '?' || *host == '#')
        return 0;
    int length = 0;
    // Unsigned bytes make characters above 0x7F compare as large values instead of negative ones.
    for (const unsigned char* p = (const unsigned char*)url; *p; p++, length++) {
        // only printable ASCII, and none of the characters a command line or the shell reads
        if (*p <= 0x20 || *p >= 0x7F || strchr("\"<>\\^`{|}", *p))
            return 0;
    }
    return length < 2048;
}

int OpenInBrowser(HWND owner, const char* target)
{
    if (!ProgramState.BrowserPath[0] || strchr(target, '"'))
        return 0;
    char parameter[2048 + 3];
    size_t n = strlen(target);
    // Two quotes and the null need 3 bytes, so the longest target is 2048 characters.
    if (n + 3 > sizeof(parameter))
        return 0;
    parameter[0] = '"';
    memcpy(parameter + 1, target, n);
    parameter[n + 1] = '"';
    parameter[n + 2] = 0;
    // ShellExecute reports success with a value above 32.
    return (INT_PTR)ShellExecuteA(owner, "open", ProgramState.BrowserPath, parameter, nullptr,
                                  SW_SHOWNORMAL) > 32;
}
