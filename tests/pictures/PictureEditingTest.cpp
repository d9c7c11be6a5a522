// Editing pictures and saving them: the save under failures, the save question on closing and
// stepping, rotations, trimming, the clipboard blocks and a second process, the editing add-on and
// the wallpaper.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "ImageWindow.h"
#include "PictureEditing.h"
#include "PictureEditingIds.h"
#include "PictureSaving.h"
#include "ClipboardTransfer.h"
#include "AlbumClipboardAlbums.h"
#include "AlbumClipboardCommands.h"
#include "AlbumClipboardIds.h"
#include "Bookshelf.h"
#include "PictureTransforms.h"
#include "PictureTransformsIds.h"
#include "AlbumRecord.h"
#include "CommandIds.h"
#include "Pictures.h"
#include "PicturesHost.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include "CommonKeyFiles.h"
#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <string.h>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

namespace {

using picturetest::PatternDib;
using picturetest::PixelOf;
using picturetest::WritePicture;

void Pump(int milliseconds)
{
    testkit::PumpMessages(milliseconds);
}

// Converts to code page 932, the encoding of the program's dialog texts, so that they can be
// compared byte by byte. The length -1 includes the terminator. The result is empty when the
// conversion fails or needs more than 1024 bytes.
std::string Sjis(const wchar_t* text)
{
    char out[1024];
    int n = WideCharToMultiByte(932, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out) : std::string();
}

// One answer to a dialog of this process: the control to press (checking it first when it is a
// radio button), 0 to close the dialog from its title bar, -1 to leave it open.
struct Answer {
    // The constructor is not explicit and has defaults, so a plain { IDOK } in a list is a
    // complete answer.
    Answer(int press, int check = 0, std::string shot = "", std::function<void(HWND)> before = nullptr)
        : press(press), check(check), shot(std::move(shot)), before(std::move(before))
    {}
    int press;
    int check;
    std::string shot;                 // a screenshot name, or ""
    std::function<void(HWND)> before; // done to the dialog before the press
};

// Answers the next dialogs of this process in order from another thread; their texts (caption and
// static texts).
class Answerer {
  public:
    Answerer(std::initializer_list<Answer> answers) : answers_(answers)
    {
        // The thread starts in the constructor body, when answers_ and texts_ already exist. An
        // Answerer has to be created before the call that opens the dialog, because that call does
        // not return until the dialog is answered.
        thread_ = std::thread([this] {
            // The dialog answered last. It can stay visible for a moment after its button was
            // pressed, and without this check the next answer would go to the same dialog.
            HWND last = nullptr;
            for (const Answer& a : answers_) {
                HWND box = nullptr;
                DWORD end = GetTickCount() + 10000;
                while (GetTickCount() < end) {
                    box = testkit::WaitForMessageBox(GetCurrentProcessId(), 200);
                    if (box && box != last && IsWindowVisible(box))
                        break;
                    // Windows can give an old handle value to a new window. Once the last dialog
                    // is gone its handle is forgotten, so a later dialog with the same value
                    // counts as new.
                    if (box == last && !IsWindow(last))
                        last = nullptr;
                    box = nullptr;
                    Sleep(30);
                }
                if (!box) {
                    // After ten seconds without a dialog a placeholder is stored, so the texts
                    // keep the same positions as the answers and the thread cannot wait forever.
                    texts_.push_back("(none)");
                    continue;
                }
                Sleep(150);
                texts_.push_back(testkit::WindowText(box) + "|" + testkit::MessageBoxText(box));
                // The screenshot comes before the callback, so it shows the dialog as it was found
                // and not the values that the callback enters.
                if (!a.shot.empty())
                    testkit::SaveScreenshot(box, a.shot);
                if (a.before)
                    a.before(box);
                // The click is sent, not posted, so the radio button is set before the button
                // below is pressed.
                if (a.check)
                    SendMessageA(GetDlgItem(box, a.check), BM_CLICK, 0, 0);
                // A positive value presses that button and 0 acts like the close box of the title
                // bar. With -1 neither happens, and the dialog stays open for a later answer.
                if (a.press > 0)
                    testkit::PressButton(box, a.press);
                else if (a.press == 0)
                    PostMessageA(box, WM_CLOSE, 0, 0);
                last = box;
            }
        });
    }
    // Waits until the answers are used up or have timed out, and joining also makes texts_
    // readable from this thread. Call it after the dialogs have closed. A second call returns the
    // same texts, because the thread is no longer joinable.
    std::vector<std::string> Texts()
    {
        if (thread_.joinable())
            thread_.join();
        return texts_;
    }
    // A std::thread that is still joinable ends the program when it is destroyed, so the
    // destructor joins it even if no one asked for the texts.
    ~Answerer() { Texts(); }
    // The thread holds this pointer, so the object must not be copied.
    Answerer(const Answerer&) = delete;
    Answerer& operator=(const Answerer&) = delete;

  private:
    std::vector<Answer> answers_;
    std::vector<std::string> texts_;
    std::thread thread_;
};

// Gives 14 March of the year at 09:26:53. The weekday field is 0 because SystemTimeToFileTime
// ignores it. The tests tell their times apart by the year alone.
FILETIME TimeOf(int year)
{
    SYSTEMTIME st = { (WORD)year, 3, 0, 14, 9, 26, 53, 0 };
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    return ft;
}

// Has to run after the last write to the file, since writing sets a new write time. The right to
// write attributes is enough for SetFileTime, and the null argument leaves the access time as it
// is.
void SetTimes(const std::string& path, FILETIME created, FILETIME written)
{
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    SetFileTime(h, &created, nullptr, &written);
    CloseHandle(h);
}

void GetTimes(const std::string& path, FILETIME* created, FILETIME* written)
{
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    GetFileTime(h, created, nullptr, written);
    CloseHandle(h);
}

bool SameTime(FILETIME a, FILETIME b)
{
    return CompareFileTime(&a, &b) == 0;
}

// Wine on a Unix file system keeps no creation time of its own: there only write times can be checked.
bool CreationTimeKept(const std::string& folder)
{
    // The probe lies in the folder under test, because the answer depends on its file system. It
    // is deleted again so that FilesIn does not list it.
    std::string probe = folder + "\\probe.tmp";
    testkit::WriteFileBytes(probe, "x");
    SetTimes(probe, TimeOf(1999), TimeOf(2000));
    FILETIME c, w;
    GetTimes(probe, &c, &w);
    DeleteFileA(probe.c_str());
    return SameTime(c, TimeOf(1999));
}

// Returns the names of the files and leaves out folders. A folder that does not exist gives an
// empty list, just like one without files.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE f = FindFirstFileA((folder + "\\*").c_str(), &fd);
    if (f == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(fd.cFileName);
    } while (FindNextFileA(f, &fd));
    FindClose(f);
    return names;
}

// Gives each test image windows, a scratch folder that also serves as the install folder, and
// fixed options. PictureSave holds the replaceable steps of a save. Tests swap single steps to
// force failures, and the copy in steps_ brings back the real ones.
class PictureEditing : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder_ = picturetest::SetUpImageWindows("picture_editing", "ZelmioEditingTest_gazo");
        ASSERT_FALSE(folder_.empty());
        ProgramOptions.JpegQuality = 90;
        ProgramOptions.MoveToCenter = 0;
        ProgramState.ExplorerMode = 0;
        // The program looks for its add-on folder and writes WALLPAPER.BMP in the install folder,
        // so both tests work inside the scratch folder.
        lstrcpynA(ProgramState.InstallFolder, folder_.c_str(), MAX_PATH);
        steps_ = PictureSave;
    }
    void TearDown() override
    {
        PictureSave = steps_;
        ProgramState.ViewerMode = 0;
        // Windows are closed first, since they refer to albums and to records of the table that
        // are freed after them.
        picturetest::CloseImageWindows();
        picturetest::FreeAlbums();
        FreeImageWindowTable();
    }
    // A BMP source file with known times; its bytes.
    std::string Source(const char* name, int seed = 0)
    {
        std::string path = WritePicture(folder_, name, 64, 40, IMAGE_FORMAT_BMP, seed);
        // The write time is set after the picture is written. A later save that fails to restore
        // it would show the current year instead of 2004.
        SetTimes(path, TimeOf(2003), TimeOf(2004));
        return path;
    }
    std::string folder_;
    PictureSaveSteps steps_;
};

