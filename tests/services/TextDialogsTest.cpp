// The text dialogs driven for real, fitting a font, and the window snapshot.
#include "OptionsFixture.h"
#include "TextDialogs.h"
#include "WindowSnapshot.h"
#include "ModalState.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "Common.h"
#include <string.h>

// Most tests here open a real modal dialog on the test thread, which then sits in the dialog's
// message loop, while a second thread finds the window, fills its controls and presses its
// buttons. What the second thread should do, and what it saw, travel in a DialogScript that the
// test reads after that thread has been waited for. The remaining tests run without a second
// thread. They measure fitted fonts on a memory DC, or take snapshots of hidden windows that paint
// one half red and the other blue, so single pixels show what was captured.
enum { IDC_TEXTEDIT = 13620, IDC_HORIZONTAL = 13622, IDC_VERTICAL = 13618, IDC_FREETEXT = 13624 };

// Travels through EnumWindows as its LPARAM: the first two fields are the search terms, and found
// stays null unless a window matches.
struct FindArgs {
    HWND except;
    bool wantDialog; // true: one of our text dialogs (it has the edit), false: a message box
    HWND found;
};

// Returns TRUE to go on to the next window and FALSE to stop, so the first match in enumeration
// order wins.
static BOOL CALLBACK FindOwnBox(HWND hwnd, LPARAM lp)
{
    FindArgs* a = (FindArgs*)lp;
    char cls[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    // EnumWindows walks the top-level windows of the whole desktop, so other processes must be
    // filtered out. Message boxes share the system dialog class #32770 with ordinary dialogs,
    // which is why the class alone cannot tell the two apart and the edit is looked for next.
    if (pid != GetCurrentProcessId() || hwnd == a->except || !IsWindowVisible(hwnd) ||
        !GetClassNameA(hwnd, cls, sizeof(cls)) || strcmp(cls, "#32770") != 0)
        return TRUE;
    if ((GetDlgItem(hwnd, IDC_TEXTEDIT) != nullptr) != a->wantDialog)
        return TRUE;
    a->found = hwnd;
    return FALSE;
}

// Polls every 20 ms and searches at least once, even with a timeout of 0. Returns null when the
// time runs out.
static HWND WaitForOwnBox(bool wantDialog, HWND except, int timeoutMs)
{
    // The signed difference to this deadline survives the wrap of the tick count: with end at 0x10
    // and the clock at 0xFFFFFFF0 it is 0x20, so 32 ms are left.
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        FindArgs a = { except, wantDialog, nullptr };
        EnumWindows(FindOwnBox, (LPARAM)&a);
        if (a.found)
            return a.found;
        Sleep(20);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

// A window that is merely hidden counts as gone too. Returns false if it is still visible at the
// deadline.
static bool WaitGone(HWND window, int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    while (IsWindow(window) && IsWindowVisible(window)) {
        if ((int)(end - GetTickCount()) <= 0)
            return false;
        Sleep(20);
    }
    return true;
}

// What the other thread does to the dialog, and what it saw.
struct DialogScript {
    std::string text;
    int radio = 0;              // orientation button to choose, 0 none
    bool expectMessage = false; // a message box must come up and the dialog must stay
    std::string shownText;      // the edit's text when the dialog came up
    // Stays empty when no message box came up, so the comparison with the expected text fails.
    std::string messageText;
    bool dialogFound = false;
    // Filled in only on the expectMessage path; otherwise it keeps its false.
    bool dialogStayed = false;
};

// Runs on its own thread. If no dialog appears within 10 seconds it returns with dialogFound still
// false.
static DWORD WINAPI DriveDialog(void* arg)
{
    DialogScript* s = (DialogScript*)arg;
    HWND dialog = WaitForOwnBox(true, nullptr, 10000);
    if (!dialog)
        return 0;
    s->dialogFound = true;
    HWND edit = GetDlgItem(dialog, IDC_TEXTEDIT);
    char shown[2048] = "";
    // The message crosses threads, so this call blocks until the test thread's modal loop has
    // handled it. The text is therefore complete when it is copied, up to the 2047 bytes that fit
    // beside the terminator.
    SendMessageA(edit, WM_GETTEXT, sizeof(shown), (LPARAM)shown);
    s->shownText = shown;
    SendMessageA(edit, WM_SETTEXT, 0, (LPARAM)s->text.c_str());
    // BM_SETCHECK does not clear the other buttons of a group as a click would, so the state of
    // all three is set here.
    if (s->radio) {
        for (int id : { IDC_HORIZONTAL, IDC_VERTICAL, IDC_FREETEXT })
            SendDlgItemMessageA(dialog, id, BM_SETCHECK, id == s->radio ? BST_CHECKED : BST_UNCHECKED, 0);
    }
    if (!s->expectMessage) {
        testkit::PressButton(dialog, IDOK);
        // Cancel is the way out when OK did not close the dialog. Without it DialogBoxParamA would
        // not return and the test would hang instead of failing.
        if (!WaitGone(dialog, 10000))
            testkit::PressButton(dialog, IDCANCEL);
        return 0;
    }
    testkit::PressButton(dialog, IDOK);
    // The message box runs inside the dialog's OK handling, so it has to be found and dismissed
    // before the dialog itself can react to anything else.
    HWND box = WaitForOwnBox(false, dialog, 10000);
    if (box) {
        s->messageText = testkit::MessageBoxText(box);
        testkit::PressButton(box, IDOK);
        WaitGone(box, 10000);
    }
    // Must be read before the Cancel below, which closes the dialog in either case.
    s->dialogStayed = IsWindow(dialog) && IsWindowVisible(dialog);
    testkit::PressButton(dialog, IDCANCEL);
    return 0;
}

// Returns the value the dialog procedure ended the dialog with. The record reaches that procedure
// as the LPARAM of WM_INITDIALOG.
static INT_PTR RunDialog(const char* templateName, DLGPROC proc, TextEntryRecord* record,
                         DialogScript* script)
{
    // The thread has to exist before the dialog opens, because the next call does not return until
    // the dialog is closed.
    HANDLE driver = CreateThread(nullptr, 0, DriveDialog, script, 0, nullptr);
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), templateName, nullptr, proc, (LPARAM)record);
    // The script belongs to the caller and is read right after this function, so the thread must
    // have finished writing to it.
    WaitForSingleObject(driver, 30000);
    CloseHandle(driver);
    return result;
}

