// IrReceiveTest.cpp - BEAMPIC.DLL loaded by name; GetIrImg runs on a thread of its own as in the
// program while this thread plays the user at its dialog and message boxes, and a "phone"
// delivers notes through the stand-in transfer service. Wine reports Windows XP to this program.
#include <windows.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <time.h>
#include <string>
#include <vector>
#include "BeamPicApi.h"
#include "IrPhone.h"
#include "IrTransferStandIn.h"
#include "TestKit.h"

namespace {

const char kTransferKey[] = "Control Panel\\Infrared\\File Transfer";

// Filled by the first suite that runs and kept for the whole program, as the library is never
// unloaded. It stays null when the library or the export is missing, which SetUp turns into a
// failure.
GetIrImgProc g_getIrImg;
HMODULE g_library;

std::string Cp932(const char* utf8)
{
    wchar_t wide[1024];
    // The length -1 makes the count include the terminator, so the converted text in out ends with
    // a zero too. The text has to fit in 1024 wide characters.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 1024);
    char out[2048];
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), NULL, NULL);
    return out;
}

// ---- the transfer service's settings

struct RegValue {
    bool present;
    DWORD type;
    std::string data;
    bool operator==(const RegValue& o) const
    {
        // Two absent values are equal whatever their type and data hold.
        return present == o.present && (!present || (type == o.type && data == o.data));
    }
};
const RegValue kAbsent = { false, REG_NONE, "" };
RegValue Binary(char byte)
{
    return { true, REG_BINARY, std::string(1, byte) };
}
RegValue Text(DWORD type, const std::string& text)
{
    // Registry strings carry their terminators in the data: one zero for a plain string, two for a
    // list, which ends with an empty string. ReadValue keeps them as well, so the comparison is
    // byte for byte.
    return { true, type, text + std::string(type == REG_MULTI_SZ ? 2 : 1, '\0') };
}

// Tells a missing key from one without values, which ReadValue cannot do: it reports absent for
// both.
bool KeyExists()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTransferKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

RegValue ReadValue(const char* name)
{
    RegValue value = kAbsent;
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, kTransferKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return value;
    // A value longer than this buffer makes the query fail and so reads as absent.
    char data[2048];
    DWORD size = sizeof(data), type = 0;
    if (RegQueryValueExA(key, name, NULL, &type, (BYTE*)data, &size) == ERROR_SUCCESS)
        value = { true, type, std::string(data, size) };
    RegCloseKey(key);
    return value;
}

void WriteValue(const char* name, const RegValue& value)
{
    HKEY key;
    // Creates the key when it is missing, so writing an absent value still leaves an empty key
    // behind.
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, kTransferKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &key, NULL));
    if (value.present)
        RegSetValueExA(key, name, 0, value.type, (const BYTE*)value.data.data(), (DWORD)value.data.size());
    else
        RegDeleteValueA(key, name);
    RegCloseKey(key);
}

void DeleteTransferKey()
{
    RegDeleteKeyA(HKEY_CURRENT_USER, kTransferKey);
}

struct Settings {
    RegValue folder, allowSend, showStatus;
};

void WriteSettings(const Settings& s)
{
    // Starts from no key, so a value left by an earlier case cannot remain. A failure because the
    // key is not there is ignored.
    DeleteTransferKey();
    WriteValue("RecvdFilesLocation", s.folder);
    WriteValue("AllowSend", s.allowSend);
    WriteValue("ShowRecvStatus", s.showStatus);
}

void ExpectSettings(const Settings& s)
{
    EXPECT_TRUE(s.folder == ReadValue("RecvdFilesLocation")) << "RecvdFilesLocation";
    EXPECT_TRUE(s.allowSend == ReadValue("AllowSend")) << "AllowSend";
    EXPECT_TRUE(s.showStatus == ReadValue("ShowRecvStatus")) << "ShowRecvStatus";
}

// ---- GetIrImg on its own thread

struct ReceiveRun {
    // The receiving thread writes result and path, and the test reads them after FinishReceive has
    // waited for the thread. A thread that is not NULL means a receive nobody has waited for yet.
    HANDLE thread = NULL;
    int result = -1;
    // A marker: tests of failed or cancelled receives expect this text to be still there.
    char path[MAX_PATH] = "unchanged";
};

DWORD WINAPI ReceiveThread(void* arg)
{
    ReceiveRun* run = (ReceiveRun*)arg;
    run->result = g_getIrImg(run->path);
    return 0;
}

