// The updater: the question first, then the archive the online client downloaded is unpacked into
// Updata in the install folder (emptied first); a refused or damaged archive leaves Updata empty and
// shows why; the archive is deleted in every case. At the next start only the files listed after the
// unpack are copied over the install folder, all or none.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <thread>
#include <vector>
#include "Common.h"
#include "AlbumCommandTargets.h"
#include "ProgramState.h"
#include "ProgramUpdate.h"
#include "ServicesFixture.h"
#include "ShelfOnline.h"
#include "TestKit.h"
#include "TestZip.h"

namespace {

using testkit::ZipEntry;

// Answers the message boxes one after another with the buttons; their texts, in order.
class BoxScript {
  public:
    // The thread has to be listening before RunUpdater is called, because a modal box blocks the
    // calling thread until someone answers it. That is why the tests create the script first and
    // read its texts afterwards.
    explicit BoxScript(std::vector<int> buttons)
    {
        // The buttons are captured by copy, as the argument is gone once the constructor returns,
        // while the object itself is captured by address and must therefore outlive the thread.
        thread = std::thread([this, buttons] {
            for (int button : buttons) {
                // When no box turns up in time the thread ends and the remaining buttons stay
                // unused, so the number of texts equals the number of boxes that were answered. A
                // test can list a spare button to prove that no second box came.
                HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000);
                if (!box)
                    return;
                texts.push_back(testkit::MessageBoxText(box));
                testkit::PressButton(box, button);
                // Waits up to 250 x 20 ms, about 5 seconds, for the answered box to close.
                // Otherwise the next round could find the same box again and record its text
                // twice.
                for (int k = 0; k < 250 && IsWindow(box); k++)
                    Sleep(20);
            }
        });
    }
    // Joining first makes it possible to read the texts without a lock. A second call finds
    // nothing to join and returns the same list, so it may be called repeatedly, but the first
    // call waits until the script has run out.
    std::vector<std::string> Texts()
    {
        if (thread.joinable())
            thread.join();
        return texts;
    }
    // A failed ASSERT leaves the test early, and destroying a std::thread that is still joinable
    // terminates the process, so the join is repeated here.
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
        // An ASSERT that fails in SetUp keeps the test body from running, so the bodies can use
        // setUpdate and calls without checking them.
        ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\UpdaterClientStandIn.dll").c_str(), dll.c_str(), FALSE));
        client = LoadLibraryA(dll.c_str());
        ASSERT_TRUE(client);
        // The step through void* keeps the compiler from warning about a cast between unrelated
        // function types.
        setUpdate = (void (*)(const char*, int))(void*)GetProcAddress(client, "StandInSetUpdate");
        calls = (int (*)())(void*)GetProcAddress(client, "StandInCalls");
        ASSERT_TRUE(setUpdate && calls);
    }
    // Runs even when SetUp stopped halfway, hence the check of client. The fixture's own
    // LoadLibrary reference is given back last, after the program has let go of its client.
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
    // Texts() joins the thread, so calls() below is read when the dialog exchange is over.
    ASSERT_EQ(1u, boxes.Texts().size());
    EXPECT_NE(std::string::npos, boxes.Texts()[0].find("\x83\x41\x83\x62\x83\x76\x83\x66\x81\x5b\x83\x5e")); // アップデータ
    EXPECT_EQ(0, calls());
    EXPECT_FALSE(testkit::FileExists(updata));
}

