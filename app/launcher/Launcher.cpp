// ZELMIO.EXE: starts ZELMIO.BIN from the launcher's own folder with the same arguments.
#include <windows.h>
#include <string.h>

// Builds the path of ZELMIO.BIN beside the running executable, puts it in quotes as the first word
// of a new command line, adds the arguments that SkipProgramName finds behind the launcher's own
// name, and starts the process without waiting for it. The exit code is 0 once the process exists
// and 1 when a step before that fails.
static const char* SkipProgramName(const char* line)
{
    if (*line == '"') {
        line++;
        while (*line && *line != '"')
            line++;
        if (*line == '"')
            line++;
    } else {
        while (*line && *line != ' ' && *line != '\t')
            line++;
    }
    while (*line == ' ' || *line == '\t')
        line++;
    return line;
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show)
{
    char program[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 1;
    char* slash = nullptr; // the last backslash that is not a trail byte
    // CharNextA steps over whole double-byte characters, so a trail byte of 0x5C is not taken for
    // a separator.
    for (char* p = program; *p; p = CharNextA(p))
        if (*p == '\\')
            slash = p;
    if (!slash)
        return 1;
    lstrcpyA(slash + 1, "ZELMIO.BIN");
    const char* args = SkipProgramName(GetCommandLineA());
    static char line[32768];
    wsprintfA(line, "\"%s\"", program);
    // The 2 counts the joining blank and the terminator; arguments that do not fit are left out as
    // a whole.
    if (*args && strlen(line) + strlen(args) + 2 < sizeof(line)) {
        strcat(line, " ");
        strcat(line, args);
    }
    char folder[MAX_PATH];
    lstrcpyA(folder, program);
    folder[slash - program] = 0;
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = (WORD)show;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(program, line, nullptr, nullptr, FALSE, 0, nullptr, folder, &si, &pi))
        return 1;
    // Closing the handles only gives up the launcher's references; the started process runs on.
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return 0;
}
