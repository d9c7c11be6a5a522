// Helpers shared by the tests.
#include "TestKit.h"
#include <shlobj.h>
#include <shlwapi.h>
#include <fstream>
#include <sstream>
#include <stdlib.h>
#include <stdio.h>
#include <string.h>
#include <thread>

namespace testkit {

// Supports tests that drive a real program and its windows from outside: it lays out files, starts
// the program, polls for windows, answers dialogs and captures what came of it. Scratch folders
// and screenshots land under the build folder, whose path is fixed at compile time. The polling
// loops share one pattern: a GetTickCount deadline, at least one attempt however short the
// timeout, and a brief pause between attempts. BoxAnswer and ScriptThread act from a second
// thread, because the test's own thread is stuck in a modal loop while a dialog is open.
std::string BuildDir()
{
    return ZELMIO_TEST_BUILD_DIR;
}
std::string DistDir()
{
    return ZELMIO_TEST_DIST_DIR;
}

// Works depth first, because RemoveDirectoryA only removes an empty folder. Errors are ignored,
// and a path that does not exist is simply left alone.
void RemoveTree(const std::string& path)
{
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((path + "\\*").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
                continue;
            std::string entry = path + "\\" + fd.cFileName;
            // DeleteFileA refuses read-only files, so the attribute is cleared first.
            SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(entry);
            else
                DeleteFileA(entry.c_str());
        } while (FindNextFileA(find, &fd));
        // An open search handle would keep the folder from being removed below.
        FindClose(find);
    }
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    RemoveDirectoryA(path.c_str());
}

// The process id keeps test programs running side by side apart. The same name used twice in one
// process gives the same folder, emptied again.
std::string ScratchFolder(const std::string& name)
{
    std::string root = BuildDir() + "\\scratch";
    CreateDirectoryA(root.c_str(), nullptr);
    char unique[64];
    snprintf(unique, sizeof(unique), "\\%s-%lu", name.c_str(), (unsigned long)GetCurrentProcessId());
    std::string path = root + unique;
    // Process ids are reused, so an earlier run may have left a folder of this name.
    RemoveTree(path);
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

// The parent of the target must exist, since CreateDirectoryA makes one level only. Files already
// there are overwritten. A failed entry makes the result false but does not stop the copy.
bool CopyTree(const std::string& from, const std::string& to)
{
    CreateDirectoryA(to.c_str(), nullptr);
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((from + "\\*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    bool ok = true;
    do {
        if (!strcmp(fd.cFileName, ".") || !strcmp(fd.cFileName, ".."))
            continue;
        std::string a = from + "\\" + fd.cFileName, b = to + "\\" + fd.cFileName;
        // The call stands before "&& ok" so that it runs even after an earlier failure; the other
        // way round, short-circuiting would skip the remaining entries.
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = CopyTree(a, b) && ok;
        else
            ok = CopyFileA(a.c_str(), b.c_str(), FALSE) && ok;
    } while (FindNextFileA(find, &fd));
    FindClose(find);
    return ok;
}

std::string CopyInstallFolder(const std::string& name)
{
    // the last component names the per-user data folder, so it is unique per test
    std::string folder = ScratchFolder(name) + "\\" + name;
    // For the name "intro" in process 812 the copy is scratch\intro-812\intro.
    CopyTree(DistDir(), folder);
    return folder;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first so the file is closed even after a short write. Its result counts because
    // buffered bytes may only reach the disk here.
    return fclose(f) == 0 && ok;
}

// A file that cannot be opened gives the same empty string as an empty file; FileExists tells them
// apart.
std::string ReadFileBytes(const std::string& path)
{
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), f)) > 0)
        out.append(buf, n);
    fclose(f);
    return out;
}

// True for folders as well as files.
bool FileExists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// False means either a timeout or a program that was not started, and exitCode is then left
// untouched. This thread's messages are not dispatched during the wait.
bool Program::WaitForExit(int timeoutMs, DWORD* exitCode)
{
    if (!pi.hProcess || WaitForSingleObject(pi.hProcess, (DWORD)timeoutMs) != WAIT_OBJECT_0)
        return false;
    if (exitCode)
        GetExitCodeProcess(pi.hProcess, exitCode);
    return true;
}

void Program::Kill()
{
    // A wait of zero milliseconds only asks whether the process is still running.
    if (pi.hProcess && WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) {
        TerminateProcess(pi.hProcess, 99);
        // TerminateProcess returns before the process is gone, and until then its files may still
        // be in use.
        WaitForSingleObject(pi.hProcess, 5000);
    }
}

Program::~Program()
{
    // Has to precede closing the handles, because it works through the process handle.
    Kill();
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    if (pi.hThread)
        CloseHandle(pi.hThread);
}

