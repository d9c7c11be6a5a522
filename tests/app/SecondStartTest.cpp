// A second start hands its job to the running instance through private messages with global atoms.
// The test process plays the running instance: it holds the instance mutex and a bookshelf window.
#include "TestKit.h"
#include "InstanceNames.h"
#include "AppMessages.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace testkit;

namespace {

// Starts the real program against a window that poses as its running instance, and compares what
// that window receives with the command line. The fixture builds the folder, mutex and window;
// RunSecond starts the program and pumps messages until it ends; FakeBookshelfProc turns each
// private message into a Received entry in g_received. The procedure runs on the test's own
// thread, so nothing is recorded unless messages are pumped.
struct Received {
    UINT message;
    std::string first, second;
};
std::vector<Received> g_received;

// Reads a global atom and gives up its reference. Global atoms outlive the process that added
// them, so the receiver has to delete them. Atom 0 gives an empty text, and 300 bytes hold the
// longest atom of 255 characters.
std::string AtomText(WPARAM atom)
{
    char text[300] = "";
    if (atom) {
        GlobalGetAtomNameA((ATOM)atom, text, sizeof(text));
        GlobalDeleteAtom((ATOM)atom);
    }
    return text;
}

LRESULT CALLBACK FakeBookshelfProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m >= UM_AFTERFIRSTPAINT && m <= UM_INSERTPICTURE) {
        // Only the scanner message has its lParam read as a second atom. For the others it stays
        // unread, so that AtomText does not delete an atom by a number that was never one.
        Received r{ m, AtomText(w), m == UM_SCANNERLAUNCH ? AtomText((WPARAM)l) : "" };
        g_received.push_back(r);
        return 0;
    }
    return DefWindowProcA(h, m, w, l);
}

class SecondStart : public ::testing::Test {
  protected:
    std::string folder;
    HANDLE mutex = nullptr;
    HWND window = nullptr;
    std::string cls;

    void SetUp() override
    {
        folder = CopyInstallFolder("second-start");
        // With Checked=1 the install folder is also the data folder, which keeps the per-user
        // folder out of these tests.
        WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\n");
        CreateDirectoryA((folder + "\\TempDir").c_str(), nullptr); // made by the running instance
        // The folder must exist by now: the name is built from its short path, which Windows can
        // look up only for an existing path.
        cls = BookshelfClassOf(folder);
        // The name must equal the one the program derives from its own folder, or the started
        // program would not see a running instance.
        mutex = CreateMutexA(nullptr, FALSE, InstanceNameOf(folder).c_str());
        WNDCLASSA wc = {};
        wc.lpfnWndProc = FakeBookshelfProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = cls.c_str();
        RegisterClassA(&wc);
        window = CreateWindowExA(0, cls.c_str(), "fake", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                                 nullptr, wc.hInstance, nullptr);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        // g_received is global and may still hold messages of the test before.
        g_received.clear();
    }
    void TearDown() override
    {
        DestroyWindow(window);
        // Works only after the window is gone, as a class with a live window cannot be
        // unregistered.
        UnregisterClassA(cls.c_str(), GetModuleHandleA(nullptr));
        CloseHandle(mutex);
    }
    // Runs the second start to its end and collects what reached the window: the messages it is
    // expected to post, waited for a while on a busy machine, or 200 ms of whatever else comes.
    DWORD RunSecond(const std::string& args, size_t expected = 0)
    {
        Program p;
        EXPECT_TRUE(StartProgram(p, folder, args));
        DWORD code = 99;
        // The signed difference keeps the time limit right when the tick count wraps: with end at
        // 0x100 and now at 0xFFFFFF00 it is still 512 ms.
        DWORD end = GetTickCount() + 60000;
        while (!p.WaitForExit(10, &code) && (int)(end - GetTickCount()) > 0)
            PumpMessages(10);
        // Pumped even when enough has arrived, so that a surplus message is caught by the callers'
        // checks on the count.
        PumpMessages(200);
        for (DWORD until = GetTickCount() + 3000; g_received.size() < expected && (int)(until - GetTickCount()) > 0;)
            PumpMessages(20);
        // Adds the window's state to the report but does not stop the test; the caller's own check
        // on the count does that.
        if (g_received.size() < expected)
            ADD_FAILURE() << "exit code " << code << ", window found by class: "
                          << (FindWindowA(cls.c_str(), nullptr) == window) << ", enabled: " << IsWindowEnabled(window);
        return code;
    }
};

