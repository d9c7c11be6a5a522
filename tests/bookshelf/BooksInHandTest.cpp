// Books in hand on the real bookshelf window: making, deleting, moving and tidying albums through
// its commands, the album settings dialog, files dropped on the shelf and files handed to it.
#include "StoreHostSetup.h"
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "AlbumCreation.h"
#include "AlbumThumbnailKinds.h"
#include "ImageEffectIds.h"
#include "QualityDialogs.h"
#include "ProgramSettings.h"
#include "AlbumSettingsIds.h"
#include "AlbumRecord.h"
#include "AlbumFolder.h"
#include "AlbumTagFile.h"
#include "AlbumIndexFile.h"
#include "AlbumItemRecord.h"
#include "AlbumLock.h"
#include "CommandIds.h"
#include "CommonKeyFiles.h"
#include "PasswordQuestionIds.h"
#include "AlbumStoreHost.h"
#include "AlbumTableStartup.h"
#include "AppMessages.h"
#include "StringIds.h"
#include "ShelfTempNames.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "BookshelfIds.h"
#include "BookshelfView.h"
#include "ShelfHost.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <commctrl.h>
#include <atomic>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// 旅 / 花 / 海
const char* const kTitles[] = { "\x97\xb7", "\x89\xd4", "\x8a\x43" };

// Shared by the whole test program. SetUp clears it before each fixture test, so a test sees only
// its own openings. Each entry is the path, the album number and the action joined by bars, so a
// picture p.bmp opened outside any album with action 1 ends in "p.bmp|-1|1".
std::vector<std::string> OpenedItems;
// Installed by SetUp as the store host's item opener. It only writes down the call and answers 1,
// so tests can check what would have been opened without a viewer coming up.
int RecordOpenItem(HWND, const char* path, int album, int, int, int action)
{
    OpenedItems.push_back(std::string(path) + "|" + std::to_string(album) + "|" + std::to_string(action));
    return 1;
}

// Gives the whole file as bytes. A file that cannot be opened and an empty file both give "", so a
// caller that must tell them apart has to check existence too. Sharing is for reading only, so a
// file another handle holds open for writing also comes back as "".
std::string Read(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return "";
    // The string gets its full size first and is then filled in place. The empty case skips the
    // read, since there is no first byte to point at.
    std::string bytes(GetFileSize(f, nullptr), '\0');
    DWORD got = 0;
    if (!bytes.empty())
        ReadFile(f, &bytes[0], (DWORD)bytes.size(), &got, nullptr);
    CloseHandle(f);
    return bytes;
}


// Message boxes answered from a worker thread: each text is kept, answered by the next reply.
struct BoxAnswers {
    // Grows in the order the boxes appear, so comparing the whole vector also checks the order and
    // the number of questions.
    std::vector<std::string> texts;
    std::vector<int> replies; // IDYES/IDOK style: 1 accept, 0 refuse
};

// Runs on the driver's thread while the test's own thread sits in the modal call. It ends after as
// many boxes as there are replies, or once eight seconds pass without one. Fewer texts than
// replies therefore means a box never came; a box beyond the last reply is not answered here.
void AnswerBoxes(BoxAnswers* answers, int dialogControl)
{
    for (size_t i = 0; i < answers->replies.size(); i++) {
        HWND box = WaitForMessageBoxWithout(dialogControl, 8000);
        if (!box)
            return;
        // The text is read before a button is pressed, because the box is gone afterwards.
        answers->texts.push_back(DialogText(box, 0xFFFF));
        // The buttons present decide what accept and refuse mean: Yes and No where they exist,
        // otherwise OK and Cancel. One list of replies can so mix questions and plain notices.
        int yes = GetDlgItem(box, IDYES) ? IDYES : IDOK, no = GetDlgItem(box, IDNO) ? IDNO : IDCANCEL;
        Press(box, answers->replies[i] ? yes : no);
        // Waits up to two seconds (200 times 10 ms) for the box to vanish. Without this the next
        // round could find the same box again and record its text twice.
        for (int k = 0; k < 200 && IsWindow(box); k++)
            Sleep(10);
    }
}

// Builds the text a box should show by using a program string as the printf format for one string
// argument. The string may hold at most one %s, and a result over 1023 bytes is cut.
std::string Formatted(int id, const char* arg)
{
    char text[1024];
    snprintf(text, sizeof(text), ProgramText(id).c_str(), arg);
    return text;
}

// A control of the settings dialog's pages (they are child dialogs of the frame).
struct ControlSearch {
    int id;
    // Stays null until the first match, which also tells the callback whether to go on looking.
    HWND found;
};

// EnumChildWindows also visits the children of children, so controls on the nested pages are
// reached from the frame. Returning TRUE keeps the walk going to its end, and the check on found
// makes the first match win.
BOOL CALLBACK MatchControl(HWND child, LPARAM p)
{
    ControlSearch* s = (ControlSearch*)p;
    char cls[32];
    GetClassNameA(child, cls, sizeof(cls));
    // "#32770" is the window class of dialogs. Skipping it keeps a page dialog that happens to
    // carry the same ID from being taken for the control.
    if (!s->found && GetDlgCtrlID(child) == s->id && lstrcmpA(cls, "#32770") != 0)
        s->found = child;
    return TRUE;
}

// Gives null when no page holds the control at that moment. A page may appear later than its
// frame, so a caller that gets in early has to ask again.
HWND FindControl(HWND dialog, int id)
{
    ControlSearch search = { id, nullptr };
    EnumChildWindows(dialog, MatchControl, (LPARAM)&search);
    return search.found;
}

// Gives each test its own copy of the install folder and a freshly loaded shelf 0. The usual order
// is MakeAlbum, then Open, then commands or drops. The program's state is global, so what a test
// changes there stays changed for the next one unless SetUp, TearDown or the test itself sets it
// back.
class BooksInHandTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Counts across all tests of the run, so the folders are books-in-hand-1, books-in-hand-2
        // and so on, and no test meets the files of another.
        static int n;
        root = testkit::CopyInstallFolder("books-in-hand-" + std::to_string(++n));
        UseShelfWindowState(root, "BOOKSTEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "BOOKSTEST_album");
        ProgramState.WizardRunning = 0;
        ProgramOptions.AtrashFolder = 0;
        // Must be in place before a test hands over files, or the openings would not reach
        // OpenedItems.
        AlbumStoreHost.OpenItemFile = RecordOpenItem;
        OpenedItems.clear();
        // The drop target test compares these handles with the current cursor, so they have to be
        // loaded from the program's own resources here.
        ProgramState.Cursors[CUR_DRAGMOVE] = LoadCursorA(ProgramState.Instance, "DRAGMOVE");
        ProgramState.Cursors[CUR_HANDCUR] = LoadCursorA(ProgramState.Instance, "HANDCUR");
        ProgramState.Cursors[CUR_HANDCUR2] = LoadCursorA(ProgramState.Instance, "HANDCUR2");
        BookshelfHost.CreateMainWindow = nullptr;
        // A failed ASSERT in SetUp makes gtest skip the test body but still run TearDown, which is
        // why TearDown cannot rely on a window being there.
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_TRUE(MakeFolder(root + "\\data1"));
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
    }
    void TearDown() override
    {
        // Album windows go first, while the table still lists them; ResetAlbumCount below would
        // lose track of them.
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window && IsWindow(AlbumTable.records[i].window))
                DestroyWindow(AlbumTable.records[i].window);
        if (window && IsWindow(window))
            DestroyWindow(window);
        // All tests share one thread and so one message queue. Whatever is left, a WM_QUIT
        // included, is thrown away undelivered so that the next test's message pump starts empty.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            ;
        ResetAlbumCount();
        ProgramState.PendingFileCount = 0;
        ProgramState.PendingFiles = nullptr;
    }
    // Writes an album straight to disk: a numbered folder holding nothing but its MMalbum index.
    // Call it before Open for the shelf window to show the album. A failed ASSERT leaves only this
    // helper; the calling test runs on.
    void MakeAlbum(int n, int frames, const char* title)
    {
        std::string folder = std::string(ActiveBookshelf.albumFolder) + "\\" + std::to_string(n);
        ASSERT_TRUE(MakeFolder(ActiveBookshelf.albumFolder));
        ASSERT_TRUE(MakeFolder(folder));
        // The header and the index body are built from the same frame count and must agree.
        ASSERT_TRUE(
            testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(PlainHeader(frames, title), frames)));
    }
    // Creates the shelf window and pumps messages for a while so that posted start-up work is done
    // before a test acts. The table is checked or used only after this.
    void Open()
    {
        window = CreateBookshelfWindow();
        ASSERT_NE(nullptr, window);
        testkit::PumpMessages(300);
    }
    void Command(int id)
    {
        SendMessageA(window, WM_COMMAND, id, 0);
        testkit::PumpMessages(50);
    }
    // Copies the titles in table order, so a comparison covers the number of albums and their
    // order as well as the names.
    std::vector<std::string> Titles()
    {
        std::vector<std::string> t;
        for (int i = 0; i < AlbumTable.count; i++)
            t.push_back(AlbumTable.records[i].title);
        return t;
    }
    // Selects the focus and the list (sorted, without the focus) as the shelf keeps them.
    void Select(int focus, std::vector<int> list)
    {
        BookshelfViewState.focusAlbum = focus;
        // One int more than needed is allocated, so an empty list still gives a real block. For {
        // 0, 2 } that is room for three ints with two used. The block belongs to the shelf's state
        // from here on.
        ShelfView.selection = (int*)malloc(list.size() * sizeof(int) + sizeof(int));
        for (size_t i = 0; i < list.size(); i++)
            ShelfView.selection[i] = list[i];
        ShelfView.selectionCount = (int)list.size();
    }
    std::string AlbumDir(int n)
    {
        return std::string(ActiveBookshelf.albumFolder) + "\\" + std::to_string(n);
    }
    // The point is in the window's client coordinates, as a drop needs it. The shelf must be open,
    // since the book's place comes from its layout.
    POINT BookCentre(int n)
    {
        RECT r;
        GetBookRect(n, &r);
        return POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    }
    // The empty shelf just right of book n, the last one.
    POINT BeyondBook(int n)
    {
        RECT r;
        GetBookRect(n, &r);
        // Twenty pixels past the right edge clears the book itself and, for the last book, lands
        // on bare shelf.
        return POINT{ r.right + 20, (r.top + r.bottom) / 2 };
    }
    std::string root;
    // Null until Open succeeds; TearDown and the reopening test go by this.
    HWND window = nullptr;
};