// Expects a Program that has not been started yet, as its handles are overwritten. The folder also
// becomes the working directory.
bool StartProgram(Program& program, const std::string& folder, const std::string& args)
{
    std::string exe = folder + "\\ZELMIO.BIN";
    // The quotes keep a path with spaces together as the first argument.
    std::string line = "\"" + exe + "\"";
    if (!args.empty())
        line += " " + args;
    // CreateProcessA takes the command line as a writable buffer, so the text is copied and
    // terminated by hand.
    std::vector<char> buf(line.begin(), line.end());
    buf.push_back(0);
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    return CreateProcessA(exe.c_str(), buf.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                          &program.pi) != 0;
}

// Carries the search into the EnumWindows callback and the result back out; a pid of 0 accepts
// windows of all processes.
struct FindArgs {
    const char* cls;
    DWORD pid;
    HWND found;
};

static BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lp)
{
    FindArgs* a = (FindArgs*)lp;
    char cls[256];
    if (!GetClassNameA(hwnd, cls, sizeof(cls)) || strcmp(cls, a->cls) != 0)
        return TRUE;
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (a->pid && pid != a->pid)
        return TRUE;
    if (!IsWindowVisible(hwnd))
        return TRUE;
    a->found = hwnd;
    // FALSE ends the enumeration, so the first match wins.
    return FALSE;
}

void PumpMessages(int milliseconds)
{
    // Deadlines are compared as a signed difference, which survives the tick counter's wrap: an
    // end of 0x10 seen from 0xFFFFFFF0 still leaves 32 ms.
    DWORD end = GetTickCount() + (DWORD)milliseconds;
    do {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(10);
    } while ((int)(end - GetTickCount()) > 0);
}

