// The updater: the question first, then the archive the online client downloaded is unpacked into
// Updata in the install folder (emptied first); a refused or damaged archive leaves Updata empty and
// shows why; the archive is deleted in every case.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <thread>
#include <vector>
#include "Common.h"
#include "LaterAlbumCommands.h"
#include "ProgramState.h"
#include "ServicesFixture.h"
#include "ShelfOnline.h"
#include "TestKit.h"
#include "TestZip.h"

namespace {

using testkit::ZipEntry;

// Answers the message boxes one after another with the buttons; their texts, in order.
class BoxScript {
  public:
    explicit BoxScript(std::vector<int> buttons)
    {
        thread = std::thread([this, buttons] {
            for (int button : buttons) {
                HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000);
                if (!box)
                    return;
                texts.push_back(testkit::MessageBoxText(box));
                testkit::PressButton(box, button);
                for (int k = 0; k < 250 && IsWindow(box); k++)
                    Sleep(20);
            }
        });
    }
    std::vector<std::string> Texts()
    {
        if (thread.joinable())
            thread.join();
        return texts;
    }
    ~BoxScript() { Texts(); }

  private:
    std::thread thread;
    std::vector<std::string> texts;
};

struct UpdaterTest : ::testing::Test {
    std::string install = testkit::ScratchFolder("updater");
    std::string updata = install + "\\Updata";
    std::string archive = install + "\\TempDir\\QB1.tmp";
    HMODULE client = nullptr;
    void (*setUpdate)(const char*, int) = nullptr;
    int (*calls)() = nullptr;

    void SetUp() override
    {
        fs_test::UseDataFolder(install);
        CreateDirectoryA((install + "\\TempDir").c_str(), nullptr);
        std::string dll = install + "\\VxClient.dll";
        ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\UpdaterClientStandIn.dll").c_str(), dll.c_str(), FALSE));
        client = LoadLibraryA(dll.c_str());
        ASSERT_TRUE(client);
        setUpdate = (void (*)(const char*, int))(void*)GetProcAddress(client, "StandInSetUpdate");
        calls = (int (*)())(void*)GetProcAddress(client, "StandInCalls");
        ASSERT_TRUE(setUpdate && calls);
    }
    void TearDown() override
    {
        FreeServiceClient();
        if (client)
            FreeLibrary(client);
    }
    void Offer(const std::vector<ZipEntry>& entries, int result = 0)
    {
        testkit::WriteFileBytes(archive, testkit::Zip(entries));
        setUpdate(archive.c_str(), result);
    }
};

TEST_F(UpdaterTest, AnsweringNoContactsNothing)
{
    Offer({ { "ZELMIO.BIN", "new" } });
    BoxScript boxes({ IDNO });
    EXPECT_EQ(0, RunUpdater(nullptr));
    ASSERT_EQ(1u, boxes.Texts().size());
    EXPECT_NE(std::string::npos, boxes.Texts()[0].find("\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x5e")); // アップデータ
    EXPECT_EQ(0, calls());
    EXPECT_FALSE(testkit::FileExists(updata));
}

TEST_F(UpdaterTest, TheArchiveIsUnpackedIntoAnEmptiedUpdateFolder)
{
    CreateDirectoryA(updata.c_str(), nullptr);
    testkit::WriteFileBytes(updata + "\\stale.dll", "left from before");
    Offer({ { "ZELMIO.BIN", std::string(5000, 'z'), true }, { "TRANS/RAIN.tns", "rain" } });
    BoxScript boxes({ IDYES, IDOK });
    EXPECT_EQ(1, RunUpdater(nullptr));
    std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find("\x8d\xc4\x8b\x4e\x93\xae")) << texts[1]; // 再起動
    EXPECT_EQ(1, calls());
    EXPECT_EQ(std::string(5000, 'z'), testkit::ReadFileBytes(updata + "\\ZELMIO.BIN"));
    EXPECT_EQ("rain", testkit::ReadFileBytes(updata + "\\TRANS\\RAIN.tns"));
    EXPECT_FALSE(testkit::FileExists(updata + "\\stale.dll"));
    EXPECT_FALSE(testkit::FileExists(archive));
}

TEST_F(UpdaterTest, ARefusedOrDamagedArchiveLeavesTheFolderEmptyAndSaysWhy)
{
    const struct {
        const char* name;
        std::vector<ZipEntry> entries;
        const char* message; // a part of the error box's text
    } cases[] = {
        { "entry above the folder", { { "ok.txt", "1" }, { "../ZELMIO.BIN", "evil" } }, "\x95\x73\x90\xb3" }, // 不正
        { "absolute entry", { { "C:/windows/evil.dll", "evil" } }, "\x95\x73\x90\xb3" },
        { "damaged entry", { { "ok.txt", "1" }, { "bad.bin", "data", false, false, true } }, "\x89\xf3\x82\xea" }, // 壊れ
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CreateDirectoryA(updata.c_str(), nullptr);
        testkit::WriteFileBytes(updata + "\\stale.dll", "left from before");
        Offer(c.entries);
        BoxScript boxes({ IDYES, IDOK });
        EXPECT_EQ(0, RunUpdater(nullptr));
        std::vector<std::string> texts = boxes.Texts();
        ASSERT_EQ(2u, texts.size());
        EXPECT_NE(std::string::npos, texts[1].find(c.message)) << texts[1];
        EXPECT_EQ(2, CheckFileExistence(updata.c_str()));
        EXPECT_FALSE(testkit::FileExists(updata + "\\ok.txt"));
        EXPECT_FALSE(testkit::FileExists(updata + "\\stale.dll"));
        EXPECT_FALSE(testkit::FileExists(install + "\\ZELMIO.BIN"));
        EXPECT_FALSE(testkit::FileExists(archive));
    }
}

TEST_F(UpdaterTest, NoDownloadMeansNoUnpackingAndNoMessageOfOurs)
{
    CreateDirectoryA(updata.c_str(), nullptr);
    testkit::WriteFileBytes(updata + "\\kept.dll", "kept");
    Offer({ { "ZELMIO.BIN", "new" } }, 2);
    BoxScript boxes({ IDYES, IDOK });
    EXPECT_EQ(0, RunUpdater(nullptr));
    EXPECT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ("kept", testkit::ReadFileBytes(updata + "\\kept.dll"));
}

TEST_F(UpdaterTest, AnUpdateFolderThatCannotBeMadeIsAWriteFailure)
{
    testkit::WriteFileBytes(updata, "a file where the folder goes");
    Offer({ { "ZELMIO.BIN", "new" } });
    BoxScript boxes({ IDYES, IDOK });
    EXPECT_EQ(0, RunUpdater(nullptr));
    std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find("\x8f\x91\x82\xab\x8d\x9e\x82\xdd")) << texts[1]; // 書き込み
    EXPECT_FALSE(testkit::FileExists(archive));
}

} // namespace
