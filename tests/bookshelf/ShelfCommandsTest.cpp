// The shelf's commands that the album commands, the backup and the shows carry out, sent to the
// real bookshelf window: each reaches its function (its dialog opens), whole albums go through
// the clipboard, the backup command writes its file and the slide show plays the focused album.
#include "ShelfTestSupport.h"
#include "TestKit.h"
#include "ShelfCommands.h"
#include "ShelfBackup.h"
#include "AlbumRecord.h"
#include "AlbumIndexFile.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumStoreHost.h"
#include "AlbumTableStartup.h"
#include "Bookends.h"
#include "StoreDialogIds.h"
#include "CommandIds.h"
#include "FileKinds.h"
#include "FrameCommandIds.h"
#include "NewPictureIds.h"
#include "ShowDialogIds.h"
#include "SlideShow.h"
#include "SlideShowIds.h"
#include "SlideShowSettings.h"
#include "StringIds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "ShelfHost.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <commdlg.h>
#include <atomic>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// The red and blue channels of the two lie 190 and 180 apart, far beyond the tolerance of 12 in
// ScreenMiddleIs, so one picture cannot pass for the other.
const COLORREF Red = RGB(220, 30, 30), Blue = RGB(30, 40, 210);

// The controls of the common file dialog's name field (older and newer forms).
const int kFileNameEdit = 0x480, kFileNameCombo = 0x47c;

// Looks for the two field ids in turn until one is found. The deadline is tested only between
// passes, so the wait can run a little past timeoutMs; null means that neither form came.
HWND WaitForFileDialog(int timeoutMs)
{
    DWORD end = GetTickCount() + timeoutMs;
    while (GetTickCount() < end) {
        for (int control : { kFileNameEdit, kFileNameCombo })
            if (HWND d = WaitForDialogWith(control, 100))
                return d;
    }
    return nullptr;
}

// Types path into the file dialog and accepts it.
void ChooseFile(HWND dialog, const std::string& path)
{
    // The name field can be found before the dialog has finished setting itself up, so the text
    // waits a moment rather than risk being overwritten.
    Sleep(300);
    for (int control : { kFileNameEdit, kFileNameCombo })
        if (HWND name = GetDlgItem(dialog, control))
            SetWindowTextA(name, path.c_str());
    // Posted, not sent: the caller goes straight on to WaitGone instead of being held while the
    // dialog handles its OK.
    PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    WaitGone(dialog);
}

// A message box (no file dialog, no dialog of the given control) answered yes or no; its text.
std::string Answer(bool yes, int notControl = kFileNameEdit)
{
    // The excluded control keeps a dialog that is expected elsewhere from being taken for the
    // message box. When no box comes the result is an empty string, which callers compare as a
    // missing question.
    HWND box = WaitForMessageBoxWithout(notControl, 10000);
    if (!box)
        return "";
    std::string text = testkit::MessageBoxText(box);
    // A Yes/No box is answered with IDYES or IDNO; a box without those buttons gets IDOK or
    // IDCANCEL instead.
    int accept = GetDlgItem(box, IDYES) ? IDYES : IDOK, refuse = GetDlgItem(box, IDNO) ? IDNO : IDCANCEL;
    Press(box, yes ? accept : refuse);
    WaitGone(box);
    return text;
}

// Samples the screen itself, so it sees whatever window is on top. Five rows of seven points, 20
// pixels apart around the centre, give 35 samples and all must match. Each channel may be off by
// 12: for Red that is 208 to 232 in red and 18 to 42 in green and blue. A point that cannot be
// read gives CLR_INVALID, whose channels are 255, and counts as a mismatch.
bool ScreenMiddleIs(COLORREF c)
{
    HDC screen = GetDC(nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    int matching = 0, all = 0;
    for (int dy = -40; dy <= 40; dy += 20)
        for (int dx = -60; dx <= 60; dx += 20, all++) {
            COLORREF p = GetPixel(screen, w / 2 + dx, h / 2 + dy);
            matching += abs(GetRValue(p) - GetRValue(c)) <= 12 && abs(GetGValue(p) - GetGValue(c)) <= 12 &&
                        abs(GetBValue(p) - GetBValue(c)) <= 12;
        }
    ReleaseDC(nullptr, screen);
    return matching == all;
}

// Polls about every 20 ms. The condition is tried once more after the deadline, so a change during
// the last sleep still counts, and a wait of 0 ms still tests it once.
bool WaitUntil(int ms, const std::function<bool()>& condition)
{
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
        if (condition())
            return true;
        Sleep(20);
    }
    return condition();
}