TEST_F(UpdaterTest, TheArchiveIsUnpackedIntoAnEmptiedUpdateFolder)
{
    CreateDirectoryA(updata.c_str(), nullptr);
    testkit::WriteFileBytes(updata + "\\stale.dll", "left from before");
    // The second entry uses a forward slash and a folder that does not exist yet, so unpacking has
    // to create TRANS and turn the name into a Windows path.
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

    // the next start: the old program replaced, the new folder made, the update gone
    testkit::WriteFileBytes(install + "\\ZELMIO.BIN", "old program");
    // RunUpdater leaves the install folder's own files alone; this separate call, made by the
    // program at its next start, moves them in. Writing the old program just before gives it
    // something to replace.
    EXPECT_EQ(1, ApplyProgramUpdate(install.c_str()));
    EXPECT_EQ(std::string(5000, 'z'), testkit::ReadFileBytes(install + "\\ZELMIO.BIN"));
    EXPECT_EQ("rain", testkit::ReadFileBytes(install + "\\TRANS\\RAIN.tns"));
    EXPECT_FALSE(testkit::FileExists(updata));
    EXPECT_FALSE(testkit::FileExists(install + "\\Updata.lst"));
    EXPECT_FALSE(testkit::FileExists(install + "\\ZELMIO.BIN.zupold"));
    // With both Updata and its list gone there is nothing pending, so a further start reports 0
    // and changes nothing.
    EXPECT_EQ(0, ApplyProgramUpdate(install.c_str()));
}

TEST_F(UpdaterTest, ARefusedOrDamagedArchiveLeavesTheFolderEmptyAndSaysWhy)
{
    // In two of the cases a good entry precedes the bad one. It must not survive in Updata either,
    // which shows that the archive is taken whole or not at all.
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
        // Each round plants the stale file again because the round before emptied the folder.
        CreateDirectoryA(updata.c_str(), nullptr);
        testkit::WriteFileBytes(updata + "\\stale.dll", "left from before");
        Offer(c.entries);
        BoxScript boxes({ IDYES, IDOK });
        EXPECT_EQ(0, RunUpdater(nullptr));
        std::vector<std::string> texts = boxes.Texts();
        ASSERT_EQ(2u, texts.size());
        EXPECT_NE(std::string::npos, texts[1].find(c.message)) << texts[1];
        // The folder is emptied but still exists, unlike after a completed update, where Updata
        // itself is removed.
        EXPECT_EQ(2, CheckFileExistence(updata.c_str()));
        EXPECT_FALSE(testkit::FileExists(updata + "\\ok.txt"));
        EXPECT_FALSE(testkit::FileExists(updata + "\\stale.dll"));
        EXPECT_FALSE(testkit::FileExists(install + "\\ZELMIO.BIN"));
        EXPECT_FALSE(testkit::FileExists(archive));
        EXPECT_EQ(0, ApplyProgramUpdate(install.c_str())); // nothing listed, nothing taken
        EXPECT_FALSE(testkit::FileExists(install + "\\ok.txt"));
    }
}

TEST_F(UpdaterTest, NoDownloadMeansNoUnpackingAndNoMessageOfOurs)
{
    CreateDirectoryA(updata.c_str(), nullptr);
    testkit::WriteFileBytes(updata + "\\kept.dll", "kept");
    // The archive does exist, so it is the reported result of 2, not a missing file, that has to
    // stop the updater. The kept file shows that Updata is emptied only after a successful
    // download.
    Offer({ { "ZELMIO.BIN", "new" } }, 2);
    // The spare IDOK would answer and record an error box if one appeared. None is expected, so
    // the script waits out its time and one text remains.
    BoxScript boxes({ IDYES, IDOK });
    EXPECT_EQ(0, RunUpdater(nullptr));
    EXPECT_EQ(1u, boxes.Texts().size());
    EXPECT_EQ("kept", testkit::ReadFileBytes(updata + "\\kept.dll"));
}

TEST_F(UpdaterTest, AnUpdateFolderThatCannotBeMadeIsAWriteFailure)
{
    // A plain file of that name makes creating the folder fail, which brings the run to the write
    // error without any need for a full or protected disk.
    testkit::WriteFileBytes(updata, "a file where the folder goes");
    Offer({ { "ZELMIO.BIN", "new" } });
    BoxScript boxes({ IDYES, IDOK });
    EXPECT_EQ(0, RunUpdater(nullptr));
    std::vector<std::string> texts = boxes.Texts();
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find("\x8f\x91\x82\xab\x8d\x9e\x82\xdd")) << texts[1]; // 書き込み
    EXPECT_FALSE(testkit::FileExists(archive));
}