void StartReceive(ReceiveRun* run)
{
    // The thread works on the caller's struct, so run must live until the thread has ended; the
    // fixture holds it as a member for that reason.
    run->thread = CreateThread(NULL, 0, ReceiveThread, run, 0, NULL);
}

struct FindDialog {
    std::string caption;
    HWND found;
};

// Called by EnumWindows for each top-level window; TRUE goes on and FALSE stops at the first
// match. "#32770" is the class of dialogs and message boxes alike, so one search serves both and
// the caption tells them apart. The process check leaves out windows of other programs.
BOOL CALLBACK FindDialogOfProcess(HWND window, LPARAM lp)
{
    FindDialog* find = (FindDialog*)lp;
    char cls[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != GetCurrentProcessId() || !IsWindowVisible(window) ||
        !GetClassNameA(window, cls, sizeof(cls)) || strcmp(cls, "#32770") != 0 ||
        testkit::WindowText(window) != find->caption)
        return TRUE;
    find->found = window;
    return FALSE;
}

HWND FindWindowByCaption(const std::string& caption)
{
    FindDialog find = { caption, NULL };
    EnumWindows(FindDialogOfProcess, (LPARAM)&find);
    return find.found;
}

HWND WaitForCaption(const std::string& caption, int timeoutMs)
{
    // The signed difference keeps working when the tick count wraps: with end = 5 and a count of
    // 0xFFFFFFFB it gives 10 milliseconds left. The loop looks once before it tests the time.
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        if (HWND window = FindWindowByCaption(caption))
            return window;
        Sleep(20);
    } while ((int)(end - GetTickCount()) > 0);
    return NULL;
}

std::string ReceiveCaption()
{
    return Cp932("赤外線取り込み");
}
std::string ErrorCaption()
{
    return Cp932("エラー");
}

HWND WaitForReceiveDialog()
{
    return WaitForCaption(ReceiveCaption(), 10000);
}

std::string StatusText(HWND dialog)
{
    return testkit::WindowText(GetDlgItem(dialog, 4001));
}

// Waits until the dialog's next look at the folder (its row of dots grows or starts again).
bool WaitForTick(HWND dialog)
{
    // A look is noticed by the change of the text after this call begins, so one that came before
    // it does not count and the next is awaited. Two changes between two polls would show as one.
    std::string before = StatusText(dialog);
    DWORD end = GetTickCount() + 6000;
    while ((int)(end - GetTickCount()) > 0) {
        if (StatusText(dialog) != before)
            return true;
        Sleep(20);
    }
    return false;
}

int FinishReceive(ReceiveRun* run, int timeoutMs = 10000)
{
    // On a timeout the dialog, if there is one, is cancelled so that the thread can end, and it
    // gets 5 more seconds. The failure is recorded but the result is still returned, which is -1
    // if GetIrImg never came back.
    if (WaitForSingleObject(run->thread, (DWORD)timeoutMs) != WAIT_OBJECT_0) {
        if (HWND dialog = FindWindowByCaption(ReceiveCaption()))
            testkit::PressButton(dialog, IDCANCEL);
        WaitForSingleObject(run->thread, 5000);
        ADD_FAILURE() << "GetIrImg did not return";
    }
    CloseHandle(run->thread);
    // Marks the run as finished, so TearDown does not wait again and the struct can serve another
    // receive.
    run->thread = NULL;
    return run->result;
}

std::vector<std::string> FilesOf(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A missing folder gives the same empty list as an empty one.
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    // The search promises no order, so the names are sorted to compare with fixed lists.
    std::sort(names.begin(), names.end());
    return names;
}

std::string OwnFolder()
{
    char path[MAX_PATH];
    GetModuleFileNameA(NULL, path, sizeof(path));
    *strrchr(path, '\\') = 0;
    return path;
}