// Characters a file name cannot hold each become one underscore, trailing dots and spaces go, and
// an empty title becomes "album". A title with "..\" in it cannot climb out, because its
// backslashes are replaced too: "..\..\evil" ends up as ".._.._evil".
TEST(ShelfTempNames, TitlesBecomeSafeNamesInsideTheFolder)
{
    struct Case {
        const char* folder;
        std::string title;
        const char* want;
    } cases[] = {
        { "C:\\t", "a/b:c*?\"<>|d", "C:\\t\\a_b_c______d.exe" },
        { "C:\\t\\", "..\\..\\evil", "C:\\t\\.._.._evil.exe" },
        { "C:\\t", "trailing. . ", "C:\\t\\trailing.exe" },
        { "C:\\t", "", "C:\\t\\album.exe" },
        // 表 ends in the byte of a backslash: it stays a whole character
        { "C:\\t", "\x95\x5c\x8e\xa6", "C:\\t\\\x95\x5c\x8e\xa6.exe" },
    };
    for (const Case& c : cases) {
        char out[MAX_PATH];
        ASSERT_EQ(1, MakeTitleTempPath(c.folder, c.title.c_str(), ".exe", out)) << c.title;
        EXPECT_STREQ(c.want, out) << c.title;
    }
    // a long double-byte title in a deep folder is cut inside that folder, never at the drive root
    std::string deep = "C:\\" + std::string(180, 'd');
    // The folder has 183 characters and the title 120 bytes. With a backslash and ".abm" that
    // makes 308, well over MAX_PATH, so the name has to be cut.
    std::string title;
    for (int i = 0; i < 60; i++)
        title += "\x97\xb7";
    char out[MAX_PATH];
    ASSERT_EQ(1, MakeTitleTempPath(deep.c_str(), title.c_str(), ".abm", out));
    std::string got = out;
    EXPECT_EQ(0u, got.find(deep + "\\"));
    // Four characters are kept free below MAX_PATH. The path is thus at most 255 long, which
    // leaves at most 67 bytes for the name here.
    EXPECT_LT(got.size() + 4, (size_t)MAX_PATH);
    // Leaves just the name: the start skips the folder and its backslash, and the 5 taken off the
    // length is that backslash plus the four characters of ".abm".
    std::string name = got.substr(deep.size() + 1, got.size() - deep.size() - 5);
    // Every character of this title has two bytes, so an odd length would mean that the last one
    // was split in half.
    EXPECT_EQ(0u, name.size() % 2) << "cut between characters";
    EXPECT_EQ(".abm", got.substr(got.size() - 4));
    // no room at all for a name
    std::string full = "C:\\" + std::string(250, 'x');
    // The folder has 253 characters, so "\a.exe" would bring the path to 259, which with its final
    // null would just fill MAX_PATH. It is refused all the same, in line with the four characters
    // kept free above.
    EXPECT_EQ(0, MakeTitleTempPath(full.c_str(), "a", ".exe", out));
    // On refusal the buffer is emptied, so the path from the call before does not linger and get
    // used by mistake.
    EXPECT_STREQ("", out);
}

TEST(ShelfTempNames, AHeldFileIsTriedAFewTimesThenLeft)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + "books-held.exe";
    ASSERT_TRUE(testkit::WriteFileBytes(path, "MZ"));
    // The handle does not share deletion, so Windows refuses to delete the file while it is open.
    HANDLE held =
        CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DWORD start = GetTickCount();
    EXPECT_EQ(0, DeleteFileWithRetries(path.c_str(), 5, 20));
    // The handle is closed by this same thread further down, so a call that waited for the holder
    // would never return at all.
    EXPECT_LT(GetTickCount() - start, 2000u) << "bounded, not until the holder lets go";
    CloseHandle(held);
    EXPECT_EQ(1, DeleteFileWithRetries(path.c_str(), 5, 20));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    // A missing file counts as success: the caller wants it gone, and it is.
    EXPECT_EQ(1, DeleteFileWithRetries(path.c_str(), 1, 0)) << "a file already gone";
}

