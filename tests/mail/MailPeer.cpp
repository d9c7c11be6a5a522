// MailPeer.cpp - finds the peers' ports and the files they write.
// NormalizeString is declared for Vista and later only.
#undef _WIN32_WINNT
// Has to stand before windows.h is first included, which MailPeer.h does; a later definition would
// not bring NormalizeString into view.
#define _WIN32_WINNT 0x0600
#undef WINVER
#define WINVER 0x0600
#include "MailPeer.h"
#include <map>
#include <stdio.h>
#include <vector>
#include "TestKit.h"

namespace mailpeer {

// Meets the peers through files under the build folder: one file lists their ports, and what they
// received is stored under names made from the sender's address. Tests look up a port, send, then
// wait for a file to appear, so the sender's address is the key that joins a test to its result.
// The text helpers at the end turn Shift-JIS or UTF-8 into normalized UTF-16 for comparing.
static std::string Root()
{
    return testkit::BuildDir() + "\\mailpeer";
}

static std::string SafeName(const std::string& address)
{
    std::string out;
    for (char c : address) {
        bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '@' || c == '_' || c == '-';
        out += keep ? c : '_';
    }
    return out.empty() ? "_" : out;
}

int Port(const char* name)
{
    static std::map<std::string, int> ports;
    // The list is read once and kept. If the file is missing the map stays empty, and the next
    // call tries again.
    if (ports.empty()) {
        FILE* f = fopen((Root() + "\\ports.txt").c_str(), "r");
        if (!f)
            return 0;
        char peer[64];
        int port;
        // The width 63 leaves room for the terminator. Reading stops at the first entry that is
        // not a name and a number.
        while (fscanf(f, "%63s %d", peer, &port) == 2)
            ports[peer] = port;
        fclose(f);
    }
    auto it = ports.find(name);
    return it == ports.end() ? 0 : it->second;
}

// Looks before it checks the time, so a path that already exists is found even with a timeout of
// 0.
static bool WaitForPath(const std::string& path, int timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            return true;
        // The unsigned difference stays right when the tick count wraps round.
        if ((int)(GetTickCount() - start) >= timeoutMs)
            return false;
        Sleep(20);
    }
}

std::string WaitForReal(const std::string& sender, int timeoutMs)
{
    std::string folder = Root() + "\\real\\" + SafeName(sender);
    // Waits for the done file and not for the folder, which may be there while its contents are
    // still being written.
    return WaitForPath(folder + "\\done", timeoutMs) ? folder : "";
}

std::string WaitForScriptedLog(const char* peer, const std::string& sender, int timeoutMs)
{
    std::string path = Root() + "\\scripted\\" + peer + "-" + SafeName(sender) + ".log";
    return WaitForPath(path, timeoutMs) ? ReadFile(path) : "";
}

// Reads at once without waiting, so call WaitForScriptedLog for the same sender first.
std::string ScriptedData(const char* peer, const std::string& sender)
{
    return ReadFile(Root() + "\\scripted\\" + peer + "-" + SafeName(sender) + ".data");
}

std::string ReadFile(const std::string& path)
{
    return testkit::ReadFileBytes(path);
}

std::wstring FromCodePage(const std::string& text, UINT codePage)
{
    // MultiByteToWideChar fails on a length of 0, so empty text is answered here.
    if (text.empty())
        return std::wstring();
    int n = MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), NULL, 0);
    std::wstring out((size_t)n, L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), (int)text.size(), &out[0], n);
    return out;
}

static std::wstring Normalize(const std::wstring& wide, NORM_FORM form)
{
    if (wide.empty())
        return wide;
    // This first call only estimates the length; the second returns the real one, and the result
    // is cut to that. A failure gives an empty string.
    int n = NormalizeString(form, wide.c_str(), (int)wide.size(), NULL, 0);
    std::vector<wchar_t> out((size_t)(n > 0 ? n : 0) + 1);
    n = NormalizeString(form, wide.c_str(), (int)wide.size(), out.data(), (int)out.size());
    return n > 0 ? std::wstring(out.data(), (size_t)n) : std::wstring();
}

std::wstring NfkcOfSjis(const std::string& sjis)
{
    return Normalize(FromCodePage(sjis, 932), NormalizationKC);
}

std::wstring Nfkd(const std::wstring& text)
{
    return Normalize(text, NormalizationKD);
}

} // namespace mailpeer