// Looks the expected message up by its id, so the tests do not repeat the wording.
static std::string ProgramString(int id)
{
    char text[1024];
    return LoadProgramString(id, text, sizeof(text));
}

static std::string Repeat(const char* piece, int n)
{
    std::string s;
    for (int i = 0; i < n; i++)
        s += piece;
    return s;
}

// Two bytes long, so 64 copies make exactly 128 bytes and 65 make 130.
static const char kA[] = "\x82\xa0"; // "あ"

// The record starts zeroed, so its text is null until a test or a dialog sets it.
class TextDialogTest : public ::testing::Test {
  protected:
    TextEntryRecord record = {};
    void SetUp() override
    {
        UseFreshFolders();
        GetDefFont(&record.font, 24);
        record.scale = 100;
    }
    // Runs after a failed ASSERT as well, so the text left in the record is released on that path
    // too.
    void TearDown() override { FreePtr(&record.text); }
};

// Orientation 2 is free text, 1 vertical and 0 horizontal. With -1 the dialog's buttons decide:
// the free text button gives 2, the vertical one 1, and no choice ends as 0.
struct AddTextCase {
    const char* dialog;
    int orientation; // given to the dialog
    int radio;       // chosen in it
    std::string text;
    int message; // expected refusal, 0 = accepted
    int resultOrientation;
};