// Each refused folder leads to a message of its own, and 0 means accepted. The data folder itself
// is refused as well as a folder inside it.
TEST_F(BooksInHandTest, LinkFolderChoicesAreCheckedInOrder)
{
    // The accepted folder's path begins with the data folder's path as plain text ("…-1" and
    // "…-1-link"). The last case so shows that being inside is judged by whole folder names and
    // not by a bare text prefix.
    std::string outside = root + "-link";
    ASSERT_TRUE(MakeFolder(outside));
    std::string file = outside + "\\a.txt";
    ASSERT_TRUE(testkit::WriteFileBytes(file, "x"));
    struct Case {
        std::string folder;
        int refusal;
    } cases[] = {
        { "", IDS_LINK_EMPTY },
        { root, IDS_LINK_IN_DATA },
        { root + "\\data", IDS_LINK_IN_DATA },
        { outside + "\\missing", IDS_LINK_MISSING },
        { file, IDS_LINK_NOT_FOLDER },
        { outside, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.refusal, CheckLinkFolderChoice(c.folder.c_str(), root.c_str())) << c.folder;
}

TEST_F(BooksInHandTest, DefaultsOfAnEmptyProfileAndARoundTripOfEveryKey)
{
    AlbumRecord a;
    // Filled with a pattern rather than zeros, so a field the loader leaves alone shows up as
    // rubbish instead of passing for a default of 0.
    memset(&a, 0x5A, sizeof(a));
    LoadNewAlbumDefaults(&a);
    EXPECT_EQ(7, a.layoutType);
    EXPECT_EQ(3, a.mountDesign);
    EXPECT_EQ(1, a.HideCurl);
    EXPECT_EQ(0, a.HideSldr);
    EXPECT_EQ(32, a.jpegq);
    EXPECT_EQ(10, a.j2kq);
    EXPECT_EQ(1, a.DspIco);
    EXPECT_EQ(1, a.ThumbType);
    EXPECT_EQ(1, a.layoutLock);
    EXPECT_EQ(0, a.ndselr);
    EXPECT_EQ(0u, a.tc);
    LOGFONTA text, title;
    GetDefAbmTxtFont(&text);
    GetDefAbmBkTitleFont(&title);
    // Compares all bytes of the font records, including those behind the end of the face name, so
    // both sides must fill even the unused part alike.
    EXPECT_EQ(0, memcmp(&text, &a.AbmTxtF, sizeof(LOGFONTA)));
    EXPECT_EQ(0, memcmp(&title, &a.AbmBkTtlF, sizeof(LOGFONTA)));
    EXPECT_EQ(1, GetNewAlbumCount());
    EXPECT_EQ(2, GetNewAlbumPages());

    // every key away from its default, then back through the profile
    AlbumRecord b = a;
    // From here each value differs from the default checked above. A key that is not saved or not
    // loaded then comes back as its default and fails a check below.
    b.mountDesign = 6;
    b.HideSldr = b.HidePgNum = b.Play1Snd = b.ndbktn = b.ndselr = b.ftc = 1;
    b.HideCurl = 0;
    b.tc = RGB(10, 20, 30);
    b.ndbktxt = b.ndtai = b.stdwdt = b.hidekm = b.hidelam = b.hidelm = 1;
    b.jpegq = 77;
    b.j2kq = 55;
    b.YokoTitle = b.TagDisp = b.PgngOrdr = b.Opening = 1;
    b.DspIco = 0;
    b.ThumbType = 3;
    lstrcpyA(b.AbmTxtF.lfFaceName, "TextFace");
    b.AbmTxtF.lfHeight = -17;
    lstrcpyA(b.AbmBkTtlF.lfFaceName, "TitleFace");
    b.AbmBkTtlF.lfWeight = 700;
    SaveNewAlbumDefaults(&b);
    AlbumRecord c;
    // Cleared, so nothing of the values just saved can reach the checks except through the
    // profile.
    memset(&c, 0, sizeof(c));
    LoadNewAlbumDefaults(&c);
    EXPECT_EQ(6, c.mountDesign);
    // Six flags of 1 add up to 6, and taking 5 off leaves 1; a single lost flag gives 0.
    EXPECT_EQ(1, c.HideSldr + c.HidePgNum + c.Play1Snd + c.ndbktn + c.ndselr + c.ftc - 5);
    EXPECT_EQ(0, c.HideCurl);
    EXPECT_EQ(RGB(10, 20, 30), c.tc);
    EXPECT_EQ(6, c.ndbktxt + c.ndtai + c.stdwdt + c.hidekm + c.hidelam + c.hidelm);
    EXPECT_EQ(77, c.jpegq);
    EXPECT_EQ(55, c.j2kq);
    EXPECT_EQ(4, c.YokoTitle + c.TagDisp + c.PgngOrdr + c.Opening);
    EXPECT_EQ(0, c.DspIco);
    EXPECT_EQ(3, c.ThumbType);
    EXPECT_EQ(0, memcmp(&b.AbmTxtF, &c.AbmTxtF, sizeof(LOGFONTA)));
    EXPECT_EQ(0, memcmp(&b.AbmBkTtlF, &c.AbmBkTtlF, sizeof(LOGFONTA)));
    // the fonts are kept as 60-byte structs
    unsigned char raw[sizeof(LOGFONTA)];
    EXPECT_EQ(1,
              ReadProfileStruct("CreatAbm", "AbmTxtF", raw, sizeof(raw), ActiveBookshelf.profilePath) != 0);
    // The fonts go into the profile as raw bytes, so a change in the struct's size has to stop the
    // build.
    static_assert(sizeof(LOGFONTA) == 60, "font record");
    // damaged values fall back into range
    WriteProfileInt("CreatAbm", "AbmSfc", 99, ActiveBookshelf.profilePath);
    WriteProfileInt("CreatAbm", "ThumbType", -4, ActiveBookshelf.profilePath);
    WriteProfileInt("CreatAbm", "PageNum", 1, ActiveBookshelf.profilePath);
    LoadNewAlbumDefaults(&c);
    EXPECT_LE(c.mountDesign, 7);
    EXPECT_GE(c.ThumbType, 0);
    EXPECT_EQ(2, GetNewAlbumPages()) << "PageNum 1 shows 2";
    // Page counts come out even, rounded up: 1 gives 2 and 5 gives 6.
    WriteProfileInt("CreatAbm", "PageNum", 5, ActiveBookshelf.profilePath);
    EXPECT_EQ(6, GetNewAlbumPages());
}

TEST_F(BooksInHandTest, WithoutTheDialogAnAlbumGetsTheStoredDefaults)
{
    Open();
    WriteProfileInt("CreatAbm", "AbmSfc", 5, ActiveBookshelf.profilePath);
    WriteProfileInt("CreatAbm", "AbmNum", 3, ActiveBookshelf.profilePath);
    std::string before = Read(ActiveBookshelf.profilePath);
    // The last argument 0 asks for no dialog, so the album is built from the profile alone. The -1
    // names no place on the shelf, and the second album made this way lands behind the first.
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    ASSERT_EQ(1, AlbumTable.count) << "one album, whatever AbmNum says";
    EXPECT_EQ(5, AlbumTable.records[0].mountDesign);
    EXPECT_EQ(1, AlbumTable.records[0].layoutLock);
    EXPECT_TRUE(Exists(AlbumDir(0) + "\\MMalbum"));
    EXPECT_EQ(5, ReadProfileInt("CreatAbm", "AbmSfc", 0, ActiveBookshelf.profilePath));
    EXPECT_EQ(3, ReadProfileInt("CreatAbm", "AbmNum", 0, ActiveBookshelf.profilePath));
    // laid out for the stored page count: twice the pages, twice the frames
    int twoPages = AlbumTable.records[0].frameCount;
    EXPECT_GT(twoPages, 0);
    WriteProfileInt("CreatAbm", "PageNum", 4, ActiveBookshelf.profilePath);
    ASSERT_EQ(1, CreateAlbum(window, -1, 0));
    ASSERT_EQ(2, AlbumTable.count);
    EXPECT_EQ(2 * twoPages, AlbumTable.records[1].frameCount);
    (void)before;
}

// In this mode the stored defaults are passed over: the profile says design 6, yet the album gets
// 3, the value an empty profile would give.
TEST_F(BooksInHandTest, ExplorerModeMakesAlbumsWithoutDefaults)
{
    Open();
    WriteProfileInt("CreatAbm", "AbmSfc", 6, ActiveBookshelf.profilePath);
    ProgramState.ExplorerMode = 1;
    // No dialog driver is running, so if a dialog did come up this call would wait for an answer
    // and not return.
    ASSERT_EQ(1, CreateAlbum(window, -1, 1)) << "no dialog comes up";
    ProgramState.ExplorerMode = 0;
    ASSERT_EQ(1, AlbumTable.count);
    EXPECT_EQ(3, AlbumTable.records[0].mountDesign) << "a fresh record, not the stored default";
}

TEST_F(BooksInHandTest, NewAlbumDialogMakesChainedCopiesAndStoresEvenPages)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    // Set on the driver's thread and read on the test's, hence atomic. It tells a dialog that
    // never appeared from one that gave wrong results.
    std::atomic<bool> seen{ false };
    {
        // The driver has to be started before the command is sent, because the command holds this
        // thread in the modal dialog until the driver closes it.
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_NEW_PAGES, 10000);
            if (!dialog)
                return;
            seen = true;
            EXPECT_EQ("2", DialogText(dialog, IDC_NEW_PAGES));
            EXPECT_EQ("1", DialogText(dialog, IDC_NEW_COUNT));
            // the title page is the first page shown
            HWND title = nullptr;
            // The page with the title may be there later than the frame, so it is looked for up to
            // 100 times, 20 ms apart.
            for (int i = 0; i < 100 && !title; i++, Sleep(20))
                title = FindControl(dialog, IDC_ALBUM_TITLE);
            ASSERT_NE(nullptr, title);
            SetWindowTextA(title, kTitles[1]);
            Screenshot(dialog, "album-settings-new");
            // An odd count on purpose: three pages typed are stored as four, while the three
            // copies stay three.
            SetDlgItemTextA(dialog, IDC_NEW_PAGES, "3");
            SetDlgItemTextA(dialog, IDC_NEW_COUNT, "3");
            Press(dialog, IDOK);
            for (int i = 0; i < 300 && IsWindow(dialog); i++)
                Sleep(10);
        });
        SendMessageA(window, WM_COMMAND, 20076, 0); // the new-album command
    }
    ASSERT_TRUE(seen);
    EXPECT_EQ(4, ReadProfileInt("CreatAbm", "PageNum", 0, ActiveBookshelf.profilePath));
    EXPECT_EQ(3, ReadProfileInt("CreatAbm", "AbmNum", 0, ActiveBookshelf.profilePath));
    // the command was given without a context book: the albums are appended
    std::vector<std::string> want = { kTitles[0], kTitles[1], kTitles[1], kTitles[1] };
    // The album that was there keeps its place and the three new ones follow it, all with the one
    // title typed.
    EXPECT_EQ(want, Titles());
    for (int i = 1; i <= 3; i++) {
        EXPECT_TRUE(Exists(AlbumDir(i) + "\\MMalbum")) << i;
        // The copies must have the same layout as the first of them, so their frame counts are
        // compared with album 1.
        EXPECT_EQ(AlbumTable.records[1].frameCount, AlbumTable.records[i].frameCount) << i;
    }
    EXPECT_EQ(kTitles[1], std::string(AlbumTable.records[3].title));
}

