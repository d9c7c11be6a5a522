// Packed cover files: written from an album's covers, unpacked into the cover library.
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "CoverLibrary.h"
#include "PackedCoverFile.h"
#include "PackedCoverExport.h"
#include "StoreDialogIds.h"
#include "StringIds.h"
#include "TestKit.h"
#include <commdlg.h>
#include <functional>
#include <string.h>

namespace {

// Reads four bytes at offset at in the machine's own byte order. The copy through memcpy avoids an
// alignment demand on b.data() + at. There is no range check, so a test must first know that at +
// 4 lies within the string.
uint32_t U32(const std::string& b, size_t at)
{
    uint32_t v = 0;
    memcpy(&v, b.data() + at, 4);
    return v;
}

// Fixture for tests that need a real album and a cover library on disk. Packed() makes the input
// file and Library() gives the path where an imported cover is expected, so a test can compare the
// bytes that went in with those that came out.
class PackedCoverFileTest : public AlbumStoreTest {
  protected:
    std::string Library(int which, const std::string& name)
    {
        char folder[MAX_PATH] = "";
        GetCoverLibraryFolder(which, folder);
        return std::string(folder) + "\\" + name;
    }
    // Writes one packed file from album 0 and returns its path. The three covers have different
    // lengths (13, 4 and 6 bytes), so a swapped or shifted entry shows up in the sizes as well as
    // in the contents. The album stays in the store, and callers fetch it again with
    // GetAlbumRecord(0).
    std::string Packed()
    {
        AlbumRecord* album = AddAlbum(8, "covers");
        WriteAll(AlbumFile(0, "@FrCvr@"), "front picture");
        WriteAll(AlbumFile(0, "@BkCvr@"), "back");
        WriteAll(AlbumFile(0, "@SpCvr@"), "spine!");
        std::string path = root_ + "\\c.zcv";
        EXPECT_EQ(1, WritePackedCoverFile(nullptr, album, "my cover.png", path.c_str()));
        return path;
    }
};

TEST_F(PackedCoverFileTest, HeaderThenTheThreeCoversInOrder)
{
    std::string b = ReadAll(Packed());
    // The header takes 300 bytes: 18 of signature, 258 of name and six 4-byte numbers (18 + 258 +
    // 24). The pictures follow without gaps, so the whole file is 323 bytes.
    ASSERT_EQ(300u + 13 + 4 + 6, b.size());
    EXPECT_EQ("zelmio_packedcvr_0", b.substr(0, 18));
    // The name went in as .png and is stored as .jpg.
    EXPECT_STREQ("my cover.jpg", b.c_str() + 18);
    // This 13 is the 12-character name plus its terminator, not the front cover's size. The rest
    // of the field must be zero, so no stray memory gets into the file.
    EXPECT_EQ(std::string(258 - 13, 0), b.substr(18 + 13, 258 - 13));
    // Offset and size pairs for front, back and spine: 300 + 13 = 313, 313 + 4 = 317, and 317 + 6
    // = 323 is the end of the file.
    const uint32_t want[6] = { 300, 13, 313, 4, 317, 6 };
    for (int k = 0; k < 6; k++)
        EXPECT_EQ(want[k], U32(b, 276 + 4 * k)) << k;
    EXPECT_EQ("front picturebackspine!", b.substr(300));
    // 260 characters cannot fit the 258-byte name field, and the writer answers 0 instead of
    // cutting the name.
    std::string tooLong(260, 'n');
    EXPECT_EQ(0,
              WritePackedCoverFile(nullptr, GetAlbumRecord(0), tooLong.c_str(), (root_ + "\\d.zcv").c_str()));
}

TEST_F(PackedCoverFileTest, ImportTwiceGivesTwoLibraryCoversUnderOneUniqueName)
{
    std::string path = Packed();
    ASSERT_EQ(1, ImportPackedCoverFile(nullptr, path.c_str()));
    ASSERT_EQ(1, ImportPackedCoverFile(nullptr, path.c_str()));
    char folder[MAX_PATH];
    ASSERT_TRUE(GetCoverLibraryFolder(COVER_LIBRARY_FRONT, folder));
    char* list = nullptr;
    int count = 0;
    // The list is one block with a slot of MAX_PATH bytes for each cover, so list + MAX_PATH is
    // the second entry.
    ASSERT_TRUE(ListLibraryCovers(&list, &count));
    ASSERT_EQ(2, count);
    // The order of the list is not relied on: whichever entry is not "my cover.jpg" is the renamed
    // one. It is copied into a std::string because the list is freed before the name is used.
    std::string second = GetFileName(list + MAX_PATH) == std::string("my cover.jpg")
                             ? GetFileName(list)
                             : GetFileName(list + MAX_PATH);
    FreePtr(&list);
    EXPECT_NE("my cover.jpg", second);
    // All three pictures of the second import must carry the same new name, since the name is what
    // ties front, back and spine together across the library folders.
    EXPECT_EQ("front picture", ReadAll(Library(COVER_LIBRARY_FRONT, second)));
    EXPECT_EQ("back", ReadAll(Library(COVER_LIBRARY_BACK, second)));
    EXPECT_EQ("spine!", ReadAll(Library(COVER_LIBRARY_SPINE, second)));
}

TEST_F(PackedCoverFileTest, ForeignAndHostileFiles)
{
    std::string good = ReadAll(Packed());
    std::string path = root_ + "\\x.zcv";
    // 17 bytes is one short of the signature. The next file is full length but differs in the
    // signature's last character.
    WriteAll(path, good.substr(0, 17));
    EXPECT_FALSE(IsPackedCoverFile(path.c_str()));
    WriteAll(path, "zelmio_packedcvr_1" + good.substr(18));
    EXPECT_FALSE(IsPackedCoverFile(path.c_str()));
    EXPECT_EQ(0, ImportPackedCoverFile(nullptr, path.c_str()));
    // a folder or drive in the name lands under its bare name
    for (const char* name : { "..\\..\\evil.jpg", "C:\\evil.jpg" }) {
        std::string b = good;
        // The whole field is cleared first because the copy below brings no terminator. Without
        // this, the 11 characters of "C:\evil.jpg" would be followed by the last "g" of the old
        // "my cover.jpg".
        memset(&b[18], 0, 258);
        memcpy(&b[18], name, strlen(name));
        WriteAll(path, b);
        EXPECT_TRUE(IsPackedCoverFile(path.c_str()));
        EXPECT_EQ(1, ImportPackedCoverFile(nullptr, path.c_str())) << name;
    }
    EXPECT_EQ("front picture", ReadAll(Library(COVER_LIBRARY_FRONT, "evil.jpg")));
    EXPECT_FALSE(Exists(root_ + "\\evil.jpg"));
    EXPECT_FALSE(Exists(root_ + "\\install\\evil.jpg"));
    // a picture said to lie past the end of the file
    std::string b = good;
    // Offset 280 holds the front cover's size. Added to its offset of 300, this value no longer
    // fits a signed 32-bit number, so the range check has to hold without relying on such a sum.
    uint32_t past = 0x7FFFFFFF;
    memcpy(&b[280], &past, 4);
    WriteAll(path, b);
    EXPECT_EQ(0, ImportPackedCoverFile(nullptr, path.c_str()));
}

// Holds the given keys down in this thread's keyboard state (all others up).
void HoldKeys(std::initializer_list<int> keys)
{
    // Key states are bytes indexed by virtual key code, with the high bit meaning down.
    // SetKeyboardState replaces the whole table, so an empty list releases everything.
    BYTE state[256] = {};
    for (int key : keys)
        state[key] = 0x80;
    SetKeyboardState(state);
}

using Driver = testkit::ScriptThread;

// Waits up to 5 seconds (250 x 20 ms) for a window to be destroyed, then returns either way.
// Scripts call it after pressing OK so that the search for the next window starts once the old
// dialog has gone.
void Gone(HWND w)
{
    for (int i = 0; i < 250 && IsWindow(w); i++)
        Sleep(20);
}

TEST(PackedCoverKeys, OnlyTheTwoCombinationsOfThreeKeysOpenTheCommand)
{
    struct Row {
        int keys[3]; // 0: none
        int held;
    } rows[] = {
        { { VK_CONTROL, VK_SHIFT, 'B' }, 1 },
        { { VK_CONTROL, VK_SHIFT, VK_F8 }, 1 },
        { { VK_CONTROL, 'B' }, 0 },
        { { VK_SHIFT, 'B' }, 0 },
        { { VK_CONTROL, VK_SHIFT }, 0 },
        { { VK_CONTROL, VK_SHIFT, 'C' }, 0 },
        { {}, 0 },
    };
    int k = 0;
    for (const Row& row : rows) {
        BYTE state[256] = {};
        // Unused slots are 0 and must be skipped, or they would mark key code 0 as down.
        for (int key : row.keys)
            if (key)
                state[key] = 0x80;
        SetKeyboardState(state);
        EXPECT_EQ(row.held, IsPackedCoverKeyHeld()) << "row " << k;
        k++;
    }
    // The key state belongs to the thread and outlives the test, so it is released for whatever
    // runs next.
    HoldKeys({});
}

TEST_F(PackedCoverFileTest, TheHiddenCommandAsksTheNameAndTheTarget)
{
    AlbumRecord* album = AddAlbum(8, "covers");
    WriteAll(AlbumFile(0, "@FrCvr@"), "front picture");
    WriteAll(AlbumFile(0, "@BkCvr@"), "back");
    WriteAll(AlbumFile(0, "@SpCvr@"), "spine!");
    HoldKeys({});
    EXPECT_EQ(0, ExportPackedCoverFile(nullptr, album)); // not held: nothing asked

    // held, the gate opens the name dialog, and its Cancel ends the command
    HoldKeys({ VK_CONTROL, VK_SHIFT, 'B' });
    bool asked = false;
    {
        // The call under test blocks in its dialog, so the answers come from a driver started
        // beforehand. The inner braces end the driver's life before asked is read.
        Driver driver([&] {
            HWND dialog = testkit::WaitForOwnDialog(
                [](HWND w) { return GetDlgItem(w, IDC_COVER_NAME) != nullptr; }, 30000);
            asked = dialog != nullptr;
            // Posted, not sent, so the driver does not wait inside the dialog's own handling of
            // the command.
            if (dialog)
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(0, ExportPackedCoverFile(nullptr, album));
    }
    // From here on the keys are up. AskAndWritePackedCoverFile still opens the name dialog, so the
    // key check belongs to ExportPackedCoverFile alone.
    HoldKeys({});
    EXPECT_TRUE(asked);

    // past the gate: a name a file cannot have is refused, a good one is asked a target for
    std::string badMessage;
    {
        Driver driver([&] {
            HWND dialog = testkit::WaitForOwnDialog(
                [](HWND w) { return GetDlgItem(w, IDC_COVER_NAME) != nullptr; }, 30000);
            if (!dialog)
                return;
            SetDlgItemTextA(dialog, IDC_COVER_NAME, "a:b");
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            Gone(dialog);
            // The message box is recognised as a dialog of this program without the name field,
            // which is why the name dialog must be gone first.
            HWND box = testkit::WaitForOwnDialog(
                [](HWND w) { return GetDlgItem(w, IDC_COVER_NAME) == nullptr; }, 30000);
            if (!box)
                return;
            Sleep(100);
            badMessage = testkit::MessageBoxText(box);
            testkit::PressButton(box, IDOK);
        });
        EXPECT_EQ(0, AskAndWritePackedCoverFile(nullptr, GetAlbumRecord(0)));
    }
    EXPECT_NE(std::string::npos, badMessage.find("\\/:,;*?\"<>|")) << badMessage;

    std::string target = root_ + "\\handed.zcv", suggested;
    // A leftover file here could pass for the result of the export.
    DeleteFileA(target.c_str());
    {
        Driver driver([&] {
            HWND dialog = testkit::WaitForOwnDialog(
                [](HWND w) { return GetDlgItem(w, IDC_COVER_NAME) != nullptr; }, 30000);
            if (!dialog)
                return;
            SetDlgItemTextA(dialog, IDC_COVER_NAME, "my cover.png");
            Sleep(200);
            testkit::SaveScreenshot(dialog, "cover-name-dialog");
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
            Gone(dialog);
            HWND save = testkit::WaitForOwnDialog(testkit::IsFileDialog, 30000);
            if (!save)
                return;
            Sleep(300);
            char name[MAX_PATH] = "";
            // The suggestion is read before the next message overwrites it with the full target
            // path. Entering "my cover.png" must suggest "my cover.zcv".
            SendMessageA(save, CDM_GETSPEC, MAX_PATH, (LPARAM)name);
            suggested = name;
            SendMessageA(save, CDM_SETCONTROLTEXT, 1152, (LPARAM)target.c_str());
            PostMessageA(save, WM_COMMAND, IDOK, 0);
        });
        EXPECT_EQ(1, AskAndWritePackedCoverFile(nullptr, GetAlbumRecord(0)));
    }
    EXPECT_EQ("my cover.zcv", suggested);
    std::string b = ReadAll(target);
    ASSERT_EQ(300u + 13 + 4 + 6, b.size());
    EXPECT_EQ("zelmio_packedcvr_0", b.substr(0, 18));
    EXPECT_STREQ("my cover.jpg", b.c_str() + 18);
    EXPECT_EQ("front picturebackspine!", b.substr(300));
}

} // namespace