// An update folder as the updater leaves it: the files, and their list when listed is set.
struct UpdateApplyTest : ::testing::Test {
    std::string install = testkit::ScratchFolder("update-apply");
    std::string updata = install + "\\Updata";

    // Builds the state directly, without an archive or message boxes. An ASSERT in here ends just
    // this helper, not the test that called it, though the test still counts as failed.
    void Unpacked(const std::vector<std::pair<std::string, std::string>>& files, bool listed = true)
    {
        CreateDirectoryA(updata.c_str(), nullptr);
        for (const auto& f : files) {
            std::string path = updata + "\\" + f.first;
            // The search must respect double-byte characters, whose second byte can be 0x5C. In
            // the name used further down, a plain search for the last backslash would stop inside
            // a character instead of at the folder separator.
            size_t slash = FindLastBackslash(path.c_str()) - path.c_str();
            // One folder level is made, which is enough for these names. For a file directly in
            // Updata the folder exists already and the failed call does no harm.
            CreateDirectoryA(path.substr(0, slash).c_str(), nullptr);
            ASSERT_TRUE(testkit::WriteFileBytes(path, f.second));
        }
        if (listed) {
            // The list is made after the files are written, since it is to name what lies in
            // Updata at that moment.
            ASSERT_EQ(1, RecordUnpackedUpdate(install.c_str()));
        }
    }
    std::string Installed(const std::string& name) { return testkit::ReadFileBytes(install + "\\" + name); }
};