TEST_F(BooksInHandTest, TheDialogRefusesBadNumbersAndCancelLeavesNothing)
{
    Open();
    BoxAnswers boxes;
    boxes.replies = { 1 };
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_NEW_PAGES, 10000);
            if (!dialog)
                return;
            // Too many pages. The refusal shows a notice and leaves the dialog open, so the next
            // try goes into the same dialog.
            SetDlgItemTextA(dialog, IDC_NEW_PAGES, "1001");
            Press(dialog, IDOK);
            AnswerBoxes(&boxes, IDC_NEW_PAGES);
            // The page count is put right first, so that the second notice can only be about the
            // number of albums.
            SetDlgItemTextA(dialog, IDC_NEW_PAGES, "4");
            SetDlgItemTextA(dialog, IDC_NEW_COUNT, "0");
            Press(dialog, IDOK);
            // A second set of answers is needed because AnswerBoxes works through its whole list
            // in one go, and the fields must change between the two notices. Its texts are joined
            // to the first set for the checks.
            BoxAnswers second;
            second.replies = { 1 };
            AnswerBoxes(&second, IDC_NEW_PAGES);
            boxes.texts.insert(boxes.texts.end(), second.texts.begin(), second.texts.end());
            EXPECT_TRUE(IsWindow(dialog)) << "the dialog stays open";
            Press(dialog, IDCANCEL);
        });
        // The answer 0 says that no album was made; the last argument 1 is what brings the dialog
        // up.
        EXPECT_EQ(0, CreateAlbum(window, -1, 1));
    }
    ASSERT_EQ(2u, boxes.texts.size());
    EXPECT_EQ(ProgramText(IDS_PAGES_RANGE), boxes.texts[0]);
    EXPECT_EQ(ProgramText(IDS_COUNT_RANGE), boxes.texts[1]);
    EXPECT_EQ(0, AlbumTable.count);
    EXPECT_FALSE(Exists(AlbumDir(0))) << "a cancelled album leaves no folder";
}

// Albums go from the highest number down, so removing one does not shift the numbers of those
// still to be deleted. A refusal ends the whole run, and albums further left are not even asked
// about.
TEST_F(BooksInHandTest, DeletingASelectionGoesRightToLeftAndStopsAtTheFirstRefusal)
{
    for (int i = 0; i < 3; i++)
        MakeAlbum(i, 8, kTitles[i]);
    Open();
    ASSERT_EQ(3, AlbumTable.count);
    // The focus is kept apart from the list, so focus 1 with { 0, 2 } means all three albums are
    // chosen.
    Select(1, { 0, 2 });
    BoxAnswers boxes;
    boxes.replies = { 1, 1, 0 }; // album 2: both questions yes; album 1: the first one no
    {
        DialogDriver driver([&] { AnswerBoxes(&boxes, IDC_NEW_PAGES); });
        SendMessageA(window, WM_COMMAND, 20077, 0);
    }
    // Three boxes and no more: album 2 takes two questions, album 1 is refused at its first, and
    // album 0 does not come up.
    std::vector<std::string> want = { Formatted(IDS_DELETE_ALBUM_QUESTION, kTitles[2]),
                                      ProgramText(IDS_REALLY_DELETE),
                                      Formatted(IDS_DELETE_ALBUM_QUESTION, kTitles[1]) };
    EXPECT_EQ(want, boxes.texts);
    std::vector<std::string> left = { kTitles[0], kTitles[1] };
    EXPECT_EQ(left, Titles());
    EXPECT_TRUE(Exists(AlbumDir(1)));
    EXPECT_FALSE(Exists(AlbumDir(2)));
    EXPECT_GT(ShelfView.selectionCount, 0) << "a stopped deletion keeps the selection";
}

TEST_F(BooksInHandTest, ForcedDeleteAsksOnceMoreFirstAndNotTheSecondQuestion)
{
    for (int i = 0; i < 2; i++)
        MakeAlbum(i, 8, kTitles[i]);
    Open();
    // Only the focus is set, so the command works on that one album without a selection list.
    BookshelfViewState.focusAlbum = 1;
    BoxAnswers boxes;
    boxes.replies = { 1, 1 };
    {
        DialogDriver driver([&] { AnswerBoxes(&boxes, IDC_NEW_PAGES); });
        SendMessageA(window, WM_COMMAND, 20085, 0);
    }
    // Two boxes in this order: the general warning, then the question naming the album. The
    // "really delete" question of the ordinary command must not follow.
    std::vector<std::string> want = { ProgramText(IDS_CONFIRM_FORCE_DELETE_ALBUMS),
                                      Formatted(IDS_DELETE_ALBUM_QUESTION, kTitles[1]) };
    EXPECT_EQ(want, boxes.texts);
    std::vector<std::string> left = { kTitles[0] };
    EXPECT_EQ(left, Titles());
}

TEST_F(BooksInHandTest, MovedAlbumsTakeTheNextFreeNumbersAndLeaveThisShelf)
{
    for (int i = 0; i < 3; i++)
        MakeAlbum(i, 8, kTitles[i]);
    char target[MAX_PATH];
    GetBookshelfAlbumFolder(1, target);
    ASSERT_TRUE(MakeFolder(target));
    // Folders 0 to 4 are taken although they hold no index, so the first free number on the target
    // shelf is 5.
    for (int i = 0; i < 5; i++)
        ASSERT_TRUE(MakeFolder(std::string(target) + "\\" + std::to_string(i)));
    Open();
    // Focus 1 and list { 2 } choose two albums, which become numbers 5 and 6 over there.
    Select(1, { 2 });
    int moved = 0;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SHELF_LIST, 10000);
            if (!dialog)
                return;
            // Row 1 is the second shelf. LB_SETCURSEL sends the dialog no notice of the change, so
            // the choice counts only as the list's state when OK is pressed.
            SendDlgItemMessageA(dialog, IDC_SHELF_LIST, LB_SETCURSEL, 1, 0);
            Press(dialog, IDOK);
        });
        moved = MoveAlbumsToShelf(window);
    }
    EXPECT_EQ(2, moved);
    std::string t = target;
    for (int k = 0; k < 2; k++) {
        // The title is looked for in the raw index bytes, so this checks the file that was moved
        // rather than anything still in memory.
        std::string index = Read(t + "\\" + std::to_string(5 + k) + "\\MMalbum");
        ASSERT_FALSE(index.empty()) << k;
        EXPECT_NE(std::string::npos, index.find(kTitles[1 + k])) << "old order kept";
    }
    EXPECT_FALSE(Exists(t + "\\7"));
    // the source shelf keeps only the album that was not selected
    LoadActiveBookshelf(0);
    EXPECT_TRUE(Exists(AlbumDir(0)));
    EXPECT_FALSE(Exists(AlbumDir(1)));
    EXPECT_FALSE(Exists(AlbumDir(2)));
}

