// The self-running album program started on its own: with an installation it hands its own path to
// the installed program; without one, or with album data that installation cannot read, it says so.
#include "AlbumStoreFixture.h"
#include "AlbumFileExport.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "TestKit.h"
#include <string.h>

namespace {

// Registry class that .abm is pointed to during a test. It is an array, so sizeof gives the length
// with the terminator, as the registry call needs it.
const char kType[] = "ZelmioStubTest.abm";

// The box texts are read as bytes, so the expected Japanese words are turned into code page 932
// before the comparison.
std::string Cp932(const wchar_t* text)
{
    char out[1024] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// The recorder program and the library are expected beside the running test program, so the folder
// is its path cut at the last backslash.
std::string ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *strrchr(path, '\\') = 0;
    return path;
}

class AlbumStubTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        // Both this folder and "my album.exe" have a space in their paths, so a missing quote
        // anywhere in the launch would split the argument.
        install_ = root_ + "\\install folder";
        CreateDirectoryA(install_.c_str(), nullptr);
        std::string bin = ProgramFolder();
        // The recorder stands in for the installed program: it leaves its command line in
        // args.txt, where the first test reads it.
        ASSERT_TRUE(
            CopyFileA((bin + "\\abmstub_recorder.exe").c_str(), (install_ + "\\ZELMIO.EXE").c_str(), FALSE));
        ASSERT_TRUE(CopyFileA((bin + "\\COMMON.DLL").c_str(), (install_ + "\\COMMON.DLL").c_str(), FALSE));
        WriteAll(install_ + "\\ZELMIO.BIN", "main program");
        WriteAll(install_ + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=Album\r\n");
        AlbumRecord* album = AddAlbum(8, "stub");
        MakeEmptyFrames(album, 8, 4);
        PutItem(album, 0, "a.jpg", 40);
        // The album goes straight on to the export below. The search tests pass 1 as the second
        // argument and find the items let go afterwards; here it is 0.
        ASSERT_TRUE(WriteAlbumIndex(album, 0, 0, 1));
        char path[MAX_PATH];
        lstrcpyA(path, (root_ + "\\my album.exe").c_str());
        ASSERT_EQ(1, WriteAlbumFile(nullptr, path, album, 0, 0, 0));
        program_ = path;
    }
    void TearDown() override
    {
        // Runs for tests that never registered too. Deleting a key that is not there just fails,
        // and the result is not looked at.
        Unregister();
        AlbumStoreTest::TearDown();
    }
    void Register()
    {
        HKEY key;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CLASSES_ROOT, ".abm", 0, nullptr, 0, KEY_WRITE, nullptr,
                                                 &key, nullptr));
        RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)kType, sizeof(kType));
        RegCloseKey(key);
        // The program path and the %1 placeholder are quoted separately, since either may hold
        // spaces.
        std::string command = "\"" + install_ + "\\ZELMIO.EXE\" \"%1\"";
        ASSERT_EQ(ERROR_SUCCESS,
                  RegCreateKeyExA(HKEY_CLASSES_ROOT, (std::string(kType) + "\\shell\\open\\command").c_str(),
                                  0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr));
        RegSetValueExA(key, nullptr, 0, REG_SZ, (const BYTE*)command.c_str(), (DWORD)command.size() + 1);
        RegCloseKey(key);
    }
    void Unregister()
    {
        // RegDeleteKeyA refuses a key that still has subkeys, so the deepest key goes first.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kType) + "\\shell\\open\\command").c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kType) + "\\shell\\open").c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, (std::string(kType) + "\\shell").c_str());
        RegDeleteKeyA(HKEY_CLASSES_ROOT, kType);
        RegDeleteKeyA(HKEY_CLASSES_ROOT, ".abm");
    }
    // Runs the program; the text of the message box it shows (answered), and its exit code.
    DWORD Run(std::string* boxText)
    {
        STARTUPINFOA start = {};
        start.cb = sizeof(start);
        PROCESS_INFORMATION process = {};
        std::string line = "\"" + program_ + "\"";
        if (!CreateProcessA(program_.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, root_.c_str(),
                            &start, &process)) {
            // 99 is none of the exit codes the tests expect, so a failed start also fails the
            // comparison in the caller.
            ADD_FAILURE() << "not started " << GetLastError();
            return 99;
        }
        // A null boxText means that no box is expected. If one appeared, nobody would answer it
        // and the wait for the process below would fail.
        if (boxText) {
            HWND box = testkit::WaitForMessageBox(process.dwProcessId, 20000);
            EXPECT_TRUE(box);
            if (box) {
                for (int i = 0; i < 100 && (*boxText = testkit::MessageBoxText(box)).empty(); i++)
                    Sleep(20);
                testkit::PressButton(box, IDOK);
            }
        }
        EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 20000));
        DWORD code = 99;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        return code;
    }
    std::string install_, program_;
};

TEST_F(AlbumStubTest, OpensItsAlbumWithTheInstalledProgram)
{
    Register();
    EXPECT_EQ(0u, Run(nullptr));
    std::string args = install_ + "\\args.txt";
    // args.txt can appear after the stub has ended, as the recorder is a process of its own. The
    // loop allows it about ten seconds, and the pause after it lets the text be finished.
    for (int i = 0; i < 200 && !Exists(args); i++)
        Sleep(50);
    Sleep(100);
    std::string line = ReadAll(args);
    EXPECT_NE(std::string::npos, line.find("ZELMIO.EXE")) << line;
    EXPECT_NE(std::string::npos, line.find(" \"" + program_ + "\"")) << line;
}

TEST_F(AlbumStubTest, SaysSoWhenNoProgramIsInstalledOrTheDataCannotBeRead)
{
    std::string text;
    // Nothing is registered yet, so the stub finds no installation and ends with code 2.
    EXPECT_EQ(2u, Run(&text));
    EXPECT_NE(std::string::npos, text.find(Cp932(L"インストールされていません"))) << text;

    Register();
    // The registration alone is not enough: with ZELMIO.BIN gone the result is again 2. The file
    // is put back afterwards so that the next failure can come only from the album data.
    DeleteFileA((install_ + "\\ZELMIO.BIN").c_str());
    EXPECT_EQ(2u, Run(&text));
    WriteAll(install_ + "\\ZELMIO.BIN", "main program");

    // the album data behind the stub spoiled: the installation's library refuses it
    std::string bytes = ReadAll(program_);
    // The search runs from the end because the program part in front may hold the same text.
    size_t at = bytes.rfind("zelmio_abmstub_separator");
    ASSERT_NE(std::string::npos, at);
    // The separator is 24 characters long, so this changes the first byte behind it.
    bytes[at + 24] = 'X';
    ASSERT_TRUE(WriteAll(program_, bytes));
    EXPECT_EQ(3u, Run(&text));
    EXPECT_NE(std::string::npos, text.find(Cp932(L"壊れている"))) << text;
    // After the refusal the installed program must not have been started, and the recorder would
    // have left this file.
    EXPECT_FALSE(Exists(install_ + "\\args.txt"));
}

} // namespace
