// The design dialog driven on screen: its lists, the scheme choice, deleting installed parts and
// what OK and Cancel leave behind.
#include "DesignFixture.h"
#include "TestKit.h"
#include "DesignDialog.h"
#include "DesignDialogIds.h"
#include "DesignPartLists.h"
#include "DesignSchemes.h"
#include "DesignPacks.h"
#include "ProgramState.h"
#include "CommandIds.h"
#include "InstanceNames.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Goes through UTF-16, as Windows converts a code page only to or from wide characters. The length
// -1 includes the terminating zero in n, so out ends properly and can be returned as a C string.
// Meant for short texts: there is room for 511 wide characters and the zero.
std::string Sjis(const char* utf8)
{
    wchar_t wide[512];
    char out[1024];
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// The texts keep the list's order, so a position in the result is also the index that Choose
// takes. CB_GETLBTEXT is given no buffer size; entries must be shorter than MAX_PATH.
std::vector<std::string> ComboTexts(HWND dialog, int id)
{
    std::vector<std::string> texts;
    int n = (int)SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < n; i++) {
        char text[MAX_PATH] = "";
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, i, (LPARAM)text);
        texts.push_back(text);
    }
    return texts;
}

// Gives -1 (CB_ERR) when nothing is selected.
int ComboSelection(HWND dialog, int id)
{
    return (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
}

// Compares exactly, upper and lower case included, and gives the first match or -1.
int IndexOf(const std::vector<std::string>& texts, const std::string& text)
{
    for (size_t i = 0; i < texts.size(); i++)
        if (texts[i] == text)
            return (int)i;
    return -1;
}

// Picks an entry as the user does: the selection, then the notification.
void Choose(HWND dialog, int id, int index)
{
    // CB_SETCURSEL sends no CBN_SELCHANGE of its own, so without the next line the dialog would
    // never hear of the choice. Both are sent, not posted, so the dialog has handled them when
    // this returns.
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, index, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)GetDlgItem(dialog, id));
}

// Waits until the dialog's handler returns. That rules it out for a button that opens a message
// box, since the script would be stuck before it could answer; DeleteAnswering posts instead.
void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

void ChooseMode(HWND dialog, int radio)
{
    // A BN_CLICKED sent by hand doesn't move the radio mark, so it is set first. The call clears
    // the other buttons in the id range from IDC_DESIGN_WHOLE_SCHEME to IDC_DESIGN_PER_KIND.
    CheckRadioButton(dialog, IDC_DESIGN_WHOLE_SCHEME, IDC_DESIGN_PER_KIND, radio);
    Click(dialog, radio);
}

// Presses a delete button and answers the box it shows; returns the box's text.
std::string DeleteAnswering(HWND dialog, int id, int answer)
{
    // Posted, because the handler stays inside its message box until it is answered, and this same
    // thread has to answer it.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
    // Any dialog of this process other than the design dialog counts as the box. If none comes
    // within 10 seconds the returned text is empty, which fails a caller's comparison.
    HWND box = testkit::WaitForOwnDialog([dialog](HWND w) { return w != dialog; }, 10000);
    if (!box)
        return "";
    std::string text;
    // The box can be found before its text is in place, so the text is polled for up to about a
    // second.
    for (int i = 0; i < 100 && (text = testkit::MessageBoxText(box)).empty(); i++)
        Sleep(10);
    testkit::PressButton(box, answer);
    // Waits up to about two seconds for the box to close, so that callers look at the lists after
    // the answer and not while the box is still up.
    for (int i = 0; i < 200 && IsWindow(box); i++)
        Sleep(10);
    return text;
}

// The lists of per-kind mode. The scheme list is apart, as it belongs to whole-scheme mode.
const int kKindLists[] = { IDC_DESIGN_SHELF_LIST,     IDC_DESIGN_ALBUM_LIST, IDC_DESIGN_BOOKEND_LIST,
                           IDC_DESIGN_MENUSHEET_LIST, IDC_DESIGN_PRINT_LIST, IDC_DESIGN_WIZARD_LIST };