TEST_F(BooksInHandTest, TidyingTheShelfRemovesOnlyAlbumsWithoutPictures)
{
    for (int i = 0; i < 3; i++)
        MakeAlbum(i, 16, kTitles[i]);
    Open();
    // album 1 gets one picture, in the last frame of its last page
    AlbumRecord* album = &AlbumTable.records[1];
    // The frames have to be read in first, as the lines below write straight into the album's
    // items.
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    // The very last frame is the hardest to find: a test for emptiness that looked only at the
    // first page would throw this album away.
    int last = album->frameCount - 1;
    lstrcpynA(album->items[last].name, "p.jpg", sizeof(album->items[last].name));
    album->items[last].kind = 1;
    // A small thumbnail block: four bytes of length, here 12, then that many bytes of data, 16 in
    // all. The data starts with FF D8, the marker that opens a JPEG.
    void* block = AllocPtr(16);
    uint32_t length = 12;
    memcpy(block, &length, 4);
    ((uint8_t*)block)[4] = 0xFF;
    ((uint8_t*)block)[5] = 0xD8;
    SetItemThumbnail(album, last, block);
    ASSERT_TRUE(testkit::WriteFileBytes(AlbumDir(1) + "\\p.jpg", "picture"));
    // The picture goes into the index on disk as well, so the file and the memory agree when the
    // command runs.
    ASSERT_EQ(1, WriteAlbumIndex(album, 1, 0, 1));
    BoxAnswers boxes;
    boxes.replies = { 1 };
    {
        DialogDriver driver([&] { AnswerBoxes(&boxes, IDC_NEW_PAGES); });
        SendMessageA(window, WM_COMMAND, 20454, 0);
    }
    std::vector<std::string> want = { ProgramText(IDS_CONFIRM_REMOVE_EMPTY_ALBUMS) };
    EXPECT_EQ(want, boxes.texts);
    // Albums 0 and 2 had no picture and are gone. The numbers close up, so the album left over has
    // to be looked for in folder 0.
    std::vector<std::string> left = { kTitles[1] };
    EXPECT_EQ(left, Titles());
    EXPECT_TRUE(Exists(AlbumDir(0) + "\\p.jpg")) << "the album with a picture moved down to number 0";
}

TEST_F(BooksInHandTest, DropTargetsAndTheirCursors)
{
    for (int i = 0; i < 3; i++)
        MakeAlbum(i, 8, kTitles[i]);
    Open();
    RECT first, lastBook, client;
    GetBookRect(0, &first);
    GetBookRect(2, &lastBook);
    GetClientRect(window, &client);
    HCURSOR move = ProgramState.Cursors[CUR_DRAGMOVE], hand = ProgramState.Cursors[CUR_HANDCUR];
    HCURSOR no = LoadCursor(nullptr, IDC_NO);
    struct Case {
        POINT pt;
        // The target is the book the dragged one would land on. Beside the shelf's row the nearest
        // end counts, so right of the last book gives 2 and left of the first gives 0. Above or
        // below the window gives -2, no drop.
        int dragged, target;
        HCURSOR cursor;
    } cases[] = {
        { BookCentre(1), 0, 1, move },
        { BookCentre(2), 2, 2, hand }, // over the dragged book itself
        { POINT{ lastBook.right + 5, BookCentre(0).y }, 0, 2, move },
        { POINT{ first.left - 1, BookCentre(0).y }, 1, 0, move },
        { POINT{ BookCentre(1).x, client.bottom + 5 }, 0, -2, no },
        { POINT{ BookCentre(1).x, -1 }, 0, -2, no },
    };
    // Were a cursor missing, its null handle would equal the cleared cursor below and the
    // comparison would pass for nothing.
    ASSERT_NE(nullptr, move);
    ASSERT_NE(nullptr, hand);
    for (const Case& c : cases) {
        // Cleared before each case, so the cursor found afterwards was set by this call and not
        // left by the one before.
        SetCursor(nullptr);
        EXPECT_EQ(c.target, GetDropTarget(c.pt, c.dragged)) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.cursor, GetCursor()) << c.pt.x << "," << c.pt.y;
    }
    ProgramState.DataFolderWritable = 0;
    EXPECT_EQ(-2, GetDropTarget(BookCentre(1), 0)) << "a read-only shelf takes no drop";
    // The flag is global, so it is put back for the tests that follow.
    ProgramState.DataFolderWritable = 1;
}

// Reads a design choice from the active shelf's own profile. A key that is not there gives "",
// which no expected choice equals.
std::string ShelfChoice(const char* key)
{
    char value[MAX_PATH] = "";
    GetPrivateProfileStringA("common", key, "", value, sizeof(value), ActiveBookshelf.profilePath);
    return value;
}

TEST_F(BooksInHandTest, AWholeSchemePackDroppedOnTheShelfOrABookDressesTheShelf)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    std::string packs = root + "-schemes";
    ASSERT_TRUE(MakeFolder(packs));
    std::string bin = testkit::BuildDir() + "\\bin\\";
    ASSERT_TRUE(CopyFileA((bin + "scheme_winter.ZPT").c_str(), (packs + "\\winter.zpt").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA((bin + "scheme_snow.ZPT").c_str(), (packs + "\\snow.ZPT").c_str(), FALSE));
    POINT beyond = BeyondBook(0);
    // The drop is posted, so it is handled only while messages are pumped; the checks must come
    // after the pumping.
    PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ packs + "\\winter.zpt" }, beyond), 0);
    testkit::PumpMessages(800);
    // Each pack is unpacked into a numbered folder of its own, the first into 1 and the next into
    // 2. The profile then names files relative to the install folder.
    EXPECT_TRUE(Exists(root + "\\DEFDESIGN\\1\\SKINSHELF.ZPT"));
    EXPECT_EQ("DEFDESIGN\\1\\SKINSHELF.ZPT", ShelfChoice("bksres"));
    EXPECT_EQ("DEFDESIGN\\1\\bookend.bmp", ShelfChoice("BkEnd"));
    // on a book it is a design too, not a file for the album
    PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ packs + "\\snow.ZPT" }, BookCentre(0)), 0);
    testkit::PumpMessages(800);
    EXPECT_EQ("DEFDESIGN\\2\\SKINALBUM.ZPT", ShelfChoice("abmres"));
    // The second pack also brings a bookend, which takes the place of the first pack's choice.
    EXPECT_EQ("DEFDESIGN\\2\\bookend.abk", ShelfChoice("BkEnd"));
    EXPECT_EQ(1, AlbumTable.count);
    EXPECT_FALSE(Exists(AlbumDir(0) + "\\snow.ZPT"));
}

TEST_F(BooksInHandTest, AFolderDroppedOnEmptyShelfBecomesAnAlbumNamedAfterIt)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    std::string folder = root + "-drop\\\x8a\x43\x82\xcc\x8e\xca\x90\x5e"; // 海の写真
    ASSERT_TRUE(MakeFolder(root + "-drop"));
    ASSERT_TRUE(MakeFolder(folder));
    POINT beyond = BeyondBook(0);
    PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ folder }, beyond), 0);
    testkit::PumpMessages(500);
    ASSERT_EQ(2, AlbumTable.count);
    // The title is the last part of the folder's path, byte for byte, double-byte characters
    // included.
    EXPECT_STREQ("\x8a\x43\x82\xcc\x8e\xca\x90\x5e", AlbumTable.records[1].title);
    EXPECT_EQ(1, BookshelfViewState.focusAlbum);
    EXPECT_TRUE(Exists(AlbumDir(1) + "\\MMalbum"));
    // the title reached the album's index
    EXPECT_NE(std::string::npos, Read(AlbumDir(1) + "\\MMalbum").find("\x8a\x43\x82\xcc\x8e\xca\x90\x5e"));
}

TEST_F(BooksInHandTest, SingleFilesOfTheirOwnKindsMakeNoAlbum)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    std::string dir = root + "-kinds";
    ASSERT_TRUE(MakeFolder(dir));
    std::string sound = dir + "\\tune.wav";
    // Twelve bytes are enough for the file to be taken as a sound; there is nothing in it to play.
    ASSERT_TRUE(testkit::WriteFileBytes(sound, "RIFF0000WAVE"));
    // a sound on a book asks first; no keeps the album as it was
    BoxAnswers boxes;
    boxes.replies = { 0 };
    {
        DialogDriver driver([&] { AnswerBoxes(&boxes, IDC_NEW_PAGES); });
        // Sent rather than posted: the call returns only when the question has been answered, so
        // the result can be checked at once.
        SendMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ sound }, BookCentre(0)), 0);
    }
    std::vector<std::string> want = { ProgramText(IDS_ADD_SOUND_TO_BGM) };
    EXPECT_EQ(want, boxes.texts);
    char bgm[MAX_PATH];
    EXPECT_EQ(0, GetAlbumBgm(&AlbumTable.records[0], bgm, 0));
    // yes adds it as the album's music
    boxes = BoxAnswers{};
    boxes.replies = { 1 };
    {
        DialogDriver driver([&] { AnswerBoxes(&boxes, IDC_NEW_PAGES); });
        SendMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ sound }, BookCentre(0)), 0);
    }
    EXPECT_EQ(1, GetAlbumBgm(&AlbumTable.records[0], bgm, 0));
    EXPECT_EQ(1, AlbumTable.count) << "a sound makes no album";
}