// The text of a string up to its first format field.
std::string TextBeforeField(int id)
{
    // A text such as "Delete %s?" gives "Delete ". Without a percent sign find returns npos and
    // substr keeps the whole text.
    std::string text = ProgramText(id);
    return text.substr(0, text.find('%'));
}

// One call as the recorder received it. The album is kept as a pointer, so a test can compare it
// with the address of a table record; it is null when no album was handed over.
struct PrintCall {
    AlbumRecord* album;
    int kind;
};
// Global because the host takes a plain function pointer, which cannot carry captured state. It
// outlives a test, so it has to be cleared before use.
std::vector<PrintCall> PrintCalls;
// Takes the place of the print centre through BookshelfHost and opens no dialog, so a print
// command returns without anybody answering it.
int RecordPrintCentre(HWND, const char*, AlbumRecord* album, int kind)
{
    PrintCalls.push_back({ album, kind });
    return 1;
}

// The tests share an order: MakeAlbum writes the index files, Open creates the shelf window, and
// PutPictures then works on the loaded album records. Shelf, table and host are globals, so SetUp
// sets them anew and TearDown undoes them.
class ShelfCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // Counts across the tests of one run, so each gets a folder of its own (shelf-commands-1,
        // shelf-commands-2) and finds no albums left by another.
        static int n;
        root = testkit::CopyInstallFolder("shelf-commands-" + std::to_string(++n));
        UseShelfWindowState(root, "SHELFCMDTEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "SHELFCMDTEST_album");
        ProgramState.WizardRunning = 0;
        ProgramOptions.AtrashFolder = 0;
        BookshelfHost.CreateMainWindow = nullptr;
        // The tests in this fixture send WM_COMMAND to the window; this hook is how the window
        // gets to RunShelfCommand.
        BookshelfHost.RunShelfCommand = RunShelfCommand;
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
    }
    void TearDown() override
    {
        // Album windows go first, while the table still holds their handles; IsWindow skips those
        // already closed. Messages are pumped before the count is reset, so what the destruction
        // left in the queue is handled while the records are still there.
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window && IsWindow(AlbumTable.records[i].window))
                DestroyWindow(AlbumTable.records[i].window);
        if (window && IsWindow(window))
            DestroyWindow(window);
        testkit::PumpMessages(50);
        ResetAlbumCount();
        BookshelfHost.RunShelfCommand = nullptr;
        BookshelfHost.RunPrintCentre = nullptr;
    }
    // Writes an index with the given number of frames, passed to both the header and the records
    // so that they agree. A failed ASSERT in a helper like this leaves only the helper, not the
    // test that called it.
    void MakeAlbum(int n, int frames, const char* title)
    {
        std::string folder = AlbumFolder(n);
        ASSERT_TRUE(MakeFolder(std::string(ActiveBookshelf.albumFolder)));
        ASSERT_TRUE(MakeFolder(folder));
        ASSERT_TRUE(
            testkit::WriteFileBytes(folder + "\\MMalbum", IndexBytes(PlainHeader(frames, title), frames)));
    }
    // Solid pictures into the first frames of album n, written back to its index.
    void PutPictures(int n, const std::vector<COLORREF>& colours)
    {
        AlbumRecord* album = GetAlbumRecord(n);
        ASSERT_NE(nullptr, album);
        // The items must be loaded before the loop below writes into them, and the size check
        // after it keeps the loop inside the array.
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        ASSERT_GE(album->frameCount, (int)colours.size());
        for (size_t i = 0; i < colours.size(); i++) {
            std::string name = "p" + std::to_string(i) + ".bmp";
            std::string path = AlbumFolder(n) + "\\" + name;
            // Every picture is 240 by 180, which the bookend test expects back as its frame size.
            // The bitmap is not freed here, since it is handed on as the thumbnail.
            void* dib = CreateDib(240, 180, 24, colours[i]);
            ASSERT_TRUE(SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0));
            SetItemThumbnail(album, (int)i, dib); // the picture itself stands as its thumbnail
            AlbumItemRecord* record = &album->items[i];
            lstrcpynA(record->name, name.c_str(), sizeof(record->name));
            record->kind = GetFileKind(path.c_str());
            // Exactly fourteen characters are copied, without a terminating zero.
            memcpy(record->timeStamp, "20240102030405", 14);
        }
        // Until this write the pictures stand only in the record in memory; a command that reads
        // the index again would not find them.
        ASSERT_TRUE(WriteAlbumIndex(album, 1, 1, 1));
    }
    void Open()
    {
        window = CreateBookshelfWindow();
        ASSERT_NE(nullptr, window);
        testkit::PumpMessages(300);
    }
    void Command(int id)
    {
        // SendMessage returns only when the command is finished, including any modal dialog it
        // opens. A test whose command asks something must therefore start its DialogDriver before
        // calling this.
        SendMessageA(window, WM_COMMAND, id, 0);
        testkit::PumpMessages(50);
    }
    std::string root;
    HWND window = nullptr;
};

} // namespace