TEST_F(TextDialogTest, FreeTextIsLimitedTo128BytesAndOneLine)
{
    // The limit counts bytes, not characters: 64 double-byte characters pass just as 128 single
    // letters do, while 65 of them (130 bytes) and 129 letters are refused. A line break is
    // refused in the first dialog but accepted for horizontal text in the second.
    const AddTextCase cases[] = {
        { "ADDFXTEXTDIALOG", 2, 0, Repeat(kA, 65), 1253, 2 },
        { "ADDFXTEXTDIALOG", 2, 0, Repeat(kA, 64), 0, 2 },
        { "ADDFXTEXTDIALOG", 2, 0, std::string(129, 'a'), 1253, 2 },
        { "ADDFXTEXTDIALOG", 2, 0, std::string(128, 'a'), 0, 2 },
        { "ADDFXTEXTDIALOG", 2, 0, "a\r\nb", 1243, 2 },
        { "ADDTEXTDIALOG", -1, IDC_FREETEXT, Repeat(kA, 65), 1253, 2 },
        { "ADDTEXTDIALOG", -1, IDC_VERTICAL, Repeat(kA, 65), 0, 1 }, // only free text has the limit
        { "ADDTEXTDIALOG", -1, 0, "a\r\nb", 0, 0 },
        { "ADDTEXTDIALOG", 1, 0, Repeat(kA, 65), 0, 1 }, // a given orientation stays
    };
    for (const AddTextCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dialog << " orientation " << c.orientation << " radio "
                                        << c.radio << " " << c.text.size() << " bytes");
        // Drops the text of the previous case, so an accepted text cannot be a leftover from the
        // case before.
        FreePtr(&record.text);
        record.orientation = c.orientation;
        DialogScript script;
        script.text = c.text;
        script.radio = c.radio;
        script.expectMessage = c.message != 0;
        INT_PTR result = RunDialog(c.dialog, AddTextDialogProc, &record, &script);
        // Ends the whole test, since the other script fields mean nothing if the dialog was not
        // found.
        ASSERT_TRUE(script.dialogFound);
        if (c.message) {
            EXPECT_EQ(ProgramString(c.message), script.messageText);
            EXPECT_TRUE(script.dialogStayed);
            // A refused text leaves the dialog open, so the result comes from the Cancel that the
            // driver presses afterwards.
            EXPECT_EQ(0, result);
            EXPECT_STREQ("", record.text ? record.text : ""); // cancel empties the text
        } else {
            EXPECT_EQ(1, result);
            ASSERT_NE(nullptr, record.text);
            EXPECT_EQ(c.text, record.text);
            EXPECT_EQ(c.resultOrientation, record.orientation);
        }
    }
}

// Posting would race the check, so OK is sent and the dialog looked at on return.
static DWORD WINAPI PressOkOnEmptyEdit(void* arg)
{
    bool* stayed = (bool*)arg;
    HWND dialog = WaitForOwnBox(true, nullptr, 10000);
    if (!dialog)
        return 0;
    // SendMessageA returns after the dialog procedure has dealt with the click on the test thread,
    // so the next line sees the outcome.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    *stayed = IsWindow(dialog) && IsWindowVisible(dialog);
    // OK left the dialog open, so Cancel is what ends the modal loop and gives the 0 checked in
    // the test.
    testkit::PressButton(dialog, IDCANCEL);
    return 0;
}

TEST_F(TextDialogTest, OkWithAnEmptyAddTextDoesNothing)
{
    record.orientation = -1;
    // Remains false if the driver finds no dialog, which makes the test fail.
    bool stayed = false;
    HANDLE driver = CreateThread(nullptr, 0, PressOkOnEmptyEdit, &stayed, 0, nullptr);
    INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), "ADDTEXTDIALOG", nullptr, AddTextDialogProc,
                                     (LPARAM)&record);
    WaitForSingleObject(driver, 30000);
    CloseHandle(driver);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, record.orientation); // -1 became horizontal
}

TEST_F(TextDialogTest, EditTextShowsTheTextAndGrowsTheBlock)
{
    // Four bytes hold exactly "old" and its terminator, so any longer text needs a bigger block.
    // The dialog may move it, so record.text has to be read again after the run.
    record.text = (char*)AllocPtr(4);
    lstrcpyA(record.text, "old");
    DialogScript script;
    script.text = Repeat(kA, 300) + "\r\nend";
    INT_PTR result = RunDialog("EDITTEXTDIALOG", EditTextDialogProc, &record, &script);
    ASSERT_TRUE(script.dialogFound);
    EXPECT_EQ("old", script.shownText);
    EXPECT_EQ(1, result);
    EXPECT_EQ(script.text, record.text);
    // The new text is 300 * 2 + 2 + 3 = 605 bytes, so the block must hold at least 606 with the
    // terminator.
    EXPECT_GE(GetPtrLen(record.text), script.text.size() + 1);

    // Here an empty text is a valid result and OK returns 1, unlike in the dialog for adding text,
    // where OK on an empty edit does nothing.
    DialogScript empty;
    empty.text = "";
    EXPECT_EQ(1, RunDialog("EDITTEXTDIALOG", EditTextDialogProc, &record, &empty));
    EXPECT_STREQ("", record.text);
}

