// OnlineNewsTest.cpp - GetInfo, the registry cache of news items, the purge and the news dialog.
#include <gtest/gtest.h>
#include "NewsDialog.h"
#include "NewsRequest.h"
#include "OnlineDialogIds.h"
#include "OnlinePeer.h"
#include "OnlineTestHooks.h"
#include "RegistryValues.h"
#include "TestKit.h"
#include "VxClientApi.h"

using namespace onlinepeer;

namespace {

// Builds one item of a reply. The number is text, and an empty url or contents address still sends
// its tag, with nothing between.
std::string Item(const char* no, const char* type, const char* comment, const char* url,
                 const std::string& contents)
{
    return std::string("<information><sdate>2026/12/01</sdate><edate>2026/12/31</edate><type>") + type +
           "</type><comment>" + comment + "</comment><url>" + url + "</url><contentsurl>" + contents +
           "</contentsurl><no>" + no + "</no></information>\r\n";
}

// The application name selects both the registry key and the scenario, so each test has a cache of
// its own. Prepare must run first, because TearDown builds the key it deletes from that name.
struct NewsFixture : ::testing::Test {
    std::string app;
    std::string scenario;
    ServiceCall call = {};
    void Prepare(const char* name)
    {
        app = name;
        scenario = std::string("news-") + name;
        // Items left by a run that was broken off would change the number the first request sends
        // and the counts expected later.
        DeleteRegistryTree(std::string(VXCLIENT_REGISTRY_KEY) + "\\" + app);
        PointServiceAt(scenario);
        strcpy(call.block.appName, app.c_str());
        strcpy(call.block.version, "10.0.3.1");
        call.block.reserved = 1;
        onlinetest::g_online = true;
    }
    void TearDown() override { DeleteRegistryTree(std::string(VXCLIENT_REGISTRY_KEY) + "\\" + app); }
    std::string Key() const { return NewsCacheKey(app); }
};

// Asks for the type and the size only, by passing no data buffer. A missing key or value gives
// type 0; a missing key also gives size 0.
DWORD ValueType(const std::string& key, const char* name, DWORD* size)
{
    HKEY h;
    DWORD type = 0;
    *size = 0;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS)
        return 0;
    if (RegQueryValueExA(h, name, nullptr, &type, nullptr, size) != ERROR_SUCCESS)
        type = 0;
    RegCloseKey(h);
    return type;
}

} // namespace

TEST_F(NewsFixture, FetchStoresTheItemsInTheRegistry)
{
    Prepare("NewsStore");
    // The added zero byte shows that the contents are stored by length and not as text. Both
    // append calls give a count for that reason.
    std::string contents = Sjis("動画").append(1, '\0').append("\x01\x02", 2);
    SetReply(scenario, "movie.swf", contents);
    std::string comment = Sjis("新しい機能のお知らせです。\r\n二行目");
    // The numbers come as 3, 12, 7 so that the highest is neither the last one nor the greatest as
    // text, where "7" would beat "12".
    SetReply(scenario, "GetInfo",
             "<result>0</result>" + Item("3", "A", comment.c_str(), "http://example.jp/3", "") +
                 Item("12", "B", "c12", "", ScenarioUrl(scenario) + "/contents/movie.swf") +
                 Item("7", "C", "c7", "", "file:///C:/windows/win.ini"));
    EXPECT_EQ(0, GetInformationSync(&call.block));
    auto r = WaitForRequests(scenario, 1, 5000);
    ASSERT_GE(r.size(), 1u);
    EXPECT_EQ("pcode=NewsStore&pvers=10000301&no=0&adminid=&adminpass=", r[0].body);
    EXPECT_EQ("NewsStore/10.0.3.1(online_core_test/1.0.0.18)", r[0].Header("User-Agent"));

    int32_t last = 0;
    DWORD size = 0;
    // The application's default value holds the highest number seen, as four raw bytes and not as
    // a REG_DWORD.
    EXPECT_EQ((DWORD)REG_BINARY, ValueType(Key(), "", &size));
    EXPECT_EQ(4u, size);
    ASSERT_TRUE(RegReadDword(Key(), "", &last));
    EXPECT_EQ(12, last);
    std::string item3 = Key() + "\\3";
    int32_t read = -1;
    // The default value under an item is its read mark, and 0 means not read yet.
    ASSERT_TRUE(RegReadDword(item3, "", &read));
    EXPECT_EQ(0, read);
    EXPECT_EQ((DWORD)REG_SZ, ValueType(item3, "comment", &size));
    std::string text;
    ASSERT_TRUE(RegReadString(item3, "comment", &text));
    EXPECT_EQ(comment, text);
    // An item without a contents address gets no curl value at all, not an empty one.
    EXPECT_FALSE(RegReadString(item3, "curl", &text));
    // the contents file came down into a temporary file of the library's own
    ASSERT_TRUE(RegReadString(Key() + "\\12", "curl", &text));
    EXPECT_EQ(contents, testkit::ReadFileBytes(text));
    // a file address from the server fetches nothing
    EXPECT_FALSE(RegReadString(Key() + "\\7", "curl", &text));

    // the next fetch sends the highest number; an item it repeats is not stored again
    SetReply(scenario, "GetInfo", "<result>0</result>" + Item("3", "Z", "changed", "", ""));
    EXPECT_EQ(0, GetInformationSync(&call.block));
    // Three requests in all: the first GetInfo, the movie, and this GetInfo. The file address of
    // item 7 adds none.
    r = WaitForRequests(scenario, 3, 5000);
    EXPECT_EQ("pcode=NewsStore&pvers=10000301&no=12&adminid=&adminpass=", r.back().body);
    ASSERT_TRUE(RegReadString(item3, "comment", &text));
    EXPECT_EQ(comment, text);
    CNewsRequest news(app.c_str(), "10.0.3.1");
    // The repeated item 3 has neither replaced the old one nor been added as a fourth.
    EXPECT_EQ(3, news.CountNewsItems());
}

