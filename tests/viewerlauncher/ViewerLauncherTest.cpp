// The viewer launcher: it takes in a whole update (and keeps an update that did not arrive whole),
// starts the set's program in viewer mode with its own arguments, and refuses a set without one.
#include "TestKit.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace {

// Builds a small viewer set in a scratch folder, starts its launcher and checks the exit code, the
// files afterwards and the arguments the set's program received. SetUp copies the launcher into
// the set and a recorder in as viewer\ZELMIO.BIN; each test then changes the set before Run starts
// it. Run waits for the launcher alone, so Recorded waits separately for the recorder's args.txt.
// Cp932 turns the expected message into the bytes that the box text is searched for.
std::string Cp932(const wchar_t* text)
{
    char out[1024] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

class ViewerLauncherTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The space in the folder name makes the tests cover paths that need quotes.
        root_ = testkit::ScratchFolder(std::string("launcher-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "\\viewer set";
        // CreateDirectory makes one level at a time, so the set's folder comes before the one
        // inside it.
        CreateDirectoryA(root_.c_str(), nullptr);
        CreateDirectoryA((root_ + "\\viewer").c_str(), nullptr);
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string bin = self;
        bin = bin.substr(0, bin.rfind('\\'));
        ASSERT_TRUE(CopyFileA((bin + "\\abmstub_recorder.exe").c_str(),
                              (root_ + "\\viewer\\ZELMIO.BIN").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((std::string(ZELMIO_TEST_BUILD_DIR) + "\\viewerlauncher\\ZVIEWER.EXE").c_str(),
                              (root_ + "\\ZVIEWER.EXE").c_str(), FALSE));
    }
    // With boxText a message box is expected: its text is handed back and OK is pressed. Without
    // it an unexpected box would hold the launcher until the wait below fails.
    DWORD Run(const std::string& args, std::string* boxText = nullptr)
    {
        std::string program = root_ + "\\ZVIEWER.EXE";
        std::string line = "\"" + program + "\" " + args;
        STARTUPINFOA start = {};
        start.cb = sizeof(start);
        PROCESS_INFORMATION process = {};
        if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                            &process)) {
            ADD_FAILURE() << "not started";
            return 99;
        }
        if (boxText) {
            HWND box = testkit::WaitForMessageBox(process.dwProcessId, 20000);
            EXPECT_TRUE(box);
            if (box) {
                // The box can be found before its text is there, so it is asked up to 100 times,
                // 20 ms apart, about 2 seconds.
                for (int i = 0; i < 100 && (*boxText = testkit::MessageBoxText(box)).empty(); i++)
                    Sleep(20);
                // Must come before the wait for the process, which does not end while its box is
                // open.
                testkit::PressButton(box, IDOK);
            }
        }
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 30000));
        DWORD code = 99;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }
    // Waits up to 10 seconds (200 times 50 ms) for the file to appear, then 100 ms more for its
    // content to be written.
    std::string Recorded()
    {
        std::string path = root_ + "\\viewer\\args.txt";
        for (int i = 0; i < 200 && !Exists(path); i++)
            Sleep(50);
        Sleep(100);
        return testkit::ReadFileBytes(path);
    }
    std::string root_;
};

TEST_F(ViewerLauncherTest, TakesInAWholeUpdateAndStartsTheProgramInViewerMode)
{
    CreateDirectoryA((root_ + "\\Updata").c_str(), nullptr);
    CreateDirectoryA((root_ + "\\Updata\\data").c_str(), nullptr);
    // The set has no data folder yet, so this file arrives only if the launcher creates the folder
    // or moves it whole; top.txt covers the top level.
    ASSERT_TRUE(testkit::WriteFileBytes(root_ + "\\Updata\\data\\new.txt", "new"));
    ASSERT_TRUE(testkit::WriteFileBytes(root_ + "\\Updata\\top.txt", "top"));
    EXPECT_EQ(0u, Run("album.abm"));
    std::string line = Recorded();
    // The quote closes the program's path; the mode word comes before the launcher's own
    // arguments.
    EXPECT_NE(std::string::npos, line.find("ZELMIO.BIN\" viewer album.abm")) << line;
    EXPECT_EQ("new", testkit::ReadFileBytes(root_ + "\\data\\new.txt"));
    EXPECT_EQ("top", testkit::ReadFileBytes(root_ + "\\top.txt"));
    EXPECT_FALSE(Exists(root_ + "\\Updata"));
}

TEST_F(ViewerLauncherTest, AnUpdateThatDidNotArriveWholeStays)
{
    CreateDirectoryA((root_ + "\\Updata").c_str(), nullptr);
    ASSERT_TRUE(testkit::WriteFileBytes(root_ + "\\Updata\\locked.txt", "new"));
    ASSERT_TRUE(testkit::WriteFileBytes(root_ + "\\Updata\\other.txt", "other"));
    ASSERT_TRUE(testkit::WriteFileBytes(root_ + "\\locked.txt", "old"));
    // a file held open without sharing cannot be replaced
    HANDLE held =
        CreateFileA((root_ + "\\locked.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    // A file that could not be replaced does not keep the launcher from ending with 0.
    EXPECT_EQ(0u, Run(""));
    // Closed before the checks, because the handle shares nothing and would block this test's own
    // read of locked.txt too.
    CloseHandle(held);
    EXPECT_EQ("old", testkit::ReadFileBytes(root_ + "\\locked.txt"));
    // One blocked file does not hold back the others.
    EXPECT_EQ("other", testkit::ReadFileBytes(root_ + "\\other.txt"));
    EXPECT_EQ("new", testkit::ReadFileBytes(root_ + "\\Updata\\locked.txt")); // kept for the next start
}

TEST_F(ViewerLauncherTest, ASetWithoutItsProgramFolderIsRefused)
{
    // RemoveDirectory takes only an empty folder, so the program goes first.
    DeleteFileA((root_ + "\\viewer\\ZELMIO.BIN").c_str());
    RemoveDirectoryA((root_ + "\\viewer").c_str());
    std::string text;
    EXPECT_EQ(2u, Run("", &text));
    // Searches for the sentence within the text, so the box may say more around it.
    EXPECT_NE(std::string::npos, text.find(Cp932(L"実行環境が不正です。"))) << text;
}

} // namespace