class IrReceiveBase : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        // Both suites come through here, and the check lets the second reuse the library.
        if (!g_library) {
            g_library = LoadLibraryA(BEAMPIC_LIBRARY_NAME);
            if (g_library)
                g_getIrImg = (GetIrImgProc)(void (*)(void))GetProcAddress(g_library, "GetIrImg");
        }
    }
    void SetUp() override
    {
        ASSERT_NE(nullptr, g_getIrImg) << "BEAMPIC.DLL or its export is missing";
        OSVERSIONINFOA version = {};
        version.dwOSVersionInfoSize = sizeof(version);
        GetVersionExA(&version);
        ASSERT_EQ(5u, version.dwMajorVersion) << "Wine should report Windows XP to this program";
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        inbox = testkit::ScratchFolder("irinbox_" + name);
        temp = testkit::ScratchFolder("irtemp_" + name);
        // GetTempPath looks at TMP before TEMP, so both point to a folder of this test's own,
        // where it can count the pictures written.
        SetEnvironmentVariableA("TMP", (temp + "\\").c_str());
        SetEnvironmentVariableA("TEMP", (temp + "\\").c_str());
        // AllowSend 0 and ShowRecvStatus 1 are the opposite of what the receiver sets while it
        // waits, so a setting that is not put back shows up.
        user = { Text(REG_SZ, inbox), Binary(0), Binary(1) };
        WriteSettings(user);
        noteTime = 0;
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave the receiver running. It has to end
        // before run is destroyed, and before the key is deleted, because it writes the user's
        // settings back when it finishes.
        if (run.thread)
            FinishReceive(&run, 1000);
        DeleteTransferKey();
    }
    // Delivers a file dated one second after the one before (the first one second after the
    // receiver started).
    std::string Send(const std::string& name, const std::string& bytes)
    {
        // Each delivery is dated a second later than the last, so within a test the file sent last
        // is the newest, however fast the files follow each other.
        std::string path = irphone::Deliver(name, bytes, noteTime++);
        EXPECT_NE("", path) << "the service refused " << name;
        return path;
    }

    std::string inbox, temp;
    Settings user;
    int64_t noteTime;
    ReceiveRun run;
};

// ---- without a transfer service

class IrReceiveNoServiceTest : public IrReceiveBase {
  protected:
    void SetUp() override
    {
        // The service must be gone before the receiver starts. If removal fails, this stops the
        // set-up and the test body does not run.
        ASSERT_TRUE(RemoveIrStandIn());
        IrReceiveBase::SetUp();
    }
};

TEST_F(IrReceiveNoServiceTest, ShowsMessage1001AndLeavesTheSettingsAlone)
{
    StartReceive(&run);
    HWND box = WaitForCaption(ErrorCaption(), 10000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Cp932("このコンピュータは、赤外線データ受信の設定が正しく\nされていないか、赤外線データ受信の環"
                    "境がありません。"),
              testkit::MessageBoxText(box));
    // No receive dialog exists in this case, so the box has no owner.
    EXPECT_EQ(nullptr, GetWindow(box, GW_OWNER));
    EXPECT_EQ(nullptr, FindWindowByCaption(ReceiveCaption()));
    testkit::PressButton(box, IDOK);
    EXPECT_EQ(IRIMG_NO_SERVICE, FinishReceive(&run));
    EXPECT_STREQ("unchanged", run.path);
    ExpectSettings(user);
}

// ---- with the stand-in service

class IrReceiveTest : public IrReceiveBase {
  protected:
    static void SetUpTestSuite()
    {
        // This function hides the base class's one of the same name, so the library is loaded only
        // because it is called here.
        IrReceiveBase::SetUpTestSuite();
        // The result is kept instead of asserted, and each test's SetUp checks it, so a failed
        // installation is reported by the tests themselves.
        installed = InstallIrStandIn((OwnFolder() + "\\" IR_STANDIN_PROGRAM).c_str());
    }
    static void TearDownTestSuite() { RemoveIrStandIn(); }
    void SetUp() override
    {
        ASSERT_TRUE(installed) << "the stand-in service did not install";
        IrReceiveBase::SetUp();
    }
    // Starts the receiver and waits for its first look at the folder.
    HWND StartAndWaitForTick()
    {
        StartReceive(&run);
        HWND dialog = WaitForReceiveDialog();
        EXPECT_NE(nullptr, dialog);
        // Taken after the dialog was seen, so with the extra second the first note is dated later
        // than the receiver's start.
        noteTime = (int64_t)time(NULL) + 1; // the dialog started at or before this second
        if (dialog) {
            EXPECT_TRUE(WaitForTick(dialog));
        }
        // NULL when no dialog came, with the failure already recorded; callers assert on it before
        // going on.
        return dialog;
    }
    // Expects the "not a picture" question for the note just sent and answers it.
    void AnswerNotAPicture(HWND dialog, int button)
    {
        HWND box = WaitForCaption(ErrorCaption(), 6000);
        // An assertion here leaves only this helper, and the calling test continues with its next
        // statement.
        ASSERT_NE(nullptr, box);
        EXPECT_EQ(Cp932("送信されたデータは、画像ファイルではありません。\n別の画像を読み込みますか。"),
                  testkit::MessageBoxText(box));
        EXPECT_EQ(dialog, GetWindow(box, GW_OWNER));
        testkit::PressButton(box, button);
        DWORD end = GetTickCount() + 3000;
        // Waits until the box is gone. Otherwise the next search for the same caption could find
        // this one again.
        while (IsWindow(box) && (int)(end - GetTickCount()) > 0)
            Sleep(20);
    }