TEST_F(BooksInHandTest, TheFileOfABookDraggedOutStandsForItAndATagFileIsIgnored)
{
    MakeAlbum(0, 8, kTitles[0]);
    MakeAlbum(1, 8, kTitles[1]);
    Open();
    char dragged[MAX_PATH];
    ASSERT_EQ(1, WriteBookDragOutFile(window, 1, dragged));
    ASSERT_TRUE(Exists(dragged));
    std::string dir = root + "-again";
    ASSERT_TRUE(MakeFolder(dir));
    std::string copy = dir + "\\copy.exe";
    // The copy has the same bytes under another path. It is the file's path, together with the
    // book's title, that makes a file stand for a book, so the copy does not.
    ASSERT_TRUE(CopyFileA(dragged, copy.c_str(), FALSE));
    POINT beyond = BeyondBook(1);
    // the dragged-out file itself comes back as its own book: no album is made for it
    PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ dragged }, beyond), 0);
    testkit::PumpMessages(800);
    EXPECT_EQ(2, AlbumTable.count);
    EXPECT_EQ(1, FindShelfAlbumForFile(dragged));
    // once its book has another title, or for any other file, it stands for none and is read in
    lstrcpyA(AlbumTable.records[1].title, "x");
    EXPECT_EQ(-1, FindShelfAlbumForFile(dragged));
    lstrcpyA(AlbumTable.records[1].title, kTitles[1]);
    EXPECT_EQ(-1, FindShelfAlbumForFile(copy.c_str()));
    PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ copy }, beyond), 0);
    testkit::PumpMessages(800);
    ASSERT_EQ(3, AlbumTable.count);
    // The new album's title came out of the copied file, as the file's name says nothing but
    // "copy".
    EXPECT_STREQ(kTitles[1], AlbumTable.records[2].title);

    // a bookmark's tag file dropped on a book is taken and nothing is done with it
    std::string tag = dir + "\\tag.tmp";
    ASSERT_EQ(1, WriteAlbumTagFile(tag.c_str(), "Trip", 3, 1, 0));
    PostMessageA(window, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ tag }, BookCentre(0)), 0);
    testkit::PumpMessages(500);
    EXPECT_EQ(3, AlbumTable.count);
    EXPECT_EQ(nullptr, AlbumTable.records[0].window) << "no album window opens for it";
    for (const AlbumBookmark& b : AlbumTable.records[0].bookmarks)
        EXPECT_EQ(0, b.text[0]);
    // Taking the drop must not use up the file: it is still there afterwards.
    EXPECT_TRUE(Exists(tag));
}

TEST_F(BooksInHandTest, HandedFilesAreDispatchedByKind)
{
    Open();
    std::string dir = root + "-handed";
    ASSERT_TRUE(MakeFolder(dir));
    // a real picture, a file of no kind, a folder
    std::string picture = dir + "\\p.bmp";
    void* dib = CreateDib(4, 4, 24, RGB(200, 10, 10));
    ASSERT_NE(nullptr, dib);
    ASSERT_TRUE(SaveDib(picture.c_str(), dib));
    FreePtr(&dib);
    std::string other = dir + "\\notes.xyz";
    ASSERT_TRUE(testkit::WriteFileBytes(other, "just text"));
    struct Case {
        std::string path;
        int result;
        // The total opened so far, not the number for this case. The picture makes it 1, and the
        // other three must leave it there.
        size_t opened;
    } cases[] = {
        { picture, 1, 1 },
        { other, 1, 1 },
        { dir, 1, 1 },
        { dir + "\\missing.bmp", 1, 1 },
    };
    for (const Case& c : cases) {
        // The answer is 1 even for the unknown kind, the folder and the missing file, so it does
        // not tell whether anything was opened; OpenedItems does.
        EXPECT_EQ(c.result, OpenDroppedOrCommandFile(window, c.path.c_str())) << c.path;
        EXPECT_EQ(c.opened, OpenedItems.size()) << c.path;
    }
    ASSERT_EQ(1u, OpenedItems.size());
    EXPECT_EQ(picture + "|-1|1", OpenedItems[0]) << "opened for viewing, in no album";
    EXPECT_EQ(0, AlbumTable.count) << "no album is made for a file opened for viewing";
}

TEST_F(BooksInHandTest, AForwardedFileIsOpenedByItsKind)
{
    Open();
    std::string dir = root + "-forwarded";
    ASSERT_TRUE(MakeFolder(dir));
    std::string picture = dir + "\\f.bmp";
    void* dib = CreateDib(2, 2, 24, RGB(0, 90, 0));
    ASSERT_TRUE(SaveDib(picture.c_str(), dib));
    FreePtr(&dib);
    // The path travels as a global atom, since the message has room only for a number. An atom
    // holds at most 255 bytes, so the test path has to stay within that.
    PostMessageA(window, UM_OPENFILE, GlobalAddAtomA(picture.c_str()), 0);
    DWORD end = GetTickCount() + 6000;
    // The time left is taken as a signed difference, which also holds when the tick count wraps:
    // an end of 5 and a present of 0xFFFFFFF0 leave 21 ms.
    while (OpenedItems.empty() && (int)(end - GetTickCount()) > 0)
        testkit::PumpMessages(50);
    ASSERT_EQ(1u, OpenedItems.size());
    EXPECT_EQ(picture + "|-1|1", OpenedItems[0]);
    // The file must not stay in the pending list once it has been opened, or it could be handled
    // again.
    EXPECT_EQ(0, ProgramState.PendingFileCount);
    EXPECT_EQ(nullptr, ProgramState.PendingFiles);
}

TEST_F(BooksInHandTest, NewOrAddQuestionGivesItsChoice)
{
    Open();
    struct Case {
        // A radio of 0 leaves the choice as the dialog set it. The results are 1 for a new album,
        // 2 for adding and 0 for Cancel, whichever radio is chosen.
        int radio, button;
        INT_PTR result;
        const char* shot;
    } cases[] = {
        { 0, IDOK, 1, "album-new-or-add" }, // the new-album choice is set at the start
        { IDC_ADD_ALBUM_RADIO, IDOK, 2, nullptr },
        { IDC_ADD_ALBUM_RADIO, IDCANCEL, 0, nullptr },
    };
    for (const Case& c : cases) {
        // Stays -1 if the driver never reached the dialog, so a dialog that did not appear fails
        // the check too.
        int startChecked = -1;
        INT_PTR result;
        {
            DialogDriver driver([&] {
                HWND dialog = WaitForDialogWith(IDC_NEW_ALBUM_RADIO, 10000);
                if (!dialog)
                    return;
                startChecked = IsDlgButtonChecked(dialog, IDC_NEW_ALBUM_RADIO);
                if (c.shot)
                    Screenshot(dialog, c.shot);
                if (c.radio)
                    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.radio, BN_CLICKED),
                                 (LPARAM)GetDlgItem(dialog, c.radio));
                // The click message above only tells the dialog; unlike a real click it does not
                // move the mark. The mark is therefore set by hand.
                if (c.radio)
                    CheckRadioButton(dialog, IDC_NEW_ALBUM_RADIO, IDC_ADD_ALBUM_RADIO, c.radio);
                Press(dialog, c.button);
            });
            result =
                DialogBoxParamA(ProgramState.Instance, IDD_NEW_OR_ADD_ALBUM, window, NewOrAddAlbumDlgProc, 0);
        }
        EXPECT_EQ(BST_CHECKED, startChecked);
        EXPECT_EQ(c.result, result) << c.radio << " " << c.button;
    }
}

// BM_SETCHECK changes the mark without sending the page a click. Use it where the page reads the
// state at OK, and add Click where the page has to react at once.
void Toggle(HWND control)
{
    ASSERT_NE(nullptr, control);
    int on = SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    SendMessageA(control, BM_SETCHECK, on ? BST_UNCHECKED : BST_CHECKED, 0);
}