// --- the save ---

TEST_F(PictureEditing, SaveIntoTheSourceWritesThePictureAndKeepsItsTimesEvenWhenReadOnly)
{
    std::string path = Source("kept.bmp");
    // The save has to replace the file in spite of this attribute.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    void* changed = PatternDib(64, 40, 7);
    EXPECT_EQ(1, SaveEditedPicture(nullptr, path.c_str(), changed, IMAGE_FORMAT_BMP, -1, nullptr));
    void* back = LoadDib(path.c_str());
    ASSERT_TRUE(back);
    // Samples x = 0, 9, 18 up to 63. The row x % 40 stays below the height of 40, so x = 45 reads
    // row 5.
    for (int x = 0; x < 64; x += 9)
        EXPECT_EQ(PixelOf(changed, x, x % 40), PixelOf(back, x, x % 40));
    FILETIME c, w;
    GetTimes(path, &c, &w);
    if (CreationTimeKept(folder_)) {
        EXPECT_TRUE(SameTime(c, TimeOf(2003)));
    }
    EXPECT_TRUE(SameTime(w, TimeOf(2004)));
    // no copy is left beside the source or in the temporary folder
    EXPECT_EQ(std::vector<std::string>{ "kept.bmp" }, FilesIn(folder_));
    // The save works through temporary copies, and none of them may remain once it has succeeded.
    EXPECT_TRUE(FilesIn(ProgramState.TempFolder).empty());
    FreePtr(&changed);
    FreePtr(&back);
}

int FailingReplace(const char*, const char*)
{
    return 0;
}

// A disk that fills up while the copy is written beside the source: half of it is there.
int HalfCopy(const char* from, const char* to)
{
    // Leaves a truncated file at the target and reports failure, so the save has to delete that
    // part itself.
    std::string bytes = testkit::ReadFileBytes(from);
    testkit::WriteFileBytes(to, bytes.substr(0, bytes.size() / 2));
    return 0;
}

// Each case breaks the save at another point and then checks the same things: result 0, one
// message with the right text, unchanged bytes and times, and no file left over in either folder.
TEST_F(PictureEditing, EveryFailedSaveLeavesTheSourceAsItWasAndSaysSo)
{
    struct Case {
        const char* name;
        // Runs after the source file has been written and read, so it can change the file or the
        // save steps for its own case.
        std::function<void(const std::string& path)> arrange;
        std::wstring message;
    };
    // Lives outside the cases, because one of them fills it through a reference and the loop
    // closes it after the save.
    HANDLE held = INVALID_HANDLE_VALUE;
    const std::vector<Case> cases = {
        { "the final rename fails", [](const std::string&) { PictureSave.replaceFile = FailingReplace; },
          L"ファイルの書き込みに失敗しました。" },
        { "the disk is full beside the source", [](const std::string&) { PictureSave.copyFile = HalfCopy; },
          L"ファイルの書き込みに失敗しました。" },
        { "another program holds the file",
          [&held](const std::string& path) {
              // Share mode 0 keeps other opens of the file from succeeding while this handle
              // exists, as a program holding it exclusively would.
              held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
          },
          L"ファイルの書き込みに失敗しました。" },
        { "viewer mode", [](const std::string&) { ProgramState.ViewerMode = 1; },
          L"ビューアーでは画像を保存できません。" },
        { "locked by another program's lock",
          [](const std::string& path) {
              std::string bytes = testkit::ReadFileBytes(path);
              KeyFileHeader h = {};
              // Eight bytes are copied: the seven characters of the mark and the terminator.
              memcpy(h.mark, "ZLKEY01", 8);
              // A picture locked with the album password has a kind from 1 to 999, as a later test
              // checks. A negative kind is outside that range, so the save has to refuse the file.
              h.kind = -5;
              testkit::WriteFileBytes(path, std::string((const char*)&h, sizeof h) + bytes);
              // Writing the header changed the write time, so the known times are set again.
              SetTimes(path, TimeOf(2003), TimeOf(2004));
          },
          L"この画像は保護されているため、保存できません。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes a step that the case before has replaced.
        PictureSave = steps_;
        std::string path = Source("held.bmp", 3);
        std::string before = testkit::ReadFileBytes(path);
        c.arrange(path);
        // This case rewrites the file itself, so the bytes to compare with are the ones after its
        // change.
        if (c.name == std::string("locked by another program's lock"))
            before = testkit::ReadFileBytes(path);
        void* changed = PatternDib(64, 40, 11);
        Answerer answers({ { IDOK } });
        EXPECT_EQ(0, SaveEditedPicture(nullptr, path.c_str(), changed, IMAGE_FORMAT_BMP, -1, nullptr));
        std::vector<std::string> told = answers.Texts();
        ASSERT_EQ(1u, told.size());
        EXPECT_NE(std::string::npos, told[0].find(Sjis(c.message.c_str()))) << told[0];
        // The handle must be closed before the bytes are compared, because with share mode 0 the
        // test could not open the file either.
        if (held != INVALID_HANDLE_VALUE)
            CloseHandle(held);
        held = INVALID_HANDLE_VALUE;
        ProgramState.ViewerMode = 0;
        // Compared inside EXPECT_TRUE, so a failure prints the note and not the bytes of two
        // pictures.
        EXPECT_TRUE(before == testkit::ReadFileBytes(path)) << "the source changed";
        FILETIME ct, wt;
        GetTimes(path, &ct, &wt);
        if (CreationTimeKept(folder_)) {
            EXPECT_TRUE(SameTime(ct, TimeOf(2003)));
        }
        EXPECT_TRUE(SameTime(wt, TimeOf(2004))) << wt.dwHighDateTime << " " << wt.dwLowDateTime;
        EXPECT_EQ(std::vector<std::string>{ "held.bmp" }, FilesIn(folder_));
        EXPECT_TRUE(FilesIn(ProgramState.TempFolder).empty());
        FreePtr(&changed);
        DeleteFileA(path.c_str());
    }
}

TEST_F(PictureEditing, AFormatThatCannotBeWrittenIsOfferedAsBitmapContentsUnderTheSameName)
{
    std::string path = Source("odd.bmp");
    // A static variable can be used in the lambda without a capture, and a lambda without captures
    // converts to a plain function pointer. The separate assignment resets the count when the test
    // is repeated in one process.
    static int calls;
    calls = 0;
    PictureSave.writeImage = [](const char* p, const void* d, int f, int q, COLORREF t, int flag) {
        // The first write fails, which leads to the question. The second one is the bitmap and
        // goes to the real SaveImage.
        return ++calls == 1 ? 0 : SaveImage(p, d, f, q, t, flag);
    };
    void* changed = PatternDib(64, 40, 5);
    Answerer answers({ { IDYES } });
    EXPECT_EQ(1, SaveEditedPicture(nullptr, path.c_str(), changed, IMAGE_FORMAT_GIF, -1, nullptr));
    EXPECT_NE(std::string::npos, answers.Texts()[0].find(Sjis(L"ビットマップに変換して保存をしますか?")));
    // The format is read from the contents, so this shows a bitmap although the save was asked for
    // GIF.
    EXPECT_EQ(IMAGE_FORMAT_BMP, IsImage(path.c_str()));
    EXPECT_EQ(std::vector<std::string>{ "odd.bmp" }, FilesIn(folder_));
    FreePtr(&changed);
}

TEST_F(PictureEditing, APictureLockedWithTheAlbumPasswordStaysLockedUnderItsKeptName)
{
    std::string plain = Source("holiday.bmp");
    char locked[MAX_PATH];
    ASSERT_EQ(1, ConvertToKeyfile(plain.c_str(), locked, "holiday.bmp", 0));
    // The locked file is the one that gets saved, so the known times have to be set on it and not
    // on the plain source.
    SetTimes(locked, TimeOf(2003), TimeOf(2004));
    void* changed = PatternDib(64, 40, 9);
    EXPECT_EQ(1, SaveEditedPicture(nullptr, locked, changed, IMAGE_FORMAT_BMP, -1, nullptr));
    // A kind from 1 to 999 shows that the saved file is still locked with the album password and
    // was not replaced by a plain picture.
    int kind = IsKeyFile(locked);
    EXPECT_GE(kind, 1);
    EXPECT_LE(kind, 999);
    char name[MAX_PATH] = "";
    EXPECT_EQ(1, GetOriginalNameOfKeyFile(locked, name));
    EXPECT_STREQ("holiday.bmp", name);
    char decoded[MAX_PATH];
    // The decoding gets its own copy of the path, because that buffer afterwards names the picture
    // to load and delete. The variable locked has to keep naming the locked file, whose times are
    // read below.
    lstrcpynA(decoded, locked, MAX_PATH);
    ASSERT_EQ(1, GetKeyDecodedFile(decoded, 0));
    void* back = LoadDib(decoded);
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelOf(changed, 20, 20), PixelOf(back, 20, 20));
    FILETIME c, w;
    GetTimes(locked, &c, &w);
    EXPECT_TRUE(SameTime(w, TimeOf(2004)));
    DeleteFileA(decoded);
    FreePtr(&changed);
    FreePtr(&back);
}