    static bool installed;
};
bool IrReceiveTest::installed;

TEST_F(IrReceiveTest, CancelPutsBackTheUsersSettings)
{
    char desktop[MAX_PATH];
    ASSERT_TRUE(SHGetSpecialFolderPathA(NULL, desktop, CSIDL_DESKTOP, FALSE));
    std::string desktopList(desktop);
    // Without a folder setting the receiver is expected to write the desktop path as a list padded
    // with zeros to 261 bytes, so a path of 20 characters is followed by 241 zeros. The padding
    // includes the list's two terminators.
    desktopList.resize(261, '\0');
    struct {
        const char* name;
        Settings before;
        RegValue folderWhileWaiting;
        bool keyBefore;
    } cases[] = {
        { "all set", { Text(REG_SZ, inbox), Binary(0), Binary(1) }, Text(REG_SZ, inbox), true },
        { "as a list, status as a number",
          { Text(REG_MULTI_SZ, inbox), kAbsent, { true, REG_DWORD, std::string("\x01\x00\x00\x00", 4) } },
          Text(REG_MULTI_SZ, inbox),
          true },
        { "no folder", { kAbsent, Binary(1), Binary(0) }, { true, REG_MULTI_SZ, desktopList }, true },
        { "no key", { kAbsent, kAbsent, kAbsent }, { true, REG_MULTI_SZ, desktopList }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.before);
        // WriteSettings creates the key even when its three values are absent, so this case has to
        // delete it afterwards.
        if (!c.keyBefore)
            DeleteTransferKey();
        HWND dialog = StartAndWaitForTick();
        ASSERT_NE(nullptr, dialog);
        // One dot stands for one look at the folder, so this has to be read before the second
        // look.
        EXPECT_EQ(Cp932(" ・ "), StatusText(dialog));
        EXPECT_TRUE(c.folderWhileWaiting == ReadValue("RecvdFilesLocation"));
        EXPECT_TRUE(Binary(1) == ReadValue("AllowSend"));
        EXPECT_TRUE(Binary(0) == ReadValue("ShowRecvStatus"));
        // Compares pointers, not text: c refers to the array's own element, so this is true for
        // the first case alone.
        if (c.name == cases[0].name) {
            testkit::SaveScreenshot(dialog, "irreceiver_dialog");
        }
        testkit::PressButton(dialog, IDCANCEL);
        EXPECT_EQ(IRIMG_CANCELLED, FinishReceive(&run));
        EXPECT_EQ(nullptr, FindWindowByCaption(ErrorCaption()));
        EXPECT_STREQ("unchanged", run.path);
        ExpectSettings(c.before);
        // A key that exists only because of the receiver must be gone again, not merely emptied.
        EXPECT_EQ(c.keyBefore, KeyExists());
    }
}

TEST_F(IrReceiveTest, StatusDotsGrowToEightAndStartAgain)
{
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    std::string dot = Cp932(" ・ ");
    std::string row;
    // StartAndWaitForTick has already seen the first look, so the row is checked before waiting
    // for the next: one dot at tick 1, eight at tick 8, and one again at tick 9.
    for (int tick = 1; tick <= 9; tick++) {
        row = tick == 9 ? dot : row + dot;
        EXPECT_EQ(row, StatusText(dialog)) << "tick " << tick;
        if (tick < 9) {
            ASSERT_TRUE(WaitForTick(dialog));
        }
    }
    testkit::PressButton(dialog, IDCANCEL);
    EXPECT_EQ(IRIMG_CANCELLED, FinishReceive(&run));
}

