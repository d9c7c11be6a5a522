// Command lines for other programs, and running one and waiting for it.
#include "ServicesFixture.h"
#include "CommandIds.h"
#include "ProgramLaunch.h"
#include "HelpCommands.h"
#include "TestKit.h"
#include "ProgramState.h"
#include <gtest/gtest.h>

using namespace fs_test;

namespace {

// Checks how command lines for other programs are built, which menu ids count as help commands,
// which web addresses are accepted, and how a program is run to its end. The builders return 1
// with the finished line, or 0 when there is nothing to start. The help and about builders depend
// on the data folder, and help on the browser path too, so those are set before the call. The run
// test hands a line from BuildCommandLine to RunProgramAndWait, which ties the quoting rules to
// what Windows really starts.
struct CommandLineCase {
    const char* program;
    const char* argument;
    int quote;
    const char* expected; // null: refused
};

TEST(CommandLines, ProgramAndArgumentAreQuoted)
{
    // An already quoted program keeps its one pair of quotes instead of getting a second. With
    // quote 0 the argument stays bare, but the program is still quoted. A null or empty argument
    // adds nothing, not even a blank after the program.
    const CommandLineCase cases[] = {
        { "C:\\Program Files\\Web Browser\\browse.exe", "http://example.org/a b?x=1&y=2", 1,
          "\"C:\\Program Files\\Web Browser\\browse.exe\" \"http://example.org/a b?x=1&y=2\"" },
        { "\"C:\\Program Files\\browse.exe\"", "C:\\My Pages\\index.htm", 1,
          "\"C:\\Program Files\\browse.exe\" \"C:\\My Pages\\index.htm\"" },
        { "C:\\Program Files\\Zelmio\\ZELMIO.EXE", "about", 0,
          "\"C:\\Program Files\\Zelmio\\ZELMIO.EXE\" about" },
        { "C:\\tool.exe", nullptr, 1, "\"C:\\tool.exe\"" },
        { "C:\\tool.exe", "", 1, "\"C:\\tool.exe\"" },
        { "C:\\tool.exe", "http://x/\" -evil", 1, nullptr }, // a quote would end the argument early
        { "", "x", 1, nullptr },
    };
    for (const CommandLineCase& c : cases) {
        // The buffer starts with text in it, so a refused line passes only if the builder really
        // empties it.
        char out[600] = "junk";
        int ok = BuildCommandLine(out, sizeof(out), c.program, c.argument, c.quote);
        SCOPED_TRACE(c.program);
        if (c.expected) {
            EXPECT_EQ(1, ok);
            EXPECT_STREQ(c.expected, out);
        } else {
            EXPECT_EQ(0, ok);
            EXPECT_STREQ("", out);
        }
    }
    // The quoted program alone needs 18 characters and a closing null, which 12 bytes cannot hold.
    // The builder must then give 0 and an empty string, not a line cut short.
    char small[12];
    EXPECT_EQ(0, BuildCommandLine(small, sizeof(small), "C:\\long\\tool.exe", "arg", 1));
    EXPECT_STREQ("", small);
}

TEST(CommandLines, HelpPageOpensInTheBrowserByItsLongPath)
{
    std::string root = testkit::ScratchFolder("launch-help");
    std::string install = root + "\\Install Folder";
    MakeFolder(install);
    MakeFolder(install + "\\Help");
    WriteText(install + "\\Help\\index.htm", "<html></html>");
    // The folder goes in through ShortPath but the expected line has the long name, so the builder
    // has to expand it. Windows can expand a short name only for something that exists, which is
    // why the page is written first.
    UseDataFolder(ShortPath(install));
    lstrcpyA(ProgramState.BrowserPath, "C:\\Program Files\\Web Browser\\browse.exe");

    char out[1024];
    ASSERT_EQ(1, BuildHelpPageCommandLine(out, sizeof(out), "index.htm"));
    EXPECT_EQ("\"C:\\Program Files\\Web Browser\\browse.exe\" \"" + install + "\\Help\\index.htm\"",
              std::string(out));

    ProgramState.BrowserPath[0] = 0;
    EXPECT_EQ(0, BuildHelpPageCommandLine(out, sizeof(out), "index.htm"));
}

TEST(CommandLines, AboutRunsTheViewerAboveOrElseTheLauncher)
{
    std::string root = testkit::ScratchFolder("launch-about");
    std::string install = root + "\\Program Dir";
    MakeFolder(install);
    UseDataFolder(install);
    char out[1024];

    // Neither program is on disk yet and the launcher's path still comes back, so a result of 1
    // does not mean that the program exists.
    ASSERT_EQ(1, BuildAboutCommandLine(out, sizeof(out)));
    EXPECT_EQ("\"" + install + "\\ZELMIO.EXE\" about", std::string(out));

    WriteText(root + "\\ZVIEWER.EXE", "MZ");
    ASSERT_EQ(1, BuildAboutCommandLine(out, sizeof(out)));
    EXPECT_EQ("\"" + root + "\\ZVIEWER.EXE\" about", std::string(out));
}

TEST(CommandLines, HelpCommandsAreTakenOthersAreNot)
{
    // an installation without the launcher: About is taken and starts nothing
    std::string root = testkit::ScratchFolder("launch-ids");
    UseDataFolder(root);
    EXPECT_EQ(1, RunHelpCommand(nullptr, IDM_ABOUT, nullptr));
    EXPECT_EQ(0, RunHelpCommand(nullptr, IDM_SLIDESHOW, nullptr));
    EXPECT_EQ(0, RunHelpCommand(nullptr, 0, nullptr));
}

// A message may be handed to the window while the wait is running. The property left on the window
// then proves that it arrived, although it is no longer in the queue.
LRESULT CALLBACK CountingProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP + 5)
        SetPropA(window, "seen", (HANDLE)1);
    return DefWindowProcA(window, msg, wp, lp);
}

