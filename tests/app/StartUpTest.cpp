// The real program started from a copied install folder.
#include "TestKit.h"
#include "InstanceNames.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <stdio.h>

using namespace testkit;

static std::string Cp932(const char* utf8);

// Balloon help off: a tip that the resting mouse opens would lie over the screenshots.
static void MarkChecked(const std::string& folder)
{
    WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=Zelmio\r\nBHelp=0\r\n");
}

static std::string Cp932(const char* utf8)
{
    wchar_t wide[2048];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 2048);
    char out[4096];
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

TEST(StartUp, ShowsBookshelfAndClosesCleanly)
{
    std::string folder = CopyInstallFolder("startup-basic");
    WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=" + Cp932("絵宮") +
                                                 "Zelmio\r\n3dpaging=1\r\nNoSuchKey=kept\r\n");
    Program p;
    DWORD started = GetTickCount();
    ASSERT_TRUE(StartProgram(p, folder));
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    printf("time to the main window: %lu ms\n", (unsigned long)(GetTickCount() - started));
    PumpMessages(500); // let it paint first
    SaveScreenshot(main, "startup-bookshelf");
    EXPECT_TRUE(FileExists(folder + "\\data")) << "the first bookshelf folder";
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
    std::string profile = folder + "\\Profile.dat";
    char text[64];
    GetPrivateProfileStringA("common", "ProgramName", "", text, sizeof(text), profile.c_str());
    EXPECT_STREQ(text, "Zelmio") << "the old prefix is dropped for good";
    EXPECT_EQ(GetPrivateProfileIntA("common", "3dpaging", 0, profile.c_str()), 1u)
        << "the page-flip library of the install folder loaded";
    GetPrivateProfileStringA("common", "NoSuchKey", "", text, sizeof(text), profile.c_str());
    EXPECT_STREQ(text, "kept");
}

// Without FLIP3D.DLL the 3D turn is switched off without a word, and saved so.
TEST(StartUp, MissingPageFlipLibraryTurnsThe3dOptionOffSilently)
{
    std::string folder = CopyInstallFolder("startup-noflip");
    ASSERT_TRUE(DeleteFileA((folder + "\\FLIP3D.DLL").c_str()));
    WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=Zelmio\r\n3dpaging=1\r\n");
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    PumpMessages(500);
    EXPECT_EQ(nullptr, WaitForMessageBox(p.pi.dwProcessId, 500));
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(GetPrivateProfileIntA("common", "3dpaging", 1, (folder + "\\Profile.dat").c_str()), 0u);
}

// Starts the program from the folder and expects it to stop with one message box of that text.
static void ExpectStopsWithMessage(const std::string& folder, const char* text)
{
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND box = WaitForMessageBox(p.pi.dwProcessId, 60000);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(MessageBoxText(box), Cp932(text));
    PressButton(box, IDOK);
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
}

TEST(StartUp, MissingLauncherStopsWithItsMessage)
{
    std::string folder = CopyInstallFolder("startup-nolauncher");
    MarkChecked(folder);
    DeleteFileA((folder + "\\ZELMIO.EXE").c_str());
    ExpectStopsWithMessage(folder, "実行環境が不正です。\r\nインストールは正常に終了しましたか?");
}

// A data folder that cannot take its first shelf folder stops with the write-failure message.
TEST(StartUp, DataFolderWithoutRoomForTheShelfStopsWithItsMessage)
{
    std::string folder = CopyInstallFolder("startup-noshelf");
    MarkChecked(folder);
    RemoveTree(folder + "\\data");
    WriteFileBytes(folder + "\\data", "not a folder");
    // held open without delete sharing: the stray file cannot be cleared away for the folder
    HANDLE held = CreateFileA((folder + "\\data").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ExpectStopsWithMessage(folder, "ファイルの書き込みに失敗しました。");
    CloseHandle(held);
    EXPECT_EQ(ReadFileBytes(folder + "\\data"), "not a folder");
}

// Without Checked the data folder is the per-user one, seeded from the install folder, and the
// first run shows its hint once.
TEST(StartUp, FirstRunSeedsThePerUserFolderAndShowsTheHint)
{
    std::string name = "startup-firstrun";
    std::string folder = CopyInstallFolder(name);
    char appData[MAX_PATH];
    ASSERT_TRUE(SUCCEEDED(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, appData)));
    std::string mine = std::string(appData) + "\\" + name;
    RemoveTree(mine);
    CreateDirectoryA(mine.c_str(), nullptr);
    WriteFileBytes(mine + "\\url.dat", "[kept]\r\n"); // never overwritten
    WriteFileBytes(folder + "\\tovrdir.dat", "[name]\r\n");
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    bool sawHint = false;
    std::string hint = Cp932("＜基本的な機能について＞");
    DWORD end = GetTickCount() + 90000;
    while ((int)(end - GetTickCount()) > 0 && !sawHint) {
        HWND box = WaitForMessageBox(p.pi.dwProcessId, 500);
        if (!box)
            continue;
        sawHint = MessageBoxText(box).compare(0, hint.size(), hint) == 0;
        PressButton(box, IDOK);
        PumpMessages(200);
    }
    EXPECT_TRUE(sawHint);
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.WaitForExit(60000));
    EXPECT_EQ(ReadFileBytes(mine + "\\url.dat"), "[kept]\r\n");
    EXPECT_EQ(ReadFileBytes(mine + "\\tovrdir.dat"), "[name]\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("common", "Checked", 0, (mine + "\\Profile.dat").c_str()), 1u);
    EXPECT_EQ(GetPrivateProfileIntA("common", "Checked", 0, (folder + "\\Profile.dat").c_str()), 0u)
        << "the install folder is not the data folder";
    char title[64];
    GetPrivateProfileStringA("common", "ProgramName", "", title, sizeof(title),
                             (mine + "\\Profile.dat").c_str());
    EXPECT_EQ(std::string(title), Cp932("綴里庵")) << "seeded from the install folder";
    RemoveTree(mine);
}