TEST_F(IrReceiveTest, TakesTheNewestNoteAndLeavesTheOthers)
{
    std::string oldPicture = irphone::PictureBytes(1), older = irphone::PictureBytes(2),
                newest = irphone::PictureBytes(3);
    // Beamed earlier, when no receiver waited: never taken, even dated later than the rest.
    WriteValue("AllowSend", Binary(1));
    // The result is not checked here; early_pic.vnt in the folder list at the end shows that it
    // was stored.
    irphone::Deliver("early_pic.vnt", irphone::PictureNote(oldPicture), (int64_t)time(NULL) - 1);
    // Puts the user's value back before the receiver starts, because that is what it must restore
    // and what ExpectSettings compares.
    WriteValue("AllowSend", user.allowSend);

    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    Send("memo.txt", "not a note");
    // Date order and name order disagree on purpose: b_pic.vnt comes last by name, a_pic.vnt last
    // by date.
    Send("b_pic.vnt", irphone::PictureNote(older));
    Send("a_pic.vnt", irphone::PictureNote(newest));
    ASSERT_EQ(IRIMG_RECEIVED, FinishReceive(&run));

    std::vector<std::string> pictures = FilesOf(temp);
    ASSERT_EQ(1u, pictures.size());
    EXPECT_EQ(temp + "\\" + pictures[0], run.path);
    // The name without its four-character extension must consist of digits only.
    EXPECT_EQ(std::string::npos,
              pictures[0].substr(0, pictures[0].size() - 4).find_first_not_of("0123456789"));
    EXPECT_EQ(".jpg", pictures[0].substr(pictures[0].size() - 4));
    EXPECT_TRUE(newest == testkit::ReadFileBytes(run.path));
    // The note that was taken is removed from the folder; the older note, the early one and the
    // text file stay.
    EXPECT_EQ((std::vector<std::string>{ "b_pic.vnt", "early_pic.vnt", "memo.txt" }), FilesOf(inbox));
    ExpectSettings(user);
}

TEST_F(IrReceiveTest, OtherFilesRaiseTheCountButTheNextNoteIsTaken)
{
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    Send("photo.jpg", "a file of another kind");
    ASSERT_TRUE(WaitForTick(dialog));
    // A second change makes sure that a whole look at the folder came after the file arrived.
    ASSERT_TRUE(WaitForTick(dialog));
    EXPECT_TRUE(IsWindow(dialog));
    std::string picture = irphone::PictureBytes(4);
    Send("x_pic.vnt", irphone::PictureNote(picture));
    ASSERT_EQ(IRIMG_RECEIVED, FinishReceive(&run));
    EXPECT_TRUE(picture == testkit::ReadFileBytes(run.path));
    EXPECT_EQ((std::vector<std::string>{ "photo.jpg" }), FilesOf(inbox));
}

TEST_F(IrReceiveTest, NotesThatHoldNoPictureAskAndTheDialogKeepsWaiting)
{
    std::string picture = irphone::PictureBytes(5);
    std::string good = irphone::PictureNote(picture);
    // Drops the final "\r\n", which is two characters.
    std::string noFinalBreak = good.substr(0, good.size() - 2);
    std::string lowerCase = good;
    // "BEGIN:VNOTE" is 11 characters long, so only the case of the first line changes.
    lowerCase.replace(0, 11, "begin:vnote");
    // The first three rows hold the same picture as the good note, so they are refused for their
    // line breaks, missing final break or lower case alone. The others have a bad character in the
    // body, an empty body, none at all, a PNG signature in place of a JPEG one, or no note
    // structure. The PNG row gives its length, 16, to keep the zero bytes.
    struct {
        const char* name;
        std::string note;
    } cases[] = {
        { "lf_only_pic.vnt", irphone::PictureNote(picture, "\n") },
        { "no_final_break_pic.vnt", noFinalBreak },
        { "lower_case_pic.vnt", lowerCase },
        { "bad_base64_pic.vnt", "BEGIN:VNOTE\r\nX-DOCOMO-BODY;ENCODING=BASE64:*/9j/4AAQ\r\nEND:VNOTE\r\n" },
        { "empty_body_pic.vnt",
          "BEGIN:VNOTE\r\nX-DOCOMO-BODY;ENCODING=BASE64:\r\nBODY;ENCODING=BASE64:\r\nEND:VNOTE\r\n" },
        { "no_body_pic.vnt", "BEGIN:VNOTE\r\nVERSION:1.1\r\nEND:VNOTE\r\n" },
        { "png_body_pic.vnt", irphone::PictureNote(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)) },
        { "text_pic.vnt", "hello" },
    };
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Send(c.name, c.note);
        // Looked up here for the screenshot; AnswerNotAPicture finds the same box again, as it is
        // still open.
        HWND box = WaitForCaption(ErrorCaption(), 6000);
        if (c.name == cases[0].name && box) {
            testkit::SaveScreenshot(box, "irreceiver_not_a_picture");
        }
        AnswerNotAPicture(dialog, IDOK);
        EXPECT_TRUE(IsWindow(dialog)) << "the dialog should keep waiting";
    }
    // A refused note must leave no partial picture behind.
    EXPECT_EQ(0u, FilesOf(temp).size());
    Send("good_pic.vnt", good);
    ASSERT_EQ(IRIMG_RECEIVED, FinishReceive(&run));
    EXPECT_TRUE(picture == testkit::ReadFileBytes(run.path));
    EXPECT_EQ(1u, FilesOf(temp).size());
    EXPECT_EQ(sizeof(cases) / sizeof(cases[0]), FilesOf(inbox).size()); // only the good note is gone
    ExpectSettings(user);
}

