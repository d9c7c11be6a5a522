// The frame settings dialog for real: its pages, the memo written or removed, the file renamed,
// the looks given to every frame, the text zoom conversion and the facts-only form of viewer mode.
#include "../albumview/AlbumWindowFixture.h"
#include "FrameSettingsDialog.h"
#include "FrameSettingsIds.h"
#include "AlbumItemRecord.h"
#include "StringIds.h"
#include <commctrl.h>
#include <functional>

namespace {

// With relative 1 the height is divided by the zoom, with 0 it is multiplied by it. Half is added
// before the fraction is cut toward zero, so 24 at 50 gives 48.5 and then 48, while a negative
// height moves toward zero.
TEST(FrameSettings, TextZoomHeights)
{
    struct Row {
        int height, zoom, relative, out;
    } rows[] = {
        { -20, 125, 1, -15 }, // -16 + 0.5, toward zero
        { -15, 125, 0, -18 }, // -18.75 + 0.5
        { 24, 50, 1, 48 },
        { -20, 0, 1, -20 }, // no zoom: unchanged
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.out, ConvertTextZoomHeight(r.height, r.zoom, r.relative)) << r.height << " at " << r.zoom;
}

HWND FindFrameDialog(int timeoutMs)
{
    // Known by its tab control, which the facts-only form has too, so one search serves both forms
    // of the dialog.
    return testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, IDC_FRAME_TABS) != nullptr; }, timeoutMs);
}

// The page of the dialog that holds a control.
HWND PageWith(HWND dialog, int id)
{
    // GetDlgItem looks at direct children only, so a control on a page is not found from the
    // dialog itself and each child window has to be asked in turn.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        if (GetDlgItem(child, id))
            return child;
    return nullptr;
}

// Shared by two threads: the test fills in act and button before Run, and the driver thread runs
// act and sets found while the dialog is open. It must live until Run has waited for that thread.
struct Script {
    std::function<void(HWND)> act;
    int button = IDOK;
    bool found = false;
};

// Runs on its own thread because ShowFrameSettings keeps the test's thread busy until the dialog
// closes.
DWORD WINAPI Drive(void* arg)
{
    Script* s = (Script*)arg;
    HWND dialog = FindFrameDialog(10000);
    // Without a dialog found stays false and act is never called; Run then reports the failure.
    if (!dialog)
        return 0;
    s->found = true;
    Sleep(200); // the information page fills itself after its first paint
    s->act(dialog);
    // The button is pressed only after act has finished, so whatever act set in the controls is
    // there when the dialog closes.
    testkit::PressButton(dialog, s->button);
    return 0;
}

class FrameSettingsTest : public AlbumWindowTest {
  protected:
    void TearDown() override
    {
        // Viewer mode is a global, so it is put back here, where it is also reached after a failed
        // assertion, before the base class takes the album window down.
        ProgramState.ViewerMode = 0;
        AlbumWindowTest::TearDown();
    }
    int Run(AlbumRecord* album, int frame, int textPage, Script* script)
    {
        // The driver has to be started first, since the next call does not return until somebody
        // presses a button in the dialog.
        HANDLE driver = CreateThread(nullptr, 0, Drive, script, 0, nullptr);
        int result = ShowFrameSettings(nullptr, album, frame, textPage);
        // The wait comes before found is read and before the script goes out of scope. Its 30
        // seconds leave room for the 10 the driver may spend looking for the dialog.
        WaitForSingleObject(driver, 30000);
        CloseHandle(driver);
        EXPECT_TRUE(script->found);
        return result;
    }
    // The picture album with its items read back from its index, as an open album has them.
    AlbumRecord* LoadedAlbum(const char* title)
    {
        AlbumRecord* album = MakePictureAlbum(Sjis(title).c_str());
        // A failed read gives a null album, which each test asserts against before touching the
        // items.
        if (album && !ReadAlbumIndex(album, READ_INDEX_THUMBNAILS))
            return nullptr;
        return album;
    }
    std::string File(AlbumRecord* album, const char* name)
    {
        char path[MAX_PATH] = "";
        GetAlbumFolder(album, path);
        CatPath(path, name);
        return path;
    }
};

