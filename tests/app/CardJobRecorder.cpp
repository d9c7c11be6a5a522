// Stands in for ZELMIO.EXE in the card watcher's test: appends its arguments to cardjob.txt in its
// own folder, one line a start.
#include <windows.h>
#include <stdio.h>
#include <string.h>

int main(int argc, char** argv)
{
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    char* slash = strrchr(path, '\\');
    if (!n || !slash)
        return 1;
    strcpy(slash + 1, "cardjob.txt");
    FILE* f = fopen(path, "ab");
    if (!f)
        return 1;
    for (int i = 1; i < argc; i++)
        fprintf(f, i > 1 ? " %s" : "%s", argv[i]);
    fputs("\n", f);
    fclose(f);
    return 0;
}