TEST_F(NewsFixture, BadRepliesStoreNothing)
{
    Prepare("NewsBad");
    // Every row must end in 200 and leave the cache empty. An item number has to be digits only
    // and must fit: 12345678901 is too large for 32 bits. The last two rows carry a good item, so
    // there it is the failed transfer that keeps it out.
    struct {
        const char* reply;
        const char* mode;
    } rows[] = {
        { "", "" },
        { "<result>1</result><information><no>1</no></information>", "" },
        { "<result>0</result>", "" },
        { "<result>0</result><information><no>1</no>", "" },                  // truncated
        { "<result>0</result><information><no>../x</no></information>", "" }, // not a number
        { "<result>0</result><information><no>1;2</no></information>", "" },
        { "<result>0</result><information><no>12345678901</no></information>", "" },
        { "<result>0</result><information><no>1</no></information>", "status 500" },
        { "<result>0</result><information><no>1</no></information>", "stop-mid-body" },
    };
    for (const auto& row : rows) {
        SetReply(scenario, "GetInfo", row.reply);
        SetMode(scenario, "GetInfo", row.mode);
        EXPECT_EQ(200, GetInformationSync(&call.block)) << row.reply << " " << row.mode;
        CNewsRequest news(app.c_str(), "1.0");
        EXPECT_EQ(0, news.CountNewsItems()) << row.reply;
    }
    // with no network address nothing goes out
    size_t before = Requests(scenario).size();
    onlinetest::g_online = false;
    EXPECT_EQ(200, GetInformationSync(&call.block));
    // Put back at once, before the check that follows.
    onlinetest::g_online = true;
    EXPECT_EQ(before, Requests(scenario).size());
}

TEST_F(NewsFixture, PurgeDeletesReadItemsAndOnlyItsOwnFiles)
{
    Prepare("NewsPurge");
    SetReply(scenario, "c.swf", "movie");
    SetReply(scenario, "GetInfo",
             "<result>0</result>" + Item("1", "A", "a", "", ScenarioUrl(scenario) + "/c.swf") +
                 Item("2", "B", "b", "", "") + Item("3", "C", "c", "", ""));
    ASSERT_EQ(0, GetInformationSync(&call.block));
    std::string own;
    ASSERT_TRUE(RegReadString(Key() + "\\1", "curl", &own));
    ASSERT_TRUE(testkit::FileExists(own));
    // a value pointing elsewhere is not followed
    std::string outside = testkit::ScratchFolder("online-purge") + "\\keep.txt";
    testkit::WriteFileBytes(outside, "keep");
    // The size includes the closing zero, as REG_SZ data should.
    RegWriteValue(Key() + "\\2", "curl", outside.c_str(), (DWORD)outside.size() + 1, REG_SZ);
    {
        CNewsRequest news(app.c_str(), "1.0");
        // The argument is a position counted from 0, so these two calls mark the items numbered 1
        // and 2.
        news.MarkNewsRead(0);
        news.MarkNewsRead(1);
    }
    CNewsRequest purged(app.c_str(), "1.0"); // making one purges
    EXPECT_EQ(1, purged.CountNewsItems());
    NewsItem item;
    // Returns 1 when there is an item at the position. After the purge item 3 has moved to
    // position 0, and position 1 gives 0.
    ASSERT_EQ(1, purged.ReadNewsItem(0, &item));
    EXPECT_EQ("3", item.no);
    EXPECT_FALSE(testkit::FileExists(own));
    EXPECT_TRUE(testkit::FileExists(outside));
    EXPECT_EQ(0, purged.ReadNewsItem(1, &item));
}