void ChooseRadio(HWND dialog, int first, int last, int id)
{
    HWND control = FindControl(dialog, id);
    ASSERT_NE(nullptr, control);
    // Dialog functions find direct children only, so this has to go to the page holding the
    // buttons and not to the frame. All buttons from first to last are cleared but the chosen one.
    CheckRadioButton(GetParent(control), first, last, id);
}

TEST_F(BooksInHandTest, EditingAnAlbumKeepsBadLinkFoldersOutAndAppliesTheTabs)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    // The box is toggled from whatever the album has, so the start value is kept for the check
    // after the dialog.
    int curlBefore = AlbumTable.records[0].HideCurl;
    BoxAnswers boxes;
    boxes.replies = { 1 };
    int tabs = 0, pagesShown = -1;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TABS, 10000);
            if (!dialog)
                return;
            tabs = (int)SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_GETITEMCOUNT, 0, 0);
            pagesShown = IsWindowVisible(GetDlgItem(dialog, IDC_NEW_PAGES)) ? 1 : 0;
            Toggle(FindControl(dialog, IDC_SIDEWAYS_TITLE));
            Toggle(FindControl(dialog, IDC_HIDE_CURL));
            // The buttons for the mount designs have consecutive IDs, and the distance from the
            // first is the design. The first plus 6 must therefore come back as mountDesign 6.
            ChooseRadio(dialog, 12164, 12171, 12164 + 6);
            ChooseRadio(dialog, IDC_THUMB_BMP, IDC_THUMB_J2K, IDC_THUMB_J2K);
            ChooseRadio(dialog, IDC_LINK_SET, IDC_LINK_NONE, IDC_LINK_SET);
            SetWindowTextA(FindControl(dialog, IDC_LINK_FOLDER), (root + "-nowhere").c_str());
            SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_SETCURSEL, 1, 0);
            // TCM_SETCURSEL moves the tab without sending TCN_SELCHANGE, so the notice is sent by
            // hand to make the frame change pages.
            NMHDR change = { GetDlgItem(dialog, IDC_SETTINGS_TABS), IDC_SETTINGS_TABS, (UINT)TCN_SELCHANGE };
            SendMessageA(dialog, WM_NOTIFY, IDC_SETTINGS_TABS, (LPARAM)&change);
            Screenshot(dialog, "album-settings-edit");
            Press(dialog, IDOK);
            AnswerBoxes(&boxes, IDC_SETTINGS_TABS);
            // If the dialog closed in spite of the bad folder, there is nothing left to correct,
            // and the checks below report it.
            if (!IsWindow(dialog))
                return;
            // Only the link choice is changed for the second OK. The toggles and the design must
            // have outlived the refusal, as they are not set again.
            ChooseRadio(dialog, IDC_LINK_SET, IDC_LINK_NONE, IDC_LINK_NONE);
            Press(dialog, IDOK);
            for (int i = 0; i < 300 && IsWindow(dialog); i++)
                Sleep(10);
        });
        EXPECT_EQ(1, EditAlbumSettings(window, &AlbumTable.records[0]));
        (void)0;
    }
    EXPECT_EQ(9, tabs)
        << "five display tabs, the password, the link folder, the file names and the information";
    EXPECT_EQ(0, pagesShown) << "no page count for an album that exists";
    std::vector<std::string> want = { ProgramText(IDS_LINK_MISSING) };
    EXPECT_EQ(want, boxes.texts);
    const AlbumRecord& a = AlbumTable.records[0];
    EXPECT_EQ(1, a.YokoTitle);
    EXPECT_EQ(!curlBefore, a.HideCurl);
    EXPECT_EQ(6, a.mountDesign);
    EXPECT_EQ(3, a.ThumbType);
    EXPECT_STREQ("", a.linkFolder);
    // the new settings are in the index on disk
    ResetAlbumCount();
    DestroyWindow(window);
    window = nullptr;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        ;
    Open();
    ASSERT_EQ(1, AlbumTable.count);
    EXPECT_EQ(1, AlbumTable.records[0].YokoTitle);
    EXPECT_EQ(6, AlbumTable.records[0].mountDesign);
}

// The thumbnail-quality buttons ask through the quality dialog and keep its answer; a changed
// thumbnail kind makes every thumbnail again in the new kind.
TEST_F(BooksInHandTest, ThumbnailQualityIsAskedAndANewKindRemakesTheThumbnails)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    AlbumRecord* album = &AlbumTable.records[0];
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    void* dib = CreateDib(64, 48, 24, RGB(200, 40, 40));
    ASSERT_NE(nullptr, dib);
    ASSERT_TRUE(SaveImage((AlbumDir(0) + "\\p.bmp").c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 1));
    FreePtr(&dib);
    lstrcpynA(album->items[0].name, "p.bmp", sizeof(album->items[0].name));
    album->items[0].kind = 1;
    album->ThumbType = 1;
    // The item starts from an empty thumbnail, so the JPEG one checked below can only come from
    // the refresh.
    ASSERT_EQ(1, SetNullThumbnail(album, 0));
    ASSERT_EQ(1, RefreshAlbumThumbnails(window, album, 0));
    ASSERT_EQ(THUMBNAIL_KIND_JFIF, GetThumbnailKind(GetItemThumbnail(album, 0)));
    ASSERT_EQ(1, WriteAlbumIndex(album, 1, 0, 1));
    // The settings pages reach the real quality dialog through this hook, which is taken out again
    // after the dialog.
    ProgramSettingsHost.AskThumbnailQuality = AskThumbnailQuality;
    int jpegEnabled = -1, askedJpeg = 0;
    {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TABS, 10000);
            if (!dialog)
                return;
            HWND button = FindControl(dialog, IDC_JPEG_QUALITY);
            jpegEnabled = IsWindowEnabled(button) ? 1 : 0;
            // Posted, not sent: the quality dialog is modal, so a sent click would hold this
            // thread until that dialog closed, with nobody left to fill it in.
            PostMessageA(GetParent(button), WM_COMMAND, MAKEWPARAM(IDC_JPEG_QUALITY, BN_CLICKED),
                         (LPARAM)button);
            HWND quality = WaitForDialogWith(IDC_QTY_EDIT, 10000);
            if (quality) {
                askedJpeg = 1;
                SetDlgItemTextA(quality, IDC_QTY_EDIT, "77");
                PostMessageA(quality, WM_COMMAND, IDOK, 0);
                for (int i = 0; i < 300 && IsWindow(quality); i++)
                    Sleep(10);
            }
            // Chosen after the JPEG quality was asked, as the JPEG button is checked while JPEG is
            // still the chosen kind.
            ChooseRadio(dialog, IDC_THUMB_BMP, IDC_THUMB_J2K, IDC_THUMB_J2K);
            Press(dialog, IDOK);
            for (int i = 0; i < 500 && IsWindow(dialog); i++)
                Sleep(10);
        });
        EXPECT_EQ(1, EditAlbumSettings(window, album));
    }
    ProgramSettingsHost.AskThumbnailQuality = nullptr;
    EXPECT_EQ(1, jpegEnabled) << "the JPEG button is live while JPEG thumbnails are chosen";
    EXPECT_EQ(1, askedJpeg);
    album = &AlbumTable.records[0];
    EXPECT_EQ(77, album->jpegq);
    EXPECT_EQ(3, album->ThumbType);
    // the new thumbnails are in the index on disk
    FreeAlbumItems(album);
    ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
    EXPECT_EQ(THUMBNAIL_KIND_J2K, GetThumbnailKind(GetItemThumbnail(album, 0)));
}

// Sends a button's click to its page, as a click of the user would.
void Click(HWND dialog, int id)
{
    HWND control = FindControl(dialog, id);
    ASSERT_NE(nullptr, control);
    SendMessageA(GetParent(control), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)control);
}

// Tabs count from 0, so 5 is the password page, right behind the five display tabs.
void ShowTab(HWND dialog, int index)
{
    SendDlgItemMessageA(dialog, IDC_SETTINGS_TABS, TCM_SETCURSEL, index, 0);
    NMHDR change = { GetDlgItem(dialog, IDC_SETTINGS_TABS), IDC_SETTINGS_TABS, (UINT)TCN_SELCHANGE };
    SendMessageA(dialog, WM_NOTIFY, IDC_SETTINGS_TABS, (LPARAM)&change);
}

