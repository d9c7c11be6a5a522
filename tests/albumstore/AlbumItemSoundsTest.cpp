// Sounds and memos of items: the empty recording, empty memos, the master text.
#include "AlbumStoreFixture.h"
#include "AlbumItemSounds.h"
#include "AlbumFolder.h"
#include "Common.h"
#include "CommonCdAudio.h"
#include "TestKit.h"
#include "AlbumStoreHost.h"
#include "ProgramState.h"
#include "StringIds.h"
#include <string.h>

namespace {

// The empty recording assembled field by field: RIFF header, fmt, fact and data chunks.
std::string ExpectedEmptyWav()
{
    std::string b;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++)
            b += (char)((v >> (8 * k)) & 0xFF);
    };
    auto u16 = [&](uint16_t v) {
        b += (char)(v & 0xFF);
        b += (char)(v >> 8);
    };
    b += "RIFF";
    u32(50);
    b += "WAVE";
    b += "fmt ";
    u32(18);
    u16(1);     // PCM
    u16(1);     // mono
    u32(11025); // samples per second
    u32(11025); // bytes per second
    u16(1);     // block alignment
    u16(8);     // bits
    u16(0);     // extra size
    b += "fact";
    u32(4);
    u32(0);
    b += "data";
    u32(0);
    return b;
}

class ItemSoundsTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        lstrcpynA(ProgramState.DataFolder, root_.c_str(), MAX_PATH);
        album_ = AddAlbum(8, "sounds");
        ASSERT_NE(nullptr, album_);
        MakeEmptyFrames(album_, 8, 4);
        PutItem(album_, 0, "a.jpg");
        PutItem(album_, 1, "b.jpg");
        PutItem(album_, 2, "c.jpg");
    }
    std::string Companion(int i, const char* ext)
    {
        std::string path = AlbumFile(GetAlbumNumber(album_), album_->items[i].name);
        return path.substr(0, path.size() - 3) + ext;
    }
    AlbumRecord* album_ = nullptr;
};

// An item's memo and sound, found from one listing: the sound by the order of its extensions,
// names without regard to case, folders and longer names no companions.
TEST(ItemCompanions, MemoAndSoundByTheirNames)
{
    std::string folder = testkit::ScratchFolder("item-companions");
    for (const char* name : { "a.JPG", "a.TXT", "a.mp3", "a.Wav", "b.jpg", "b.mid", "b.txt.bak", "c.jpg",
                              "c.cda", "c2.wav", "d.jpg", "e.wma" })
        ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\" + name, "x")) << name;
    for (const char* name : { "b.wav", "d.txt", "d.mp3" })
        ASSERT_TRUE(CreateDirectoryA((folder + "\\" + name).c_str(), nullptr)) << name;
    const struct {
        const char* base;
        int memo;
        const char* sound; // "" none
    } cases[] = {
        { "a", 1, "a.wav" }, { "b", 0, "b.mid" }, { "c", 0, "c.cda" }, { "d", 0, "" },
        { "e", 0, "e.wma" }, { "f", 0, "" },
    };
    for (const auto& c : cases) {
        std::string base = folder + "\\" + c.base;
        int memo = -1;
        char sound[MAX_PATH] = "?";
        int found = FindItemCompanions(base.c_str(), &memo, sound);
        EXPECT_EQ(c.memo, memo) << c.base;
        EXPECT_EQ(c.sound[0] != 0, found) << c.base;
        EXPECT_STREQ(c.sound[0] ? (folder + "\\" + c.sound).c_str() : "", sound) << c.base;
        char alone[MAX_PATH];
        EXPECT_EQ(found, FindSoundFile(base.c_str(), alone)) << c.base;
        EXPECT_STREQ(sound, alone) << c.base;
    }
}

TEST_F(ItemSoundsTest, EmptyRecordingIsWrittenByteForByteAndThenCountsAsNoSound)
{
    std::string want = ExpectedEmptyWav();
    ASSERT_EQ(58u, want.size());
    ASSERT_EQ(1, SetItemSound(nullptr, album_, 0, nullptr));
    EXPECT_EQ(1, GetFrameFlag(&album_->items[0], FRAME_FLAG_SOUND));
    EXPECT_EQ(want, ReadAll(Companion(0, "wav")));
    // asking again removes the empty recording
    EXPECT_EQ(0, ItemHasSound(album_, 0));
    EXPECT_FALSE(Exists(Companion(0, "wav")));
    EXPECT_EQ(0, GetFrameFlag(&album_->items[0], FRAME_FLAG_SOUND));

    // a real sound stays, whatever its extension; a source replaces the old sound
    std::string source = root_ + "\\voice.mp3";
    ASSERT_TRUE(WriteAll(source, std::string(400, 'x')));
    ASSERT_EQ(1, SetItemSound(nullptr, album_, 1, nullptr));
    ASSERT_EQ(1, SetItemSound(nullptr, album_, 1, source.c_str()));
    EXPECT_FALSE(Exists(Companion(1, "wav")));
    EXPECT_EQ(1, ItemHasSound(album_, 1));
    EXPECT_EQ(400u, ReadAll(Companion(1, "mp3")).size());
    DeleteItemSoundFile(album_, 1);
    EXPECT_FALSE(Exists(Companion(1, "mp3")));
    EXPECT_EQ(0, ItemHasSound(album_, 1));

    // empty frames and frames outside the album have no sound
    EXPECT_EQ(0, SetItemSound(nullptr, album_, 8, nullptr));
    EXPECT_EQ(0, ItemHasSound(album_, 5));
    EXPECT_EQ(0, ItemHasSound(album_, -1));
}