// The album rows do nothing on the empty shelf (no album to hand over), and the ids the shelf
// carries out itself are not taken here a second time.
TEST(ShelfCommandRows, AlbumRowsNeedTheirAlbumAndTheShelfKeepsItsOwn)
{
    const int albumRows[] = { IDM_ADD_PLAIN_PICTURE, IDM_ADD_INTERNET_LINK,    IDM_ADD_CONTROL_BUTTON,
                              IDM_SAVE_ALBUM_FILE,   IDM_MAIL_ALBUM_FILE,      IDM_CONVERT_ALL_TO_JPEG,
                              IDM_SLIDESHOW,         IDM_SLIDE_SHOW_OUTPUT_CD, IDM_MAKE_SCREEN_SAVER,
                              IDM_AUTO_PLAY_ALBUM,   IDM_STACK_PHOTOS,         IDM_KARUTA_VIEW,
                              IDM_SEND_ALBUM,        IDM_MOVE_DATA_OUTSIDE,    IDM_ALL_PICTURE_INFO_TO_TEXT,
                              IDM_EDIT_BOOK_COVER,   IDM_CATALOG_PRINT2 };
    // With no album the result is 0: the command is known but nothing is done. That differs from
    // the -1 expected further down, which means the id is not handled here at all.
    for (int id : albumRows) {
        EXPECT_TRUE(IsShelfAlbumCommand(id)) << id;
        EXPECT_EQ(0, RunShelfCommand(nullptr, id, nullptr)) << id;
    }
    // Only recognition is checked for these; cut, copy and paste are run against a real window in
    // the clipboard test.
    for (int id : { IDM_COPY_ALBUM, IDM_PASTE_ALBUM, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_LOAD_ALBUM_FILE,
                    IDM_DESIGN_SETTINGS, IDM_EXPORT_VIEWER_PROGRAM, IDM_WRITE_SELECTED_ALBUM_CD })
        EXPECT_TRUE(IsShelfAlbumCommand(id)) << id;
    const int shelfOwn[] = { IDM_SAVE_BACKUP,
                             IDM_LOAD_BACKUP,
                             IDM_SAVE_BOOKSHELF_FILE,
                             IDM_LOAD_BOOKSHELF_FILE,
                             IDM_POSTCARD_ADDRESS_PRINT,
                             IDM_MOVE_DATA_INSIDE,
                             IDM_REMAKE_ALL_THUMBNAILS,
                             IDM_EDIT_MASTER_TEXT,
                             IDM_SIMPLE_ALBUM_PRINT,
                             IDM_NEW_ALBUM,
                             IDM_DELETE_ALBUM,
                             IDM_FIND_TEXT };
    for (int id : shelfOwn)
        EXPECT_EQ(-1, RunShelfCommand(nullptr, id, nullptr)) << id;
}

