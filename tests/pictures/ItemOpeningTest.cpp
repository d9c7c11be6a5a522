// Opening files by kind: the Kanren choice, locked pictures, web addresses and HTML links, the
// messages, window reuse and the frame mode.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "FullScreenPicture.h"
#include "ImageWindow.h"
#include "ItemOpening.h"
#include "PicturesHost.h"
#include "AlbumRecord.h"
#include "FileKinds.h"
#include "AlbumItemKinds.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <gtest/gtest.h>
#include <string.h>
#include <thread>

using picturetest::BoxAnswer;

namespace {

// Clears the whole Kanren table before and after each test. ProgramOptions is global, so an entry
// left behind would send the files of a later test to that program instead of opening them inside.
class KanrenOptions : public ::testing::Test {
  protected:
    void SetUp() override { memset(ProgramOptions.Kanren, 0, sizeof(ProgramOptions.Kanren)); }
    void TearDown() override { memset(ProgramOptions.Kanren, 0, sizeof(ProgramOptions.Kanren)); }
    // lstrcpyA checks no length, so the path with its terminator must fit one entry of the table.
    // An empty string clears the entry, which the tests use to fall back to another one.
    void Set(int n, const char* program) { lstrcpyA(ProgramOptions.Kanren[n], program); }
};

// Only entries 26 and 36 are filled, so the extension decides between a movie's own number and 27.
// Kind 59 shows it: clip.AVI gives 26, while clip.xyz and a name without an extension give 27.
// Upper case makes no difference, and codes without an associated program give -1.
TEST_F(KanrenOptions, NumberByFormatCodeAndMovieExtension)
{
    Set(26, "avi.exe");
    Set(36, "mpeg.exe");
    struct Row {
        int code;
        const char* path;
        int expected;
    } rows[] = {
        { IMAGE_FORMAT_JPEG, "a.jpg", 3 },
        { IMAGE_FORMAT_EXIFJPEG, "a.jpg", 3 },
        { 6, "a.bmp", 1 },
        { 2, "a.gif", 2 },
        { 3, "a.tif", 4 },
        { 95, "a.x", 4 },
        { 75, "a.png", 9 },
        { 74, "a.bmp", 12 },
        { 67, "a.x", 21 },
        { 4096, "a.x", 7 },
        { 80, "a.x", 25 },
        { 59, "clip.AVI", 26 },
        { 4097, "clip.mpg", 36 },
        { 4097, "clip.MPEG", 36 },
        // the specific option of these is empty: the movie program
        { 4098, "clip.mov", 27 },
        { 4097, "clip.wmv", 27 },
        { 59, "clip.xyz", 27 },
        { 59, "noextension", 27 },
        { 4103, "link.url", -1 },
        { 12345, "a.x", -1 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(KanrenNumberOfFile(r.code, r.path), r.expected) << r.code << " " << r.path;
}

// Runs ChooseItemOpening through four states of the table: empty, general and JPEG entries filled,
// a general program that is gone, and a bare program name. The choice only reports a route and a
// path, so nothing is started here.
TEST_F(KanrenOptions, ChoiceFallsBackToTheGeneralProgramAndKeepsLockedPicturesInside)
{
    std::string folder = testkit::ScratchFolder("kanren");
    std::string general = folder + "\\general.exe", jpeg = folder + "\\jpeg.exe";
    // The program files have to exist, because a missing one is passed over. Two bytes are enough,
    // since they are never run.
    testkit::WriteFileBytes(general, "MZ");
    testkit::WriteFileBytes(jpeg, "MZ");
    char program[MAX_PATH];
    // nothing set: pictures inside, movies to the player
    EXPECT_EQ(ChooseItemOpening(IMAGE_FORMAT_JPEG, "a.jpg", 0, 0, program, MAX_PATH), ITEM_OPEN_INSIDE);
    EXPECT_EQ(ChooseItemOpening(59, "a.avi", 0, 0, program, MAX_PATH), ITEM_OPEN_MOVIE);

    // Entry 0 is the general program and entry 3 is the number that the JPEG codes map to in the
    // test above. PNG maps to 9, which stays empty, so the PNG row expects the general program.
    Set(0, general.c_str());
    Set(3, jpeg.c_str());
    struct Row {
        int kind;
        const char* path;
        int locked, plain;
        int route;
        const std::string* program;
    } rows[] = {
        { IMAGE_FORMAT_JPEG, "a.jpg", 0, 0, ITEM_OPEN_PROGRAM, &jpeg },
        { IMAGE_FORMAT_PNG, "a.png", 0, 0, ITEM_OPEN_PROGRAM, &general },
        { 59, "a.avi", 0, 0, ITEM_OPEN_PROGRAM, &general },
        { 12345, "a.xyz", 0, 0, ITEM_OPEN_PROGRAM, &general },
        { IMAGE_FORMAT_JPEG, "a.jpg", 1, 0, ITEM_OPEN_LOCKED_INSIDE, nullptr },
        // the locked check comes for plain-window calls too
        { IMAGE_FORMAT_PNG, "a.png", 1, 1, ITEM_OPEN_LOCKED_INSIDE, nullptr },
        { IMAGE_FORMAT_PNG, "a.png", 0, 1, ITEM_OPEN_INSIDE, nullptr },
        { 59, "a.avi", 0, 1, ITEM_OPEN_MOVIE, nullptr },
    };
    for (const Row& r : rows) {
        EXPECT_EQ(ChooseItemOpening(r.kind, r.path, r.locked, r.plain, program, MAX_PATH), r.route) << r.path;
        // The buffer is shared by the rows and may still hold the path of an earlier one, so it is
        // compared only where a program is the expected route.
        if (r.program) {
            EXPECT_EQ(std::string(program), *r.program) << r.path;
        }
    }
    // a program file that is gone is not used
    Set(0, (folder + "\\gone.exe").c_str());
    // Without its own entry, JPEG depends on entry 0 alone. That entry names a missing file, so
    // the picture has to open inside.
    Set(3, "");
    EXPECT_EQ(ChooseItemOpening(IMAGE_FORMAT_JPEG, "a.jpg", 0, 0, program, MAX_PATH), ITEM_OPEN_INSIDE);
    // a bare name is looked up on the search path
    Set(0, "cmd.exe");
    EXPECT_EQ(ChooseItemOpening(IMAGE_FORMAT_JPEG, "a.jpg", 0, 0, program, MAX_PATH), ITEM_OPEN_PROGRAM);
}

// Each row gives the part of a link that names a file and the place where it must end up below
// _HTML_. Dots are resolved before the check: pages\..\b.html is accepted as \b.html, while
// pages/../../outside.html climbs out of the folder and is refused.
TEST(WebLinks, FileLinksStayInsideTheHtmlFolder)
{
    std::string folder = testkit::ScratchFolder("html-links");
    std::string html = folder + "\\_HTML_";
    CreateDirectoryA(html.c_str(), nullptr);
    struct Row {
        const char* rest;
        const char* inside; // the resolved path below _HTML_, or null when refused
    } rows[] = {
        { "index.html", "\\index.html" },
        { "/pages/a.html", "\\pages\\a.html" },
        { "pages\\..\\b.html", "\\b.html" },
        { "../outside.html", nullptr },
        { "pages/../../outside.html", nullptr },
        { "..", nullptr },
        { "C:/Windows/win.ini", nullptr },
        { "///C:/Windows/win.ini", nullptr },
        // leading slashes are dropped: a network name becomes a folder below _HTML_
        { "\\\\server\\share\\a.html", "\\server\\share\\a.html" },
        { "", nullptr },
    };
    char full[MAX_PATH];
    // The resolver answers with an absolute path, so the expected value is built from the absolute
    // form of the folder plus the row's tail.
    GetFullPathNameA(html.c_str(), MAX_PATH, full, nullptr);
    for (const Row& r : rows) {
        char out[MAX_PATH];
        int ok = ResolveHtmlLinkTarget(html.c_str(), r.rest, out, MAX_PATH);
        EXPECT_EQ(ok, r.inside != nullptr) << r.rest << " -> " << out;
        if (r.inside && ok) {
            EXPECT_EQ(std::string(out), std::string(full) + r.inside) << r.rest;
        }
    }
}

// Gives each test a scratch folder, an empty table of image windows and neutral options, so that a
// picture opens in a framed window unless the test asks for something else. The tests then read
// ImageWindowTable to see what OpenItemFile did.
class OpenItemFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = testkit::ScratchFolder("open-item");
        ProgramState.Instance = GetModuleHandleA(nullptr);
        lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "OPENTEST_gazo");
        // A fixed work area makes window sizes and positions independent of the monitor. The
        // stereo test computes its expected position from these 1024 x 768 pixels.
        SetRect(&ProgramState.WorkArea, 0, 0, 1024, 768);
        memset(ProgramOptions.Kanren, 0, sizeof(ProgramOptions.Kanren));
        ProgramOptions.ImgWndType = 0;
        ProgramOptions.ImageSnd = 0;
        ASSERT_EQ(1, AllocateImageWindowTable());
    }
    void TearDown() override
    {
        // Walks from the last record to the first, so the index stays valid when closing a window
        // shortens the table.
        for (int i = ImageWindowTable.count - 1; i >= 0; i--)
            DestroyWindow(ImageWindowTable.records[i].hwnd);
        if (GetFullScreenPictureWindow())
            DestroyWindow(GetFullScreenPictureWindow());
        // The table is freed after its windows are gone, because handling their destruction may
        // still need their records.
        FreeImageWindowTable();
        picturetest::FreeAlbums();
        ProgramOptions.ImgWndType = 0;
    }
    std::string folder;
};