// Sets up an install folder with two schemes and two extra packs each for shelf and album. The
// tests count on the resulting positions: those two lists hold the installed packs at 0 and 1,
// scheme 0 at 2 and scheme 1 at 3, while the other kinds have only scheme 0 at 0 and scheme 1 at
// 1.
class DesignDialogTest : public DesignFixture {
  protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        lstrcpynA(ProgramState.TempFolder, testkit::ScratchFolder("design-dialog-temp").c_str(), MAX_PATH);
        lstrcpynA(ProgramState.ProfilePath, Path("Profile.dat").c_str(), MAX_PATH); // OK saves the options
        for (const char* f : { "SKINSHELF.ZPT", "SKINALBUM.ZPT", "SKINMENU.ZPT", "SKINPRINT.ZPT",
                               "SKINGUIDE.ZPT", "bookend.abk", "name.ini" })
            ASSERT_TRUE(CopyFromDist(std::string("DEFDESIGN\\0\\") + f, std::string("DEFDESIGN\\0\\") + f))
                << f;
        // scheme 1 from a whole-scheme pack; it becomes the current design
        InstallTotalDesignPack((testkit::BuildDir() + "\\bin\\scheme_winter.ZPT").c_str());
        // Later expectations rest on scheme 1 being current, so the set-up stops if the pack did
        // not install.
        ASSERT_EQ("DEFDESIGN\\1\\SKINSHELF.ZPT", ProfileValue("bksres"));
        // Copies of real packs under other names, so that they load as libraries and are listed,
        // unlike the junk file below.
        ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "skinshelf_a.zpt"));
        ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "skinshelf_b.zpt"));
        ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINALBUM.ZPT", "skinalbum_a.zpt"));
        ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINALBUM.ZPT", "skinalbum_b.zpt"));
        testkit::WriteFileBytes(Path("skinalbum_junk.zpt"), "not a library"); // never listed
    }

    // Runs the dialog while script drives it from another thread; the dialog's result is not told
    // by ShowDesignDialog, so the script ends it.
    void RunDialog(const std::function<void(HWND)>& script)
    {
        std::string caption = Sjis("デザインの設定");
        // The driver starts first because ShowDesignDialog doesn't return until the dialog is
        // closed. It may capture by reference since it is joined before this method ends.
        std::thread driver([&] {
            HWND dialog =
                testkit::WaitForOwnDialog([&](HWND w) { return testkit::WindowText(w) == caption; }, 20000);
            ASSERT_NE(nullptr, dialog);
            script(dialog);
            // An ASSERT that fails inside a script leaves only the script, so this still closes
            // the dialog and the test can't hang. After a script that posted IDOK, the cancel
            // stands behind it in the queue and changes nothing.
            if (IsWindow(dialog))
                PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        // The result is 1 for OK and Cancel alike; what was applied shows only in the profile and
        // the files.
        EXPECT_EQ(1, ShowDesignDialog(nullptr));
        driver.join();
    }
};

TEST_F(DesignDialogTest, ListsInstalledPartsThenSchemesAndStartsOnTheCurrentScheme)
{
    std::string word = Sjis("デザイン");
    RunDialog([&](HWND dialog) {
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_DESIGN_WHOLE_SCHEME));
        std::vector<std::string> schemes = ComboTexts(dialog, IDC_DESIGN_SCHEME_LIST);
        ASSERT_EQ(2u, schemes.size());
        EXPECT_EQ(Sjis("標準のデザイン"), schemes[0]);
        EXPECT_EQ(Sjis("冬のデザイン"), schemes[1]);
        // Entry 1 is scheme 1, which the set-up made current.
        EXPECT_EQ(1, ComboSelection(dialog, IDC_DESIGN_SCHEME_LIST));
        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDC_DESIGN_SCHEME_LIST)));

        std::vector<std::string> shelves = ComboTexts(dialog, IDC_DESIGN_SHELF_LIST);
        ASSERT_EQ(4u, shelves.size());
        // Looked up by name because the order of the two installed packs is not taken for granted.
        EXPECT_NE(-1, IndexOf(shelves, "skinshelf_a.zpt"));
        EXPECT_NE(-1, IndexOf(shelves, "skinshelf_b.zpt"));
        // The shown numbers count from one: entry "1" is the part of scheme 0, entry "2" that of
        // scheme 1.
        EXPECT_EQ(word + " 1", shelves[2]);
        EXPECT_EQ(word + " 2", shelves[3]);
        std::vector<std::string> albums = ComboTexts(dialog, IDC_DESIGN_ALBUM_LIST);
        EXPECT_EQ(4u, albums.size()) << "the file that is no library is left out";
        // the kinds without installed files list the schemes only
        for (int id : { IDC_DESIGN_BOOKEND_LIST, IDC_DESIGN_MENUSHEET_LIST, IDC_DESIGN_PRINT_LIST,
                        IDC_DESIGN_WIZARD_LIST }) {
            std::vector<std::string> texts = ComboTexts(dialog, id);
            ASSERT_EQ(2u, texts.size()) << id;
            EXPECT_EQ(word + " 1", texts[0]) << id;
        }
        for (int id : kKindLists) {
            // Scheme 1's part is the last entry of each list: index 3 of 4 for shelf and album, 1
            // of 2 for the others.
            EXPECT_EQ((int)ComboTexts(dialog, id).size() - 1, ComboSelection(dialog, id)) << id;
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, id)))
                << "whole-scheme mode hides the per-kind lists";
        }
        // Gives the dialog time to paint before the screenshot.
        testkit::PumpMessages(300);
        std::string shot = testkit::SaveScreenshot(dialog, "design_dialog_scheme");
        EXPECT_FALSE(shot.empty());

        ChooseMode(dialog, IDC_DESIGN_PER_KIND);
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, IDC_DESIGN_SCHEME_LIST)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_DESIGN_SHELF_LIST)));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(dialog, IDC_DESIGN_SHELF_DELETE)));
        // Picks scheme 0's menu sheet without pressing OK. The profile must still name scheme 1's
        // after the cancel.
        Choose(dialog, IDC_DESIGN_MENUSHEET_LIST, 0);
        testkit::PumpMessages(300);
        testkit::SaveScreenshot(dialog, "design_dialog_per_kind");
    });
    EXPECT_EQ("DEFDESIGN\\1\\SKINMENU.ZPT", ProfileValue("msres")) << "Cancel applies nothing";
}