// The password page: a password with a wrong confirmation is refused; then the album is locked with
// its picture; kept without locked pictures; and taken off.
TEST_F(BooksInHandTest, PasswordPageLocksTheAlbumAndItsPicturesAndTakesTheLockOff)
{
    // The literal is split because a hex escape takes every hex digit that follows: "a" and "b"
    // would otherwise be read as part of the second byte.
    const char kPassword[] = "\x8c\xae"
                             "ab"; // 鍵ab
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    std::string folder = std::string(ActiveBookshelf.albumFolder) + "\\0";
    {
        AlbumRecord* album = &AlbumTable.records[0];
        ASSERT_EQ(1, ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        void* dib = CreateDib(32, 24, 24, RGB(30, 120, 200));
        ASSERT_TRUE(SaveDib((folder + "\\p.bmp").c_str(), dib));
        lstrcpyA(album->items[0].name, "p.bmp");
        album->items[0].kind = IMAGE_FORMAT_BMP;
        // The picture serves as its own thumbnail. It now belongs to the item, so it is not freed
        // here.
        SetItemThumbnail(album, 0, dib);
        ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
    }
    struct Run {
        // Each value stays -1 until the driver has read it, so a dialog that never came cannot
        // pass for a 0 or a 1.
        int checkedAtStart = -1, confirmOff = -1, noteShown = -1;
    };
    // Runs the settings dialog once. The start state is noted before choose touches anything, and
    // choose itself has to press the button that closes the dialog.
    auto edit = [&](Run* run, std::function<void(HWND)> choose) {
        DialogDriver driver([&] {
            HWND dialog = WaitForDialogWith(IDC_SETTINGS_TABS, 10000);
            if (!dialog)
                return;
            run->checkedAtStart =
                SendMessageA(FindControl(dialog, IDC_PW_LOCK_PICTURES), BM_GETCHECK, 0, 0) == BST_CHECKED;
            // The page must be shown before the note is looked at, because a control on a hidden
            // page counts as not visible.
            ShowTab(dialog, 5);
            run->noteShown = IsWindowVisible(FindControl(dialog, IDC_PW_KEEP_NOTE)) ? 1 : 0;
            run->confirmOff = !IsWindowEnabled(FindControl(dialog, IDC_PW_CONFIRM));
            choose(dialog);
            for (int i = 0; i < 300 && IsWindow(dialog); i++)
                Sleep(10);
        });
        EXPECT_EQ(1, EditAlbumSettings(window, &AlbumTable.records[0]));
    };

    BoxAnswers boxes;
    boxes.replies = { 1 };
    Run first;
    int confirmOnWhenTyped = -1;
    edit(&first, [&](HWND dialog) {
        ChooseRadio(dialog, IDC_PW_SET, IDC_PW_NONE, IDC_PW_SET);
        // The click makes the page react to the choice; ChooseRadio alone only moves the mark.
        Click(dialog, IDC_PW_SET);
        SetWindowTextA(FindControl(dialog, IDC_PASSWORD_EDIT), kPassword);
        confirmOnWhenTyped = IsWindowEnabled(FindControl(dialog, IDC_PW_CONFIRM)) ? 1 : 0;
        // Differs from the password only in the case of its last letter, so the comparison has to
        // tell capitals from small letters.
        SetWindowTextA(FindControl(dialog, IDC_PW_CONFIRM), "\x8c\xae"
                                                            "aB");
        Screenshot(dialog, "album-settings-password");
        Press(dialog, IDOK);
        AnswerBoxes(&boxes, IDC_SETTINGS_TABS);
        // Only the confirmation is corrected; the password typed before must still be in its field
        // after the refusal.
        SetWindowTextA(FindControl(dialog, IDC_PW_CONFIRM), kPassword);
        Press(dialog, IDOK);
    });
    EXPECT_EQ(1, first.checkedAtStart) << "an album without a password offers locked pictures";
    EXPECT_EQ(1, first.confirmOff) << "no password wanted yet";
    EXPECT_EQ(0, first.noteShown);
    EXPECT_EQ(1, confirmOnWhenTyped);
    ASSERT_EQ(1u, boxes.texts.size());
    // 確認用パスワードが間違っています。
    EXPECT_EQ(0u,
              boxes.texts[0].find("\x8a\x6d\x94\x46\x97\x70\x83\x70\x83\x58\x83\x8f\x81\x5b\x83\x68\x82\xaa"
                                  "\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42"))
        << boxes.texts[0];
    ASSERT_TRUE(IsAlbumLocked(&AlbumTable.records[0]));
    EXPECT_TRUE(CheckAlbumPassword(&AlbumTable.records[0], kPassword));
    EXPECT_EQ(KEYFILE_ALBUM, IsKeyFile((folder + "\\p.key").c_str()));
    // Locking replaces the picture by its key file: p.key is there and the plain p.bmp is gone.
    EXPECT_FALSE(Exists(folder + "\\p.bmp"));
    // Kept for the next step, where unlocking the pictures must leave the password file the same
    // to the last byte.
    std::string block = testkit::ReadFileBytes(folder + "\\Password");

    // kept password, pictures no longer locked
    Run second;
    edit(&second, [&](HWND dialog) {
        Toggle(FindControl(dialog, IDC_PW_LOCK_PICTURES));
        Screenshot(dialog, "album-settings-password-locked");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(1, second.checkedAtStart) << "its picture is locked";
    EXPECT_EQ(1, second.noteShown);
    EXPECT_EQ(block, testkit::ReadFileBytes(folder + "\\Password"));
    // The picture is back under its own name while the album itself still has its password.
    EXPECT_TRUE(Exists(folder + "\\p.bmp"));
    EXPECT_FALSE(Exists(folder + "\\p.key"));

    // the lock taken off
    Run third;
    edit(&third, [&](HWND dialog) {
        ChooseRadio(dialog, IDC_PW_SET, IDC_PW_NONE, IDC_PW_NONE);
        Press(dialog, IDOK);
    });
    // The box shows whether pictures are locked now. It was set for the album without a password,
    // but here there is a password and no locked picture.
    EXPECT_EQ(0, third.checkedAtStart) << "no picture is locked";
    EXPECT_FALSE(IsAlbumLocked(&AlbumTable.records[0]));
    EXPECT_TRUE(Exists(folder + "\\p.bmp"));
    // Read again from disk, to see that the index names the picture as p.bmp and not by its key
    // file.
    ASSERT_EQ(1, ReadAlbumIndex(&AlbumTable.records[0], READ_INDEX_RECORDS));
    EXPECT_STREQ("p.bmp", AlbumTable.records[0].items[0].name);
}

// The settings command on a locked album that is not open asks its password first.
TEST_F(BooksInHandTest, SettingsOfALockedClosedAlbumAskThePasswordFirst)
{
    MakeAlbum(0, 8, kTitles[0]);
    Open();
    // The album is locked directly, without the dialog, and no album window is open, which is the
    // case in which the command has to ask.
    ASSERT_EQ(1, LockAlbum(nullptr, &AlbumTable.records[0], "pw", 0));
    BookshelfViewState.focusAlbum = 0;
    struct Step {
        const char* typed; // null: cancel
        bool settingsShown;
    } steps[] = { { nullptr, false }, { "pw", true } };
    for (const Step& step : steps) {
        bool asked = false, settings = false;
        {
            DialogDriver driver([&] {
                HWND question = WaitForDialogWith(IDC_PASSWORD_EDIT, 10000);
                asked = question != nullptr;
                if (!question)
                    return;
                if (step.typed) {
                    SetWindowTextA(GetDlgItem(question, IDC_PASSWORD_EDIT), step.typed);
                    Press(question, IDOK);
                } else {
                    Press(question, IDCANCEL);
                }
                // Where no settings dialog should come, half a second is waited instead of ten;
                // the full wait would only slow the test down.
                HWND dialog = WaitForDialogWith(IDC_SETTINGS_TABS, step.settingsShown ? 10000 : 500);
                settings = dialog != nullptr;
                if (dialog) {
                    // Cancelled, so that looking at the settings changes nothing in the album.
                    Press(dialog, IDCANCEL);
                    for (int i = 0; i < 300 && IsWindow(dialog); i++)
                        Sleep(10);
                }
            });
            // Returns only after the question and any settings dialog have closed, since both run
            // inside the command.
            SendMessageA(window, WM_COMMAND, IDM_ALBUM_SETTINGS, 0);
        }
        EXPECT_TRUE(asked) << (step.typed ? step.typed : "cancel");
        EXPECT_EQ(step.settingsShown, settings) << (step.typed ? step.typed : "cancel");
    }
}

} // namespace