// この画像は存在しません。 / このファイルは扱えません。
const char kMissing[] =
    "\x82\xb1\x82\xcc\x89\xe6\x91\x9c\x82\xcd\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb9\x82\xf1";
// Byte escapes keep the comparison independent of the encoding in which the source file is
// compiled.
const char kCannotHandle[] =
    "\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcd\x88\xb5\x82\xa6\x82\xdc"
    "\x82\xb9\x82\xf1";

// A missing file and a folder share one message, and an existing file that is no picture gets
// another. In the three cases OpenItemFile returns 0 and no window is added to the table.
TEST_F(OpenItemFileTest, MissingAndUnusableFilesAreRefusedWithTheirMessages)
{
    std::string text = folder + "\\notes.txt";
    testkit::WriteFileBytes(text, "plain words, no picture");
    struct Row {
        std::string path;
        const char* message;
    } rows[] = { { folder + "\\gone.jpg", kMissing }, { folder, kMissing }, { text, kCannotHandle } };
    for (const Row& r : rows) {
        // The answer has to be in place before the call, because a message box holds its caller
        // until it is closed. A new one for each row keeps the texts apart.
        BoxAnswer answer;
        EXPECT_EQ(OpenItemFile(nullptr, r.path.c_str(), -1, 0, 0, 0), 0) << r.path;
        EXPECT_NE(answer.Text().find(r.message), std::string::npos) << r.path << ": " << answer.Text();
    }
    EXPECT_EQ(ImageWindowTable.count, 0);
}

