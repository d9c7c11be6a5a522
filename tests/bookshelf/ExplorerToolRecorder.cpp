// Stands in for an outside tool in the explorer's test: writes the count of its arguments and each
// argument, one a line, to toolrun.txt in its own folder; when replace.bmp lies beside it, writes
// its bytes over the first argument, as an editor saving the picture would.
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
    strcpy(slash + 1, "toolrun.txt");
    FILE* f = fopen(path, "ab");
    if (!f)
        return 1;
    fprintf(f, "%d\n", argc - 1);
    for (int i = 1; i < argc; i++)
        fprintf(f, "%s\n", argv[i]);
    fclose(f);
    strcpy(slash + 1, "replace.bmp");
    FILE* in = argc > 1 ? fopen(path, "rb") : nullptr;
    if (!in)
        return 0;
    FILE* out = fopen(argv[1], "wb"); // written anew, as a save is
    char buffer[4096];
    size_t got;
    while (out && (got = fread(buffer, 1, sizeof(buffer), in)) > 0)
        fwrite(buffer, 1, got, out);
    if (out)
        fclose(out);
    fclose(in);
    return 0;
}
