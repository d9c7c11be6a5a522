// OnlinePeer.cpp - ports, scenario files and request logs of the test service.
#include "OnlinePeer.h"
#include <algorithm>
#include <stdio.h>
#include "RegistryValues.h"
#include "TestKit.h"

namespace onlinepeer {

// Drives the test service through files under one folder of the build directory: the port is read
// from there, canned replies and modes are written per scenario, and the requests the service
// logged are read back. PointServiceAt puts a scenario's URL into the registry as both endpoints,
// so it has to run before the code that reads them. The remaining helpers work on live windows:
// Worker runs blocking code on a second thread while the calling thread polls for the boxes it
// raises, answers them and pumps messages meanwhile.
static std::string Root()
{
    return testkit::BuildDir() + "\\onlinepeer";
}

int Port()
{
    // Read once and kept for the process. A missing or non-numeric file gives 0, which is not kept
    // as an answer, so the next call reads the file again.
    static int port = 0;
    if (!port) {
        std::string text = testkit::ReadFileBytes(Root() + "\\port.txt");
        port = atoi(text.c_str());
    }
    return port;
}

std::string ScenarioUrl(const std::string& scenario)
{
    return "http://127.0.0.1:" + std::to_string(Port()) + "/s/" + scenario;
}

static std::string ScenarioFolder(const std::string& scenario)
{
    std::string folder = Root() + "\\scenarios\\" + scenario;
    // CreateDirectoryA makes one level at a time, so the parent comes first. Both calls simply
    // fail when the folder exists, which is why their results are ignored.
    CreateDirectoryA((Root() + "\\scenarios").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

void SetReply(const std::string& scenario, const std::string& op, const std::string& bytes)
{
    testkit::WriteFileBytes(ScenarioFolder(scenario) + "\\" + op + ".reply", bytes);
}

void SetMode(const std::string& scenario, const std::string& op, const std::string& mode)
{
    testkit::WriteFileBytes(ScenarioFolder(scenario) + "\\" + op + ".mode", mode);
}

void PointServiceAt(const std::string& scenario)
{
    std::string url = ScenarioUrl(scenario);
    // The size counts the terminating null, as REG_SZ data must include it.
    RegWriteValue(VXCLIENT_REGISTRY_KEY, "ClientServer", url.c_str(), (DWORD)url.size() + 1, REG_SZ);
    RegWriteValue(VXCLIENT_REGISTRY_KEY, "AlbumServer", url.c_str(), (DWORD)url.size() + 1, REG_SZ);
}

std::string Request::Header(const char* name) const
{
    // The leading line break ties the match to the start of a header line, so the request line
    // cannot match. The name is compared case-sensitively and exactly one blank is expected after
    // the colon.
    std::string key = std::string("\r\n") + name + ": ";
    size_t at = head.find(key);
    if (at == std::string::npos)
        return "";
    at += key.size();
    return head.substr(at, head.find("\r\n", at) - at);
}

std::vector<Request> Requests(const std::string& scenario)
{
    std::string folder = Root() + "\\log\\" + scenario;
    std::vector<std::string> heads;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*.head").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do
            heads.push_back(fd.cFileName);
        while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    // The file search promises no order, so the sorted names supply it; the prefix that is cut off
    // below decides first.
    std::sort(heads.begin(), heads.end());
    std::vector<Request> out;
    for (const std::string& name : heads) {
        // Drops ".head", then the five-character prefix: "0001-info.head" gives the base
        // "0001-info" and the op "info". A base shorter than five characters would make substr
        // throw.
        std::string base = name.substr(0, name.size() - 5);
        Request r;
        r.op = base.substr(5);
        r.head = testkit::ReadFileBytes(folder + "\\" + name);
        r.body = testkit::ReadFileBytes(folder + "\\" + base + ".body");
        out.push_back(r);
    }
    return out;
}

std::vector<Request> WaitForRequests(const std::string& scenario, size_t count, int timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        std::vector<Request> r = Requests(scenario);
        // On a timeout the result holds fewer than count requests, so callers must check its size.
        // The unsigned subtraction stays right when the tick count wraps.
        if (r.size() >= count || (int)(GetTickCount() - start) > timeoutMs)
            return r;
        Sleep(20);
    }
}

static std::string Convert(const std::string& text, UINT from, UINT to)
{
    // Goes through UTF-16, asking for the size before each conversion. Lengths are passed
    // explicitly, so no terminator is counted and empty text comes out empty.
    int n = MultiByteToWideChar(from, 0, text.data(), (int)text.size(), nullptr, 0);
    std::wstring wide((size_t)n, L'\0');
    MultiByteToWideChar(from, 0, text.data(), (int)text.size(), &wide[0], n);
    int m = WideCharToMultiByte(to, 0, wide.data(), n, nullptr, 0, nullptr, nullptr);
    std::string out((size_t)m, '\0');
    WideCharToMultiByte(to, 0, wide.data(), n, &out[0], m, nullptr, nullptr);
    return out;
}

std::string Sjis(const char* utf8)
{
    return Convert(utf8, CP_UTF8, 932);
}

std::string Utf8(const std::string& sjis)
{
    return Convert(sjis, 932, CP_UTF8);
}

struct BoxSearch {
    std::string caption;
    HWND found;
};

static BOOL CALLBACK FindBox(HWND window, LPARAM lp)
{
    BoxSearch* s = (BoxSearch*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // TRUE moves the enumeration on to the next window, FALSE ends it at the first match.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window))
        return TRUE;
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof(cls));
    // "#32770" is the system's window class for dialogs, message boxes included.
    if (strcmp(cls, "#32770") == 0 && testkit::WindowText(window) == s->caption) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForBox(const std::string& caption, int timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        BoxSearch s = { caption, nullptr };
        EnumWindows(FindBox, (LPARAM)&s);
        if (s.found)
            return s.found;
        // Checked after the search, so even a timeout of 0 looks once.
        if ((int)(GetTickCount() - start) > timeoutMs)
            return nullptr;
        testkit::PumpMessages(20);
    }
}

std::string BoxText(HWND box)
{
    return testkit::MessageBoxText(box);
}

std::string AnswerBox(const std::string& caption, int button, int timeoutMs)
{
    HWND box = WaitForBox(caption, timeoutMs);
    if (!box)
        return "";
    testkit::PumpMessages(50);
    std::string text = BoxText(box);
    testkit::PressButton(box, button);
    // the box is gone before the next one is looked for
    DWORD start = GetTickCount();
    // Gives up after five seconds, so a box that stays open does not hang the test.
    while (IsWindow(box) && GetTickCount() - start < 5000)
        testkit::PumpMessages(20);
    // A box without text answers with one blank, keeping "" for the case that no box came.
    return text.empty() ? std::string(" ") : text;
}

HWND PostUntilBox(HWND window, UINT msg, WPARAM wp, const std::string& caption, int timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Posted, not sent: a send would not return while the handler sits in a modal box. The
        // message may arrive several times before the box is seen, so the window must bear
        // repeats.
        PostMessageA(window, msg, wp, 0);
        HWND box = WaitForBox(caption, 250);
        if (box || (int)(GetTickCount() - start) > timeoutMs)
            return box;
    }
}

Worker::Worker(std::function<void()> work) : thread(nullptr), work(std::move(work))
{
    // Started last, because Run uses the work member through this pointer. The object must stay in
    // place and alive until the thread ends.
    thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

Worker::~Worker()
{
    if (thread) {
        Join(60000);
        CloseHandle(thread);
    }
}

DWORD WINAPI Worker::Run(LPVOID self)
{
    ((Worker*)self)->work();
    return 0;
}

bool Worker::Join(int timeoutMs)
{
    return testkit::WaitPumping(thread, timeoutMs);
}

bool Worker::Done() const
{
    // A zero timeout only polls; the handle becomes signalled once Run has returned.
    return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0;
}

std::vector<std::string> QbTempFiles()
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::vector<std::string> out;
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((std::string(folder) + "QB*.tmp").c_str(), &fd);
    if (find != INVALID_HANDLE_VALUE) {
        do
            out.push_back(std::string(folder) + fd.cFileName);
        while (FindNextFileA(find, &fd));
        FindClose(find);
    }
    // Sorted so that lists taken before and after an action can be compared directly.
    std::sort(out.begin(), out.end());
    return out;
}

void DeleteRegistryTree(const std::string& key)
{
    // Splits the key into parent and leaf: "Software\A\B" becomes "Software\A" and "B". The key
    // must contain a backslash.
    size_t slash = key.rfind('\\');
    RegDeleteTree(key.substr(0, slash), key.substr(slash + 1));
}

std::string Screenshot(HWND window, const std::string& name)
{
    return testkit::SaveScreenshot(window, name);
}

} // namespace onlinepeer