TEST_F(SecondStart, SeveralFilesForwardOnlyTheFirst)
{
    std::string a = folder + "\\a.jpg", b = folder + "\\b.jpg";
    WriteFileBytes(a, "x");
    WriteFileBytes(b, "y");
    EXPECT_EQ(RunSecond(a + " " + b, 1), 0u);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)UM_OPENFILE);
    EXPECT_EQ(g_received[0].first, a);
}

TEST_F(SecondStart, APathTooLongForAnAtomGoesInItsShortForm)
{
    // a path of 259 characters: longer than the 255 an atom holds
    std::string dir = folder + "\\" + std::string(40, 'L');
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string file = dir + "\\";
    // Fills the name up to 259 characters, the most that fits MAX_PATH with its ending zero. If
    // file has 102 characters so far, 259 - 102 - 4 gives 153 letters, and the extension adds the
    // last 4.
    file += std::string(259 - file.size() - 4, 'p') + ".jpg";
    ASSERT_EQ(259u, file.size());
    ASSERT_TRUE(WriteFileBytes(file, "x"));
    char shortPath[MAX_PATH] = "";
    ASSERT_NE(0u, GetShortPathNameA(file.c_str(), shortPath, MAX_PATH));
    EXPECT_EQ(RunSecond(file, 1), 0u);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)UM_OPENFILE);
    EXPECT_EQ(g_received[0].first, std::string(shortPath));
}

TEST_F(SecondStart, NoArgumentsForwardsNothing)
{
    EXPECT_EQ(RunSecond(""), 0u);
    EXPECT_TRUE(g_received.empty());
    EXPECT_TRUE(IsWindow(window));
}

TEST_F(SecondStart, DisabledMainWindowGetsNothing)
{
    std::string a = folder + "\\a.jpg";
    WriteFileBytes(a, "x");
    // A disabled window can still be found by its class, so the program has to look at its state
    // as well.
    EnableWindow(window, FALSE);
    EXPECT_EQ(RunSecond(a), 0u);
    EXPECT_TRUE(g_received.empty());
}

TEST_F(SecondStart, ScannerLaunchPostsOnlyTheScannerMessage)
{
    EXPECT_EQ(RunSecond("/StiDevice:{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}\\0000 "
                        "/StiEvent:{A6C5A715-8C6E-11D2-977A-0000F87A926F}",
                        1),
              0u);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)UM_SCANNERLAUNCH);
    // The \0000 that follows the device id on the command line is not part of the text handed
    // over.
    EXPECT_EQ(g_received[0].first, "{6BDD1FC6-810F-11D0-BEC7-08002BE2092F}");
    EXPECT_EQ(g_received[0].second, "{A6C5A715-8C6E-11D2-977A-0000F87A926F}");
}

TEST_F(SecondStart, CardJobForwardsTheDriveText)
{
    EXPECT_EQ(RunSecond("/DCF:E", 1), 0u);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)UM_CARDJOB);
    // The whole switch is handed over, not just the drive letter.
    EXPECT_EQ(g_received[0].first, "/DCF:E");
}

TEST_F(SecondStart, FunctionLineBecomesACommandFile)
{
    std::string pic = folder + "\\photo.jpg";
    WriteFileBytes(pic, "x");
    EXPECT_EQ(RunSecond("function=ALBUM_MAKE " + pic, 1), 0u);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].message, (UINT)UM_COMMANDFILE);
    // The atom carries the path of an ini file that describes the job, not the command line
    // itself.
    std::string command = g_received[0].first;
    EXPECT_NE(command.find("CMDTEMP\\CMDFILE"), std::string::npos);
    char function[64], src[MAX_PATH];
    GetPrivateProfileStringA("operation", "function", "", function, sizeof(function), command.c_str());
    GetPrivateProfileStringA("file", "src0", "", src, sizeof(src), command.c_str());
    EXPECT_STREQ(function, "ALBUM_MAKE");
    // Compares contents rather than paths, so src0 may name the picture itself or a copy of it.
    EXPECT_EQ(ReadFileBytes(src), "x");
}

} // namespace