// Each command opens its function's dialog on the focused album; cancelling it changes nothing.
TEST_F(ShelfCommandsTest, CommandsReachTheirDialogs)
{
    MakeAlbum(0, 4, "Shelf");
    Open();
    PutPictures(0, { Red, Blue });
    const struct {
        int id;
        int control; // a control only that dialog has; 0: the file dialog
    } rows[] = {
        { IDM_ADD_PLAIN_PICTURE, IDC_PLAIN_WIDTH },
        { IDM_ADD_INTERNET_LINK, IDC_URL_EDIT },
        { IDM_ADD_CONTROL_BUTTON, IDC_CTRL_JUMP },
        { IDM_AUTO_PLAY_ALBUM, IDC_SHOW_INTERVAL },
        { IDM_STACK_PHOTOS, IDC_SHOW_SIZE_SMALL },
        { IDM_SLIDESHOW, IDC_SLIDESHOW_INTERVAL },
        { IDM_LOAD_BACKUP, 0 },
        { IDM_LOAD_BOOKSHELF_FILE, 0 },
    };
    for (const auto& r : rows) {
        // Set from the driver while this thread is held inside Command. The inner block ends the
        // driver before the value is checked.
        std::atomic<bool> seen{ false };
        {
            DialogDriver driver([&] {
                HWND d = r.control ? WaitForDialogWith(r.control, 10000) : WaitForFileDialog(10000);
                // If another box came up instead, it is answered so that the modal command can
                // return; seen stays false and the row fails rather than hanging.
                if (!d) {
                    Answer(true, r.control ? r.control : kFileNameEdit); // whatever came instead
                    return;
                }
                seen = true;
                Press(d, IDCANCEL);
                WaitGone(d);
            });
            Command(r.id);
        }
        EXPECT_TRUE(seen) << r.id;
        EXPECT_EQ(1, AlbumTable.count) << r.id;
    }
    // An album window that a command left open is closed before the record is filled again from
    // the index file.
    if (AlbumTable.records[0].window)
        DestroyWindow(AlbumTable.records[0].window);
    ASSERT_TRUE(ReadAlbumIndex(&AlbumTable.records[0], READ_INDEX_RECORDS));
    EXPECT_EQ(4, AlbumTable.records[0].frameCount) << "a cancelled addition adds no frame";
    // Frames 0 and 1 hold Red and Blue, so frame 2 is the first free one, where an addition would
    // show.
    EXPECT_FALSE(IsItemFilled(&AlbumTable.records[0], 2));
}

// The shelf's own commands that ask first: each question comes from its function; "no" ends it.
TEST_F(ShelfCommandsTest, ShelfCommandsAskTheirQuestions)
{
    MakeAlbum(0, 4, "Shelf");
    Open();
    PutPictures(0, { Red });
    const struct {
        int id, question;
    } rows[] = {
        { IDM_MOVE_DATA_INSIDE, IDS_MOVE_DATA_IN },     { IDM_SAVE_BOOKSHELF_FILE, IDS_SHELF_FILE_CONFIRM },
        { IDM_COPY_MASTER_TEXT, IDS_COPY_MASTER_TEXT }, { IDM_JOIN_MASTER_TEXT, IDS_APPEND_MASTER_TEXT },
        { IDM_SAVE_BACKUP, IDS_BACKUP_CONFIRM },
    };
    for (const auto& r : rows) {
        std::string text;
        {
            DialogDriver driver([&] { text = Answer(false); });
            Command(r.id);
        }
        // The question must begin with the expected words, so find has to give 0. If no box came,
        // text is empty and find gives npos.
        EXPECT_EQ(0u, text.find(TextBeforeField(r.question))) << r.id << ": " << text;
    }
}

// The print commands hand the focused album (the address side none) to the print centre in their mode.
TEST_F(ShelfCommandsTest, PrintCommandsOpenThePrintCentreInTheirMode)
{
    MakeAlbum(0, 4, "Shelf");
    MakeAlbum(1, 4, "Second");
    Open();
    BookshelfHost.RunPrintCentre = RecordPrintCentre;
    // The second album has the focus, so a command that simply took the first record would fail.
    BookshelfViewState.focusAlbum = 1;
    PrintCalls.clear();
    for (int id :
         { IDM_SIMPLE_ALBUM_PRINT, IDM_PRINT_CATALOGUE, IDM_ALBUM_PRINT, IDM_POSTCARD_ADDRESS_PRINT })
        Command(id);
    ASSERT_EQ(4u, PrintCalls.size());
    // In the order of the commands above: simple print 4, catalogue 3, album print 5, address side
    // 6. Only the last is expected without an album.
    const int kinds[] = { 4, 3, 5, 6 };
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(kinds[i], PrintCalls[i].kind) << i;
        EXPECT_EQ(i < 3 ? &AlbumTable.records[1] : nullptr, PrintCalls[i].album) << i;
    }
}