bool WaitPumping(HANDLE handle, int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    for (;;) {
        int left = (int)(end - GetTickCount());
        // A negative rest cast to DWORD would become an enormous or infinite wait.
        if (left < 0)
            left = 0;
        // With one handle, WAIT_OBJECT_0 means the handle is signalled and the value after it
        // means messages have arrived. Timeout and failure both end in false.
        DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, (DWORD)left, QS_ALLINPUT);
        if (r == WAIT_OBJECT_0)
            return true;
        if (r != WAIT_OBJECT_0 + 1)
            return false;
        MSG msg;
        // The queue is emptied completely, because the wait wakes only for new input and would
        // sleep on messages already seen.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

HWND WaitForWindow(const char* className, DWORD processId, int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        FindArgs a = { className, processId, nullptr };
        EnumWindows(FindTopLevel, (LPARAM)&a);
        if (a.found)
            return a.found;
        PumpMessages(20);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

HWND WaitForMessageBox(DWORD processId, int timeoutMs)
{
    // This is the system's class for dialogs in general, so other dialogs of the process match
    // too.
    return WaitForWindow("#32770", processId, timeoutMs);
}

namespace {
struct DialogArgs {
    const std::function<bool(HWND)>* match;
    HWND found;
};

BOOL CALLBACK FindOwnDialog(HWND w, LPARAM lp)
{
    DialogArgs* a = (DialogArgs*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[32] = "";
    GetClassNameA(w, cls, sizeof(cls));
    // The caller's match runs last, so it only sees visible dialogs of this process.
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0 && (*a->match)(w)) {
        a->found = w;
        return FALSE;
    }
    return TRUE;
}
BOOL CALLBACK FindFileList(HWND child, LPARAM lp)
{
    char name[32];
    GetClassNameA(child, name, sizeof(name));
    if (!lstrcmpA(name, "SysListView32")) {
        *(bool*)lp = true;
        return FALSE;
    }
    return TRUE;
}
} // namespace

// EnumChildWindows also visits nested children, so the list is found however deep it sits.
bool IsFileDialog(HWND dialog)
{
    bool found = false;
    EnumChildWindows(dialog, FindFileList, (LPARAM)&found);
    return found;
}

// Sleeps without dispatching messages, so it belongs on a thread other than the one showing the
// dialog, such as a ScriptThread.
HWND WaitForOwnDialog(const std::function<bool(HWND)>& match, int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        DialogArgs a = { &match, nullptr };
        EnumWindows(FindOwnDialog, (LPARAM)&a);
        if (a.found)
            return a.found;
        Sleep(20);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

// The block is the header, each path with its terminator, and one more zero to end the list. For
// "C:\a" and "C:\bc" that is 20 + 5 + 6 + 1 = 32 bytes. A window that receives it in WM_DROPFILES
// releases it with DragFinish.
HDROP MakeShellDrop(const std::vector<std::string>& paths, POINT point)
{
    size_t bytes = sizeof(DROPFILES) + 1;
    for (const std::string& p : paths)
        bytes += p.size() + 1;
    // GHND zero-fills the memory, which supplies the zero that ends the list.
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    DROPFILES* drop = (DROPFILES*)GlobalLock(memory);
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = point;
    drop->fNC = FALSE;
    drop->fWide = FALSE;
    char* at = (char*)(drop + 1);
    for (const std::string& p : paths) {
        memcpy(at, p.c_str(), p.size() + 1);
        at += p.size() + 1;
    }
    GlobalUnlock(memory);
    return (HDROP)memory;
}

// Affects only calls that go through this module's own import table; other modules and addresses
// from GetProcAddress keep the original function.
void PatchImports(HMODULE module, const char* dll, const ImportPatch* patches, int count)
{
    uint8_t* base = (uint8_t*)module;
    IMAGE_NT_HEADERS* nt = (IMAGE_NT_HEADERS*)(base + ((IMAGE_DOS_HEADER*)base)->e_lfanew);
    IMAGE_DATA_DIRECTORY dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (IMAGE_IMPORT_DESCRIPTOR* d = (IMAGE_IMPORT_DESCRIPTOR*)(base + dir.VirtualAddress); d->Name; d++) {
        if (lstrcmpiA((char*)(base + d->Name), dll) != 0)
            continue;
        // The loader overwrote the second table with addresses, but the first still holds the
        // names. Entries of both correspond by position.
        IMAGE_THUNK_DATA* names = (IMAGE_THUNK_DATA*)(base + d->OriginalFirstThunk);
        IMAGE_THUNK_DATA* slots = (IMAGE_THUNK_DATA*)(base + d->FirstThunk);
        for (; names->u1.AddressOfData; names++, slots++) {
            // Imports by ordinal carry no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const char* name = (const char*)((IMAGE_IMPORT_BY_NAME*)(base + names->u1.AddressOfData))->Name;
            for (int i = 0; i < count; i++)
                if (strcmp(name, patches[i].name) == 0) {
                    DWORD old;
                    // The table may be read-only after loading, so write access is opened for this
                    // one slot and then put back.
                    VirtualProtect(&slots->u1.Function, sizeof(void*), PAGE_READWRITE, &old);
                    slots->u1.Function = (ULONG_PTR)patches[i].to;
                    VirtualProtect(&slots->u1.Function, sizeof(void*), old, &old);
                }
        }
    }
}

// The thread keeps a pointer to this object, which therefore has to stay where it is until the
// thread is joined.
BoxAnswer::BoxAnswer(int button, int timeoutMs)
{
    thread = new std::thread([this, button, timeoutMs] {
        HWND box = WaitForMessageBox(GetCurrentProcessId(), timeoutMs);
        if (box) {
            // Read before the button is pressed, because the box and its text are gone afterwards.
            text = MessageBoxText(box);
            if (text.empty())
                text = " ";
            PressButton(box, button);
        }
    });
}

// Joining makes it legal to read the string the other thread wrote. Later calls find nothing to
// join and return at once.
std::string BoxAnswer::Text()
{
    std::thread* t = (std::thread*)thread;
    if (t && t->joinable())
        t->join();
    return text;
}

BoxAnswer::~BoxAnswer()
{
    // Destroying a std::thread that is still joinable ends the program, and the thread writes to
    // this object.
    Text();
    delete (std::thread*)thread;
}

ScriptThread::ScriptThread(std::function<void()> script) : script_(std::move(script))
{
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

ScriptThread::~ScriptThread()
{
    Finish();
}

// The script may send messages to this thread's windows, which a plain wait would leave
// unanswered. Only the first call can report a timeout; later ones, the destructor's included,
// find no handle and return true.
bool ScriptThread::Finish()
{
    if (!thread_)
        return true;
    bool ended = WaitPumping(thread_, 60000);
    CloseHandle(thread_);
    thread_ = nullptr;
    return ended;
}

DWORD WINAPI ScriptThread::Run(void* self)
{
    ((ScriptThread*)self)->script_();
    return 0;
}

// WM_GETTEXT is sent directly because GetWindowText does not fetch the text of controls in another
// process. A hung window yields an empty string, and text is cut at 4095 characters.
std::string WindowText(HWND window)
{
    char text[4096] = "";
    SendMessageTimeoutA(window, WM_GETTEXT, sizeof(text), (LPARAM)text, SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

static BOOL CALLBACK CollectStatic(HWND child, LPARAM lp)
{
    char cls[64];
    GetClassNameA(child, cls, sizeof(cls));
    if (!lstrcmpiA(cls, "Static")) {
        std::string t = WindowText(child);
        // Icons are static controls too, usually without text, and would otherwise add blank
        // lines.
        if (!t.empty()) {
            std::string* out = (std::string*)lp;
            if (!out->empty())
                *out += "\n";
            *out += t;
        }
    }
    return TRUE;
}

std::string MessageBoxText(HWND box)
{
    std::string out;
    EnumChildWindows(box, CollectStatic, (LPARAM)&out);
    return out;
}

// Posting returns at once, whereas sending would block the caller for as long as the dialog's
// handler runs.
void PressButton(HWND box, int id)
{
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(box, id));
}

bool WaitFor(int timeoutMs, bool (*condition)(void*), void* arg)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        if (condition(arg))
            return true;
        PumpMessages(20);
    } while ((int)(end - GetTickCount()) > 0);
    // One last check catches a change made during the final pause.
    return condition(arg);
}

// Copies from the screen, so the window must be visible and whatever covers it appears in the
// picture.
std::string SaveScreenshot(HWND window, const std::string& name)
{
    RECT r;
    if (!GetWindowRect(window, &r))
        return "";
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return "";
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    // A positive height means rows run bottom-up, as in a BMP file, so the bits can be written
    // unchanged.
    BITMAPINFOHEADER bi = { sizeof(bi), w, h, 1, 24, BI_RGB, 0, 0, 0, 0, 0 };
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(screen, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    SelectObject(mem, old);
    // Rows are padded to four bytes: 5 pixels need 15 bytes and take 16.
    int stride = ((w * 3 + 3) & ~3);
    BITMAPFILEHEADER fh = { 0x4D42, (DWORD)(sizeof(fh) + sizeof(bi) + stride * h), 0, 0,
                            (DWORD)(sizeof(fh) + sizeof(bi)) };
    std::string dir = BuildDir() + "\\screenshots";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string path = dir + "\\" + name + ".bmp";
    std::string bytes((const char*)&fh, sizeof(fh));
    bytes.append((const char*)&bi, sizeof(bi));
    bytes.append((const char*)bits, (size_t)stride * h);
    bool ok = WriteFileBytes(path, bytes);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok ? path : "";
}

// Line breaks are not kept, so the result is one flat run of numbers. A missing file gives an
// empty grid.
std::vector<int> ReadGrid(const std::string& path)
{
    std::ifstream in(path);
    std::vector<int> grid;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream row(line);
        for (int v; row >> v;)
            grid.push_back(v);
    }
    return grid;
}

void WriteGrid(const std::string& path, const std::vector<int>& grid, int cells, const std::string& caption)
{
    std::ofstream out(path);
    out << "# " << caption << ", " << cells << " cells a row\n";
    // Adding to i instead of subtracting from size() avoids unsigned wrap on an empty grid. With 4
    // cells a row, i = 9 is cell 3 and ends the line; cells must not be 0.
    for (size_t i = 0; i + 2 < grid.size(); i += 3)
        out << grid[i] << ' ' << grid[i + 1] << ' ' << grid[i + 2]
            << ((i / 3) % cells == (size_t)cells - 1 ? "\n" : "  ");
}

// Only the cells both grids have are compared, so a difference in size has to be checked
// separately. With a tolerance of 8, 100 against 108 passes and 109 counts.
int CellsApart(const std::vector<int>& a, const std::vector<int>& b, int tolerance)
{
    int apart = 0;
    for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3)
        if (abs(a[i] - b[i]) > tolerance || abs(a[i + 1] - b[i + 1]) > tolerance ||
            abs(a[i + 2] - b[i + 2]) > tolerance)
            apart++;
    return apart;
}

std::string CdaTrackBytes(int track, uint32_t serial, uint32_t lengthSectors, int minute, int second,
                          int frame)
{
    std::string b;
    // Low byte first whatever the host: 0x1234 becomes 34 12 00 00.
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++)
            b += (char)((v >> (8 * k)) & 0xFF);
    };
    auto u16 = [&](uint32_t v) {
        b += (char)(v & 0xFF);
        b += (char)((v >> 8) & 0xFF);
    };
    b += "RIFF";
    // The size leaves out the first 8 of the 44 bytes.
    u32(36);
    b += "CDDA";
    b += "fmt ";
    u32(24);
    u16(1); // version
    u16((uint32_t)track);
    u32(serial);
    // At 75 sectors a second this is the 2 seconds written as the start time below.
    u32(150);                                // start sector
    u32(lengthSectors);                      // length in sectors
    // The explicit length is needed because the text begins with a zero byte.
    b += std::string("\x00\x02\x00\x00", 4); // start as frame, second, minute
    b += (char)frame;
    b += (char)second;
    b += (char)minute;
    b += '\0';
    return b;
}

} // namespace testkit