TEST(FitFontHeight, KeepsTheLargestHeightStrictlyInsideTheBox)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // One box is low and wide, another narrow and tall, so that either side can be the one that
    // limits the height.
    const struct {
        const char* text;
        int w, h;
    } boxes[] = { { "Album", 200, 40 },
                  { "Album", 40, 200 },
                  { "\x83\x41\x83\x8b\x83\x6f\x83\x80", 300, 60 } };
    for (const auto& b : boxes) {
        SCOPED_TRACE(testing::Message() << b.w << " x " << b.h);
        LOGFONTA font;
        GetDefFont(&font, 12);
        int result = FitFontHeight(dc, b.text, &font, b.w, b.h);
        int fitted = font.lfHeight;
        // Measures the text at another height with the rest of the font unchanged. The old font is
        // selected back before the delete, because a font must not be deleted while a DC holds it.
        auto extent = [&](int height) {
            LOGFONTA f = font;
            f.lfHeight = height;
            HFONT hf = CreateFontIndirectA(&f);
            HGDIOBJ old = SelectObject(dc, hf);
            SIZE s;
            GetTextExtentPoint32A(dc, b.text, lstrlenA(b.text), &s);
            SelectObject(dc, old);
            DeleteObject(hf);
            return s;
        };
        // The fitted height must leave room on both sides, and a font one unit higher must touch
        // or cross at least one of them. Together these prove it is the largest that fits.
        SIZE in = extent(fitted), out = extent(fitted + 1);
        EXPECT_TRUE(in.cx < b.w && in.cy < b.h);
        EXPECT_TRUE(out.cx >= b.w || out.cy >= b.h);
        // The return value is not the fitted height: a font left at 30 comes with a result of 32.
        EXPECT_EQ(fitted + 2, result);
    }
    LOGFONTA font;
    GetDefFont(&font, 12);
    // Nothing fits into an empty box, so the height ends at its lowest value, 1, and the result is
    // 2.
    EXPECT_EQ(2, FitFontHeight(dc, "Album", &font, 0, 0));
    EXPECT_EQ(1, font.lfHeight);
    DeleteDC(dc);
}

// Serves both ways of being asked to paint. WM_PRINTCLIENT hands over the target DC in wParam,
// while WM_PAINT needs BeginPaint and EndPaint, which also mark the window as painted so that the
// message stops coming. In a client area 1000 wide, red ends and blue begins at x = 500.
static LRESULT CALLBACK TwoColourProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_PRINTCLIENT || msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = msg == WM_PAINT ? BeginPaint(hwnd, &ps) : (HDC)wp;
        RECT r;
        GetClientRect(hwnd, &r);
        RECT left = { 0, 0, r.right / 2, r.bottom }, right = { r.right / 2, 0, r.right, r.bottom };
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0)), blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        if (msg == WM_PAINT)
            EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registering a name a second time fails, and that is ignored: the class already there has the