// --- the question ---

TEST_F(PictureEditing, TheQuestionTellsDroppingFromClosingAndOffersTheAlbumOnlyForAlbumItems)
{
    // Here ran is the dialog's result and choice is what it stored. Both are needed: the drop
    // button and the title bar's close each return 0, and only SAVE_NOT or SAVE_KEEP tells whether
    // the change is thrown away or kept.
    struct Case {
        const char* name;
        int albumItem;
        int explorer;
        Answer answer;
        int ran;
        int choice;
    };
    const Case cases[] = {
        { "the drop button", 0, 0, { IDCANCEL }, 0, SAVE_NOT },
        { "the title bar's close", 0, 0, { 0 }, 0, SAVE_KEEP },
        { "OK outside albums writes the source", 0, 0, { IDOK }, 1, SAVE_INTO_SOURCE },
        { "OK on an album item adds to the album", 1, 0, { IDOK }, 1, SAVE_AS_ALBUM_PICTURE },
        { "another file", 1, 0, { IDOK, IDC_SAVE_AS_FILE }, 1, SAVE_AS_OTHER_FILE },
        { "explorer mode has no album choice", 1, 1, { IDOK }, 1, SAVE_INTO_SOURCE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramState.ExplorerMode = c.explorer;
        // The choice starts at -1, so a dialog that stores nothing is noticed.
        SaveChangeChoice choice = { -1, c.albumItem, 0 };
        Answer a = c.answer;
        if (!c.explorer && c.albumItem && c.answer.press == IDOK && !c.answer.check)
            a.shot = "save_question";
        Answerer answers({ a });
        // Explorer mode uses a template of its own. With it even an album item is saved into its
        // source, as the last case shows.
        INT_PTR ran =
            DialogBoxParamA(ProgramState.Instance, c.explorer ? "SAVECHANGEDIALOG2" : "SAVECHANGEDIALOG",
                            nullptr, SaveChangeDlgProc, (LPARAM)&choice);
        std::vector<std::string> texts = answers.Texts();
        EXPECT_EQ(c.ran, ran);
        EXPECT_EQ(c.choice, choice.choice);
        EXPECT_NE(std::string::npos, texts[0].find(Sjis(L"編集された画像の扱い")));
    }
    ProgramState.ExplorerMode = 0;
}

// Four answers are needed: OK in the question, No to the warning, OK in the question that is still
// open, and Yes to the second warning.
TEST_F(PictureEditing, AnExifPictureAsksBeforeItsDataIsLostAndNoReturnsToTheQuestion)
{
    SaveChangeChoice choice = { -1, 0, 1 };
    Answerer answers({ { IDOK }, { IDNO }, { IDOK }, { IDYES } });
    INT_PTR ran = DialogBoxParamA(ProgramState.Instance, "SAVECHANGEDIALOG", nullptr, SaveChangeDlgProc,
                                  (LPARAM)&choice);
    std::vector<std::string> texts = answers.Texts();
    EXPECT_EQ(1, ran);
    EXPECT_EQ(SAVE_INTO_SOURCE, choice.choice);
    ASSERT_EQ(4u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find(Sjis(L"撮影日時や撮影条件")));
    EXPECT_NE(std::string::npos, texts[2].find(Sjis(L"編集された画像の扱い")))
        << "no keeps the question open";
}

// --- the image window ---

HWND OpenWindow(const std::string& path, int slot = -1, int item = 0)
{
    // Slot -1 opens the file without an album. The pump lets the new window handle its first
    // messages before a test sends commands to it.
    HWND w = OpenPictureFileWindow(nullptr, path.c_str(), slot, item);
    Pump(200);
    return w;
}

// Returns null for a window without a record. The tests look the record up again at each use, so
// no pointer is kept across commands that change the window.
ImageWindowRecord* Record(HWND window)
{
    ImageWindowRecord* r = nullptr;
    FindImageWindowRecord(window, &r);
    return r;
}

TEST_F(PictureEditing, RotationsAndMirrorsMoveEveryPixelWhereItBelongs)
{
    // Five by three pixels make a swapped width and height visible, which a square picture would
    // hide.
    void* dib = PatternDib(5, 3, 1);
    struct Case {
        int command;
        int width, height;
        // where the source pixel (x, y) lands
        std::function<POINT(int x, int y)> to;
    };
    const Case cases[] = {
        { IDM_ROTATE_90, 3, 5,
          [](int x, int y) {
              // A quarter turn clockwise: the top-left pixel (0, 0) goes to (2, 0), the top-right
              // corner of the 3 x 5 result.
              return POINT{ 2 - y, x };
          } },
        { IDM_ROTATE_180, 5, 3,
          [](int x, int y) {
              return POINT{ 4 - x, 2 - y };
          } },
        { IDM_ROTATE_270, 3, 5,
          [](int x, int y) {
              // A quarter turn the other way: (0, 0) goes to (0, 4), the bottom-left corner.
              return POINT{ y, 4 - x };
          } },
        { IDM_MIRROR_VERTICAL, 5, 3,
          [](int x, int y) {
              // The vertical mirror swaps rows and keeps columns, so (1, 0) goes to (1, 2).
              return POINT{ x, 2 - y };
          } },
        { IDM_MIRROR_HORIZONTAL, 5, 3,
          [](int x, int y) {
              // The horizontal mirror swaps columns and keeps rows, so (0, 1) goes to (4, 1).
              return POINT{ 4 - x, y };
          } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The result is a new DIB that is freed in each round. The source stays unchanged, so one
        // picture serves all the cases.
        void* out = TransformPictureForCommand(dib, c.command);
        ASSERT_TRUE(out);
        SIZE size;
        GetDibSize(out, &size);
        EXPECT_EQ(c.width, size.cx);
        EXPECT_EQ(c.height, size.cy);
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 5; x++) {
                POINT p = c.to(x, y);
                EXPECT_EQ(PixelOf(dib, x, y), PixelOf(out, p.x, p.y)) << x << "," << y;
            }
        FreePtr(&out);
    }
    // Cropping is no fixed transformation of the whole picture, so the function gives null for it.
    EXPECT_EQ(nullptr, TransformPictureForCommand(dib, IDM_CROP));
    FreePtr(&dib);
}

TEST_F(PictureEditing, ARotatedPictureCanBeUndoneAndSavedInPlace)
{
    std::string path = Source("turn.bmp", 2);
    void* original = LoadDib(path.c_str());
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    // Two changes follow each other, so that the undo below can show to which picture it returns.
    SendMessageA(window, WM_COMMAND, IDM_ROTATE_90, 0);
    SendMessageA(window, WM_COMMAND, IDM_MIRROR_HORIZONTAL, 0);
    SIZE size;
    GetDibSize(Record(window)->picture, &size);
    EXPECT_EQ(40, size.cx);
    EXPECT_EQ(64, size.cy);
    // undo goes back to the file's picture, not the step before
    SendMessageA(window, WM_COMMAND, IDM_RESTORE_PICTURE, 0);
    EXPECT_EQ(nullptr, Record(window)->previousPicture);
    EXPECT_EQ(PixelOf(original, 5, 6), PixelOf(Record(window)->picture, 5, 6));
    SendMessageA(window, WM_COMMAND, IDM_ROTATE_180, 0);
    SendMessageA(window, WM_COMMAND, IDM_SAVE_CHANGES, 0);
    // After the save there is nothing left to undo, and closing the window in TearDown asks no
    // question.
    EXPECT_EQ(nullptr, Record(window)->previousPicture);
    void* saved = LoadDib(path.c_str());
    ASSERT_TRUE(saved);
    // Half a turn of a 64 x 40 picture moves (5, 6) to (58, 33).
    EXPECT_EQ(PixelOf(original, 5, 6), PixelOf(saved, 63 - 5, 39 - 6));
    FILETIME c, w;
    GetTimes(path, &c, &w);
    EXPECT_TRUE(SameTime(w, TimeOf(2004)));
    FreePtr(&original);
    FreePtr(&saved);
}

TEST_F(PictureEditing, SaveAsFromTheWindowWritesTheTurnedPictureInTheChosenFormatAndLeavesTheFile)
{
    std::string path = Source("saveas.bmp", 3);
    std::string before = testkit::ReadFileBytes(path);
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_COMMAND, IDM_ROTATE_90, 0);
    std::string target = folder_ + "\\turned.png";
    auto choose = [&](HWND d) {
        HWND types = GetDlgItem(d, cmb1); // the format list: PNG
        SendMessageA(types, CB_SETCURSEL, 10, 0); // choice 10 of the list
        // CB_SETCURSEL does not notify the dialog, so the notification is sent by hand. Without it
        // the dialog would not learn of the new format.
        SendMessageA(d, WM_COMMAND, MAKEWPARAM(cmb1, CBN_SELENDOK), (LPARAM)types);
        SendMessageA(d, CDM_SETCONTROLTEXT, 1152, (LPARAM)target.c_str());
        // OK is posted, so this thread does not have to wait while the dialog closes and the file
        // is written.
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    };
    {
        // The press is -1 because the callback already confirms the dialog. The inner block ends
        // the Answerer before the file is checked.
        Answerer answers({ Answer(-1, 0, "", choose) });
        SendMessageA(window, WM_COMMAND, IDM_SAVE_PICTURE_AS, 0);
    }
    EXPECT_EQ(IMAGE_FORMAT_PNG, IsImage(target.c_str()));
    void* saved = LoadDib(target.c_str());
    ASSERT_TRUE(saved);
    SIZE size;
    GetDibSize(saved, &size);
    EXPECT_EQ(40, size.cx); // the picture as the window shows it
    EXPECT_EQ(64, size.cy);
    EXPECT_EQ(PixelOf(Record(window)->picture, 7, 9), PixelOf(saved, 7, 9));
    FreePtr(&saved);
    EXPECT_EQ(before, testkit::ReadFileBytes(path)); // the window's own file stays
    EXPECT_NE(nullptr, Record(window)->previousPicture); // and the change is still to be saved
}