TEST_F(FrameSettingsTest, SettingsMemoAndNameTakenAndLooksGivenToEveryFrame)
{
    AlbumRecord* album = LoadedAlbum("設定");
    ASSERT_NE(nullptr, album);
    album->zoom = 125;
    // Prepared for the zoom check below: 20 divided by 1.25 is 16, and rounding turns -16 into
    // -15.
    album->items[5].frameSpec.font.height = -20;
    int tabs = 0;
    std::string shownMemo, shownName;
    Script s;
    s.act = [&](HWND dialog) {
        // The controls exist only while the dialog is open, so their contents are copied out here
        // and compared after Run has returned.
        tabs = (int)SendDlgItemMessageA(dialog, IDC_FRAME_TABS, TCM_GETITEMCOUNT, 0, 0);
        HWND picture = PageWith(dialog, IDC_FRAME_THUMB_SHADOW), text = PageWith(dialog, IDC_FRAME_MEMO),
             name = PageWith(dialog, IDC_FRAME_FILE_NAME);
        char buf[256] = "";
        GetDlgItemTextA(text, IDC_FRAME_MEMO, buf, sizeof(buf));
        shownMemo = buf;
        GetDlgItemTextA(name, IDC_FRAME_FILE_NAME, buf, sizeof(buf));
        shownName = buf;
        testkit::SaveScreenshot(dialog, "frame-settings-picture");
        SendDlgItemMessageA(picture, IDC_FRAME_THUMB_SHADOW, BM_SETCHECK, BST_CHECKED, 0);
        // The box and the flag are opposites: clearing "play" is what sets FRAME_FLAG_NOANIMJPEG,
        // checked further down.
        SendDlgItemMessageA(picture, IDC_FRAME_PLAY_ANIM_JPEG, BM_SETCHECK, BST_UNCHECKED, 0);
        SendDlgItemMessageA(text, IDC_FRAME_TEXT_ZOOMS, BM_SETCHECK, BST_CHECKED, 0);
        // The file is later compared as a whole, so a tail of the longer old memo left behind
        // would show.
        SetDlgItemTextA(text, IDC_FRAME_MEMO, Sjis("緑の写真").c_str()); // a prefix of the old text
        SetDlgItemTextA(name, IDC_FRAME_FILE_NAME, "meadow");
        SendDlgItemMessageA(dialog, IDC_FRAME_APPLY_ALL, BM_SETCHECK, BST_CHECKED, 0);
    };
    ASSERT_EQ(1, Run(album, 5, 0, &s));
    EXPECT_EQ(4, tabs); // picture, text, name, information
    EXPECT_EQ(Sjis("緑の写真 memo"), shownMemo);
    EXPECT_EQ("green.bmp", shownName);
    // The record is looked up again after the dialog instead of using the earlier pointer; the
    // album is the last one in the table.
    album = GetAlbumRecord(AlbumTable.count - 1);
    EXPECT_STREQ("meadow.bmp", album->items[5].name); // the picture's own extension added
    EXPECT_TRUE(Exists(File(album, "meadow.bmp")));
    EXPECT_EQ(Sjis("緑の写真"), ReadAll(File(album, "meadow.txt")));
    // Frames 4 and 9 were not the ones opened, so their flags can only come from the box that
    // applies the looks to every frame.
    for (int i : { 4, 5, 9 }) {
        EXPECT_TRUE(GetFrameFlag(&album->items[i], FRAME_FLAG_SHADOW)) << i;
        EXPECT_TRUE(GetFrameFlag(&album->items[i], FRAME_FLAG_NOANIMJPEG)) << i;
        EXPECT_TRUE(GetFrameFlag(&album->items[i], FRAME_FLAG_TEXTZOOM)) << i;
    }
    EXPECT_EQ(-15, album->items[5].frameSpec.font.height); // made relative to the zoom of 125
    EXPECT_FALSE(Exists(File(album, "red.txt")));           // other frames keep their (absent) memos
}

