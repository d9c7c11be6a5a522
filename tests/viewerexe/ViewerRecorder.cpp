// Stands in for a set's program and for the CD writer: appends what it got to the file that
// ZELMIO_VIEWER_RECORD names: its command line, its current folder, the set's first album index
// seen from there, and for a writer's job file ("-L<path>") each path handed over with the files
// under it.
#include <windows.h>
#include <string>

namespace {

std::string Bytes(const std::string& path)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string out;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        out.append(buffer, got);
    CloseHandle(file);
    return out;
}

void ListUnder(const std::string& folder, const std::string& prefix, std::string& out)
{
    WIN32_FIND_DATAA e;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &e);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = e.cFileName;
        if (name == "." || name == "..")
            continue;
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListUnder(folder + "\\" + name, prefix + name + "\\", out);
        else
            out += "  file " + prefix + name + "\n";
    } while (FindNextFileA(find, &e));
    FindClose(find);
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char target[MAX_PATH] = "", folder[MAX_PATH] = "";
    if (!GetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", target, MAX_PATH))
        return 1;
    GetCurrentDirectoryA(MAX_PATH, folder);
    std::string line = GetCommandLineA();
    std::string out = "line=" + line + "\ncwd=" + folder + "\n";
    out += "data=" + Bytes(std::string(folder) + "\\..\\data\\0\\MMalbum") + "\n";
    size_t at = line.find(" -L");
    if (at != std::string::npos) {
        std::string job = line.substr(at + 3);
        out += "job=" + Bytes(job) + "\n";
        int count = GetPrivateProfileIntA("DATACD", "PathMax", 0, job.c_str());
        for (int i = 1; i <= count; i++) {
            char key[16], path[MAX_PATH] = "";
            wsprintfA(key, "Path%d", i);
            GetPrivateProfileStringA("DATACD", key, "", path, MAX_PATH, job.c_str());
            out += std::string("path=") + path + "\n";
            DWORD a = GetFileAttributesA(path);
            if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY))
                ListUnder(path, "", out);
            else if (a != INVALID_FILE_ATTRIBUTES && lstrlenA(path) >= 11 && !lstrcmpiA(path + lstrlenA(path) - 11, "AUTORUN.INF"))
                out += "  content " + Bytes(path) + "\n";
        }
    }
    Sleep(300); // the viewer waits for the program to end before it removes the set
    out += "still=" + std::string(GetFileAttributesA(folder) != INVALID_FILE_ATTRIBUTES ? "1" : "0") + "\n";
    HANDLE file = CreateFileA(target, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    DWORD put = 0;
    WriteFile(file, out.data(), (DWORD)out.size(), &put, nullptr);
    CloseHandle(file);
    return 0;
}