SIZE CalendarPictureSize;
std::string CalendarDocument;

// Stands in for the calendar print. It measures the picture during the call and keeps only the
// size, so it does not depend on how long the DIB lives.
int RecordCalendarPrint(HWND, const void* dib, const char* path)
{
    GetDibSize(dib, &CalendarPictureSize);
    CalendarDocument = path ? path : "";
    return 1;
}

TEST_F(PictureEditing, TheCalendarPrintGetsACopyOfThePictureAsShownAndItsFilePath)
{
    std::string path = Source("calendar.bmp", 2);
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_COMMAND, IDM_ROTATE_90, 0);
    // A size of 0 x 0 shows that the print function has not been called yet.
    CalendarPictureSize = SIZE{};
    PicturesHost.PrintCalendarPages = RecordCalendarPrint;
    SendMessageA(window, WM_COMMAND, IDM_PRINT_CALENDAR2, 0);
    PicturesHost.PrintCalendarPages = nullptr;
    EXPECT_EQ(40, CalendarPictureSize.cx); // the turned picture, not the file's
    EXPECT_EQ(64, CalendarPictureSize.cy);
    EXPECT_EQ(std::string(Record(window)->path), CalendarDocument);
    SIZE kept;
    ASSERT_TRUE(GetDibSize(Record(window)->picture, &kept)); // the window keeps its own
    EXPECT_EQ(40, kept.cx);
}

// Both answers leave the file alone, but they differ for the window. Closing the question stops
// the close, so window and change stay, while the drop button lets the window go without saving.
TEST_F(PictureEditing, ClosingTheQuestionKeepsTheWindowAndTheChangeWhileDroppingLetsItGo)
{
    std::string path = Source("close.bmp", 4);
    std::string before = testkit::ReadFileBytes(path);
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_COMMAND, IDM_MIRROR_VERTICAL, 0);
    {
        Answerer answers({ { 0 } });
        SendMessageA(window, WM_CLOSE, 0, 0);
        answers.Texts();
    }
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(Record(window)->previousPicture);
    {
        Answerer answers({ { IDCANCEL } });
        SendMessageA(window, WM_CLOSE, 0, 0);
        answers.Texts();
    }
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(before == testkit::ReadFileBytes(path)) << "the source changed";
}

// Covers the three ways out of the question when the user moves to the next picture: closing it
// stays on the item, dropping goes on without saving, and saving writes the file and then goes on.
TEST_F(PictureEditing, SteppingAwayFromAChangeAsksFirstAndAClosedQuestionStaysOnThePicture)
{
    std::string first = Source("one.bmp", 1), second = Source("two.bmp", 2);
    std::string firstBytes = testkit::ReadFileBytes(first);
    AlbumRecord* album = picturetest::MakeAlbum({ first, second });
    ASSERT_TRUE(album);
    HWND window = OpenWindow(first, 0, 0);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_COMMAND, IDM_ROTATE_270, 0);
    {
        Answerer answers({ { 0 } });
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_EQ(1u, answers.Texts().size());
    }
    EXPECT_EQ(0, Record(window)->itemIndex);
    EXPECT_STREQ(first.c_str(), Record(window)->path);
    EXPECT_TRUE(Record(window)->previousPicture) << "the change stays";
    {
        Answerer answers({ { IDCANCEL } });
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        answers.Texts();
    }
    EXPECT_EQ(1, Record(window)->itemIndex);
    EXPECT_EQ(nullptr, Record(window)->previousPicture);
    EXPECT_TRUE(firstBytes == testkit::ReadFileBytes(first)) << "the first picture changed";
    // saved into the source from the question, the step goes on
    SendMessageA(window, WM_COMMAND, IDM_ROTATE_90, 0);
    {
        Answerer answers({ { IDOK, IDC_SAVE_INTO_SOURCE } });
        SendMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        answers.Texts();
    }
    // The album has two items, so the step from index 1 wraps round to 0.
    EXPECT_EQ(0, Record(window)->itemIndex);
    SIZE size;
    void* turned = LoadDib(second.c_str());
    ASSERT_TRUE(turned);
    GetDibSize(turned, &size);
    // The 64 x 40 picture was turned before it was saved, so the file is now 40 wide.
    EXPECT_EQ(40, size.cx);
    FreePtr(&turned);
}

// --- trimming ---

