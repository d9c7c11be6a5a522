// The self-contained viewer under Wine: it unpacks the set stored behind it into the lowest free
// numbered folder of the temporary folder, runs the set's program there in viewer mode, waits for it
// and removes the folder; a damaged or hostile set starts nothing and leaves nothing behind.
#include "TestKit.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <stdint.h>
#include <string.h>
#include <string>
#include <vector>

namespace {

// Each test appends bytes to the built viewer, runs the result with the temporary folder
// redirected into a scratch folder, and judges it by exit code, record file and what is left
// behind. Unit builds the stored files, Sep() goes in front of them, and Run writes and starts the
// whole. The recorder plays the set's ZELMIO.BIN and writes to the file named in
// ZELMIO_VIEWER_RECORD, so a record file means that the set's program ran.
const char kSeparator[] = "zelmio_viewer_separator";

// Works for files and folders alike; a failed query counts as not there.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// One stored unit: the 384-byte header (magic, path, length, two file times) and the bytes.
std::string Unit(const std::string& path, const std::string& bytes, uint32_t length = 0xFFFFFFFF)
{
    // The zero fill ends the path and pads its field: magic at 0, path at 20 to 279, length at
    // 280, times at 284 and 292, the rest 0.
    std::string header(384, '\0');
    memcpy(&header[0], "serializeedfileunit1", 20);
    memcpy(&header[20], path.data(), path.size());
    // The default 0xFFFFFFFF stands for the real size; another value makes the header promise a
    // length that the bytes do not have.
    uint32_t n = length == 0xFFFFFFFF ? (uint32_t)bytes.size() : length;
    memcpy(&header[280], &n, 4);
    const uint32_t written[2] = { 0x12345678, 0x01D00000 };
    memcpy(&header[284], written, 8);
    memcpy(&header[292], written, 8);
    return header + bytes;
}

std::string Here()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string dir = self;
    // Drops the backslash too, so callers add their own: C:\b\t.exe gives C:\b.
    return dir.substr(0, dir.rfind('\\'));
}

class ViewerExeTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root_ = testkit::ScratchFolder(std::string("viewerexe-") +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        temp_ = root_ + "\\tmp";
        CreateDirectoryA(temp_.c_str(), nullptr);
        record_ = root_ + "\\record.txt";
        stub_ = testkit::ReadFileBytes(std::string(ZELMIO_TEST_BUILD_DIR) + "\\viewerexe\\VIEWEREXE.EXE");
        recorder_ = testkit::ReadFileBytes(Here() + "\\viewer_recorder.exe");
        // A missing or tiny program ends the test here, before a meaningless run.
        ASSERT_GT(stub_.size(), 1000u);
        ASSERT_GT(recorder_.size(), 1000u);
    }
    // Writes the program (the viewer's bytes and what follows them) and runs it with the scratch
    // temporary folder; its exit code.
    DWORD Run(const std::string& behind)
    {
        std::string program = root_ + "\\VIEWER.EXE";
        EXPECT_TRUE(testkit::WriteFileBytes(program, stub_ + behind));
        char oldTmp[MAX_PATH] = "", oldTemp[MAX_PATH] = "";
        GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
        GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
        // The child inherits this process's environment, so the variables are set before the start
        // and put back right after it, also when the start fails.
        SetEnvironmentVariableA("TMP", temp_.c_str());
        SetEnvironmentVariableA("TEMP", temp_.c_str());
        SetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", record_.c_str());
        // CreateProcess wants a writable command line; the quotes keep a path with spaces in one
        // piece.
        std::string line = "\"" + program + "\"";
        STARTUPINFOA start = {};
        start.cb = sizeof(start);
        PROCESS_INFORMATION process = {};
        BOOL started = CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                                      root_.c_str(), &start, &process);
        // An empty old value is taken as a variable that was not set, and null removes it again.
        SetEnvironmentVariableA("TMP", oldTmp[0] ? oldTmp : nullptr);
        SetEnvironmentVariableA("TEMP", oldTemp[0] ? oldTemp : nullptr);
        SetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", nullptr);
        if (!started) {
            ADD_FAILURE() << "not started";
            // Not zero, so a test that expects success fails as well; where any non-zero code is
            // expected, the failure added above is what reports it.
            return 99;
        }
        // After a timeout this check fails and the code read below is STILL_ACTIVE (259).
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
        DWORD code = 99;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }
    // Leaves out the terminating zero, so the first unit starts right behind the separator.
    std::string Sep() const { return std::string(kSeparator, sizeof(kSeparator) - 1); }
    // Files and folders directly in the temporary folder; empty as well when it cannot be listed.
    std::vector<std::string> TempEntries() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA e;
        HANDLE find = FindFirstFileA((temp_ + "\\*").c_str(), &e);
        if (find == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (strcmp(e.cFileName, ".") && strcmp(e.cFileName, ".."))
                names.push_back(e.cFileName);
        } while (FindNextFileA(find, &e));
        FindClose(find);
        return names;
    }
    std::string root_, temp_, record_, stub_, recorder_;
};