TEST_F(IrReceiveTest, CancelAtTheNotAPictureQuestionReturns2)
{
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    Send("gif_pic.vnt", irphone::PictureNote("GIF89a\x01\x00\x01\x00"));
    AnswerNotAPicture(dialog, IDCANCEL);
    // Cancelling the question ends the whole receive, with the same result as Cancel in the dialog
    // itself.
    EXPECT_EQ(IRIMG_CANCELLED, FinishReceive(&run));
    EXPECT_EQ(nullptr, FindWindowByCaption(ErrorCaption()));
    EXPECT_EQ(0u, FilesOf(temp).size());
    // The refused note stays in the folder.
    EXPECT_EQ((std::vector<std::string>{ "gif_pic.vnt" }), FilesOf(inbox));
    ExpectSettings(user);
}

TEST_F(IrReceiveTest, UnwritablePictureShows1003AndKeepsTheNote)
{
    // The folder is never created, so no file can be written there. The variables need no
    // restoring, since SetUp sets both again for each test.
    std::string missing = temp + "\\no such folder\\";
    SetEnvironmentVariableA("TMP", missing.c_str());
    SetEnvironmentVariableA("TEMP", missing.c_str());
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    Send("photo_pic.vnt", irphone::PictureNote(irphone::PictureBytes(6)));
    HWND box = WaitForCaption(ErrorCaption(), 6000);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Cp932("画像ファイルの作成に失敗しました。\nディスクの空き容量を確認下さい。"),
              testkit::MessageBoxText(box));
    // Unlike the "not a picture" question, which the dialog owns, this box has no owner.
    EXPECT_EQ(nullptr, GetWindow(box, GW_OWNER));
    testkit::PressButton(box, IDOK);
    EXPECT_EQ(IRIMG_WRITE_FAILED, FinishReceive(&run));
    EXPECT_STREQ("unchanged", run.path);
    // The note is the only copy of the picture, so it may not be removed when writing failed.
    EXPECT_EQ((std::vector<std::string>{ "photo_pic.vnt" }), FilesOf(inbox));
    EXPECT_EQ(0u, FilesOf(temp).size());
    ExpectSettings(user);
}

TEST_F(IrReceiveTest, UnreadableNoteShows1003AndKeepsTheNote)
{
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    std::string note = Send("locked_pic.vnt", irphone::PictureNote(irphone::PictureBytes(7)));
    // Share mode 0 makes other attempts to open the note fail while this handle is open, so it has
    // to be held when the receiver next looks at the folder.
    HANDLE lock = CreateFileA(note.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL); // no sharing
    ASSERT_NE(INVALID_HANDLE_VALUE, lock);
    HWND box = WaitForCaption(ErrorCaption(), 6000);
    // Closed before the assertion, so that a missing box does not leave the note locked.
    CloseHandle(lock);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(Cp932("画像ファイルの作成に失敗しました。\nディスクの空き容量を確認下さい。"),
              testkit::MessageBoxText(box));
    testkit::PressButton(box, IDOK);
    EXPECT_EQ(IRIMG_WRITE_FAILED, FinishReceive(&run));
    EXPECT_EQ((std::vector<std::string>{ "locked_pic.vnt" }), FilesOf(inbox));
    EXPECT_EQ(0u, FilesOf(temp).size());
    ExpectSettings(user);
}

TEST_F(IrReceiveTest, ServiceAlreadyRunningStillServes)
{
    // 1056 is ERROR_SERVICE_ALREADY_RUNNING, which the receiver must treat as success. The test
    // relies on the earlier ones having started the service, so it has to stay behind them.
    ASSERT_TRUE(IsIrStandInRunning()); // started by the tests before, so this start answers 1056
    HWND dialog = StartAndWaitForTick();
    ASSERT_NE(nullptr, dialog);
    testkit::PressButton(dialog, IDCANCEL);
    EXPECT_EQ(IRIMG_CANCELLED, FinishReceive(&run));
}

} // namespace