// Two real instances: the second start with a file hands it over and ends; the first stays the only one.
TEST(StartUp, SecondRealInstanceHandsOverAndEnds)
{
    std::string folder = CopyInstallFolder("startup-twice");
    MarkChecked(folder);
    Program first;
    ASSERT_TRUE(StartProgram(first, folder));
    std::string cls = BookshelfClassOf(folder);
    HWND main = WaitForWindow(cls.c_str(), first.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    std::string picture = folder + "\\a.jpg";
    WriteFileBytes(picture, "x");
    Program second;
    ASSERT_TRUE(StartProgram(second, folder, picture));
    DWORD code = 1;
    ASSERT_TRUE(second.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(WaitForWindow(cls.c_str(), second.pi.dwProcessId, 300), nullptr);
    EXPECT_TRUE(IsWindow(main));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(first.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
}

// A damaged Profile.dat does not stop the program: the defaults are used.
TEST(StartUp, DamagedProfileStillStarts)
{
    std::string folder = CopyInstallFolder("startup-damaged");
    std::string junk;
    for (int i = 0; i < 4096; i++)
        junk += (char)((i * 2654435761u) >> 24);
    WriteFileBytes(folder + "\\Profile.dat",
                   junk + "\r\n[common]\r\nChecked=1\r\nAnimateCnt=lots\r\nMenuFont=zz\r\n" +
                       "Bookshelf_x1=-99999999999\r\n" + junk);
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    PostMessageA(main, WM_CLOSE, 0, 0);
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
}

// Started from the root folder of a drive (Q: is a scratch folder of the test run): message 1725 and nothing else.
TEST(StartUp, DriveRootStopsWithItsMessage)
{
    if (!FileExists("Q:\\"))
        GTEST_SKIP() << "drive Q: is not mapped for this run";
    CopyTree(DistDir(), "Q:");
    MarkChecked("Q:");
    ExpectStopsWithMessage("Q:", "このプログラムはルートディレクトリでは動作しません。");
    EXPECT_FALSE(FileExists("Q:\\data")) << "nothing is set up";
}

// An update left by the updater goes over the install folder at the start, the running program's
// own file included, and the program starts again as its new self with the same arguments; the old
// copy of the program is gone by the following start.
TEST(StartUp, UnpackedUpdateIsAppliedAndTheNewProgramTakesTheStartOver)
{
    std::string folder = CopyInstallFolder("startup-update");
    MarkChecked(folder);
    std::string program = ReadFileBytes(folder + "\\ZELMIO.BIN");
    ASSERT_FALSE(program.empty());
    std::string updated = program + "trailer of the new build"; // bytes past the image do not matter
    CreateDirectoryA((folder + "\\Updata").c_str(), nullptr);
    CreateDirectoryA((folder + "\\Updata\\NEWDIR").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(folder + "\\Updata\\ZELMIO.BIN", updated));
    ASSERT_TRUE(WriteFileBytes(folder + "\\Updata\\NEWDIR\\new.txt", "new"));
    ASSERT_TRUE(WriteFileBytes(folder + "\\Updata.lst", "ZELMIO.BIN\r\nNEWDIR\\new.txt\r\n"));
    std::string cls = BookshelfClassOf(folder);

    Program first;
    ASSERT_TRUE(StartProgram(first, folder));
    DWORD code = 1;
    ASSERT_TRUE(first.WaitForExit(60000, &code)) << "the start that applied the update hands over";
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(nullptr, WaitForWindow(cls.c_str(), first.pi.dwProcessId, 100));
    EXPECT_EQ(updated, ReadFileBytes(folder + "\\ZELMIO.BIN"));
    EXPECT_EQ("new", ReadFileBytes(folder + "\\NEWDIR\\new.txt"));
    EXPECT_FALSE(FileExists(folder + "\\Updata"));
    EXPECT_FALSE(FileExists(folder + "\\Updata.lst"));
    HWND main = WaitForWindow(cls.c_str(), 0, 60000);
    ASSERT_NE(main, nullptr);
    DWORD pid = 0;
    GetWindowThreadProcessId(main, &pid);
    EXPECT_NE(first.pi.dwProcessId, pid);
    HANDLE restarted = OpenProcess(SYNCHRONIZE, FALSE, pid);
    ASSERT_NE(nullptr, restarted);
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(restarted, 60000));
    CloseHandle(restarted);

    Program next; // nothing more to apply: this start stays
    ASSERT_TRUE(StartProgram(next, folder));
    main = WaitForWindow(cls.c_str(), next.pi.dwProcessId, 60000);
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(FileExists(folder + "\\ZELMIO.BIN.zupold"));
    EXPECT_FALSE(FileExists(folder + "\\Updata.del"));
    PostMessageA(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(next.WaitForExit(60000, &code));
    EXPECT_EQ(code, 0u);
}