// Opens one file three times. The first call makes the window, and the later ones find it again
// and only change its frame, so the table stays at one record.
TEST_F(OpenItemFileTest, OneWindowPerFileAndTheFrameModeFollowsTheOption)
{
    std::string path = picturetest::WritePicture(folder, "twice.bmp", 120, 90, IMAGE_FORMAT_BMP);
    std::vector<std::string> items = { path };
    picturetest::MakeAlbum(items);
    ASSERT_EQ(OpenItemFile(nullptr, path.c_str(), 0, 0, 1, 0), 1);
    ASSERT_EQ(ImageWindowTable.count, 1);
    HWND window = ImageWindowTable.records[0].hwnd;
    EXPECT_EQ(ImageWindowTable.records[0].albumSlot, 0);
    EXPECT_EQ(FindAlbumByImageWindow(window), GetAlbumRecord(0));
    // A null window finds no album, even though an album with an open window exists.
    EXPECT_EQ(FindAlbumByImageWindow(nullptr), nullptr);
    EXPECT_EQ(ImageWindowTable.records[0].frameless, 0);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);

    // the same file under another spelling only switches the frame
    ProgramOptions.ImgWndType = 1;
    std::string upper = path;
    // The cast to unsigned char is needed because toupper has no defined result for a negative
    // char, which bytes above 0x7F can be.
    for (char& c : upper)
        c = (char)toupper((unsigned char)c);
    EXPECT_EQ(OpenItemFile(nullptr, upper.c_str(), 0, 0, 0, 0), 1);
    ASSERT_EQ(ImageWindowTable.count, 1);
    EXPECT_EQ(ImageWindowTable.records[0].frameless, 1);
    // WS_CAPTION consists of two style bits, WS_BORDER and WS_DLGFRAME, so this check passes only
    // when both are gone.
    EXPECT_FALSE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
    // Without a frame the client area still has to match the picture of 120 x 90, so removing the
    // caption must not stretch or crop it.
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 90);

    // a plain-window call ignores the option
    EXPECT_EQ(OpenItemFile(nullptr, path.c_str(), 0, 0, 0, 1), 1);
    EXPECT_EQ(ImageWindowTable.records[0].frameless, 0);
    EXPECT_TRUE(GetWindowLongA(window, GWL_STYLE) & WS_CAPTION);
}

