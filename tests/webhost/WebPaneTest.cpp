// WebPaneTest.cpp - the browser host's slots, panes, loop and keys over a stand-in WebBrowser control.
#include <gtest/gtest.h>
#include <windows.h>
#include <array>
#include <functional>
#include <thread>
#include <string>
#include <vector>
#include "BrowserHost.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "StandInBrowser.h"
#include "TestKit.h"
#include "WebPane.h"

using namespace testkit;

namespace {

struct ParentLog {
    std::vector<MSG> keys; // WM_KEYDOWN as the parent received them
};
// Filled by ParentProc and emptied by MakeParent, so it holds the keys of the current test's
// parent.
ParentLog parentLog;

LRESULT CALLBACK ParentProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    // A key is recorded and goes no further; other messages get the default treatment. Fields not
    // set here, such as the time, stay zero.
    if (msg == WM_KEYDOWN) {
        MSG m = {};
        m.hwnd = w;
        m.message = msg;
        m.wParam = wp;
        m.lParam = lp;
        parentLog.keys.push_back(m);
        return 0;
    }
    return DefWindowProcA(w, msg, wp, lp);
}

HWND MakeParent()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ParentProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "WebPaneTestParent";
    // The result is ignored on purpose of order: the class is already there from the second test
    // on, registering it again fails, and the window is made from the first registration.
    RegisterClassA(&wc);
    HWND w = CreateWindowExA(0, wc.lpszClassName, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 640, 480,
                             nullptr, nullptr, wc.hInstance, nullptr);
    parentLog = ParentLog();
    return w;
}

// Steps run one per timer tick while the host's loop dispatches; when the steps are used up the
// parent is destroyed, so a host that never returns by itself is ended too.
std::vector<std::function<void()>> steps;
// Index of the step the next tick will run; once it equals steps.size(), the tick destroys the
// parent instead.
size_t nextStep;
HWND stepParent;
bool inStep;

VOID CALLBACK StepTimer(HWND, UINT, UINT_PTR, DWORD)
{
    // A step may open a message box, whose own loop dispatches timers too. Without this guard the
    // next step would run in the middle of the current one and could destroy the pane under the
    // box.
    if (inStep)
        return;
    inStep = true;
    // The index moves on before the step is called, so each step runs once.
    if (nextStep < steps.size())
        steps[nextStep++]();
    else if (IsWindow(stepParent))
        DestroyWindow(stepParent);
    inStep = false;
}

// The arguments of a host call as three parallel vectors, where one index means one slot. All
// slots must be added before the call, because the host gets pointers into the vectors and a later
// Add could move them.
struct Slots {
    std::vector<RECT> rects;
    std::vector<std::array<char, 256>> urls;
    std::vector<HWND> out;
    void Add(RECT r, const std::string& url)
    {
        rects.push_back(r);
        std::array<char, 256> u = {};
        // Copies at most 255 characters and ends them with a zero; a longer address would be cut
        // off.
        lstrcpynA(u.data(), url.c_str(), 256);
        urls.push_back(u);
        out.push_back(nullptr);
    }
    // The host wants rows of char[256]; the arrays lie next to each other in the vector, so the
    // cast shows the same bytes in that shape.
    const char (*Urls() const)[256] { return (const char (*)[256])urls.data(); }
};

// Runs the host over the slots with the steps; the host's result.
int RunHost(HWND parent, Slots& s, std::vector<std::function<void()>> script,
            int (*host)(HWND, const RECT*, const char (*)[256], HWND*, int) = nullptr)
{
    // The script is in place before the timer starts. The steps run only while the host dispatches
    // messages, so a host that returns at once runs none of them.
    steps = std::move(script);
    nextStep = 0;
    stepParent = parent;
    // Without a window SetTimer ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    UINT_PTR timer = SetTimer(nullptr, 0, 30, StepTimer);
    int count = (int)s.out.size();
    int result = host ? host(parent, s.rects.data(), s.Urls(), s.out.data(), count)
                      : CreateBrowserWindow(parent, s.rects.data(), s.Urls(), s.out.data(), count);
    KillTimer(nullptr, timer);
    // The steps capture locals of the calling test by reference, so they must not outlive the
    // call.
    steps.clear();
    return result;
}