TEST_F(DesignDialogTest, ChoosingASchemeSelectsItsPartsInEveryListAndOkAppliesThem)
{
    RunDialog([&](HWND dialog) {
        Choose(dialog, IDC_DESIGN_SCHEME_LIST, 0);
        for (int id : kKindLists) {
            std::vector<std::string> texts = ComboTexts(dialog, id);
            // Scheme 0's part is last but one: 4 - 2 = 2 in the shelf and album lists, 2 - 2 = 0
            // in the rest.
            EXPECT_EQ((int)texts.size() - 2, ComboSelection(dialog, id)) << id;
        }
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ("DEFDESIGN\\0\\SKINSHELF.ZPT", ProfileValue("bksres"));
    EXPECT_EQ("DEFDESIGN\\0\\SKINALBUM.ZPT", ProfileValue("abmres"));
    EXPECT_EQ("DEFDESIGN\\0\\bookend.abk", ProfileValue("BkEnd"));
    EXPECT_EQ("DEFDESIGN\\0\\SKINMENU.ZPT", ProfileValue("msres"));
    EXPECT_EQ("DEFDESIGN\\0\\SKINPRINT.ZPT", ProfileValue("pcres"));
    EXPECT_EQ("DEFDESIGN\\0\\SKINGUIDE.ZPT", ProfileValue("wizres"));
    // Starts at a number no scheme has, so a result left unset can't pass for scheme 0.
    int n = -1;
    EXPECT_EQ(1, GetCurrentSchemeNumber(&n));
    EXPECT_EQ(0, n);
}

TEST_F(DesignDialogTest, DeletingAnInstalledPartWaitsForOk)
{
    // Cancel: the file stays
    RunDialog([&](HWND dialog) {
        ChooseMode(dialog, IDC_DESIGN_PER_KIND);
        int b = IndexOf(ComboTexts(dialog, IDC_DESIGN_SHELF_LIST), "skinshelf_b.zpt");
        Choose(dialog, IDC_DESIGN_SHELF_LIST, b);
        std::string text = DeleteAnswering(dialog, IDC_DESIGN_SHELF_DELETE, IDOK);
        EXPECT_EQ(Sjis("skinshelf_b.zpt を削除します。"), text);
        // The entry leaves the list at once, from 4 to 3, while the file on disk waits for OK.
        // RunDialog cancels after this script.
        EXPECT_EQ(3u, ComboTexts(dialog, IDC_DESIGN_SHELF_LIST).size());
    });
    EXPECT_TRUE(testkit::FileExists(Path("skinshelf_b.zpt")));

    // OK: the previous entry becomes the pack, then the file goes
    std::string previous;
    RunDialog([&](HWND dialog) {
        ChooseMode(dialog, IDC_DESIGN_PER_KIND);
        std::vector<std::string> texts = ComboTexts(dialog, IDC_DESIGN_SHELF_LIST);
        int b = IndexOf(texts, "skinshelf_b.zpt");
        Choose(dialog, IDC_DESIGN_SHELF_LIST, b);
        // answering no keeps the entry
        DeleteAnswering(dialog, IDC_DESIGN_SHELF_DELETE, IDCANCEL);
        EXPECT_EQ(4u, ComboTexts(dialog, IDC_DESIGN_SHELF_LIST).size());
        DeleteAnswering(dialog, IDC_DESIGN_SHELF_DELETE, IDOK);
        // Deleting entry b selects the one before it: with b = 1 that is texts[0] at index 0. With
        // b = 0 nothing comes before, so texts[1] moves up to index 0 and is selected instead.
        previous = b > 0 ? texts[b - 1] : texts[1];
        EXPECT_EQ(b > 0 ? b - 1 : 0, ComboSelection(dialog, IDC_DESIGN_SHELF_LIST));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_FALSE(testkit::FileExists(Path("skinshelf_b.zpt")));
    // An installed pack is stored by its bare file name, the same text the list shows, so the two
    // can be compared directly.
    EXPECT_EQ(previous, ProfileValue("bksres"));
}

TEST_F(DesignDialogTest, ASchemesPartCannotBeDeleted)
{
    RunDialog([&](HWND dialog) {
        ChooseMode(dialog, IDC_DESIGN_PER_KIND);
        Choose(dialog, IDC_DESIGN_ALBUM_LIST, 2); // デザイン 1
        // IDOK only dismisses the notice here. The list must keep its 4 entries and the file must
        // survive the OK that follows.
        std::string text = DeleteAnswering(dialog, IDC_DESIGN_ALBUM_DELETE, IDOK);
        EXPECT_EQ(Sjis("このデザインは削除できません。"), text);
        EXPECT_EQ(4u, ComboTexts(dialog, IDC_DESIGN_ALBUM_LIST).size());
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_TRUE(testkit::FileExists(Path("DEFDESIGN\\0\\SKINALBUM.ZPT")));
    EXPECT_EQ("DEFDESIGN\\0\\SKINALBUM.ZPT", ProfileValue("abmres"));
}

// After a deletion the entries move up: the entry now at the starting position is another part,
// and choosing it must take effect.
TEST_F(DesignDialogTest, AChoiceAtTheStartingPositionAfterADeletionIsApplied)
{
    // Written before the dialog opens. The other kinds still name scheme 1, so no single scheme
    // fits and the dialog starts in per-kind mode.
    SetProfileValue("abmres", "DEFDESIGN\\0\\SKINALBUM.ZPT"); // entry 2: after the two installed packs
    RunDialog([&](HWND dialog) {
        EXPECT_EQ(BST_CHECKED, IsDlgButtonChecked(dialog, IDC_DESIGN_PER_KIND)) << "parts of two schemes";
        ASSERT_EQ(2, ComboSelection(dialog, IDC_DESIGN_ALBUM_LIST));
        Choose(dialog, IDC_DESIGN_ALBUM_LIST, 0);
        // Removing entry 0 moves scheme 0's pack from 2 to 1 and scheme 1's from 3 to 2. Index 2
        // was also the starting selection, so comparing positions alone would see no change and
        // leave scheme 0 in the profile.
        DeleteAnswering(dialog, IDC_DESIGN_ALBUM_DELETE, IDOK);
        ASSERT_EQ(3u, ComboTexts(dialog, IDC_DESIGN_ALBUM_LIST).size());
        Choose(dialog, IDC_DESIGN_ALBUM_LIST, 2); // デザイン 2 now
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ("DEFDESIGN\\1\\SKINALBUM.ZPT", ProfileValue("abmres"));
}

TEST_F(DesignDialogTest, PreviewsOfEachKind)
{
    // The bookshelf is the one kind whose list entries carry no preview picture.
    struct Row {
        int kind;
        int hasPreview;
    } rows[] = { { DESIGN_BOOKSHELF, 0 }, { DESIGN_ALBUM, 1 },       { DESIGN_BOOKEND, 1 },
                 { DESIGN_MENUSHEET, 1 }, { DESIGN_PRINTCENTRE, 1 }, { DESIGN_WIZARD, 1 } };
    for (const Row& r : rows) {
        int count = 0;
        DesignListEntry* list = nullptr;
        ASSERT_EQ(1, ListDesignParts(r.kind, &count, &list)) << r.kind;
        // Both schemes have a part of each kind, so two entries are the least, and the indexing of
        // the last entry below depends on it.
        ASSERT_GE(count, 2) << r.kind;
        for (int i = 0; i < count; i++)
            EXPECT_EQ(r.hasPreview, list[i].preview != nullptr) << r.kind << " " << list[i].path;
        // The schemes close the list in rising order, which puts scheme 1's part last.
        EXPECT_EQ(1, list[count - 1].schemeMember);
        EXPECT_EQ(1, list[count - 1].scheme);
        FreeDesignList(&list, count);
    }
    // the album preview is the desk with the first cover standing at the right
    HMODULE module = LoadDesignLibrary(Path("DEFDESIGN\\0\\SKINALBUM.ZPT").c_str());
    ASSERT_NE(nullptr, module);
    void* desk = GetDibFromRawDataRes(module, "DESK");
    void* preview = MakeAlbumPackPreview(module);
    // Both DIBs are used after the library is gone, and each is freed on its own at the end.
    FreeLibrary(module);
    ASSERT_NE(nullptr, preview);
    SIZE s;
    GetDibSize(preview, &s);
    // The same point is read from the bare desk and from the preview: 20 pixels in from the left
    // they must agree, 60 pixels in from the right the cover must make them differ.
    EXPECT_EQ(GetDibPixel(desk, 20, s.cy / 2), GetDibPixel(preview, 20, s.cy / 2)) << "the desk on the left";
    EXPECT_NE(GetDibPixel(desk, s.cx - 60, s.cy / 2), GetDibPixel(preview, s.cx - 60, s.cy / 2))
        << "the cover on the right";
    FreePtr(&desk);
    FreePtr(&preview);
}

TEST(DesignDeleteQueue, DeletesReadOnlyFilesAndIgnoresMissingOnes)
{
    std::string folder = testkit::ScratchFolder("design-queue");
    std::string a = folder + "\\a.zpt", b = folder + "\\b.zpt";
    testkit::WriteFileBytes(a, "a");
    testkit::WriteFileBytes(b, "b");
    // Windows refuses to delete a read-only file, so the queue has to clear the attribute first.
    SetFileAttributesA(b.c_str(), FILE_ATTRIBUTE_READONLY);
    QueueDesignFileDelete(a.c_str());
    QueueDesignFileDelete((folder + "\\gone.zpt").c_str());
    QueueDesignFileDelete(b.c_str());
    // The missing file is queued like the others, giving 3, but only 2 are counted as deleted. The
    // queue is empty afterwards all the same.
    EXPECT_EQ(3, QueuedDesignFileCount());
    EXPECT_EQ(2, DeleteQueuedDesignFiles());
    EXPECT_FALSE(testkit::FileExists(a));
    EXPECT_FALSE(testkit::FileExists(b));
    EXPECT_EQ(0, QueuedDesignFileCount());
}

} // namespace

namespace {

struct WoodCount {
    int wood = 0, samples = 0;
};

// Brown pixels (red over green over blue) inside part of a screenshot.
WoodCount CountWood(const std::string& shot, const RECT& part)
{
    // An unreadable screenshot gives zero samples, which the caller's check on the sample count
    // catches.
    WoodCount c;
    void* dib = LoadDib(shot.c_str());
    if (!dib)
        return c;
    // Samples every third pixel each way, about one in nine, and stays 2 pixels off the edges so
    // the frame's border doesn't count.
    for (int y = part.top + 2; y < part.bottom - 2; y += 3)
        for (int x = part.left + 2; x < part.right - 2; x += 3) {
            COLORREF p = GetDibPixel(dib, x, y);
            c.samples++;
            // The comparison adds 1 or 0. A pixel of (120, 80, 40) counts; a grey one with equal
            // channels does not.
            c.wood += GetRValue(p) > GetGValue(p) && GetGValue(p) > GetBValue(p);
        }
    FreePtr(&dib);
    return c;
}

TEST(DesignDialogInProgram, TheShelfsCommandOpensItWithTheShelfAsPreview)
{
    using namespace testkit;
    std::string folder = CopyInstallFolder("design-dialog-program");
    // Written before the program starts, so that it finds these settings when it comes up.
    WriteFileBytes(folder + "\\Profile.dat", "[common]\r\nChecked=1\r\nProgramName=Zelmio\r\nBHelp=0\r\n");
    Program p;
    ASSERT_TRUE(StartProgram(p, folder));
    // Looks in the started process only, so another running copy can't be taken for it.
    HWND main = WaitForWindow(BookshelfClassOf(folder).c_str(), p.pi.dwProcessId, 60000);
    ASSERT_NE(nullptr, main);
    PumpMessages(800);
    // Posted, so this thread doesn't wait on the command's handler and can go on to look for the
    // dialog.
    PostMessageA(main, WM_COMMAND, IDM_DESIGN_SETTINGS, 0);
    // #32770 is the window class Windows gives to dialog boxes.
    HWND dialog = WaitForWindow("#32770", p.pi.dwProcessId, 20000);
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(Sjis("デザインの設定"), WindowText(dialog));
    PumpMessages(1500);
    std::string shot = SaveScreenshot(dialog, "design_dialog_program");
    ASSERT_NE("", shot);
    RECT window, frame;
    GetWindowRect(dialog, &window);
    GetWindowRect(GetDlgItem(dialog, IDC_DESIGN_SHELF_FRAME), &frame);
    // Both rectangles are in screen coordinates, while the screenshot begins at the dialog's own
    // corner.
    OffsetRect(&frame, -window.left, -window.top);
    WoodCount c = CountWood(shot, frame);
    // Without enough samples the majority test below would say nothing.
    ASSERT_GT(c.samples, 100);
    // Doubling avoids a division: of 400 samples, at least 201 must be brown.
    EXPECT_GT(c.wood * 2, c.samples) << "the shelf painted into its preview";
    // The dialog is closed before its owner, with time in between, so the main window is free to
    // take WM_CLOSE.
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    PumpMessages(500);
    PostMessageA(main, WM_CLOSE, 0, 0);
    // Starts as a failure, so an exit code never filled in can't pass for 0.
    DWORD code = 1;
    ASSERT_TRUE(p.WaitForExit(60000, &code));
    EXPECT_EQ(0u, code);
}

} // namespace