TEST_F(PictureEditing, TheTrimmingFrameCutsThePartUnderItClippedToThePicture)
{
    // The frame is given in window pixels and the part in pixels of a 200 x 100 picture. At 50 %
    // the frame edge 45 becomes 90, at 200 % the edge 10 becomes 5, and at 100 % a scroll of 30
    // moves the edge 10 to 40. Edges beyond the picture are cut to 200 and 100.
    struct Case {
        const char* name;
        RECT frame;
        int zoom, scrollX, scrollY;
        int result;
        RECT part;
    };
    const Case cases[] = {
        { "inside at 100 %", { 10, 20, 50, 60 }, 100, 0, 0, 1, { 10, 20, 50, 60 } },
        { "drawn backwards", { 50, 60, 10, 20 }, 100, 0, 0, 1, { 10, 20, 50, 60 } },
        { "scrolled", { 10, 20, 50, 60 }, 100, 30, 5, 1, { 40, 25, 80, 65 } },
        { "at 50 % the frame covers twice its pixels", { 10, 20, 40, 45 }, 50, 0, 0, 1, { 20, 40, 80, 90 } },
        { "at 200 %", { 10, 20, 50, 60 }, 200, 0, 0, 1, { 5, 10, 25, 30 } },
        { "beyond the right and bottom edges", { 150, 80, 260, 190 }, 100, 0, 0, 1, { 150, 80, 200, 100 } },
        { "wholly right of the picture", { 210, 10, 260, 60 }, 100, 0, 0, 0, {} },
        { "wholly below the picture", { 10, 120, 60, 160 }, 100, 0, 0, 0, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RECT part = {};
        EXPECT_EQ(c.result, TrimmingFramePart(&c.frame, c.zoom, c.scrollX, c.scrollY, 200, 100, &part));
        // The rectangle is compared only on success, because without an overlap there is no part
        // to return.
        if (c.result) {
            EXPECT_TRUE(EqualRect(&c.part, &part))
                << part.left << "," << part.top << "," << part.right << "," << part.bottom;
        }
    }
}

// Messages are posted and wait in the queue until the loop of the trimming reads them. Only the
// button press carries MK_LBUTTON. The coordinates are those of the client area.
void PostMouse(HWND window, UINT msg, int x, int y)
{
    PostMessageA(window, msg, msg == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(x, y));
}

TEST_F(PictureEditing, TrimmingDrawsAFrameRegrabsItsCornerAndCutsThePicture)
{
    std::string path = WritePicture(folder_, "trim.bmp", 300, 200, IMAGE_FORMAT_BMP, 6);
    void* original = LoadDib(path.c_str());
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    // At 100 % and without scrolling a window coordinate equals a picture pixel, and the expected
    // numbers below rely on that.
    ASSERT_EQ(100, Record(window)->zoom);
    // drag from (20, 30) to (120, 90), grab the top-left corner and pull it across the bottom-right
    // one to (250, 180), then click inside
    PostMouse(window, WM_LBUTTONDOWN, 20, 30);
    PostMouse(window, WM_MOUSEMOVE, 80, 60);
    PostMouse(window, WM_MOUSEMOVE, 120, 90);
    PostMouse(window, WM_LBUTTONUP, 120, 90);
    // One pixel beside the corner at (20, 30), so the grab has to work near a corner and not only
    // on it.
    PostMouse(window, WM_LBUTTONDOWN, 21, 29);
    PostMouse(window, WM_MOUSEMOVE, 250, 180);
    PostMouse(window, WM_LBUTTONUP, 250, 180);
    // the frame as the user sees it while adjusting, then a click inside accepts it
    std::thread clicker([window] {
        // The click comes from a second thread and after the screenshot, because it ends the
        // trimming and the frame would then be gone. The point (180, 130) lies inside the final
        // frame.
        Sleep(600);
        testkit::SaveScreenshot(window, "trimming_frame");
        PostMouse(window, WM_LBUTTONDOWN, 180, 130);
    });
    EXPECT_EQ(1, TrimImageWindowPicture(window, Record(window), 0));
    clicker.join();
    SIZE size;
    GetDibSize(Record(window)->picture, &size);
    // The corner opposite to the grabbed one stays at (120, 90). With the pulled corner at (250,
    // 180) the frame is 130 x 90, and pixel (120, 90) becomes the new origin.
    EXPECT_EQ(130, size.cx);
    EXPECT_EQ(90, size.cy);
    EXPECT_EQ(PixelOf(original, 120, 90), PixelOf(Record(window)->picture, 0, 0));
    EXPECT_TRUE(Record(window)->previousPicture);
    // a click without a drag changes nothing; Esc while adjusting neither
    PostMouse(window, WM_LBUTTONDOWN, 8, 8);
    // The pointer moves by one pixel in each direction, which is too little to count as drawing a
    // frame.
    PostMouse(window, WM_LBUTTONUP, 9, 9);
    EXPECT_EQ(0, TrimImageWindowPicture(window, Record(window), 0));
    PostMouse(window, WM_LBUTTONDOWN, 1, 1);
    PostMouse(window, WM_LBUTTONUP, 12, 15);
    PostMessageA(window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_EQ(0, TrimImageWindowPicture(window, Record(window), 0));
    GetDibSize(Record(window)->picture, &size);
    EXPECT_EQ(130, size.cx);
    FreePtr(&original);
}

// --- the clipboard blocks ---

uint32_t Word(const std::string& s, size_t at)
{
    // Copying the bytes works at any offset, while reading through a cast pointer would need an
    // aligned address. All four bytes have to lie inside the string.
    uint32_t v;
    memcpy(&v, s.data() + at, 4);
    return v;
}

std::string BlockBytes(const void* block)
{
    return std::string((const char*)block, GetPtrLen(block));
}

// Checks the block byte by byte, because other programs read the same layout: a count, then for
// each item three entries of 284 bytes for picture, sound and text, followed by their contents.
TEST_F(PictureEditing, AnAtomsBlockLaysOutHeadersAndBytesAndWritesThemBackWithTheirTimes)
{
    std::string picture = folder_ + "\\beach.jpg", sound = folder_ + "\\voice.wav",
                text = folder_ + "\\note.txt";
    testkit::WriteFileBytes(picture, "PICTUREBYTES");
    testkit::WriteFileBytes(sound, "RIFFsound");
    testkit::WriteFileBytes(text, "memo");
    SetTimes(picture, TimeOf(2001), TimeOf(2002));
    std::string second = folder_ + "\\other.png";
    testkit::WriteFileBytes(second, "PNGDATA!");
    void* block = NewAtomsBlock();
    ASSERT_EQ(1, AppendAtomsItem(&block, picture.c_str(), sound.c_str(), text.c_str()));
    // An empty path and a null path both mean that the item has no such file.
    ASSERT_EQ(1, AppendAtomsItem(&block, second.c_str(), "", nullptr));
    std::string b = BlockBytes(block);
    // An entry has a 260-byte name, a length, an offset and two file times: 260 + 4 + 4 + 8 + 8 =
    // 284. Three of them make 852, and the contents of both items and the count bring the block to
    // 1741 bytes.
    ASSERT_EQ(4u + 852 + 12 + 9 + 4 + 852 + 8, b.size());
    EXPECT_EQ(2u, Word(b, 0));
    EXPECT_STREQ("beach.jpg", b.c_str() + 4);
    EXPECT_EQ(12u, Word(b, 4 + 260));
    // Offsets count from the start of the block. The picture follows the count and the header at 4
    // + 852 = 856, and its 12 bytes put the sound at 868.
    EXPECT_EQ(856u, Word(b, 4 + 264));
    FILETIME created, written;
    memcpy(&created, b.data() + 4 + 268, 8);
    memcpy(&written, b.data() + 4 + 276, 8);
    if (CreationTimeKept(folder_)) {
        EXPECT_TRUE(SameTime(created, TimeOf(2001)));
    }
    EXPECT_TRUE(SameTime(written, TimeOf(2002)));
    // Sound and text take the base name of the picture, so voice.wav arrives as beach.wav and the
    // three files stay together.
    EXPECT_STREQ("beach.wav", b.c_str() + 4 + 284);
    EXPECT_EQ(868u, Word(b, 4 + 284 + 264));
    EXPECT_STREQ("beach.txt", b.c_str() + 4 + 568);
    EXPECT_EQ("PICTUREBYTESRIFFsoundmemo", b.substr(856, 25));
    // The header of the second item starts right after the contents of the first, at byte 881.
    size_t next = 856 + 25;
    EXPECT_STREQ("other.png", b.c_str() + next);
    EXPECT_EQ(0, b[next + 284]) << "no sound: an empty name";
    EXPECT_EQ(0u, Word(b, next + 284 + 260));
    EXPECT_EQ(2, CheckAtomsBlock(block, GetPtrLen(block)));

    // Written to another folder, so the files found there can only come from the block.
    std::string out = testkit::ScratchFolder("picture_editing_paste");
    EXPECT_EQ(1, WriteClipboardItemFiles(nullptr, block, out.c_str()));
    EXPECT_EQ("PICTUREBYTES", testkit::ReadFileBytes(out + "\\beach.jpg"));
    EXPECT_EQ("RIFFsound", testkit::ReadFileBytes(out + "\\beach.wav"));
    EXPECT_EQ("memo", testkit::ReadFileBytes(out + "\\beach.txt"));
    EXPECT_EQ("PNGDATA!", testkit::ReadFileBytes(out + "\\other.png"));
    FILETIME c, w;
    GetTimes(out + "\\beach.jpg", &c, &w);
    if (CreationTimeKept(out)) {
        EXPECT_TRUE(SameTime(c, TimeOf(2001)));
    }
    EXPECT_TRUE(SameTime(w, TimeOf(2002)));
    FreePtr(&block);
}

// Starts from one valid block and changes a single thing in each case. The check has to answer -1,
// and the writing has to refuse the block on its own and leave the target folder empty.
TEST_F(PictureEditing, HostileAtomsBlocksAreRefusedAndWriteNothing)
{
    std::string picture = folder_ + "\\a.jpg";
    testkit::WriteFileBytes(picture, "0123456789");
    void* good = NewAtomsBlock();
    ASSERT_EQ(1, AppendAtomsItem(&good, picture.c_str(), nullptr, nullptr));
    const std::string base = BlockBytes(good);
    FreePtr(&good);
    auto name = [](std::string s, size_t entry, const std::string& n) {
        // Clears the whole name field first, so no tail of the old name is left behind the new
        // one. Entry 0 is the picture and entry 1 the sound. The string is passed by value, so the
        // valid block stays as it is.
        memset(&s[4 + entry * 284], 0, 260);
        memcpy(&s[4 + entry * 284], n.data(), n.size());
        return s;
    };
    auto word = [](std::string s, size_t at, uint32_t v) {
        memcpy(&s[at], &v, 4);
        return s;
    };
    std::string unterminated = base;
    // Fills the field to its last byte, so a reader looking for the terminator would run into the
    // length behind it.
    memset(&unterminated[4], 'x', 260);
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The valid block has 866 bytes, with 10 bytes of picture at 856. A length of 11 therefore
    // ends one byte too far. The length 0xFFFFFFF8 plus 856 wraps to 848 in 32 bits and would look
    // small enough if the sum were compared without care.
    const Case cases[] = {
        { "a folder in the name", name(base, 0, "..\\evil.jpg") },
        { "a forward slash", name(base, 0, "sub/evil.jpg") },
        { "a drive letter", name(base, 0, "C:evil.jpg") },
        { "a full path", name(base, 0, "C:\\Windows\\evil.jpg") },
        { "dot dot alone", name(base, 0, "..") },
        { "a device name", name(base, 0, "CON.jpg") },
        { "a name without its terminator", unterminated },
        { "a sound name with a folder", word(name(base, 1, "..\\x.wav"), 4 + 284 + 264, 866) },
        { "an offset past the block", word(base, 4 + 264, 100000) },
        { "a length past the block", word(base, 4 + 260, 11) },
        { "a length that wraps around", word(base, 4 + 260, 0xFFFFFFF8u) },
        { "an offset into the header", word(base, 4 + 264, 8) },
        { "more items than the block holds", word(base, 0, 2) },
        { "a huge count", word(base, 0, 0x7FFFFFFF) },
        { "a block shorter than its header", base.substr(0, 500) },
        { "no count at all", base.substr(0, 3) },
        { "an empty picture name", name(base, 0, "") },
    };
    std::string out = testkit::ScratchFolder("picture_editing_hostile");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The allocation has exactly the size of the case, so GetPtrLen reports where the
        // shortened blocks end.
        void* block = AllocPtr(c.bytes.size());
        memcpy(block, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(-1, CheckAtomsBlock(block, GetPtrLen(block)));
        EXPECT_EQ(0, WriteClipboardItemFiles(nullptr, block, out.c_str()));
        FreePtr(&block);
    }
    EXPECT_TRUE(FilesIn(out).empty());
    EXPECT_TRUE(testkit::FileExists(picture));
    EXPECT_EQ(1, IsBareFileName(Sjis(L"写真１.jpg").c_str(), 260)) << "Shift-JIS names with 0x5C trail bytes";
    // In code page 932 the first character is the byte pair 0x95 0x5C, and 0x5C alone is a
    // backslash. The check has to step over whole characters, or it would refuse this name as a
    // path.
    EXPECT_EQ(1, IsBareFileName(Sjis(L"表示.jpg").c_str(), 260));
}

// Here each album has its length and offset directly before its bytes. The first takes bytes 4 to
// 19, the second has its header at 20 and its bytes from 28, and the block ends at 34.
TEST_F(PictureEditing, AlbumFilesBlocksAreBoundsChecked)
{
    void* block = NewAlbumFilesBlock();
    ASSERT_EQ(1, AppendAlbumFileBytes(&block, "ALBUMONE", 8));
    ASSERT_EQ(1, AppendAlbumFileBytes(&block, "SECOND", 6));
    std::string b = BlockBytes(block);
    EXPECT_EQ(2u, Word(b, 0));
    EXPECT_EQ(8u, Word(b, 4));
    EXPECT_EQ(12u, Word(b, 8));
    EXPECT_EQ(6u, Word(b, 20));
    EXPECT_EQ(28u, Word(b, 24));
    EXPECT_EQ(2, CheckAlbumFilesBlock(block, GetPtrLen(block)));
    uint32_t length;
    const void* second = AlbumFileBytes(block, 1, &length);
    // The bytes have no terminator, so the string is built with the length that was returned.
    EXPECT_EQ("SECOND", std::string((const char*)second, length));
    auto word = [&b](size_t at, uint32_t v) {
        std::string s = b;
        memcpy(&s[at], &v, 4);
        return s;
    };
    // In turn: a count above the number of albums, a length and an offset that are one too large,
    // a length that wraps around, an offset back into the first header, an empty album, and a
    // block cut off inside the second header.
    for (const std::string& bad : { word(0, 3), word(4, 9), word(8, 13), word(20, 0xFFFFFFF0u), word(24, 4),
                                    word(4, 0), b.substr(0, 25) }) {
        void* copy = AllocPtr(bad.size());
        memcpy(copy, bad.data(), bad.size());
        EXPECT_EQ(-1, CheckAlbumFilesBlock(copy, GetPtrLen(copy)));
        FreePtr(&copy);
    }
    FreePtr(&block);
}

// The block itself is well formed, so the paste gets past the bounds check and fails on the
// contents. The number of albums must then be the same as before.
TEST_F(PictureEditing, AFailedPasteOfAlbumsLeavesNoAlbumItMade)
{
    picturetest::MakeAlbum({ "" });
    int before = AlbumTable.count;
    void* block = NewAlbumFilesBlock();
    ASSERT_EQ(1, AppendAlbumFileBytes(&block, "NOT AN ALBUM FILE", 17));
    ASSERT_EQ(1, AppendAlbumFileBytes(&block, "NOR THIS", 8));
    EXPECT_EQ(0, PasteAlbumFilesBlock(nullptr, block, 0));
    EXPECT_EQ(before, AlbumTable.count);
    FreePtr(&block);
}

// --- the dialogs of the tools ---

TEST_F(PictureEditing, TheTransparencyDialogSetsTheOverlayAndCancelPutsItBack)
{
    std::string path = Source("under.bmp", 2);
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    POINT at = { 10, 10 };
    // The new DIB is handed to the window's record, and the test keeps no pointer to it.
    ASSERT_EQ(1, AddOverlayPicture(Record(window), PatternDib(20, 20, 4), (COLORREF)-1, at));
    Record(window)->selectedOverlay = 0;
    // Three pages to the right and one line back give 29, which fits a page of ten and a line of
    // one from a start at 0.
    auto pageRight = [](HWND dialog) {
        for (int i = 0; i < 3; i++)
            SendMessageA(dialog, WM_HSCROLL, SB_PAGERIGHT, (LPARAM)GetDlgItem(dialog, IDC_FILTER_SCROLL));
        SendMessageA(dialog, WM_HSCROLL, SB_LINELEFT, (LPARAM)GetDlgItem(dialog, IDC_FILTER_SCROLL));
    };
    {
        Answerer answers({ { IDOK, 0, "transparency_dialog", pageRight } });
        SendMessageA(window, WM_COMMAND, IDM_SET_TRANSPARENCY, 0);
        EXPECT_NE(std::string::npos, answers.Texts()[0].find(Sjis(L"透明度の設定")));
    }
    EXPECT_EQ(29, Record(window)->overlays[0].transparency);
    {
        // The same moves change the value while the dialog is open. Cancel has to bring back the
        // 29 that was set before.
        Answerer answers({ { IDCANCEL, 0, "", pageRight } });
        SendMessageA(window, WM_COMMAND, IDM_SET_TRANSPARENCY, 0);
        answers.Texts();
    }
    EXPECT_EQ(29, Record(window)->overlays[0].transparency);
}

// With the aspect kept, the side that fills the box first sets the scale: 400 x 300 in a 200 x 200
// box becomes 200 x 150. Without it the box is the size. The result is 0 when the picture already
// has the target size, so it need not be written again.
TEST_F(PictureEditing, ABatchResizeKeepsTheAspectAndSkipsPicturesOfTheTargetSize)
{
    struct Case {
        int width, height, boxWidth, boxHeight, keep;
        int changes;
        int cx, cy;
    };
    const Case cases[] = {
        { 400, 300, 200, 200, 1, 1, 200, 150 }, { 300, 400, 200, 200, 1, 1, 150, 200 },
        { 100, 50, 400, 400, 1, 1, 400, 200 },  // small pictures grow
        { 400, 300, 400, 400, 1, 0, 400, 300 }, // already fits the box exactly: nothing to write
        { 400, 300, 200, 200, 0, 1, 200, 200 }, { 200, 200, 200, 200, 0, 0, 200, 200 },
    };
    for (const Case& c : cases) {
        SIZE target = {};
        EXPECT_EQ(c.changes, ResizeBatchTarget(c.width, c.height, c.boxWidth, c.boxHeight, c.keep, &target))
            << c.width << "x" << c.height << " into " << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(c.cx, target.cx);
        EXPECT_EQ(c.cy, target.cy);
    }
    // The question depends on the number of pixels: 3000 x 4500 is 13.5 million and asks, while
    // 3000 x 4000 is 12 million and does not.
    EXPECT_TRUE(ResizeBoxNeedsQuestion(3000, 4500));
    EXPECT_FALSE(ResizeBoxNeedsQuestion(3000, 4000));
    EXPECT_TRUE(ResizeBoxNeedsQuestion(10000, 10000)) << "a hundred million pixels";
}

TEST_F(PictureEditing, TheResizeDialogAsksBeforeAHugeBoxAndDecliningRestoresTheValues)
{
    // The dialog stores its aspect setting in this profile, so the path points into the scratch
    // folder, and the data folder is marked as writable.
    lstrcpynA(ActiveBookshelf.profilePath, (folder_ + "\\BKSPROF.DAT").c_str(), MAX_PATH);
    testkit::WriteFileBytes(ActiveBookshelf.profilePath, "[common]\r\n");
    ProgramState.DataFolderWritable = 1;
    // Width and height go in as the first values of the dialog and come back as the accepted ones.
    int size[2] = { 640, 480 };
    auto huge = [](HWND dialog) {
        SetDlgItemInt(dialog, IDC_RESIZE_WIDTH, 10000, FALSE);
        SetDlgItemInt(dialog, IDC_RESIZE_HEIGHT, 10000, FALSE);
    };
    auto modest = [](HWND dialog) {
        SetDlgItemInt(dialog, IDC_RESIZE_WIDTH, 800, FALSE);
        CheckDlgButton(dialog, IDC_RESIZE_KEEP_ASPECT, BST_UNCHECKED);
    };
    // The first answer types the huge values and leaves the dialog open, the second declines the
    // question, and the third goes back to the resize dialog. That works because the dialog
    // answered last is then the question.
    Answerer answers({ { -1, 0, "", [&](HWND d) { huge(d); } },
                       { IDCANCEL },
                       { IDOK, 0, "resize_dialog", [&](HWND d) { modest(d); } } });
    // the first answer only types; the dialog stays for the third
    INT_PTR ran = DialogBoxParamA(ProgramState.Instance, "SIZEBATSETUPDIALOG", nullptr, ResizeBatchDlgProc,
                                  (LPARAM)size);
    std::vector<std::string> texts = answers.Texts();
    EXPECT_EQ(1, ran);
    EXPECT_EQ(800, size[0]);
    EXPECT_EQ(480, size[1]) << "the declined box went back to the values before";
    ASSERT_EQ(3u, texts.size());
    EXPECT_NE(std::string::npos, texts[1].find(Sjis(L"非常に長い時間")));
    // The third answer took the check mark off, and the setting is read back from the profile to
    // show that OK stored it.
    EXPECT_EQ(0, ReadKeepAspect());
}

// Two things go on the clipboard together: the picture for other programs and the item's files as
// an atoms block. The item with the focus decides which files are taken.
TEST_F(PictureEditing, CopyingFramesPutsTheirPictureAndTheirFilesOnTheClipboard)
{
    std::string first = Source("first.bmp", 1), second = Source("second.bmp", 2);
    std::string empty = folder_ + "\\empty.bmp";
    testkit::WriteFileBytes(empty, "");
    AlbumRecord* album = picturetest::MakeAlbum({ first, empty, second });
    ASSERT_TRUE(album);
    album->focusItem = 0;
    HWND owner = OpenWindow(first);
    void* picture = PatternDib(4, 4, 1);
    ASSERT_EQ(1, CopyItemsToClipboard(owner, picture, album));
    void* back = nullptr;
    void* atoms = nullptr;
    ASSERT_EQ(1, ReadClipboardData(owner, &back, &atoms));
    ASSERT_TRUE(back);
    EXPECT_EQ(PixelOf(picture, 2, 3), PixelOf(back, 2, 3));
    ASSERT_TRUE(atoms);
    EXPECT_EQ(1, CheckAtomsBlock(atoms, GetPtrLen(atoms)));
    // The name of the first picture comes right after the 4-byte count.
    EXPECT_STREQ("first.bmp", (const char*)atoms + 4);
    FreePtr(&atoms);
    FreePtr(&back);
    // an item whose picture file is empty puts only the picture on the clipboard
    album->focusItem = 1;
    ASSERT_EQ(1, CopyItemsToClipboard(owner, picture, album));
    ASSERT_EQ(1, ReadClipboardData(owner, &back, &atoms));
    EXPECT_TRUE(back);
    EXPECT_EQ(nullptr, atoms);
    FreePtr(&back);
    FreePtr(&picture);
}

// The mode selects the wording: 1 asks about copying, 2 about taking into the album and 3 about
// removing. The result is 1 for the picture, 2 for the spread and 0 after Cancel. The first case
// checks no radio button, so the picture is the preset choice.
TEST_F(PictureEditing, TheDataChoiceAnswersPictureOrSpreadAndNothingWhenCancelled)
{
    struct Case {
        int mode;
        Answer answer;
        int result;
        const wchar_t* text;
    };
    const Case cases[] = {
        { 1, { IDOK, 0, "data_choice" }, 1, L"クリップボードにコピーしますか?" },
        { 2, { IDOK, IDC_SELECT_SPREAD_DATA }, 2, L"アルバムに取り込みますか?" },
        { 3, { IDCANCEL }, 0, L"アルバムから削除しますか?" },
    };
    for (const Case& c : cases) {
        Answerer answers({ c.answer });
        EXPECT_EQ(c.result, AskWhichClipboardData(nullptr, c.mode));
        EXPECT_NE(std::string::npos, answers.Texts()[0].find(Sjis(c.text))) << c.mode;
    }
}

// --- another process ---

std::string PeerPath()
{
    return testkit::BuildDir() + "\\bin\\clipboard_peer.exe";
}

// Without keep it waits for the program and returns its exit code. With keep it returns 0 at once,
// and the caller has to close both handles. A failed start gives -1, and a program still running
// after 20 seconds gives STILL_ACTIVE, so neither passes for success.
DWORD RunPeer(const std::string& args, PROCESS_INFORMATION* keep = nullptr)
{
    std::string line = "\"" + PeerPath() + "\" " + args;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return (DWORD)-1;
    if (keep) {
        *keep = pi;
        return 0;
    }
    // Messages are handled during the wait, so the windows of this process can still respond while
    // the other program uses the clipboard.
    testkit::WaitPumping(pi.hProcess, 20000);
    DWORD code = (DWORD)-1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code;
}

TEST_F(PictureEditing, APictureCopiedHerePastesInAnotherProgramAndTheOtherWayRound)
{
    std::string path = Source("copied.bmp", 8);
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_COMMAND, IDM_COPY_PICTURE, 0);
    std::string got = folder_ + "\\peer.dib";
    ASSERT_EQ(0u, RunPeer("get \"" + got + "\""));
    std::string bytes = testkit::ReadFileBytes(got);
    // The bytes are copied into a block of their own, because the DIB functions work on such
    // blocks and FreePtr releases it.
    void* theirs = AllocPtr(bytes.size());
    memcpy(theirs, bytes.data(), bytes.size());
    SIZE size = {};
    ASSERT_EQ(1, GetDibSize(theirs, &size));
    EXPECT_EQ(64, size.cx);
    for (int x = 0; x < 64; x += 7)
        EXPECT_EQ(PixelOf(Record(window)->picture, x, x % 40), PixelOf(theirs, x, x % 40));
    FreePtr(&theirs);

    // a DIB another program placed becomes an overlay here
    PROCESS_INFORMATION peer = {};
    ASSERT_EQ(0u, RunPeer("put 30 20 8", &peer));
    // Gives the other program time to place its picture. It keeps running until the end of the
    // test, so the clipboard is read while its owner is alive.
    Pump(1500);
    void* picture = nullptr;
    EXPECT_EQ(1, ReadClipboardData(window, &picture, nullptr));
    ASSERT_TRUE(picture);
    // The peer stores x in red, y in green and 0x5A in blue, so this one pixel shows that the rows
    // are not upside down and the colours not swapped.
    EXPECT_EQ(RGB(7, 3, 0x5A), PixelOf(picture, 7, 3));
    FreePtr(&picture);
    {
        // a picture without a transparent colour is overlaid after asking
        Answerer answers({ { IDYES } });
        SendMessageA(window, WM_COMMAND, IDM_PASTE, 0);
        EXPECT_NE(std::string::npos, answers.Texts()[0].find(Sjis(L"重ねあわせますか")));
    }
    EXPECT_EQ(1, Record(window)->overlayCount);
    EXPECT_TRUE(Record(window)->previousPicture);
    TerminateProcess(peer.hProcess, 0);
    CloseHandle(peer.hProcess);
    CloseHandle(peer.hThread);
}

// --- the editing add-on ---

TEST_F(PictureEditing, TheEditingAddOnInvertsThePictureAndAnUnchangedOneLeavesNoStep)
{
    FreeEditModule();
    // The scratch folder has no PLOVEDIT folder yet, so loading fails, and editing without the
    // module returns null.
    EXPECT_EQ(0, LoadEditModule()) << "no add-on folder";
    void* dib = PatternDib(8, 8, 3);
    EXPECT_EQ(nullptr, EditDibWithModule(nullptr, dib, "x.bmp"));
    std::string addon = folder_ + "\\PLOVEDIT";
    CreateDirectoryA(addon.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\PLOVEDIT.DLL").c_str(),
                          (addon + "\\PLOVEDIT.DLL").c_str(), FALSE));
    ASSERT_EQ(1, LoadEditModule());
    // The three files hold the same pattern, so the different results below come from the path
    // that is passed along. The module returns an edited picture for edit.bmp and none for the
    // other two.
    std::string path = Source("edit.bmp", 5), same = Source("same.bmp", 5), cancel = Source("cancel.bmp", 5);
    void* picture = LoadDib(path.c_str());
    // The function gets a copy, so the original stays available for the comparison and the later
    // calls.
    void* inverted = EditDibWithModule(nullptr, GetPtrCopy(picture), path.c_str());
    ASSERT_TRUE(inverted);
    COLORREF p = PixelOf(picture, 3, 4), q = PixelOf(inverted, 3, 4);
    EXPECT_EQ(RGB(255 - GetRValue(p), 255 - GetGValue(p), 255 - GetBValue(p)), q);
    EXPECT_EQ(nullptr, EditDibWithModule(nullptr, GetPtrCopy(picture), same.c_str()));
    EXPECT_EQ(nullptr, EditDibWithModule(nullptr, GetPtrCopy(picture), cancel.c_str()));
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_COMMAND, IDM_OPEN_EDIT_WINDOW, 0);
    // The window shows the same file, so the command must give the same inverted pixel as the
    // direct call.
    EXPECT_EQ(q, PixelOf(Record(window)->picture, 3, 4));
    EXPECT_TRUE(Record(window)->previousPicture);
    FreeEditModule();
    FreePtr(&picture);
    FreePtr(&inverted);
}

