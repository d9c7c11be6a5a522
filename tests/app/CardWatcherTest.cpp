// The card watcher ZWATCH.EXE for real: a folder mapped as a new drive of the prefix, with and
// without a DCIM folder, and stopping it by its window as the settings dialog does.
#include "TestKit.h"
#include <gtest/gtest.h>
#include <string>

namespace {

std::string Bin(const char* name)
{
    return testkit::BuildDir() + "\\bin\\" + name;
}

char FreeDriveLetter(char after)
{
    DWORD drives = GetLogicalDrives();
    for (char c = after; c <= 'Y'; c++)
        if (!(drives & (1u << (c - 'A'))))
            return c;
    return 0;
}

// Runs a shell command of the machine (Wine starts Unix programs as it starts its own).
bool RunShell(const std::string& command)
{
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    std::string line = "/bin/sh -c \"" + command + "\"";
    if (!CreateProcessA("Z:\\bin\\sh", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 2000); // a Unix child is not always seen to end
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

std::string UnixPath(const std::string& windowsPath) // Z:\a\b gives /a/b
{
    std::string p = windowsPath.substr(2);
    for (char& c : p)
        if (c == '\\')
            c = '/';
    return p;
}

// A folder mapped as a new drive of the prefix, the way a card reader's drive appears.
struct MappedDrive {
    std::string link;
    bool Map(char letter, const std::string& folder)
    {
        // the run's prefix lies in the build folder
        link = UnixPath(testkit::BuildDir()) + "/wineprefix/dosdevices/" + (char)(letter - 'A' + 'a') + ":";
        // the prefix's drive link carries the files; the device name makes the drive listed
        if (!RunShell("ln -sfn '" + UnixPath(folder) + "' '" + link + "'"))
            return false;
        drive[0] = letter;
        if (!DefineDosDeviceA(0, drive, folder.c_str()))
            return false;
        // the drive is there once the folder's first entry shows through it (the link is made by a
        // Unix child that may still be running)
        std::string probe = std::string(drive) + "\\.";
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &fd);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (lstrcmpA(fd.cFileName, ".") && lstrcmpA(fd.cFileName, "..")) {
                    probe = std::string(drive) + "\\" + fd.cFileName;
                    break;
                }
            } while (FindNextFileA(find, &fd));
            FindClose(find);
        }
        for (int i = 0; i < 100; i++, Sleep(100))
            if ((GetLogicalDrives() & (1u << (letter - 'A'))) &&
                GetFileAttributesA(probe.c_str()) != INVALID_FILE_ATTRIBUTES)
                return true;
        return false;
    }
    ~MappedDrive()
    {
        if (drive[0])
            DefineDosDeviceA(DDD_REMOVE_DEFINITION, drive, nullptr);
        if (!link.empty())
            RunShell("rm -f '" + link + "'");
    }
    char drive[3] = { 0, ':', 0 };
};

std::string WaitForJob(const std::string& file, int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        std::string text = testkit::ReadFileBytes(file);
        if (!text.empty())
            return text;
        Sleep(100);
    } while ((int)(end - GetTickCount()) > 0);
    return "";
}

// The watcher's window is hidden: found by its class alone.
HWND WaitForWatcher(int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        if (HWND w = FindWindowA("VESTORIN_ZWATCH_WND", nullptr))
            return w;
        Sleep(50);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

// Ends the watcher whatever the test's outcome, so no process outlives the run.
struct Watcher {
    PROCESS_INFORMATION pi = {};
    ~Watcher()
    {
        if (!pi.hProcess)
            return;
        if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0)
            TerminateProcess(pi.hProcess, 1);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
};

TEST(CardWatcher, ANewDriveWithACameraFolderIsHandedToTheProgramOnce)
{
    std::string folder = testkit::ScratchFolder("card-watcher");
    ASSERT_TRUE(CopyFileA(Bin("ZWATCH.EXE").c_str(), (folder + "\\ZWATCH.EXE").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(Bin("card_job_recorder.exe").c_str(), (folder + "\\ZELMIO.EXE").c_str(), FALSE));
    std::string card = testkit::ScratchFolder("card-with-dcim"), plain = testkit::ScratchFolder("card-plain");
    ASSERT_TRUE(CreateDirectoryA((card + "\\DCIM").c_str(), nullptr));
    std::string jobs = folder + "\\cardjob.txt";

    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    Watcher running;
    PROCESS_INFORMATION& pi = running.pi;
    std::string line = "\"" + folder + "\\ZWATCH.EXE\"";
    ASSERT_TRUE(
        CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
    HWND watcher = WaitForWatcher(10000);
    ASSERT_TRUE(watcher);

    // a second watcher leaves at once
    PROCESS_INFORMATION second = {};
    std::string again = line;
    ASSERT_TRUE(CreateProcessA(nullptr, &again[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si,
                               &second));
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(second.hProcess, 10000));
    CloseHandle(second.hThread);
    CloseHandle(second.hProcess);

    MappedDrive without, with;
    char a = FreeDriveLetter('S'); // M:, N: and Q: belong to other tests' fixtures
    ASSERT_TRUE(a);
    ASSERT_TRUE(without.Map(a, plain));
    EXPECT_EQ("", WaitForJob(jobs, 2500)); // no camera folder: no job
    char b = FreeDriveLetter((char)(a + 1));
    ASSERT_TRUE(b);
    ASSERT_TRUE(with.Map(b, card));
    char probe[8] = { b, ':', '\\', 'D', 'C', 'I', 'M', 0 };
    EXPECT_TRUE(GetLogicalDrives() & (1u << (b - 'A')));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(probe));
    std::string job = WaitForJob(jobs, 5000);
    EXPECT_EQ(std::string("/DCF:") + b + "\n", job);
    Sleep(2500); // the same card is not handed over again
    EXPECT_EQ(job, testkit::ReadFileBytes(jobs));

    PostMessageA(watcher, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(pi.hProcess, 10000));
}

} // namespace