TEST_F(UpdateApplyTest, AFailureHalfWayPutsEveryOldFileBackAndKeepsTheUpdate)
{
    for (const char* name : { "a.dll", "b.dll", "c.dll" })
        testkit::WriteFileBytes(install + "\\" + name, std::string("old ") + name);
    // d.dll has no old counterpart, so undoing the update must delete it, whereas the other three
    // must get their former contents back.
    Unpacked({ { "a.dll", "new a.dll" }, { "b.dll", "new b.dll" }, { "c.dll", "new c.dll" }, { "d.dll", "new d.dll" } });
    // b.dll held open without sharing can be neither renamed nor replaced
    HANDLE held = CreateFileA((install + "\\b.dll").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    EXPECT_EQ(0, ApplyProgramUpdate(install.c_str()));
    // The handle has to be closed before the checks, because opening b.dll without sharing also
    // keeps the test from reading it.
    CloseHandle(held);
    for (const char* name : { "a.dll", "b.dll", "c.dll" }) {
        EXPECT_EQ(std::string("old ") + name, Installed(name)) << name;
        EXPECT_FALSE(testkit::FileExists(install + "\\" + name + ".zupold")) << name;
    }
    EXPECT_FALSE(testkit::FileExists(install + "\\d.dll"));
    EXPECT_EQ("new b.dll", testkit::ReadFileBytes(updata + "\\b.dll")); // kept for the next start

    // The second attempt needs no new unpacking: the failure left both Updata and its list in
    // place, and with b.dll released the same files go through.
    EXPECT_EQ(1, ApplyProgramUpdate(install.c_str()));
    for (const char* name : { "a.dll", "b.dll", "c.dll", "d.dll" })
        EXPECT_EQ(std::string("new ") + name, Installed(name)) << name;
    EXPECT_FALSE(testkit::FileExists(updata));
}

// A loaded library, as the running program's own files are: renamed aside, replaced, and the old
// copy deleted at once or, while still in use, at a later start.
TEST_F(UpdateApplyTest, AFileInUseIsReplacedAndItsOldCopyGoesLater)
{
    std::string dll = install + "\\VxClient.dll";
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\UpdaterClientStandIn.dll").c_str(), dll.c_str(), FALSE));
    // Windows lets a loaded library be renamed but not overwritten, which is the situation of the
    // program's own files during an update.
    HMODULE loaded = LoadLibraryA(dll.c_str());
    ASSERT_TRUE(loaded);
    Unpacked({ { "VxClient.dll", "new client" } });
    EXPECT_EQ(1, ApplyProgramUpdate(install.c_str()));
    EXPECT_EQ("new client", Installed("VxClient.dll"));
    // an old copy the system would not delete yet is listed for a later start
    EXPECT_EQ(testkit::FileExists(dll + ".zupold"), testkit::FileExists(install + "\\Updata.del"));
    printf("old copy of the loaded library %s\n", testkit::FileExists(dll + ".zupold") ? "kept" : "deleted at once");
    EXPECT_TRUE(GetProcAddress(loaded, "GetUpdater")); // the old copy still serves its process
    FreeLibrary(loaded);
    // Clearing away an old copy does not count as an update, hence the 0. The library must be
    // freed first, or its file could not be deleted.
    EXPECT_EQ(0, ApplyProgramUpdate(install.c_str()));
    EXPECT_FALSE(testkit::FileExists(dll + ".zupold"));
    EXPECT_FALSE(testkit::FileExists(install + "\\Updata.del"));
}

TEST_F(UpdateApplyTest, OnlyListedFilesAreTakenAndAnUnlistedUpdateWaits)
{
    const std::string japanese = "\x95\x5c\\\x95\x5c\x8e\xa6.txt"; // 表\表示.txt: 0x5C as a trail byte
    Unpacked({ { "listed.txt", "listed" }, { japanese, "shown" } });
    std::string list = testkit::ReadFileBytes(install + "\\Updata.lst");
    EXPECT_NE(std::string::npos, list.find(japanese + "\r\n")) << list;
    // Added after the list was written, so it lies in Updata without being named there.
    testkit::WriteFileBytes(updata + "\\slipped in.txt", "not from the archive");
    EXPECT_EQ(1, ApplyProgramUpdate(install.c_str()));
    EXPECT_EQ("listed", Installed("listed.txt"));
    EXPECT_EQ("shown", Installed(japanese));
    EXPECT_FALSE(testkit::FileExists(install + "\\slipped in.txt"));

    // Without a list the files may come from an unpacking that broke off, so the next start must
    // not install them.
    Unpacked({ { "half.txt", "unpacked before the program ended" } }, false);
    EXPECT_EQ(0, ApplyProgramUpdate(install.c_str()));
    EXPECT_FALSE(testkit::FileExists(install + "\\half.txt"));
}

TEST_F(UpdateApplyTest, AListedNameLeavingTheInstallFolderThrowsTheUpdateAway)
{
    // The names cover climbing out directly or through a subfolder, rooted and drive-relative
    // paths, file streams, forward slashes and dot-only parts. The last two stay inside the
    // install folder but point at the updater's own folder and list.
    const char* hostile[] = { "..\\evil.txt", "sub\\..\\..\\evil.txt", "\\evil.txt", "C:\\evil.txt",
                              "C:evil.txt", "ok.txt:stream", "sub/../../evil.txt", "...\\evil.txt",
                              "sub\\.\\evil.txt", "Updata\\ok.txt", "Updata.lst" };
    // The place beside the install folder that "..\evil.txt" would reach, and "sub\..\..\evil.txt"
    // as well: one level down, two levels up.
    std::string outside = install.substr(0, install.rfind('\\')) + "\\evil.txt";
    for (const char* name : hostile) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsUpdateEntryName(name));
        Unpacked({ { "ok.txt", "ok" } }, false);
        // The good name stands first on purpose. ok.txt must not be installed either, so all names
        // have to be checked before the first file is copied.
        testkit::WriteFileBytes(install + "\\Updata.lst", std::string("ok.txt\r\n") + name + "\r\n");
        EXPECT_EQ(0, ApplyProgramUpdate(install.c_str()));
        EXPECT_FALSE(testkit::FileExists(install + "\\ok.txt"));
        EXPECT_FALSE(testkit::FileExists(outside));
        // Here the whole update is thrown away, in contrast to a failed copy, after which it is
        // kept for another attempt.
        EXPECT_FALSE(testkit::FileExists(updata));
        EXPECT_FALSE(testkit::FileExists(install + "\\Updata.lst"));
    }
    // a trail byte of 0x5C is no separator
    EXPECT_TRUE(IsUpdateEntryName("TRANS\\\x95\x5c.txt"));
}

} // namespace