std::string ChildClass(HWND w)
{
    char name[64] = "";
    GetClassNameA(w, name, sizeof(name));
    return name;
}

std::wstring Wide(const char* text)
{
    // 512 characters are ample for an address from a slot, which has at most 255 bytes.
    wchar_t w[512] = L"";
    MultiByteToWideChar(CP_ACP, 0, text, -1, w, 512);
    return w;
}

// The registration is a member, so it is made before SetUp and destroyed after TearDown. Each test
// therefore starts with an empty log, and panes that go with the parent still find the log in
// place.
class WebPaneTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(registration.ok());
        parent = MakeParent();
        ASSERT_TRUE(parent);
    }
    void TearDown() override
    {
        // Some tests destroy the parent themselves, and StepTimer does so when the steps have run
        // out.
        if (IsWindow(parent))
            DestroyWindow(parent);
        PumpMessages(20);
    }
    StandInRegistration registration;
    HWND parent = nullptr;
};

// Refusal has to come before any work: the result is 0, no child window and no control exists, and
// a handle already in a slot is left alone.
TEST_F(WebPaneTest, RefusesBusySlotsAndNoSlotsWithoutMakingAnything)
{
    struct Case {
        const char* name;
        int count;
        int busy; // the slot holding a window on entry, -1 none
    } cases[] = { { "no slots", 0, -1 }, { "first slot busy", 2, 0 }, { "last slot busy", 2, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slots s;
        for (int i = 0; i < c.count; i++)
            s.Add({ 10 + 100 * i, 10, 100 + 100 * i, 90 }, "http://example.invalid/");
        // Any live window will do to make the slot busy; the parent is at hand.
        if (c.busy >= 0)
            s.out[c.busy] = parent;
        // There are no steps, so if the host did enter its loop, the first tick would destroy the
        // parent and the IsWindow check below would fail.
        EXPECT_EQ(0, RunHost(parent, s, {}));
        EXPECT_EQ(nullptr, FindWindowExA(parent, nullptr, nullptr, nullptr));
        EXPECT_TRUE(standIn.browsers.empty());
        EXPECT_TRUE(IsWindow(parent));
        if (c.busy >= 0) {
            EXPECT_EQ(parent, s.out[c.busy]);
        }
    }
}

TEST_F(WebPaneTest, PanesShowTheirUrlsAndTheCallEndsWhenTheLastIsClosed)
{
    Slots s;
    s.Add({ 20, 30, 220, 180 }, "http://example.invalid/a.htm");
    std::string japanese = "file:Z:\\\x83\x79\x81\x5b\x83\x57\\index.htm"; // ページ in CP932
    s.Add({ 300, 40, 500, 200 }, japanese);
    // The prefix has 23 characters, so 232 more make 255, the longest address that fits a slot of
    // 256 with its ending zero.
    std::string longUrl = "http://example.invalid/" + std::string(255 - 23, 'x');
    ASSERT_EQ(255u, longUrl.size());
    s.Add({ 20, 250, 200, 400 }, longUrl);
    std::vector<HWND> seen(3);
    bool secondOpenAfterFirstClosed = false;
    int result = RunHost(parent, s,
                         { [&] {
                              // The handles are saved now because the slots are null by the time
                              // the call returns.
                              seen.assign(s.out.begin(), s.out.end());
                              // Posted messages are handled before a timer message is generated,
                              // so this pane is closed by the next step.
                              PostMessageA(s.out[0], WM_CLOSE, 0, 0);
                          },
                           [&] {
                               secondOpenAfterFirstClosed = s.out[0] == nullptr && s.out[1] && IsWindow(s.out[1]);
                               // One pane is destroyed directly and the other asked to close, so
                               // both ways of ending a pane are covered. The empty step after this
                               // leaves the host a tick in which to return by itself.
                               DestroyWindow(s.out[1]);
                               PostMessageA(s.out[2], WM_CLOSE, 0, 0);
                           },
                           [&] {} });
    EXPECT_EQ(1, result);
    EXPECT_TRUE(secondOpenAfterFirstClosed);
    for (HWND h : s.out)
        EXPECT_EQ(nullptr, h);
    ASSERT_EQ(3u, standIn.browsers.size());
    const std::wstring expected[] = { L"http://example.invalid/a.htm", Wide(japanese.c_str()), Wide(longUrl.c_str()) };
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        const StandInRecord& r = standIn.browsers[i];
        ASSERT_TRUE(seen[i]);
        // The control is placed in the pane's own coordinates: the slot 20, 30, 220, 180 becomes
        // 0, 0, 200, 150.
        RECT client = { 0, 0, s.rects[i].right - s.rects[i].left, s.rects[i].bottom - s.rects[i].top };
        EXPECT_EQ(OLEIVERB_INPLACEACTIVATE, r.verb);
        EXPECT_EQ(seen[i], r.verbWindow);
        EXPECT_TRUE(EqualRect(&client, &r.verbRect));
        EXPECT_TRUE(EqualRect(&client, &r.objectRect));
        EXPECT_TRUE(EqualRect(&client, &r.contextRect));
        EXPECT_FALSE(r.contextHadFrame);
        EXPECT_TRUE(r.siteWindowMatched);
        EXPECT_TRUE(r.adviseAsked);
        EXPECT_EQ(expected[i], r.navigated);
        // the pane gave the control back its site when it went
        EXPECT_TRUE(r.closed);
        EXPECT_EQ(nullptr, r.site);
    }
    // Zero only if each reference to each control was released, not just its window destroyed.
    EXPECT_EQ(0, standIn.live);
    EXPECT_EQ(0, LiveBrowserHosts());
}