// --- the wallpaper ---

TEST_F(PictureEditing, AWallpaperLargerThanTheScreenIsFittedIntoTheProgramsOwnFile)
{
    // Two hundred pixels more than the screen make the question appear on a monitor of any size.
    int width = GetSystemMetrics(SM_CXSCREEN) + 200;
    std::string path = WritePicture(folder_, "large.bmp", width, 100, IMAGE_FORMAT_BMP, 1);
    std::string before = testkit::ReadFileBytes(path);
    Answerer answers({ { IDYES } });
    SetWallpaperFromFile(nullptr, path.c_str());
    EXPECT_NE(std::string::npos, answers.Texts()[0].find(Sjis(L"画面サイズに調整しますか?")));
    EXPECT_TRUE(before == testkit::ReadFileBytes(path)) << "the user's own file stays";
    // SetUp made the scratch folder the install folder, so the program's own wallpaper file is
    // found here.
    void* own = LoadDib((folder_ + "\\WALLPAPER.BMP").c_str());
    ASSERT_TRUE(own);
    SIZE size;
    GetDibSize(own, &size);
    EXPECT_LE(size.cx, GetSystemMetrics(SM_CXSCREEN));
    FreePtr(&own);
}

} // namespace

int UpdaterRuns;
// Takes the place of the updater and counts its calls, so the test shows that the command arrives
// without starting an update.
int RecordUpdater(HWND)
{
    UpdaterRuns++;
    return 1;
}
// Starts at -1, so a mail that was never sent is not mistaken for a kind.
int MailedKind = -1;
std::string MailedPicture;
int RecordPictureMail(HWND, const char* picture, const char*, const char*, int kind)
{
    MailedKind = kind;
    MailedPicture = picture ? picture : "";
    return 1;
}

