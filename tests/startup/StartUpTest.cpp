// The real program started from a copied install folder.
#include "TestKit.h"
#include <gtest/gtest.h>

using namespace testkit;

// Runs the program as a separate process on a copied folder whose Profile.dat is written before
// the start, waits for its bookshelf window, posts WM_CLOSE and expects exit code 0 within 20
// seconds.
static void MarkChecked(const std::string& folder)
{
    WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=Zelmio\r\n");
}

TEST(StartUp, ShowsBookshelfAndClosesCleanly)
{
    std::string folder = CopyInstallFolder("startup-basic");
    MarkChecked(folder);
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 20000);
    ASSERT_NE(main, nullptr);
    SaveScreenshot(main, "startup-bookshelf");
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(20000, &code));
    EXPECT_EQ(code, 0u);
}
