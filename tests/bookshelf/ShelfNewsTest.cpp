// The online client's block as the program fills it, and the news signalled on the shelf: the
// client's callback only posts, the shelf's own thread starts the blinking once a run.
#include "ShelfOnline.h"
#include "BookshelfView.h"
#include "AppMessages.h"
#include "ProgramState.h"
#include "TimerIds.h"
#include "TestKit.h"
#include <gtest/gtest.h>
#include <string.h>

namespace {

TEST(ServiceBlock, NameAndVersionTextAtTheirOffsets)
{
    ProgramState.ProgramVersion[0] = MAKELONG(7, 10); // 10.7
    ProgramState.ProgramVersion[1] = MAKELONG(1234, 3);
    memset(&ServiceBlock, 0xEE, sizeof(ServiceBlock));
    InitServiceParamBlock();
    const char* b = (const char*)&ServiceBlock.block;
    EXPECT_STREQ(b, "ZELMIO");
    EXPECT_STREQ(b + 64, "10.7.3.1234");
    for (int i = 136; i < 396; i++)
        ASSERT_EQ(b[i], 0) << i;
}

LRESULT CALLBACK NewsWindowProc(HWND w, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == UM_NEWSARRIVED)
        return OnShelfNewsArrived(w, msg, wp, lp);
    return DefWindowProcA(w, msg, wp, lp);
}

struct Arrival {
    int result;
    DWORD thread;
};

DWORD WINAPI ArriveOnWorker(void* p)
{
    Arrival* a = (Arrival*)p;
    a->thread = GetCurrentThreadId();
    OnNewsArrived(a->result);
    return 0;
}

// The callback as the client calls it, from a thread of its own; then the shelf's messages.
void Arrive(int result)
{
    Arrival a = { result, 0 };
    HANDLE t = CreateThread(nullptr, 0, ArriveOnWorker, &a, 0, nullptr);
    ASSERT_TRUE(testkit::WaitPumping(t, 5000));
    CloseHandle(t);
    testkit::PumpMessages(100);
}

TEST(ShelfNews, OnlyNewsStartsTheBlinkingOnTheShelfsThreadAndOnlyOnce)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = NewsWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "ShelfNewsTestWindow";
    RegisterClassA(&wc);
    HWND w = CreateWindowA(wc.lpszClassName, "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                           nullptr);
    ASSERT_NE(w, nullptr);
    SetNewsWindow(w);
    ShelfView.newsCounter = 0;

    for (int failed : { 200, 2, 1040 }) { // no news, declined, an error
        Arrive(failed);
        EXPECT_EQ(ShelfView.newsCounter, 0) << failed;
        EXPECT_FALSE(KillTimer(w, TIMER_SHELF_NEWS)) << failed;
    }
    Arrive(0);
    EXPECT_EQ(ShelfView.newsCounter, 1);
    EXPECT_TRUE(KillTimer(w, TIMER_SHELF_NEWS)) << "the blink timer runs on the shelf window";

    ShelfView.newsCounter = 6; // blinking: a second arrival does not start it again
    Arrive(0);
    EXPECT_EQ(ShelfView.newsCounter, 6);
    EXPECT_FALSE(KillTimer(w, TIMER_SHELF_NEWS));
    SetNewsWindow(nullptr);
    DestroyWindow(w);
    ShelfView.newsCounter = 0;
}

} // namespace
