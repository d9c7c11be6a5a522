/*
 * Puts the global program state into a known shape for shelf tests and answers the program's modal
 * dialogs from a second thread. UseScratchDataFolder and UseShelfWindowState both go through
 * UseDataFolder and then adjust options, so they have to run before the code under test reads that
 * state. While the test thread sits in a modal dialog, a DialogDriver runs a script that finds
 * windows by polling, reads their controls and presses buttons; its destructor waits for that
 * script. IndexBytes and PlainHeader build album index content in memory and leave the writing to
 * the test.
 */
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "TextDialogs.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "StoreHostSetup.h"
#include "PasswordQuestionIds.h"
#include <gtest/gtest.h>
#include <string.h>

namespace shelf_test {

void UseDataFolder(const std::string& root)
{
    ProgramState.Instance = GetModuleHandleA(nullptr);
    InstallAlbumStoreHost(); // the store finds the shelf's album folder through it
    lstrcpynA(ProgramState.DataFolder, root.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.InstallFolder, root.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ProfilePath, (root + "\\Profile.dat").c_str(), MAX_PATH);
    lstrcpynA(ProgramState.TempFolder, (root + "\\TempDir").c_str(), MAX_PATH);
    ProgramState.DataFolderWritable = 1;
    ProgramState.ViewerMode = 0;
    ProgramState.BookshelfWindow = nullptr;
    ProgramState.ExplorerWindow = nullptr;
    if (!AlbumTable.records)
        AllocateAlbumTable();
    // Setting the count to zero is what empties a table left by an earlier test; the allocation
    // itself is kept and used again.
    AlbumTable.count = 0;
}

std::string UseScratchDataFolder(const std::string& name)
{
    std::string root = testkit::ScratchFolder(name);
    UseDataFolder(root);
    // These options are global, so without a reset a value set by an earlier test in the same
    // process would carry over.
    ProgramOptions.JpegTnQuality = -1;
    ProgramOptions.JpegThumb = -1;
    return root;
}

void UseShelfWindowState(const std::string& root, const char* shelfClass)
{
    UseDataFolder(root);
    lstrcpynA(ProgramState.ClassNames[CLASS_BOOKSHELF], shelfClass, 256);
    lstrcpyA(ProgramState.ProgramTitle, "Zelmio");
    ProgramState.ExplorerMode = 0;
    ProgramOptions.BksAni = 0;
    ProgramOptions.FrameShadow = 0;
    // off the screen: tests beside this one take screenshots of their own windows
    OptionCompanions.bookshelfRect = RECT{};
    // 640 x 480 pixels, since -2360 - (-3000) = 640, lying wholly at negative x.
    ProgramState.WorkArea = RECT{ -3000, 0, -2360, 480 };
}

std::string ShelfFolder(int n)
{
    char out[MAX_PATH];
    GetBookshelfFolder(n, out);
    return out;
}

std::string AlbumFolder(int n)
{
    return std::string(ActiveBookshelf.albumFolder) + "\\" + std::to_string(n);
}

bool MakeFolder(const std::string& path)
{
    // A folder that is already there counts as success. CreateDirectoryA makes the last path
    // component only, so the parent must exist.
    return CreateDirectoryA(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ProgramText(int id)
{
    char buf[4096];
    return LoadProgramString(id, buf, sizeof(buf));
}

// The number of entries comes from frames and not from header.frameCount, so a caller can make the
// two disagree on purpose.
std::string IndexBytes(const AlbumIndexHeader& header, int frames)
{
    std::string bytes((const char*)&header, sizeof(header));
    std::string entry(ALBUM_INDEX_ENTRY_HEAD, '\0');
    // An entry starts with its own length in four bytes. Here that is the size of the head alone,
    // so no further data follows it.
    uint32_t length = ALBUM_INDEX_ENTRY_HEAD;
    memcpy(&entry[0], &length, 4);
    for (int i = 0; i < frames; i++)
        bytes += entry;
    return bytes;
}

AlbumIndexHeader PlainHeader(int frameCount, const char* title)
{
    AlbumIndexHeader h;
    // IndexBytes copies the header byte for byte, so padding and fields not set below must be zero
    // to give the same bytes on each run.
    memset(&h, 0, sizeof(h));
    memcpy(h.magic, "MMalbu4", 8);
    h.frameCount = frameCount;
    lstrcpynA(h.title, title, sizeof(h.title));
    h.layoutType = LAYOUT_TYPE_OWN;
    h.mountDesign = 3;
    h.thumbWidth = 136;
    h.thumbHeight = 96;
    h.jpegq = 40;
    h.j2kq = 12;
    return h;
}

// Each character becomes four hex digits, a pseudo-random r and then r plus the character, and the
// groups are stored last character first. With r = 16, 'A' (65) gives 16 and 81, written "1051".
// The same seed gives the same text.
std::string OldScrambledForm(const std::string& password, unsigned seed)
{
    size_t n = password.size();
    std::string out(4 * n, ' ');
    for (size_t i = 0; i < n; i++) {
        int s = (signed char)password[i];
        int r;
        // Draws again until the sum fits in one byte: for 'A' an r up to 190 is taken. Characters
        // above 127 are negative here, so their first draw is always accepted.
        do {
            seed = seed * 1103515245u + 12345u;
            r = (int)((seed >> 16) & 0xFF);
        } while (s + r > 255);
        char group[8];
        // %2X pads with a space and not a zero, so r = 5 with 'A' gives " 546".
        snprintf(group, sizeof(group), "%2X%2X", r, (s + r) & 0xFF);
        memcpy(&out[4 * (n - 1 - i)], group, 4);
    }
    return out;
}

struct Search {
    int controlId;
    bool with;
    HWND found;
};

static BOOL CALLBACK FindDialog(HWND window, LPARAM lp)
{
    Search* s = (Search*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    char cls[32];
    // "#32770" is the system's window class for dialogs, message boxes included. Dialogs of other
    // processes and ones not yet shown are passed over.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) ||
        !GetClassNameA(window, cls, sizeof(cls)) || lstrcmpA(cls, "#32770") != 0)
        return TRUE;
    if ((GetDlgItem(window, s->controlId) != nullptr) == s->with) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

static HWND WaitForDialog(int controlId, bool with, int timeoutMs)
{
    // The loop compares by signed difference, so the deadline still holds when the tick count
    // wraps to zero. The search runs at least once, even with a timeout of 0.
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        Search s = { controlId, with, nullptr };
        EnumWindows(FindDialog, (LPARAM)&s);
        if (s.found) {
            Sleep(50); // let it finish its WM_INITDIALOG
            return s.found;
        }
        Sleep(20);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

HWND WaitForDialogWith(int controlId, int timeoutMs)
{
    return WaitForDialog(controlId, true, timeoutMs);
}

HWND WaitForMessageBoxWithout(int controlId, int timeoutMs)
{
    return WaitForDialog(controlId, false, timeoutMs);
}

std::string DialogText(HWND dialog, int controlId)
{
    return testkit::WindowText(GetDlgItem(dialog, controlId));
}

void Press(HWND dialog, int id)
{
    testkit::PressButton(dialog, id);
}

void Screenshot(HWND window, const std::string& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Sleep(200);
    testkit::SaveScreenshot(window, name);
}

// The thread may run before the constructor returns, so script_ has to be set before CreateThread
// is called.
DialogDriver::DialogDriver(std::function<void()> script) : script_(std::move(script))
{
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

DialogDriver::~DialogDriver()
{
    testkit::WaitPumping(thread_, 20000);
    CloseHandle(thread_);
}

DWORD WINAPI DialogDriver::Run(void* self)
{
    ((DialogDriver*)self)->script_();
    return 0;
}

void WaitGone(HWND window)
{
    for (int i = 0; i < 500 && IsWindow(window); i++)
        Sleep(10);
}

// Runs on the driver's thread and fills seen as it goes, so the test should read seen after the
// DialogDriver is destroyed. If the dialog never comes, found stays false.
void AnswerPasswordQuestion(PasswordSeen* seen, const std::vector<std::string>& wrong, const char* last,
                            const char* shot)
{
    HWND dialog = WaitForDialogWith(IDC_PASSWORD_EDIT, 10000);
    if (!dialog)
        return;
    seen->found = true;
    seen->prompt = DialogText(dialog, IDC_PASSWORD_PROMPT);
    HWND edit = GetDlgItem(dialog, IDC_PASSWORD_EDIT);
    seen->passwordChar = (int)SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0);
    seen->limit = (int)SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    for (const std::string& w : wrong) {
        SetWindowTextA(edit, w.c_str());
        Press(dialog, IDOK);
        // The question stays open behind its refusal, so the box is told apart by lacking the
        // password edit.
        HWND box = WaitForMessageBoxWithout(IDC_PASSWORD_EDIT, 10000);
        if (!box)
            return;
        seen->boxes.push_back(testkit::MessageBoxText(box));
        Press(box, IDOK);
        // Without this wait the next round could find the box that is just closing and take it for
        // the new refusal.
        WaitGone(box);
    }
    if (shot) {
        SetWindowTextA(edit, "abc");
        Screenshot(dialog, shot);
    }
    if (last) {
        SetWindowTextA(edit, last);
        Press(dialog, IDOK);
    } else {
        Press(dialog, IDCANCEL);
    }
    WaitGone(dialog);
}

} // namespace shelf_test