TEST_F(ViewerExeTest, RunsTheSetInViewerModeFromTheLowestFreeFolderAndRemovesItAfterwards)
{
    // "0" is taken by someone else: the set goes to "1", and "0" stays as it was
    CreateDirectoryA((temp_ + "\\0").c_str(), nullptr);
    // The recorder reads ..\data\0\MMalbum from its current folder, so its data line proves both
    // the unpacked tree and the start in the viewer folder.
    std::string set = Unit("ZVIEWER.EXE", "launcher") + Unit("data\\0\\MMalbum", "the album index") +
                      Unit("data\\BKSPROF.DAT", "[common]\r\n") + Unit("viewer\\ZELMIO.BIN", recorder_);
    EXPECT_EQ(0u, Run(Sep() + set));
    std::string record = testkit::ReadFileBytes(record_);
    EXPECT_NE(std::string::npos, record.find("ZELMIO.BIN\" viewer\n")) << record;
    std::string cwd = record.substr(record.find("cwd=") + 4);
    cwd = cwd.substr(0, cwd.find('\n'));
    // Compared without regard to case, as Windows paths are.
    EXPECT_EQ(0, lstrcmpiA((temp_ + "\\1\\viewer").c_str(), cwd.c_str())) << cwd;
    EXPECT_NE(std::string::npos, record.find("data=the album index\n")) << record;
    // The recorder looks 300 ms after its start, so this shows that the viewer did not remove the
    // folder under a running program.
    EXPECT_NE(std::string::npos, record.find("still=1\n")) << record;
    EXPECT_EQ(std::vector<std::string>{ "0" }, TempEntries());
}

TEST_F(ViewerExeTest, ADamagedOrHostileSetStartsNothingAndLeavesNothingBehind)
{
    // A sound program follows each bad path, so a viewer that merely skipped the bad unit would
    // start it and leave a record.
    const std::string program = Unit("viewer\\ZELMIO.BIN", recorder_);
    struct Row {
        const char* what;
        std::string behind;
    } rows[] = {
        { "no separator", "" },
        { "no units after the separator", Sep() + "nothing that reads as a unit" },
        { "a path out of the folder first", Sep() + Unit("..\\escaped.txt", "out") + program },
        { "an absolute path first", Sep() + Unit(root_ + "\\escaped.txt", "out") + program },
        { "a drive-relative path first", Sep() + Unit("Z:escaped.txt", "out") + program },
        { "the program cut short", Sep() + program.substr(0, program.size() - 100) },
        { "a length past the end", Sep() + Unit("viewer\\ZELMIO.BIN", recorder_, 0x7FFFFFF0) },
    };
    for (const Row& row : rows) {
        // A record from an earlier row would otherwise count against this one.
        DeleteFileA(record_.c_str());
        EXPECT_NE(0u, Run(row.behind)) << row.what;
        EXPECT_FALSE(Exists(record_)) << row.what;
        EXPECT_TRUE(TempEntries().empty()) << row.what;
        // From tmp\0 the path ..\escaped.txt would land in tmp, while the absolute path names the
        // scratch folder itself; both places are checked.
        EXPECT_FALSE(Exists(root_ + "\\escaped.txt")) << row.what;
        EXPECT_FALSE(Exists(temp_ + "\\escaped.txt")) << row.what;
    }
}

} // namespace