// The text page argument of 1 must both select the second tab and put the focus in the memo.
TEST_F(FrameSettingsTest, TextPageFirstClearedMemoGoesAndCancelKeepsAll)
{
    AlbumRecord* album = LoadedAlbum("メモ");
    ASSERT_NE(nullptr, album);
    int selected = -1;
    bool memoFocused = false;
    Script s;
    s.act = [&](HWND dialog) {
        selected = (int)SendDlgItemMessageA(dialog, IDC_FRAME_TABS, TCM_GETCURSEL, 0, 0);
        HWND text = PageWith(dialog, IDC_FRAME_MEMO);
        GUITHREADINFO gui = {};
        gui.cbSize = sizeof(gui);
        // Focus belongs to a thread, and this code runs on the driver's, so the dialog's thread
        // has to be asked. The call needs cbSize filled in beforehand.
        GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gui);
        memoFocused = gui.hwndFocus == GetDlgItem(text, IDC_FRAME_MEMO);
        testkit::SaveScreenshot(dialog, "frame-settings-text");
        // An empty memo is not stored as an empty file: the text file goes and the frame's memo
        // flag is cleared.
        SetDlgItemTextA(text, IDC_FRAME_MEMO, "");
    };
    ASSERT_EQ(1, Run(album, 5, 1, &s));
    EXPECT_EQ(1, selected);
    EXPECT_TRUE(memoFocused);
    album = GetAlbumRecord(AlbumTable.count - 1);
    EXPECT_FALSE(Exists(File(album, "green.txt")));
    EXPECT_FALSE(GetFrameFlag(&album->items[5], FRAME_FLAG_MEMO));

    // A copy by value, so that the whole record can be compared byte for byte after the cancelled
    // dialog.
    AlbumItemRecord before = album->items[4];
    Script cancel;
    cancel.act = [&](HWND dialog) {
        SendDlgItemMessageA(PageWith(dialog, IDC_FRAME_THUMB_SHADOW), IDC_FRAME_THUMB_SHADOW, BM_SETCHECK,
                            BST_CHECKED, 0);
    };
    cancel.button = IDCANCEL;
    EXPECT_EQ(0, Run(album, 4, 0, &cancel));
    EXPECT_EQ(0, memcmp(&before, &GetAlbumRecord(AlbumTable.count - 1)->items[4], sizeof(before)));
}

TEST_F(FrameSettingsTest, ViewerModeShowsTheFactsAloneAndChangesNothing)
{
    AlbumRecord* album = LoadedAlbum("閲覧");
    ASSERT_NE(nullptr, album);
    ProgramState.ViewerMode = 1;
    std::string caption;
    int tabs = 0;
    bool applyShown = true;
    Script s;
    s.act = [&](HWND dialog) {
        caption = testkit::WindowText(dialog);
        tabs = (int)SendDlgItemMessageA(dialog, IDC_FRAME_TABS, TCM_GETITEMCOUNT, 0, 0);
        applyShown = IsWindowVisible(GetDlgItem(dialog, IDC_FRAME_APPLY_ALL)) != 0;
    };
    AlbumItemRecord before = album->items[5];
    // The script presses OK, yet the result is 0, the same as for a cancel: viewer mode reports no
    // change. The text page asked for is not there either, as only one tab is left.
    EXPECT_EQ(0, Run(album, 5, 1, &s));
    EXPECT_EQ(Sjis("画像の情報"), caption);
    EXPECT_EQ(1, tabs);
    EXPECT_FALSE(applyShown);
    EXPECT_EQ(0, memcmp(&before.frameSpec, &album->items[5].frameSpec, sizeof(before.frameSpec)));
    EXPECT_TRUE(Exists(File(album, "green.txt")));
}

} // namespace