TEST(RunProgramAndWait, RunsAProgramInAFolderWithSpacesAndDropsInputMeanwhile)
{
    std::string root = testkit::ScratchFolder("launch-run");
    std::string folder = root + "\\folder with spaces";
    MakeFolder(folder);
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string child = std::string(self).substr(0, std::string(self).rfind('\\') + 1) + FRAME_SERVICES_CHILD;
    std::string program = folder + "\\child prog.exe";
    ASSERT_TRUE(CopyFileA(child.c_str(), program.c_str(), FALSE));
    // a program where an unquoted line would find one first
    ASSERT_TRUE(CopyFileA(child.c_str(), (root + "\\folder.exe").c_str(), FALSE));
    std::string marker = root + "\\out dir";
    MakeFolder(marker);
    marker += "\\marker.txt";

    WNDCLASSA wc = {};
    wc.lpfnWndProc = CountingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "FS_TEST_RUNWAIT";
    RegisterClassA(&wc);
    HWND window =
        CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(nullptr, window);

    char commandLine[1024];
    ASSERT_EQ(1, BuildCommandLine(commandLine, sizeof(commandLine), program.c_str(), marker.c_str(), 1));
    // The window's handle follows as a decimal number, a second argument after the quoted marker
    // path. The messages looked for below are the ones sent to this window.
    std::string withWindow = std::string(commandLine) + " " + std::to_string((long long)(INT_PTR)window);
    ASSERT_EQ(1, RunProgramAndWait(nullptr, withWindow.c_str(), SW_HIDE));

    // the right program ran, and was done when the call returned
    EXPECT_EQ(ShortPath(program), ShortPath(ReadText(marker)));
    // key and click sent while it ran are gone; other messages stay
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_FALSE(PeekMessageA(&msg, window, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    // Either place will do: still waiting in the queue, or already dispatched to CountingProc
    // during the wait.
    bool arrived =
        PeekMessageA(&msg, window, WM_APP + 5, WM_APP + 5, PM_NOREMOVE) || GetPropA(window, "seen");
    EXPECT_TRUE(arrived);
    RemovePropA(window, "seen");
    DestroyWindow(window);

    // A program that cannot be started and an empty line both give 0, so the caller can tell them
    // from a finished run.
    EXPECT_EQ(0, RunProgramAndWait(nullptr, ("\"" + folder + "\\missing.exe\"").c_str(), SW_HIDE));
    EXPECT_EQ(0, RunProgramAndWait(nullptr, "", SW_HIDE));
}

// Web links of items and the bookend go to the browser only as plain http or https addresses.
TEST(WebLinks, OnlyPlainHttpAddressesAreAccepted)
{
    // Refused are other schemes, addresses without a host, and quotes, blanks, tabs, line breaks,
    // bars or bytes above 0x7F anywhere in the text. An encoded quote, %22, is accepted because no
    // real quote reaches the command line.
    struct Row {
        const char* url;
        int accepted;
    } rows[] = {
        { "http://example.com/", 1 },
        { "https://example.com/a?b=c&d=e#f", 1 },
        { "HTTP://EXAMPLE.COM", 1 },
        { "http://example.com/%22quoted%22", 1 },
        { "ftp://example.com/", 0 },
        { "file:///C:/Windows/notepad.exe", 0 },
        { "javascript:alert(1)", 0 },
        { "calc.exe", 0 },
        { "http://", 0 },
        { "https://", 0 },
        { "http:///path", 0 },
        { "http://example.com/\" --new-window \"c:\\x", 0 },
        { "http://x.com/\" & calc & \"", 0 },
        { "http://example.com/a b", 0 },
        { "http://x.com/ -new", 0 },
        { "http://x.com/\tq", 0 },
        { "http://example.com/|calc", 0 },
        { "http://example.com/\r\nx", 0 },
        { "http://ex\x82\xa0mple.com/", 0 },
        { "", 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(IsAcceptedWebUrl(r.url), r.accepted) << r.url;
    EXPECT_EQ(IsAcceptedWebUrl(nullptr), 0);
    // 3019 characters, all of kinds that the accepted rows use as well, so only the length can be
    // the reason for refusing it.
    std::string longUrl = "http://example.com/" + std::string(3000, 'a');
    EXPECT_EQ(IsAcceptedWebUrl(longUrl.c_str()), 0);
}

} // namespace