// A track of an audio disc is not copied: the item's sound becomes a link to it, which counts as the
// item's sound and is replaced by the next sound like any other.
TEST_F(ItemSoundsTest, DiscTrackBecomesASoundLink)
{
    std::string track = root_ + "\\Track05.cda";
    ASSERT_TRUE(WriteAll(track, testkit::CdaTrackBytes(5, 0x2468ACE0, 9000, 2, 0, 0)));
    ASSERT_EQ(1, SetItemSound(nullptr, album_, 2, track.c_str()));
    std::string link = Companion(2, "cda");
    EXPECT_EQ(1, IsCDDAtrackLinkFile(link.c_str()));
    EXPECT_EQ(0, IsCDDAtrackFile(link.c_str())); // a link, not a copy of the track file
    char path[MAX_PATH];
    GetItemSoundPath(album_, 2, path);
    EXPECT_EQ(0, lstrcmpiA(link.c_str(), path));
    EXPECT_EQ(1, ItemHasSound(album_, 2));
    char device[8];
    int from = 0, to = 0;
    ASSERT_EQ(1, GetTrackNumberFromCDDAtrackLinkFile(path, device, &from, &to));
    EXPECT_EQ(5, from);
    // a file that only looks like a track by its name is copied as it is
    std::string fake = root_ + "\\Track06.cda";
    ASSERT_TRUE(WriteAll(fake, "not a track"));
    ASSERT_EQ(1, SetItemSound(nullptr, album_, 2, fake.c_str()));
    EXPECT_EQ("not a track", ReadAll(link));
    // and the next sound replaces the link
    std::string voice = root_ + "\\voice.wav";
    ASSERT_TRUE(WriteAll(voice, std::string(100, 'v')));
    ASSERT_EQ(1, SetItemSound(nullptr, album_, 2, voice.c_str()));
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(1, ItemHasSound(album_, 2));
}

// What the memo dialog showed, and how it was closed: 0 Esc, 1 the window's close, 2 the button.
struct MemoDialogProbe {
    int how;
    std::string caption, text;
    LONG_PTR style = 0;
    bool found = false;
};

DWORD WINAPI ProbeMemoDialog(void* p)
{
    MemoDialogProbe* probe = (MemoDialogProbe*)p;
    HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 5000);
    if (!box)
        return 0;
    HWND edit = GetDlgItem(box, IDC_UNEDITABLE_TEXT);
    char buffer[1024] = "";
    GetWindowTextA(box, buffer, sizeof(buffer));
    probe->caption = buffer;
    buffer[0] = 0;
    if (edit)
        SendMessageA(edit, WM_GETTEXT, sizeof(buffer), (LPARAM)buffer);
    probe->text = buffer;
    probe->style = edit ? GetWindowLongPtrA(edit, GWL_STYLE) : 0;
    probe->found = edit != nullptr;
    if (probe->how == 0)
        testkit::SaveScreenshot(box, "memo-read-only");
    if (probe->how == 0)
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    else if (probe->how == 1)
        PostMessageA(box, WM_CLOSE, 0, 0);
    else
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(box, IDCANCEL));
    for (int k = 0; k < 500 && IsWindow(box); k++)
        Sleep(10);
    return 0;
}