// Option value 2 sends the picture to the full-screen window, which has no record in
// ImageWindowTable. The count therefore tells the two routes apart: 0 after the first call and 1
// after the plain-window call.
TEST_F(OpenItemFileTest, FullScreenOptionOpensTheFullScreenWindow)
{
    std::string path = picturetest::WritePicture(folder, "full.png", 200, 100, IMAGE_FORMAT_PNG);
    ProgramOptions.ImgWndType = 2;
    ProgramOptions.FulType = FULLSCREEN_FIT;
    ASSERT_EQ(OpenItemFile(nullptr, path.c_str(), -1, 0, 0, 0), 1);
    EXPECT_TRUE(IsFullScreenPictureWindow(GetFullScreenPictureWindow()));
    EXPECT_EQ(ImageWindowTable.count, 0);
    // files of the command line always get an image window
    ASSERT_EQ(OpenItemFile(nullptr, path.c_str(), -1, 0, 0, 1), 1);
    EXPECT_EQ(ImageWindowTable.count, 1);
}

// この画像は暗号化されているので、他のプログラムでは表示できません。
const char kLockedInside[] =
    "\x82\xb1\x82\xcc\x89\xe6\x91\x9c\x82\xcd\x88\xc3\x8d\x86\x89\xbb\x82\xb3\x82\xea"
    "\x82\xc4\x82\xa2\x82\xe9\x82\xcc\x82\xc5\x81\x41\x91\xbc\x82\xcc\x83\x76\x83\x8d"
    "\x83\x4f\x83\x89\x83\x80\x82\xc5\x82\xcd\x95\x5c\x8e\xa6\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x81\x42";

// Both the general entry and the BMP entry name a script that writes a marker file. If the locked
// picture reached either of them, ran.txt would appear in the folder.
TEST_F(OpenItemFileTest, LockedPictureIsShownInsideAndNeverGivenToTheAssociatedProgram)
{
    std::string path = picturetest::WritePicture(folder, "secret.bmp", 300, 200, IMAGE_FORMAT_BMP);
    char key[MAX_PATH];
    ASSERT_TRUE(ConvertToKeyfile(path.c_str(), key, nullptr, 0));
    // a program that would leave a trace if it ran
    std::string marker = folder + "\\ran.txt";
    std::string program = folder + "\\viewer.cmd";
    ASSERT_TRUE(testkit::WriteFileBytes(program, "echo ran > \"" + marker + "\"\r\n"));
    lstrcpyA(ProgramOptions.Kanren[0], program.c_str());
    lstrcpyA(ProgramOptions.Kanren[1], program.c_str());
    // The second round asks for a plain window while the first window is still open. It must show
    // the message again and reuse that window, so the count stays at 1.
    for (int plain = 0; plain <= 1; plain++) {
        BoxAnswer answer;
        ASSERT_EQ(OpenItemFile(nullptr, key, -1, 0, 0, plain), 1) << plain;
        EXPECT_NE(answer.Text().find(kLockedInside), std::string::npos) << plain << ": " << answer.Text();
        ASSERT_EQ(ImageWindowTable.count, 1) << plain;
        EXPECT_EQ(std::string(ImageWindowTable.records[0].path), std::string(key));
    }
    EXPECT_FALSE(testkit::FileExists(marker));
    RECT client;
    GetClientRect(ImageWindowTable.records[0].hwnd, &client);
    EXPECT_EQ(client.right, 300) << "the locked picture is read for the window";
    EXPECT_EQ(client.bottom, 200);
}