// The online-service menu of the image window: the update, the picture registered with the
// take-along album through the mail (kind 2), the service's home and help pages through the browser.
TEST_F(PictureEditing, TheOnlineServiceCommandsReachTheUpdaterTheMailAndThePages)
{
    std::string path = Source("online.bmp", 3);
    HWND window = OpenWindow(path);
    ASSERT_TRUE(window);
    PicturesHost.RunUpdater = RecordUpdater;
    PicturesHost.MailPictureFile = RecordPictureMail;
    UpdaterRuns = 0;
    SendMessageA(window, WM_COMMAND, IDM_UPDATE_PROGRAM, 0);
    SendMessageA(window, WM_COMMAND, IDM_TOVREL_REGISTER_SELECTED, 0);
    // The hooks are global and are removed before the checks, so later tests cannot reach these
    // recorders.
    PicturesHost.RunUpdater = nullptr;
    PicturesHost.MailPictureFile = nullptr;
    EXPECT_EQ(1, UpdaterRuns);
    EXPECT_EQ(2, MailedKind);
    EXPECT_EQ(path, MailedPicture); // unchanged: the file itself
    // without a browser each page command says so
    char browser[MAX_PATH];
    // The browser path is global, so it is saved here and put back at the end. Emptying it makes
    // the page commands show a message instead of starting a browser.
    lstrcpynA(browser, ProgramState.BrowserPath, MAX_PATH);
    ProgramState.BrowserPath[0] = 0;
    char noBrowser[256] = "";
    // The expected text comes from the same string resource that the program uses, so the check
    // does not depend on its wording.
    LoadStringA(GetModuleHandleA(nullptr), IDS_NO_BROWSER, noBrowser, sizeof noBrowser);
    for (int id : { IDM_TOVREL_HOME_PAGE, IDM_TOVREL_HOW_TO, IDM_ABOUT_ONLINE_SERVICE }) {
        Answerer answers({ { IDOK } });
        SendMessageA(window, WM_COMMAND, id, 0);
        std::vector<std::string> told = answers.Texts();
        ASSERT_EQ(1u, told.size()) << id;
        EXPECT_NE(std::string::npos, told[0].find(noBrowser)) << id << " " << told[0];
    }
    lstrcpynA(ProgramState.BrowserPath, browser, MAX_PATH);
}
