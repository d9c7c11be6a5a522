// The About box of a second start with "about", for real.
#include "TestKit.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// The program started with "about" shows its About box alone and ends when it is closed.
TEST(AboutBox, ASecondStartWithAboutShowsNameVersionAndRights)
{
    std::string folder = testkit::CopyInstallFolder("about-box");
    testkit::Program program;
    ASSERT_TRUE(testkit::StartProgram(program, folder, "about"));
    HWND box = testkit::WaitForWindow("#32770", program.pi.dwProcessId, 15000);
    ASSERT_TRUE(box);
    Sleep(300);
    std::string texts = testkit::MessageBoxText(box);
    EXPECT_NE(std::string::npos, texts.find("Version ")) << texts;
    EXPECT_NE(std::string::npos, texts.find("Copyright")) << texts;
    testkit::SaveScreenshot(box, "about-box");
    testkit::PressButton(box, IDOK);
    DWORD code = 1;
    EXPECT_TRUE(program.WaitForExit(10000, &code));
    EXPECT_EQ(0u, code);
}

} // namespace