// same window procedure, so creation still works. WS_POPUP has no frame, which makes the client
// area as large as the window.
static HWND MakeWindow(const char* cls, int w, int h)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = TwoColourProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = cls;
    RegisterClassA(&wc);
    // hidden: the window paints for WM_PRINT all the same, and hiding a shown one costs seconds here
    return CreateWindowExA(0, cls, "snapshot", WS_POPUP, 0, 0, w, h, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

TEST(WindowSnapshot, ShrinksToJustAboveTheBox)
{
    // The snapshot code recognises windows by these class names, so they must be set before the
    // first snapshot.
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "OPTTEST_itiran");
    lstrcpyA(ProgramState.ClassNames[CLASS_ALBUM], "OPTTEST_album");
    lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "OPTTEST_gazo");
    lstrcpyA(ProgramState.ClassNames[CLASS_EXPLORER], "OPTTEST_tv");
    HWND shelf = MakeWindow("OPTTEST_itiran", 1000, 600);
    ASSERT_NE(nullptr, shelf);
    RECT client;
    GetClientRect(shelf, &client);
    ASSERT_EQ(1000, client.right);
    ASSERT_EQ(600, client.bottom);

    // The expected sizes follow the side that shrinks more, plus a fifth. For a 200 x 200 box,
    // 1000 x 600 fits as 200 x 120, and 1.2 times that is 240 x 144. For 900 x 900 it would be
    // 1080 x 648, larger than the window, so the window's own size stays.
    const struct {
        int boxW, boxH; // 0 = no box
        int w, h;
    } cases[] = {
        { 200, 200, 240, 144 }, { 0, 0, 1000, 600 }, { 900, 900, 1000, 600 }, { 100, 600, 120, 72 }
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.boxW << " x " << c.boxH);
        SIZE box = { c.boxW, c.boxH };
        void* dib = SnapshotWindowToDib(shelf, c.boxW ? &box : nullptr, 0);
        ASSERT_NE(nullptr, dib);
        SIZE size = {};
        GetDibSize(dib, &size);
        EXPECT_EQ(c.w, size.cx);
        EXPECT_EQ(c.h, size.cy);
        EXPECT_EQ(24, GetDibBitCount(dib));
        // painted by the window itself, shrunk as a whole
        EXPECT_EQ(RGB(255, 0, 0), GetDibPixel(dib, 2, c.h / 2));
        // Three pixels in from the right edge, far from the seam in the middle where shrinking may
        // mix the two colours.
        EXPECT_EQ(RGB(0, 0, 255), GetDibPixel(dib, c.w - 3, c.h / 2));
        FreePtr(&dib);
    }

    for (const char* cls : { "OPTTEST_album", "OPTTEST_gazo" }) {
        HWND other = MakeWindow(cls, 300, 200);
        void* dib = SnapshotWindowToDib(other, nullptr, 0);
        EXPECT_NE(nullptr, dib) << cls;
        FreePtr(&dib);
        DestroyWindow(other);
    }
    // The first class is known to the program and still refused, the second is not registered with
    // it at all. Both give null rather than a picture.
    for (const char* cls : { "OPTTEST_tv", "OPTTEST_stranger" }) {
        HWND other = MakeWindow(cls, 300, 200);
        EXPECT_EQ(nullptr, SnapshotWindowToDib(other, nullptr, 0)) << cls;
        DestroyWindow(other);
    }
    EXPECT_EQ(nullptr, SnapshotWindowToDib(nullptr, nullptr, 0));
    DestroyWindow(shelf);
}

// Stands in for the program's list of books. It reports how many rectangles it filled and writes
// nothing if there is no room for one.
static int OneMarkedBook(HWND, RECT* rects, int max)
{
    if (max < 1)
        return 0;
    SetRect(&rects[0], 100, 100, 300, 300);
    return 1;
}

// With the mark, the books (or frames) keep their look and all else is darkened; a picture window
// has nothing to mark.
TEST(WindowSnapshot, MarkDarkensAllButTheBooksOrFrames)
{
    lstrcpyA(ProgramState.ClassNames[CLASS_BOOKSHELF], "OPTTEST_itiran");
    lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], "OPTTEST_gazo");
    // This host record is global, so the callback stays in force until the record is reset at the
    // end of the test.
    WindowSnapshotHost.MarkedRects = OneMarkedBook;
    HWND shelf = MakeWindow("OPTTEST_itiran", 1000, 600);
    HWND picture = MakeWindow("OPTTEST_gazo", 1000, 600);
    void* marked = SnapshotWindowToDib(shelf, nullptr, 1);
    // Taken with the callback still installed, which shows that the last argument switches the
    // darkening on.
    void* plain = SnapshotWindowToDib(shelf, nullptr, 0);
    void* pictureMarked = SnapshotWindowToDib(picture, nullptr, 1);
    ASSERT_NE(nullptr, marked);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, pictureMarked);
    EXPECT_EQ(RGB(255, 0, 0), GetDibPixel(marked, 200, 200)); // the book
    // Both points lie outside the 100 to 300 square, one in the red half and one in the blue.
    COLORREF outside = GetDibPixel(marked, 50, 50), right = GetDibPixel(marked, 900, 300);
    // The two bounds together ask for a red that is clearly darker than 255 but not black.
    EXPECT_LT(GetRValue(outside), 100);
    EXPECT_GT(GetRValue(outside), 30);
    EXPECT_LT(GetBValue(right), 100);
    EXPECT_EQ(RGB(255, 0, 0), GetDibPixel(plain, 50, 50));
    EXPECT_EQ(RGB(255, 0, 0), GetDibPixel(pictureMarked, 50, 50));
    FreePtr(&marked);
    FreePtr(&plain);
    FreePtr(&pictureMarked);
    WindowSnapshotHost = WindowSnapshotHostRecord{};
    DestroyWindow(shelf);
    DestroyWindow(picture);
}