// Copy puts the selected albums on the clipboard, paste makes new books of them, cut copies and
// then deletes the album after its two questions.
TEST_F(ShelfCommandsTest, AlbumsGoThroughTheClipboard)
{
    MakeAlbum(0, 4, "Shelf");
    MakeAlbum(1, 4, "Second");
    Open();
    PutPictures(0, { Red });
    // the focus and one more selected: both go, in shelf order
    BookshelfViewState.focusAlbum = 0;
    // The selection holds album 1 only and the focus is on album 0, so copying both shows that the
    // focus is added to the selection.
    ShelfView.selection = (int*)malloc(2 * sizeof(int));
    ShelfView.selection[0] = 1;
    ShelfView.selectionCount = 1;
    Command(IDM_COPY);
    // Without this, album 1 would still be selected when the cut below is meant for the focused
    // album alone.
    ClearShelfSelection();
    // Registering a name that is already known returns the same id, so this is the format the copy
    // command used.
    UINT format = RegisterClipboardFormatA("album_files");
    EXPECT_TRUE(IsClipboardFormatAvailable(format));
    Command(IDM_PASTE);
    // Two albums and two pasted ones: the new books stand at 2 and 3, in the order of the
    // originals.
    ASSERT_EQ(4, AlbumTable.count);
    EXPECT_STREQ("Shelf", AlbumTable.records[2].title);
    EXPECT_STREQ("Second", AlbumTable.records[3].title);
    ASSERT_TRUE(ReadAlbumIndex(&AlbumTable.records[2], READ_INDEX_RECORDS));
    EXPECT_TRUE(IsItemFilled(&AlbumTable.records[2], 0)) << "the picture came along";
    WriteAlbumIndex(&AlbumTable.records[2], 1, 0, 1);

    BookshelfViewState.focusAlbum = 3;
    std::vector<std::string> texts;
    {
        DialogDriver driver([&] {
            // The two questions come one after the other, and each Answer waits until its box is
            // gone. If the second never came, its text would be empty and the check below would
            // fail.
            texts.push_back(Answer(true));
            texts.push_back(Answer(true));
        });
        Command(IDM_CUT);
    }
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE("", texts[1]) << "the deletion asked twice";
    ASSERT_EQ(3, AlbumTable.count);
    EXPECT_STREQ("Shelf", AlbumTable.records[2].title);
    Command(IDM_PASTE);
    // The cut replaced the earlier clipboard contents, so 3 albums become 4; the first copy of two
    // would have made 5.
    ASSERT_EQ(4, AlbumTable.count) << "the cut album comes back alone";
    EXPECT_STREQ("Second", AlbumTable.records[3].title);
}

// The backup command asks with its estimate, takes the file name and writes a checked .ZBK.
TEST_F(ShelfCommandsTest, BackupCommandWritesTheBackupFile)
{
    MakeAlbum(0, 4, "Shelf");
    Open();
    PutPictures(0, { Red, Blue });
    std::string target = root + "\\saved.zbk";
    std::string estimate;
    {
        DialogDriver driver([&] {
            // The question comes before the file dialog, so the driver has to answer in this
            // order.
            estimate = Answer(true);
            if (HWND d = WaitForFileDialog(10000))
                ChooseFile(d, target);
        });
        Command(IDM_SAVE_BACKUP);
    }
    EXPECT_NE(std::string::npos, estimate.find("MB")) << estimate;
    ASSERT_TRUE(Exists(target));
    EXPECT_EQ(2, GetBackupFileVersion(target.c_str()));
    EXPECT_EQ(1, VerifyBackupChecksum(nullptr, target.c_str(), 2));
    // The name of the second picture is searched for as plain bytes in the whole file.
    EXPECT_NE(std::string::npos, testkit::ReadFileBytes(target).find("p1.bmp"))
        << "the album's pictures are in it";
}