// In viewer mode the memo is shown read-only and closed by Esc, the window or its button; a memo
// that is not there is not made. Otherwise a missing memo is made and the frame settings open on
// their memo page; an item whose picture is gone has no memo to edit.
TEST_F(ItemSoundsTest, MemoShownReadOnlyInViewerModeElseEdited)
{
    const std::string memoText = "\x88\xea\x8d\x73\x96\xda\r\nline two"; // 一行目
    ASSERT_TRUE(WriteAll(Companion(0, "txt"), memoText));
    ProgramState.ViewerMode = 1;
    for (int how = 0; how < 3; how++) {
        MemoDialogProbe probe;
        probe.how = how;
        HANDLE thread = CreateThread(nullptr, 0, ProbeMemoDialog, &probe, 0, nullptr);
        EXPECT_EQ(1, EditItemMemo(nullptr, album_, 0)) << how;
        EXPECT_TRUE(testkit::WaitPumping(thread, 10000)) << how;
        CloseHandle(thread);
        ASSERT_TRUE(probe.found) << how;
        EXPECT_EQ(memoText, probe.text);
        EXPECT_EQ(std::string("\x95\xb6\x8f\xcd"), probe.caption); // 文章, Shift-JIS
        EXPECT_TRUE(probe.style & ES_READONLY);
    }
    EXPECT_EQ(0, EditItemMemo(nullptr, album_, 1)); // no memo, and none is made for a viewer
    EXPECT_FALSE(Exists(Companion(1, "txt")));
    ProgramState.ViewerMode = 0;

    static int shownItem, shownPage;
    shownItem = shownPage = -1;
    AlbumStoreHost.ShowFrameSettings = [](HWND, AlbumRecord*, int i, int page) {
        shownItem = i;
        shownPage = page;
        return 1;
    };
    EXPECT_EQ(1, EditItemMemo(nullptr, album_, 1));
    EXPECT_TRUE(Exists(Companion(1, "txt")));
    EXPECT_EQ(1, GetFrameFlag(&album_->items[1], FRAME_FLAG_MEMO));
    EXPECT_EQ(1, shownItem);
    EXPECT_EQ(FRAME_SETTINGS_MEMO_PAGE, shownPage);
    AlbumStoreHost.ShowFrameSettings = nullptr;

    DeleteFileA(AlbumFile(GetAlbumNumber(album_), "c.jpg").c_str());
    EXPECT_EQ(0, EditItemMemo(nullptr, album_, 2));
    EXPECT_FALSE(Exists(Companion(2, "txt")));
}

TEST_F(ItemSoundsTest, NewMemoWithoutSourceHoldsNoText)
{
    ASSERT_EQ(1, SetItemMemo(nullptr, album_, 0, nullptr));
    EXPECT_TRUE(Exists(Companion(0, "txt")));
    EXPECT_EQ("", ReadAll(Companion(0, "txt"))); // not a visible "0" or any other byte
    EXPECT_EQ(1, GetFrameFlag(&album_->items[0], FRAME_FLAG_MEMO));
    // an empty memo is removed when the album asks
    EXPECT_EQ(0, ItemHasMemo(album_, 0));
    EXPECT_FALSE(Exists(Companion(0, "txt")));

    std::string source = root_ + "\\note.txt";
    ASSERT_TRUE(WriteAll(source, "hello"));
    ASSERT_EQ(1, SetItemMemo(nullptr, album_, 1, source.c_str()));
    EXPECT_EQ(1, ItemHasMemo(album_, 1));
    EXPECT_EQ("hello", ReadAll(Companion(1, "txt")));

    ASSERT_EQ(1, CreateItemMemo(nullptr, album_, 2));
    EXPECT_EQ("", ReadAll(Companion(2, "txt")));
    ProgramState.ViewerMode = 1;
    EXPECT_EQ(0, CreateItemMemo(nullptr, album_, 2));
    ProgramState.ViewerMode = 0;
}

TEST_F(ItemSoundsTest, MasterTextCopiedOrAppended)
{
    EXPECT_FALSE(MasterTextExists());
    std::string master;
    master = root_ + "\\MASTER.TXT";
    ASSERT_TRUE(WriteAll(master, "master"));
    EXPECT_TRUE(MasterTextExists());
    ASSERT_TRUE(WriteAll(Companion(1, "txt"), "old"));
    {
        MessageBoxWatcher yes(true);
        ASSERT_EQ(1, CopyMasterTextToItems(nullptr, album_));
        EXPECT_TRUE(yes.Saw(IDS_COPY_MASTER_TEXT));
    }
    EXPECT_EQ("master", ReadAll(Companion(0, "txt")));
    EXPECT_EQ("old", ReadAll(Companion(1, "txt"))); // a memo of its own stays
    EXPECT_EQ(1, GetFrameFlag(&album_->items[0], FRAME_FLAG_MEMO));
    EXPECT_FALSE(Exists(Companion(5, "txt"))); // empty frames get nothing
    {
        MessageBoxWatcher yes(true);
        ASSERT_EQ(1, AppendMasterTextToItems(nullptr, album_));
    }
    EXPECT_EQ("old\r\nmaster", ReadAll(Companion(1, "txt")));
    EXPECT_EQ("master\r\nmaster", ReadAll(Companion(0, "txt")));
    {
        MessageBoxWatcher no(false);
        ASSERT_EQ(1, AppendMasterTextToItems(nullptr, album_)); // answered no: nothing changes
    }
    EXPECT_EQ("old\r\nmaster", ReadAll(Companion(1, "txt")));

    // the whole file with one zero byte after it
    char* bytes = (char*)LoadWholeFile(master.c_str());
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(7u, GetPtrLen(bytes));
    EXPECT_STREQ("master", bytes);
    FreePtr(&bytes);
    EXPECT_EQ(nullptr, LoadWholeFile((root_ + "\\none.txt").c_str()));
}

} // namespace
