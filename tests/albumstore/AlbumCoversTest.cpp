// Album covers: the cover files and their old names, styles from the pack, the composed cover set,
// the cover library with its spine name rule, and the cover catalogue dialog.
#include "AlbumStoreFixture.h"
#include "TestKit.h"
#include "AlbumCovers.h"
#include "CoverLibrary.h"
#include "CoverLibraryDialog.h"
#include "CoverLibraryIds.h"
#include "ProgramState.h"
#include "AlbumDesignImages.h"
#include "DesignPacks.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <thread>

namespace {

// Gives each test its own install folder with the default design pack and a copy of the cover
// library, so that covers can be deleted freely.
class AlbumCoversTest : public AlbumStoreTest {
  protected:
    std::string install;
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        // Read after the base SetUp, which has to run first.
        install = ProgramState.InstallFolder;
        // Drops hooks and a design module left from an earlier test before this test's pack is put
        // in place.
        DesignServices = DesignHooks{};
        FreeDesignModule();
        CreateDirectoryA((install + "\\DEFDESIGN").c_str(), nullptr);
        CreateDirectoryA((install + "\\DEFDESIGN\\0").c_str(), nullptr);
        ASSERT_TRUE(CopyFileA((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINALBUM.ZPT").c_str(),
                              (install + "\\DEFDESIGN\\0\\SKINALBUM.ZPT").c_str(), FALSE));
        ASSERT_TRUE(testkit::CopyTree(testkit::DistDir() + "\\COVER", install + "\\COVER"));
    }
    void TearDown() override
    {
        // Freed before the base teardown, since Windows does not let the file of a loaded module
        // be deleted.
        FreeDesignModule();
        AlbumStoreTest::TearDown();
    }
    std::string Library(const char* part) { return install + "\\COVER\\" + part; }
};

// A 24-bit picture of one colour; the caller frees it.
void* Plain(int w, int h, COLORREF c)
{
    return CreateDib(w, h, 24, c);
}

// placeholder
TEST(CoverSet, SlotsAtAWidth)
{
    struct Row {
        int width, cover, spine, height, frontX;
    } rows[] = { { 479, 223, 34, 300, 257 }, { 0, 445, 68, 600, 513 }, { 958, 445, 68, 600, 514 } };
    for (const Row& r : rows) {
        CoverSetLayout l = GetCoverSetLayout(r.width);
        EXPECT_EQ(r.cover, l.coverWidth) << r.width;
        EXPECT_EQ(r.spine, l.spineWidth) << r.width;
        EXPECT_EQ(r.height, l.height) << r.width;
        EXPECT_EQ(r.frontX, l.frontX) << r.width;
    }
}

TEST(CoverSet, BackSpineFrontAndTheirMirror)
{
    // Three pure colours, so that a single pixel tells which picture landed in which slot.
    void* front = Plain(50, 60, RGB(255, 0, 0));
    void* spine = Plain(10, 60, RGB(0, 255, 0));
    void* back = Plain(50, 60, RGB(0, 0, 255));
    void* set = ComposeCoverSet(front, spine, back, 479, 0);
    ASSERT_NE(nullptr, set);
    SIZE s;
    GetDibSize(set, &s);
    // One more than the 479 asked for: 223 + 34 + 223 = 480.
    EXPECT_EQ(480, s.cx);
    EXPECT_EQ(300, s.cy);
    // At this width the slots are 0..222, 223..256 and 257..479, so x = 100, 240 and 400 each fall
    // well inside one of them.
    EXPECT_EQ(RGB(0, 0, 255), GetDibPixel(set, 100, 150));
    EXPECT_EQ(RGB(0, 255, 0), GetDibPixel(set, 240, 150));
    EXPECT_EQ(RGB(255, 0, 0), GetDibPixel(set, 400, 150));
    FreePtr(&set);
    set = ComposeCoverSet(front, nullptr, back, 479, 1);
    EXPECT_EQ(RGB(255, 0, 0), GetDibPixel(set, 100, 150));     // right-to-left: the front on the left
    EXPECT_EQ(RGB(192, 192, 192), GetDibPixel(set, 240, 150)); // a missing picture is grey
    EXPECT_EQ(RGB(0, 0, 255), GetDibPixel(set, 400, 150));
    FreePtr(&set);
    FreePtr(&front);
    FreePtr(&spine);
    FreePtr(&back);
}

// Covers three starting points at once: the front exists only under its old name, the back under
// both names, and the spine not at all.
TEST_F(AlbumCoversTest, CoverFilesWrittenOnceAndOldNamesTakenOver)
{
    AlbumRecord* album = AddAlbum();
    ASSERT_NE(nullptr, album);
    std::string folder = AlbumFolder(0);
    WriteAll(folder + "\\@FrCvr@.JPG", "old front");
    WriteAll(folder + "\\@BkCvr@.JPG", "old back");
    WriteAll(folder + "\\@BkCvr@", "new back");
    EnsureAlbumCovers(album);
    // The old front is moved to the new name. For the back the new file wins and the old one is
    // just removed; the missing spine is written as a JPEG.
    EXPECT_EQ("old front", ReadAll(folder + "\\@FrCvr@"));
    EXPECT_FALSE(Exists(folder + "\\@FrCvr@.JPG"));
    EXPECT_EQ("new back", ReadAll(folder + "\\@BkCvr@"));
    EXPECT_FALSE(Exists(folder + "\\@BkCvr@.JPG"));
    ASSERT_TRUE(Exists(folder + "\\@SpCvr@"));
    EXPECT_TRUE(IsJpegFormat(IsImage((folder + "\\@SpCvr@").c_str())));

    SetAlbumCoverStyle(album, 3);
    EXPECT_EQ(3, album->coverStyle);
    HMODULE pack = LoadDesignModule();
    ASSERT_NE(nullptr, pack);
    // The style number is part of the resource name, so style 3 is held against SPINE3 and COVER3
    // by size.
    HRSRC spine = FindResourceA(pack, "SPINE3", (LPCSTR)RT_RCDATA);
    HRSRC front = FindResourceA(pack, "COVER3", (LPCSTR)RT_RCDATA);
    ASSERT_TRUE(spine && front);
    EXPECT_EQ(SizeofResource(pack, spine), ReadAll(folder + "\\@SpCvr@").size());
    EXPECT_EQ(SizeofResource(pack, front), ReadAll(folder + "\\@FrCvr@").size());
    EXPECT_EQ(ReadAll(folder + "\\@FrCvr@"), ReadAll(folder + "\\@BkCvr@")); // the back is the front style

    void* set = MakeAlbumCoverSetDib(album);
    SIZE s;
    ASSERT_TRUE(GetDibSize(set, &s));
    // Two covers of 445 and a spine of 68 make 958, the full size layout.
    EXPECT_EQ(958, s.cx);
    EXPECT_EQ(600, s.cy);
    FreePtr(&set);
    set = MakeDesignCoverSetDib(9); // outside 0..6: style 0
    ASSERT_TRUE(GetDibSize(set, &s));
    EXPECT_EQ(256, s.cx);
    EXPECT_EQ(160, s.cy);
    FreePtr(&set);
}

TEST_F(AlbumCoversTest, LibraryCoversAndTheSpineNameRule)
{
    // Expects the shipped library to hold exactly three covers: autumn, garden and sea.
    char* list = nullptr;
    int count = 0;
    ASSERT_EQ(3, ListLibraryCovers(&list, &count));
    ASSERT_EQ(3, count);
    EXPECT_EQ(Library("FRONT\\cover_autumn.jpg"), list);
    // The list is one block of MAX_PATH sized rows in sorted order, so the third path starts at 2
    // * MAX_PATH.
    EXPECT_EQ(Library("FRONT\\cover_sea.jpg"), list + 2 * MAX_PATH);
    FreePtr(&list);
    char spine[MAX_PATH];
    // Two ways to a spine: cover_sea.jpg has one called spine_sea.jpg, while the one for
    // cover_garden.jpg carries the front's own name.
    ASSERT_TRUE(GetLibrarySpinePath(Library("FRONT\\cover_sea.jpg").c_str(), spine));
    EXPECT_EQ(Library("SPINE\\spine_sea.jpg"), spine);
    ASSERT_TRUE(GetLibrarySpinePath(Library("FRONT\\cover_garden.jpg").c_str(), spine));
    EXPECT_EQ(Library("SPINE\\cover_garden.jpg"), spine);

    void* set = MakeLibraryCoverSetDib(Library("FRONT\\cover_sea.jpg").c_str(), 479);
    SIZE s;
    ASSERT_TRUE(GetDibSize(set, &s));
    EXPECT_EQ(480, s.cx);
    EXPECT_NE(RGB(192, 192, 192), GetDibPixel(set, 240, 150)); // the spine was found by the rule
    FreePtr(&set);

    AlbumRecord* album = AddAlbum();
    ApplyLibraryCover(album, Library("FRONT\\cover_sea.jpg").c_str());
    // The three files must arrive in the album byte for byte, with the spine found by the name
    // rule.
    EXPECT_EQ(ReadAll(Library("SPINE\\spine_sea.jpg")), ReadAll(AlbumFolder(0) + "\\@SpCvr@"));
    EXPECT_EQ(ReadAll(Library("BACK\\cover_sea.jpg")), ReadAll(AlbumFolder(0) + "\\@BkCvr@"));
    EXPECT_EQ(ReadAll(Library("FRONT\\cover_sea.jpg")), ReadAll(AlbumFolder(0) + "\\@FrCvr@"));
    // No expectation follows; the call only has to return with a null path.
    ApplyLibraryCover(album, nullptr);

    // Deleting by the front's path must take the back and the spine along, including a spine with
    // the other name.
    DeleteLibraryCover(Library("FRONT\\cover_sea.jpg").c_str());
    EXPECT_FALSE(Exists(Library("FRONT\\cover_sea.jpg")));
    EXPECT_FALSE(Exists(Library("BACK\\cover_sea.jpg")));
    EXPECT_FALSE(Exists(Library("SPINE\\spine_sea.jpg")));
    // Both outputs may be null when only the count is wanted.
    EXPECT_EQ(2, ListLibraryCovers(nullptr, nullptr));
}

// Looks every 50 ms until the time is up, and returns null then.
HWND FindCatalogueDialog(int timeoutMs)
{
    for (int waited = 0; waited < timeoutMs; waited += 50) {
        HWND dialog = nullptr;
        HWND w = nullptr;
        while ((w = FindWindowExA(nullptr, w, "#32770", nullptr)) != nullptr) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            // "#32770" is the class of all standard dialogs, so the process and the delete button
            // single out the catalogue.
            if (pid == GetCurrentProcessId() && GetDlgItem(w, IDC_COVER_DELETE)) {
                dialog = w;
                break;
            }
        }
        if (dialog)
            return dialog;
        Sleep(50);
    }
    return nullptr;
}