TEST(NewsText, CarriageReturnBeforeEveryLineFeed)
{
    // The insertion does not look at what stands before the line feed, so text that already has a
    // carriage return gets a second one. The dialog test expects the same in a shown comment.
    struct {
        const char* in;
        const char* out;
    } rows[] = {
        { "a\r\nb", "a\r\r\nb" }, { "a\nb\n", "a\r\nb\r\n" }, { "\n\n", "\r\n\r\n" }, { "ab", "ab" }
    };
    for (const auto& row : rows) {
        std::string text = row.in;
        InsertCarriageReturns(&text);
        EXPECT_EQ(row.out, text);
    }
}

namespace {

std::string ItemText(HWND dialog, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
}

bool Enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
}

// The message is sent, not posted, so the dialog has handled the click when the call returns and
// its texts can be read right after.
void Click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
    testkit::PumpMessages(50);
}

} // namespace

TEST_F(NewsFixture, DialogWithoutNews)
{
    Prepare("NewsEmpty");
    // OpenInformation stays inside the dialog until it closes, so it needs a thread of its own
    // while this one inspects the controls.
    Worker w([&] { OpenInformation(&call.block); });
    HWND dialog = WaitForBox(Sjis("お知らせ"), 10000);
    ASSERT_NE(nullptr, dialog);
    testkit::PumpMessages(200);
    EXPECT_NE(std::string::npos, ItemText(dialog, IDC_NEWS_COMMENT).find(Sjis("新しいお知らせはありません")));
    EXPECT_EQ("", ItemText(dialog, IDC_NEWS_COUNTER));
    EXPECT_FALSE(Enabled(dialog, IDC_NEWS_PREVIOUS));
    EXPECT_FALSE(Enabled(dialog, IDC_NEWS_NEXT));
    EXPECT_FALSE(Enabled(dialog, IDC_NEWS_DETAILS));
    Screenshot(dialog, "online-news-empty");
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(w.Join(10000));
}

TEST_F(NewsFixture, DialogPagesThroughTheItems)
{
    Prepare("NewsPages");
    std::string comment = Sjis("一行目\r\n二行目");
    SetReply(scenario, "GetInfo",
             "<result>0</result>" + Item("1", Sjis("お知らせ").c_str(), comment.c_str(), "", "") +
                 Item("2", "B", "second", "http://example.jp/details", "") + Item("3", "C", "third", "", ""));
    ASSERT_EQ(0, GetInformationSync(&call.block));
    onlinetest::g_openedUrls.clear();
    Worker w([&] { OpenInformation(&call.block); });
    HWND dialog = WaitForBox(Sjis("お知らせ"), 10000);
    ASSERT_NE(nullptr, dialog);
    testkit::PumpMessages(200);
    EXPECT_EQ("1/3", ItemText(dialog, IDC_NEWS_COUNTER));
    // The dialog shows the item's type with a fixed word behind it.
    EXPECT_EQ(Sjis("お知らせ情報"), ItemText(dialog, IDC_NEWS_KIND));
    EXPECT_EQ("2026/12/01", ItemText(dialog, IDC_NEWS_DATE));
    EXPECT_EQ(Sjis("一行目\r\r\n二行目"), ItemText(dialog, IDC_NEWS_COMMENT));
    EXPECT_FALSE(Enabled(dialog, IDC_NEWS_PREVIOUS));
    EXPECT_TRUE(Enabled(dialog, IDC_NEWS_NEXT));
    // The details button follows the item's url: item 1 has none, so it is off here and comes on
    // for item 2.
    EXPECT_FALSE(Enabled(dialog, IDC_NEWS_DETAILS));
    Screenshot(dialog, "online-news-first");
    Click(dialog, IDC_NEWS_NEXT);
    EXPECT_EQ("2/3", ItemText(dialog, IDC_NEWS_COUNTER));
    EXPECT_TRUE(Enabled(dialog, IDC_NEWS_DETAILS));
    Click(dialog, IDC_NEWS_NEXT);
    EXPECT_EQ("3/3", ItemText(dialog, IDC_NEWS_COUNTER));
    EXPECT_FALSE(Enabled(dialog, IDC_NEWS_NEXT));
    EXPECT_TRUE(Enabled(dialog, IDC_NEWS_PREVIOUS));
    // a contents pane asking to open an address that is no web address opens nothing
    SendMessageA(dialog, UM_NEWS_OPEN_URL, (WPARAM) "file:///C:/x.exe", 0);
    EXPECT_TRUE(onlinetest::g_openedUrls.empty());
    Click(dialog, IDC_NEWS_PREVIOUS);
    EXPECT_EQ("2/3", ItemText(dialog, IDC_NEWS_COUNTER));
    PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(w.Join(10000));

    // items 1 and 3 were seen; item 2 has a details page and stays until its details are opened
    CNewsRequest after(app.c_str(), "1.0");
    // Making a CNewsRequest purges the read items, so this count is already the one after the
    // purge. It is made after the join, when the dialog has finished with the cache.
    ASSERT_EQ(1, after.CountNewsItems());
    NewsItem item;
    after.ReadNewsItem(0, &item);
    EXPECT_EQ("2", item.no);
    // Opening the details also marks the item read, which is why the next CNewsRequest finds
    // nothing.
    after.OpenNewsDetails(0, nullptr);
    ASSERT_EQ(1u, onlinetest::g_openedUrls.size());
    EXPECT_EQ("http://example.jp/details", onlinetest::g_openedUrls[0]);
    CNewsRequest last(app.c_str(), "1.0");
    EXPECT_EQ(0, last.CountNewsItems());
}