// Ctrl+Shift+K on the shelf writes the focused album's pictures as an animated bookend.
TEST_F(ShelfCommandsTest, TheBookendKeysWriteTheFocusedAlbumAsAnimatedBookend)
{
    MakeAlbum(0, 4, "Shelf");
    Open();
    PutPictures(0, { Red, Blue });
    std::string target = root + "\\shelf.abk";
    bool delayAsked = false;
    {
        DialogDriver driver([&] {
            if (HWND d = WaitForFileDialog(10000))
                ChooseFile(d, target);
            HWND delay = WaitForDialogWith(IDC_BOOKEND_DELAY, 10000);
            delayAsked = delay != nullptr;
            if (delay)
                Press(delay, IDOK);
        });
        BYTE keys[256] = {};
        // The high bit marks a key as held down. The state belongs to this thread, which also runs
        // the window's handler, so the handler sees Ctrl and Shift held; it is cleared afterwards
        // so that later tests do not.
        keys[VK_CONTROL] = keys[VK_SHIFT] = keys['K'] = 0x80;
        SetKeyboardState(keys);
        SendMessageA(window, WM_KEYDOWN, 'K', 0);
        BYTE none[256] = {};
        SetKeyboardState(none);
    }
    EXPECT_TRUE(delayAsked);
    std::string file = testkit::ReadFileBytes(target);
    AnimatedBookendHeader header;
    ASSERT_TRUE(ParseAnimatedBookend((const uint8_t*)file.data(), file.size(), &header, nullptr));
    // Only the two filled frames of the four are written. The delay of 200 is what the dialog
    // offered, since it was accepted unchanged.
    EXPECT_EQ(2u, header.frameCount);
    EXPECT_EQ(240u, header.frameWidth);
    EXPECT_EQ(180u, header.frameHeight);
    EXPECT_EQ(200u, header.delay);
}

// The shelf's slide show plays the focused album's pictures full screen; Esc ends it.
TEST_F(ShelfCommandsTest, SlideShowPlaysTheFocusedAlbum)
{
    MakeAlbum(0, 4, "Shelf");
    Open();
    PutPictures(0, { Red, Blue });
    SlideShowSettings s = {};
    SetSlideShowDefaults(&s);
    s.Interval = 2;
    s.PlayBgm = 0;
    s.PlayFrameSounds = 0;
    s.Effects = 0;
    // Stored before the command runs, so that the dialog starts from these values. Music, frame
    // sounds and effects are off, leaving a plain picture for the colour check.
    WritePrivateProfileStructA("SlideShow", "Data1", &s, sizeof(s), ProgramState.ProfilePath);
    std::atomic<bool> shown{ false }, red{ false }, ended{ false };
    {
        DialogDriver driver([&] {
            HWND d = WaitForDialogWith(IDC_SLIDESHOW_INTERVAL, 10000);
            if (!d)
                return;
            Press(d, IDOK);
            if (!WaitUntil(10000, [] { return GetSlideShowWindow() != nullptr; }))
                return;
            shown = true;
            // The handle is kept because GetSlideShowWindow is expected to give null once the show
            // has ended.
            HWND show = GetSlideShowWindow();
            Sleep(500);
            PostMessageA(show, WM_KEYDOWN, VK_RETURN, 0);
            red = WaitUntil(30000, [] { return ScreenMiddleIs(Red); });
            Sleep(200);
            testkit::SaveScreenshot(show, "shelf-slideshow");
            PostMessageA(show, WM_KEYDOWN, VK_ESCAPE, 0);
            ended = WaitUntil(10000, [] { return GetSlideShowWindow() == nullptr; });
            // Command cannot return while the show runs, so a show that ignores Esc is closed this
            // way; ended stays false and the test still fails.
            if (!ended)
                PostMessageA(show, WM_CLOSE, 0, 0);
        });
        Command(IDM_SLIDESHOW);
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(red) << "the first picture of the focused album";
    EXPECT_TRUE(ended);
    EXPECT_TRUE(IsWindow(window)) << "the shelf stays after a show it started";
}