// The cells use their index as control id: 0 to 5 are the styles, 6 to 8 the library covers.
HWND CellWindow(HWND dialog, int index)
{
    HWND catalogue = FindWindowExA(dialog, nullptr, "PLOV_BKCVRCLG_WND", nullptr);
    return catalogue ? GetDlgItem(catalogue, index) : nullptr;
}

TEST_F(AlbumCoversTest, CatalogueMarksLibraryCoversForDeletion)
{
    struct Seen {
        // The two button states start as the opposite of what is expected, so a driver that gives
        // up early cannot make the test pass.
        bool found = false, deleteAfterStyle = true, deleteAfterLibrary = false;
        int cells = 0;
        std::string question;
    } seen;
    // The dialog is modal and blocks the test's thread until it closes, so a second thread has to
    // operate it.
    std::thread driver([&seen] {
        HWND dialog = FindCatalogueDialog(20000);
        if (!dialog)
            return;
        seen.found = true;
        // the dialog shows once its cells are made
        for (int i = 0; i < 400 && !IsWindowVisible(dialog); i++)
            Sleep(50);
        Sleep(200);
        HWND catalogue = FindWindowExA(dialog, nullptr, "PLOV_BKCVRCLG_WND", nullptr);
        for (HWND c = GetWindow(catalogue, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            seen.cells++;
        // SendMessageA returns only after the cell has handled the click, so the button's state
        // can be read right away. Cell 3 is a style, which cannot be deleted.
        SendMessageA(CellWindow(dialog, 3), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        seen.deleteAfterStyle = IsWindowEnabled(GetDlgItem(dialog, IDC_COVER_DELETE)) != 0;
        SendMessageA(CellWindow(dialog, 7), WM_LBUTTONDOWN, MK_LBUTTON, 0);
        seen.deleteAfterLibrary = IsWindowEnabled(GetDlgItem(dialog, IDC_COVER_DELETE)) != 0;
        // Only marks the cover; the files go after OK and the answer to the question that follows.
        SendMessageA(dialog, WM_COMMAND, IDC_COVER_DELETE, 0);
        // Has pending painting done now, so that the screenshot shows the mark.
        UpdateWindow(dialog);
        testkit::SaveScreenshot(dialog, "cover-catalogue");
        testkit::PressButton(dialog, IDOK);
        HWND box = nullptr;
        // Waits up to 200 * 50 ms, ten seconds, for the question.
        for (int i = 0; i < 200 && !box; i++) {
            Sleep(50);
            HWND w = nullptr;
            while ((w = FindWindowExA(nullptr, w, "#32770", nullptr)) != nullptr) {
                DWORD pid = 0;
                GetWindowThreadProcessId(w, &pid);
                // The catalogue has the same window class, so the Yes button is what tells the
                // question from it.
                if (pid == GetCurrentProcessId() && GetDlgItem(w, IDYES)) {
                    box = w;
                    break;
                }
            }
        }
        if (box) {
            for (int i = 0; i < 100 && (seen.question = testkit::MessageBoxText(box)).empty(); i++)
                Sleep(10); // the box may be up before its text is
            testkit::PressButton(box, IDYES);
        }
    });
    ShowCoverLibraryDialog(nullptr);
    // The driver writes seen without a lock, so it must have ended before the checks read it.
    driver.join();
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(9, seen.cells); // six styles and three library covers
    EXPECT_FALSE(seen.deleteAfterStyle);
    EXPECT_TRUE(seen.deleteAfterLibrary);
    EXPECT_EQ(ProgramText(2002), seen.question);
    // cell 7 is the second library cover in sorted order
    EXPECT_FALSE(Exists(Library("FRONT\\cover_garden.jpg")));
    // The garden spine has the front's own name, so this also covers the second naming in a
    // deletion.
    EXPECT_FALSE(Exists(Library("SPINE\\cover_garden.jpg")));
    EXPECT_TRUE(Exists(Library("FRONT\\cover_autumn.jpg")));
}

TEST_F(AlbumCoversTest, EmptyLibrarySaysSoAndCloses)
{
    testkit::RemoveTree(install + "\\COVER");
    // Must exist before the call below, which would otherwise block on a message box that nobody
    // answers.
    MessageBoxWatcher watcher;
    ShowCoverLibraryDialog(nullptr);
    EXPECT_TRUE(watcher.Saw(1613));
}

} // namespace