TEST_F(WebPaneTest, PanesAreVisibleChildrenAtTheirRectangles)
{
    Slots s;
    s.Add({ 15, 25, 215, 175 }, "http://example.invalid/");
    RECT placed = {};
    LONG style = 0;
    HWND parentOfPane = nullptr;
    std::string cls;
    EXPECT_EQ(1, RunHost(parent, s, { [&] {
                             GetWindowRect(s.out[0], &placed);
                             // GetWindowRect gives screen coordinates. The rectangle is converted
                             // as two points to the parent's client area, where the slot's
                             // rectangle is defined.
                             MapWindowPoints(nullptr, parent, (POINT*)&placed, 2);
                             style = GetWindowLongA(s.out[0], GWL_STYLE);
                             parentOfPane = GetParent(s.out[0]);
                             cls = ChildClass(s.out[0]);
                             SendMessageA(s.out[0], WM_CLOSE, 0, 0);
                         } }));
    EXPECT_TRUE(EqualRect(&s.rects[0], &placed));
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_VISIBLE);
    // WS_CAPTION consists of two style bits, so this also fails for a pane with only a border.
    EXPECT_FALSE(style & WS_CAPTION);
    EXPECT_EQ(parent, parentOfPane);
    EXPECT_EQ(0u, cls.find("WebPane"));
}

TEST_F(WebPaneTest, DestroyingTheParentEndsTheCall)
{
    Slots s;
    s.Add({ 0, 0, 100, 100 }, "http://example.invalid/1");
    s.Add({ 100, 0, 200, 100 }, "http://example.invalid/2");
    EXPECT_EQ(1, RunHost(parent, s, { [&] { DestroyWindow(parent); } }));
    EXPECT_FALSE(IsWindow(parent));
    // Either outcome is accepted: a cleared slot, or a handle whose window no longer exists.
    for (HWND h : s.out)
        EXPECT_TRUE(h == nullptr || !IsWindow(h));
    EXPECT_EQ(0, standIn.live);
}

TEST_F(WebPaneTest, KeysInAPaneArePostedToTheParent)
{
    Slots s;
    s.Add({ 0, 0, 100, 100 }, "http://example.invalid/");
    bool postedNotSent = false;
    EXPECT_EQ(1, RunHost(parent, s, { [&] {
                                         SendMessageA(s.out[0], WM_KEYDOWN, VK_NEXT, 0x01510001);
                                         // SendMessage has returned from the pane's procedure by
                                         // now. A key sent on to the parent would already be in
                                         // the log, while a posted one is still waiting in the
                                         // queue.
                                         postedNotSent = parentLog.keys.empty();
                                     },
                                      [&] { DestroyWindow(s.out[0]); } }));
    EXPECT_TRUE(postedNotSent);
    ASSERT_EQ(1u, parentLog.keys.size());
    EXPECT_EQ((WPARAM)VK_NEXT, parentLog.keys[0].wParam);
    EXPECT_EQ((LPARAM)0x01510001, parentLog.keys[0].lParam);
}