// A disabled bookshelf window stands for a dialog that is running. A picture opened meanwhile has
// to start disabled too, or the user could work in it behind the dialog.
TEST_F(OpenItemFileTest, WindowOpenedDuringADialogStartsDisabled)
{
    std::string path = picturetest::WritePicture(folder, "modal.bmp", 64, 64, IMAGE_FORMAT_BMP);
    HWND shelf =
        CreateWindowExA(0, "STATIC", "shelf", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ProgramState.BookshelfWindow = shelf;
    ProgramState.ExplorerMode = 0;
    EnableWindow(shelf, FALSE);
    ASSERT_EQ(OpenItemFile(nullptr, path.c_str(), -1, 0, 0, 0), 1);
    EXPECT_FALSE(IsWindowEnabled(ImageWindowTable.records[0].hwnd));
    // The global handle is cleared before the window is destroyed, so nothing can use it as a live
    // bookshelf during the teardown.
    ProgramState.BookshelfWindow = nullptr;
    DestroyWindow(shelf);
}

// A side-by-side stereo picture: the right eye's view (left half) black, the left eye's white.
std::string WriteStereoPicture(const std::string& folder, const char* name, int width, int height)
{
    void* dib = CreateDib(width, height, 24, RGB(255, 255, 255));
    // A 24-bit DIB has no colour table, so its pixels start right after the header.
    uint8_t* bits = (uint8_t*)dib + ((BITMAPINFOHEADER*)dib)->biSize;
    // DIB rows are padded to a multiple of four bytes. A width of 200 gives 600 bytes and no
    // padding, while a width of 5 would give 15 bytes and a stride of 16.
    int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; y++)
        memset(bits + (size_t)y * stride, 0, (size_t)width / 2 * 3);
    std::string path = folder + "\\" + name;
    int ok = SaveImage(path.c_str(), dib, IMAGE_FORMAT_JPEG, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    // An empty path tells the caller that the JPEG could not be written.
    return ok ? path : std::string();
}

// The word goes into the file as text and is not checked, so a test can also write a button whose
// command is not a number.
std::string WriteControlButton(const std::string& folder, const char* name, const char* word)
{
    std::string path = folder + "\\" + name;
    testkit::WriteFileBytes(path, std::string("[control]\r\ncmd=") + word + "\r\n");
    return path;
}

TEST_F(OpenItemFileTest, ShortcutsControlButtonsAndStereoPicturesHaveTheirOwnKinds)
{
    std::string link = folder + "\\site.url";
    testkit::WriteFileBytes(link, "[InternetShortcut]\r\nURL=http://example.com/\r\n");
    std::string emptyLink = folder + "\\none.url";
    testkit::WriteFileBytes(emptyLink, "[InternetShortcut]\r\n");
    std::string jpeg = picturetest::WritePicture(folder, "plain.jpg", 64, 32, IMAGE_FORMAT_JPEG);
    std::string stereo = WriteStereoPicture(folder, "pair.jps", 64, 32);
    std::string notJpeg = folder + "\\fake.jps";
    testkit::WriteFileBytes(notJpeg, "not a picture at all");
    struct Row {
        std::string path;
        int kind;
    } rows[] = {
        { link, FILE_KIND_WEB_LINK },
        { emptyLink, 0 },
        { WriteControlButton(folder, "jump.zct", "196608"), FILE_KIND_CONTROL_BUTTON },
        { WriteControlButton(folder, "bad.zct", "words"), 0 },
        { WriteControlButton(folder, "other.ini", "20055"), 0 },
        { stereo, FILE_KIND_STEREO },
        { notJpeg, 0 },
        { jpeg, IMAGE_FORMAT_JPEG },
    };
    for (const Row& r : rows)
        EXPECT_EQ(GetFileKind(r.path.c_str()), r.kind) << r.path;
}

struct ControlButtonCall {
    AlbumRecord* album;
    int frame, word, calls;
} LastControlButton;

// Records the arguments and adds one to the count, which is read from the old record before the
// new one replaces it. It returns 1, so OpenItemFile reports success.
int FakeRunControlButtonCommand(AlbumRecord* album, int frame, int word)
{
    LastControlButton = { album, frame, word, LastControlButton.calls + 1 };
    return 1;
}

TEST_F(OpenItemFileTest, ControlButtonOfAnAlbumItemRunsItsCommandWord)
{
    // jump to page index 3: command 20688 with the page in the high word
    std::string button = WriteControlButton(folder, "jump.zct", "217296");
    std::string picture = picturetest::WritePicture(folder, "p.bmp", 40, 40, IMAGE_FORMAT_BMP);
    AlbumRecord* album = picturetest::MakeAlbum({ picture, button });
    // The record is global, so it is emptied here to make the count start at 0.
    LastControlButton = {};
    PicturesHost.RunControlButtonCommand = FakeRunControlButtonCommand;
    EXPECT_EQ(OpenItemFile(nullptr, button.c_str(), 0, 1, 0, 0), 1);
    EXPECT_EQ(LastControlButton.calls, 1);
    EXPECT_EQ(LastControlButton.album, album);
    EXPECT_EQ(LastControlButton.frame, 1);
    EXPECT_EQ(LastControlButton.word, (3 << 16) | 20688);
    EXPECT_EQ(ImageWindowTable.count, 0);
    // without the album commands nothing runs and nothing is shown
    PicturesHost.RunControlButtonCommand = nullptr;
    EXPECT_EQ(OpenItemFile(nullptr, button.c_str(), 0, 1, 0, 0), 0);
    EXPECT_EQ(ImageWindowTable.count, 0);
    EXPECT_EQ(LastControlButton.calls, 1);
}

// OpenItemFile does not return while the viewer is open, so a second thread waits for the window,
// measures and captures it, and then closes it with Esc.
TEST_F(OpenItemFileTest, StereoPictureShowsInTheViewerUntilItIsClosed)
{
    std::string stereo = WriteStereoPicture(folder, "pair.jps", 200, 60);
    ASSERT_FALSE(stereo.empty());
    // These start values cannot pass the checks below, so the test fails if the viewer is never
    // found.
    RECT shown = {};
    COLORREF centre = CLR_INVALID, corner = CLR_INVALID;
    std::thread viewer([&] {
        HWND w = testkit::WaitForWindow("VESTORIN_V10_STEREO_WND", GetCurrentProcessId(), 10000);
        if (!w)
            return;
        // Gives the viewer time to paint before its pixels are read.
        Sleep(300);
        GetWindowRect(w, &shown);
        void* shot = DibFromWindow(w, 0);
        if (shot) {
            SIZE size;
            GetDibSize(shot, &size);
            centre = GetDibPixel(shot, size.cx / 2, size.cy / 2);
            corner = GetDibPixel(shot, 2, 2);
            CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
            std::string png = testkit::BuildDir() + "\\screenshots\\stereo-viewer.png";
            SaveImage(png.c_str(), shot, IMAGE_FORMAT_PNG, 0, (COLORREF)-1, 0);
        }
        FreePtr(&shot);
        PostMessageA(w, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    EXPECT_EQ(OpenItemFile(nullptr, stereo.c_str(), -1, 0, 0, 0), 1);
    // The thread writes the rectangle and the colours, so they may be read only after it has
    // ended.
    viewer.join();
    // a square as wide as the picture, centred in the work area
    EXPECT_EQ(shown.left, (1024 - 200) / 2);
    EXPECT_EQ(shown.top, (768 - 200) / 2);
    EXPECT_EQ(shown.right - shown.left, 200);
    EXPECT_EQ(shown.bottom - shown.top, 200);
    // the left eye sees white, the right eye black: red; the views are wider than high, so the
    // square keeps black bands above and below
    EXPECT_GT(GetRValue(centre), 200) << std::hex << centre;
    // The limits of 200 and 60 leave room for the small colour errors of JPEG compression.
    EXPECT_LT(GetGValue(centre), 60) << std::hex << centre;
    EXPECT_LT(GetBValue(centre), 60) << std::hex << centre;
    // Each view is 100 x 60. Widened to 200 it is 120 high, which leaves 40 black rows above and
    // below, and the corner pixel (2, 2) lies in the upper band.
    EXPECT_EQ(corner, RGB(0, 0, 0));
    // With a timeout of 0 this checks that the viewer is already gone.
    EXPECT_FALSE(testkit::WaitForWindow("VESTORIN_V10_STEREO_WND", GetCurrentProcessId(), 0));
    EXPECT_EQ(ImageWindowTable.count, 0);
}

// One script leaves the picture alone and the other appends to it. The thumbnail must stay the
// same after the first and be replaced after the second, so opening alone is no reason to make it
// again.
TEST_F(OpenItemFileTest, AssociatedProgramThatChangesThePictureRemakesTheItemThumbnail)
{
    std::string picture = picturetest::WritePicture(folder, "edit.bmp", 40, 30, IMAGE_FORMAT_BMP);
    std::string touch = folder + "\\touch.bat", look = folder + "\\look.bat";
    testkit::WriteFileBytes(touch, "@echo x>>%1\r\n");
    testkit::WriteFileBytes(look, "@rem only looks\r\n");
    AlbumRecord* album = picturetest::MakeAlbum({ picture });
    size_t size = testkit::ReadFileBytes(picture).size();
    lstrcpyA(ProgramOptions.Kanren[1], look.c_str()); // the BMP program
    auto before = album->items[0].thumbnail;
    EXPECT_EQ(OpenItemFile(nullptr, picture.c_str(), 0, 0, 0, 0), 1);
    EXPECT_EQ(testkit::ReadFileBytes(picture).size(), size);
    EXPECT_EQ(album->items[0].thumbnail, before);
    lstrcpyA(ProgramOptions.Kanren[1], touch.c_str());
    EXPECT_EQ(OpenItemFile(nullptr, picture.c_str(), 0, 0, 0, 0), 1);
    // The size is read right after the call, so OpenItemFile must have waited for the script to
    // finish.
    EXPECT_GT(testkit::ReadFileBytes(picture).size(), size);
    EXPECT_NE(album->items[0].thumbnail, before);
    EXPECT_EQ(ImageWindowTable.count, 0);
}

// Sounds and movies are no pictures, by kind or by a movie extension; a picture, an index past the
// items and a missing album are not.
TEST_F(OpenItemFileTest, NonPictureItemsAreSoundsAndMovies)
{
    std::string picture = picturetest::WritePicture(folder, "still.bmp", 40, 30, IMAGE_FORMAT_BMP);
    std::string movie = folder + "\\clip.mpg", sound = folder + "\\voice.wav", odd = folder + "\\clip.WMV";
    testkit::WriteFileBytes(movie, std::string(64, '\0'));
    // The length is passed explicitly, because the literal contains zero bytes and would otherwise
    // end at the first one.
    testkit::WriteFileBytes(sound, std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    testkit::WriteFileBytes(odd, "not a movie inside");
    AlbumRecord* album = picturetest::MakeAlbum({ picture, movie, sound, odd });
    ASSERT_NE(album, nullptr);
    const int expected[] = { 0, 1, 1, 1 };
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(expected[i], IsNonPictureItem(album, i)) << i;
    // The album has items 0 to 3, so index 4 is the first one past the end.
    EXPECT_EQ(0, IsNonPictureItem(album, 4));
    EXPECT_EQ(0, IsNonPictureItem(nullptr, 0));
}

} // namespace