TEST_F(NewsFixture, AsyncRequestRunsOneAtATime)
{
    Prepare("NewsAsync");
    SetMode(scenario, "GetInfo", "slow 40000");
    // Static because the callback is a plain function pointer and its lambda can capture nothing.
    // The separate assignment resets it when the test is run more than once in one process.
    static volatile LONG s_result = -1;
    s_result = -1;
    SetServiceCallback(&call, [](int result) { InterlockedExchange(&s_result, result); });
    ASSERT_EQ(0, GetInformationAsync(&call.block));
    // A second block for the same application, callback included. It is turned away with 2 and
    // does not wait for the first fetch.
    ServiceCall second = call;
    EXPECT_EQ(2, GetInformationAsync(&second.block)); // the first one still runs
    DWORD start = GetTickCount();
    while (s_result == -1 && GetTickCount() - start < 20000)
        Sleep(20);
    EXPECT_EQ(200, s_result); // the slow reply is no tag reply
    // once it ended a new one may start, also without a callback
    SetMode(scenario, "GetInfo", "");
    SetReply(scenario, "GetInfo", "<result>0</result>" + Item("5", "A", "a", "", ""));
    start = GetTickCount();
    int started = 2;
    // The callback comes slightly before the worker has ended, so the first tries may still get 2.
    // They are repeated for up to five seconds.
    while ((started = GetInformationAsync(&second.block)) == 2 && GetTickCount() - start < 5000)
        Sleep(20);
    EXPECT_EQ(0, started);
    start = GetTickCount();
    int count = 0;
    // The result of this fetch is read from the cache. The item stays unread, so the CNewsRequest
    // made in each round does not purge it.
    while (GetTickCount() - start < 10000) {
        CNewsRequest news(app.c_str(), "1.0");
        if ((count = news.CountNewsItems()) == 1)
            break;
        Sleep(50);
    }
    EXPECT_EQ(1, count);
    // a null callback: the fetch still runs and caches
    start = GetTickCount();
    ServiceCall quiet = call;
    SetServiceCallback(&quiet, nullptr);
    SetReply(scenario, "GetInfo", "<result>0</result>" + Item("6", "A", "a", "", ""));
    while ((started = GetInformationAsync(&quiet.block)) == 2 && GetTickCount() - start < 5000)
        Sleep(20);
    EXPECT_EQ(0, started);
    while (GetTickCount() - start < 10000) {
        CNewsRequest news(app.c_str(), "1.0");
        // Item 6 joins item 5, which is still there, so 2 is the sign that the fetch without a
        // callback has stored its item.
        if ((count = news.CountNewsItems()) == 2)
            break;
        Sleep(50);
    }
    EXPECT_EQ(2, count);
}