TEST_F(WebPaneTest, APaneWhoseControlCannotBeMadeStaysEmptyAndTheCallGivesZero)
{
    standIn.refuse = true;
    Slots s;
    s.Add({ 0, 0, 100, 100 }, "http://example.invalid/");
    EXPECT_EQ(0, RunHost(parent, s, {}));
    // A result of 0 does not mean that no window exists here: the pane was made and its slot
    // filled before the control failed.
    ASSERT_TRUE(s.out[0]);
    EXPECT_TRUE(IsWindow(s.out[0]));
    EXPECT_EQ(parent, GetParent(s.out[0]));
    // the caller closes it; its slot is cleared
    DestroyWindow(s.out[0]);
    // The slot is cleared after the host call has returned, so the array of handles must live as
    // long as the panes do.
    EXPECT_EQ(nullptr, s.out[0]);
    EXPECT_EQ(0, LiveBrowserHosts());
}

TEST_F(WebPaneTest, TheControlsMessagesShowUnderTheLibrarysCaption)
{
    Slots s;
    s.Add({ 0, 0, 100, 100 }, "http://example.invalid/");
    LRESULT answer = 0;
    HRESULT hr = E_FAIL;
    std::string caption, text;
    // The message box blocks the thread that runs the host, so a second thread has to find it and
    // press the button.
    std::thread answerer([&] {
        HWND box = WaitForMessageBox(GetCurrentProcessId(), 10000);
        if (box) {
            caption = WindowText(box);
            text = MessageBoxText(box);
            PressButton(box, IDCANCEL);
        }
    });
    EXPECT_EQ(1, RunHost(parent, s, { [&] {
                                         IDocHostShowUI* ui = nullptr;
                                         ASSERT_TRUE(standIn.browsers[0].site);
                                         ASSERT_EQ(S_OK, standIn.browsers[0].site->QueryInterface(
                                                             IID_DocHostShowUI, (void**)&ui));
                                         // This array hides the std::string of the same name,
                                         // which the answerer fills from the box.
                                         wchar_t text[] = L"\x30da\x30fc\x30b8\x304c\x3042\x308a\x307e\x305b\x3093";
                                         wchar_t pageCaption[] = L"page";
                                         hr = ui->ShowMessage(parent, text, pageCaption, MB_OKCANCEL, nullptr, 0,
                                                              &answer);
                                         ui->Release();
                                     },
                                      [&] { DestroyWindow(s.out[0]); } }));
    // The join comes before the checks because caption and text are written by the other thread.
    answerer.join();
    EXPECT_EQ(S_OK, hr);
    EXPECT_EQ(IDCANCEL, answer);
    EXPECT_EQ("WebPane", caption);
    EXPECT_EQ("\x83\x79\x81\x5b\x83\x57\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1", text);
}

TEST_F(WebPaneTest, CommonReachesTheLibraryBesideIt)
{
    Slots s;
    s.Add({ 0, 0, 100, 100 }, "http://example.invalid/common");
    std::string cls;
    EXPECT_EQ(1, RunHost(parent, s, { [&] {
                                         cls = ChildClass(s.out[0]);
                                         PostMessageA(s.out[0], WM_CLOSE, 0, 0);
                                     } },
                         CreateBrowserWindows));
    ASSERT_EQ(1u, standIn.browsers.size());
    EXPECT_EQ(L"http://example.invalid/common", standIn.browsers[0].navigated);
    // the DLL's own pane class, not the one linked into this test
    char own[40];
    snprintf(own, sizeof(own), "WebPane:%p", (void*)GetModuleHandleA(nullptr));
    // The class name contains the handle of the module that owns it, so a pane made by the DLL
    // cannot have the name built from the test program's handle.
    EXPECT_NE(own, cls);
    EXPECT_EQ(0u, cls.find("WebPane:"));
}

} // namespace
