// OnlineUpdaterTest.cpp - GetUpdater: the update question, the download, the outcomes of each reply
// and the archive file that only a finished download leaves.
#include <gtest/gtest.h>
#include "OnlinePeer.h"
#include "OnlineTestHooks.h"
#include "ProgressWindow.h"
#include "TestKit.h"
#include "VxClientApi.h"

using namespace onlinepeer;

namespace {

// These tests run GetUpdater on a worker thread against a scripted local service while the test
// thread plays the user. GetUpdater waits in its message boxes, so a test starts the Worker,
// answers the boxes by caption, joins, and then reads the result code. Prepare ties the fixture to
// a scenario of its own, fills the call block and marks the program as online, so it has to come
// before any reply is set. The exchange field of the block carries the path of the downloaded file
// back, and OutputPath reads it as a C string. The list of temp files taken before the call is
// compared again at the end, which shows a leftover file.
struct UpdaterFixture : ::testing::Test {
    ServiceCall call = {};
    std::string scenario;
    void Prepare(const char* name)
    {
        scenario = std::string("up-") + name;
        PointServiceAt(scenario);
        strcpy(call.block.appName, "Updates");
        strcpy(call.block.version, "10.0.3.1");
        call.block.exchange[0] = 0;
        onlinetest::g_online = true;
    }
    std::string OutputPath() const { return (const char*)call.block.exchange; }
};

// Builds a reply with result 0. The sha256 element is left out when the digest is empty, so a row
// can tell a service that gave no digest from one that gave a wrong one.
std::string UpdateReply(const std::string& url, const std::string& comment, const std::string& sha256 = "")
{
    return "<result>0</result><update><url>" + url + "</url><comment>" + comment + "</comment>" +
           (sha256.empty() ? "" : "<sha256>" + sha256 + "</sha256>") + "</update>";
}
// SHA-256 of the text "updater archive"
const char kGoodArchive[] = "updater archive";
const char kGoodDigest[] = "82303a5ce1a2263fd7fddc9fb631776aa0174c021718323c2722862033d3d81c";

} // namespace

TEST_F(UpdaterFixture, YesDownloadsTheArchive)
{
    Prepare("yes");
    std::string archive(30000, '\0');
    // The bytes run through all 256 values and start with a zero, so a copy that treated the
    // archive as text would come out short.
    for (size_t i = 0; i < archive.size(); i++)
        archive[i] = (char)(i * 31);
    SetReply(scenario, "updater.zip", archive);
    std::string comment = Sjis("バージョン 10.1\r\n修正を含みます");
    // This digest is in capital letters while kGoodDigest is in small ones; the expected result 0
    // needs a comparison that takes capitals.
    SetReply(scenario, "GetUpdate", UpdateReply(ScenarioUrl(scenario) + "/files/updater.zip", comment,
                                                "2D7715E10E6A6B755397710AA81B61349EF6287FFD3A38699DC55BE565FD2DAD"));
    auto before = QbTempFiles();
    int result = -1;
    // The lambda writes result by reference on the other thread, so result is read only after Join
    // has returned.
    Worker w([&] { result = GetUpdater(&call.block); });
    std::string text = AnswerBox(Sjis("質問"), IDYES);
    EXPECT_NE(std::string::npos, text.find(comment)) << Utf8(text);
    ASSERT_TRUE(w.Join(30000));
    EXPECT_EQ(0, result);
    ASSERT_FALSE(OutputPath().empty());
    EXPECT_EQ(archive, testkit::ReadFileBytes(OutputPath()));
    auto r = Requests(scenario);
    // One request for the question, then one for the archive. A different count ends the test
    // here, because the lines below index both entries.
    ASSERT_EQ(2u, r.size());
    EXPECT_EQ("pcode=Updates&pvers=10000301&adminid=&adminpass=", r[0].body);
    EXPECT_EQ(0u, r[1].head.find("GET /s/up-yes/files/updater.zip HTTP/1.1"));
    // A finished download leaves its file to the caller. It is deleted before the lists are
    // compared, so that anything still extra is a leftover of GetUpdater itself.
    DeleteFileA(OutputPath().c_str());
    EXPECT_EQ(before, QbTempFiles());
}

TEST_F(UpdaterFixture, OutcomesOfEachReply)
{
    Prepare("outcomes");
    // Answering No gives 2. An empty url or an empty comment counts as no update, 100, just like a
    // plain result 100, while another code such as 7 comes back unchanged after an error box.
    // Failed downloads give 20003 to 20005 and a digest that does not hold gives 1040. The last
    // two rows spoil the digest in different ways: one keeps 64 digits but shifts them, the other
    // has only 63.
    struct {
        std::string reply;
        const char* mode;
        const char* answer; // caption of the box answered first (UTF-8), then the error box
        int questionButton;
        int result;
        const char* error; // "" for no error box
    } rows[] = {
        { UpdateReply(ScenarioUrl("up-outcomes") + "/u.zip", "c"), "", "質問", IDNO, 2, "" },
        { UpdateReply("", "c"), "", "情報", IDOK, 100, "" }, // no update: no file either
        { UpdateReply("http://x/u.zip", ""), "", "情報", IDOK, 100, "" },
        { "<result>100</result>", "", "情報", IDOK, 100, "" },
        { "<result>7</result>", "", "情報", IDOK, 7, "原因不明のエラーが発生しました。" },
        { "", "", "情報", IDOK, 1000, "原因不明のエラーが発生しました。" },
        { "x", "status 404", "エラー", IDOK, 20004, "" },
        { UpdateReply(ScenarioUrl("up-outcomes") + "/missing.zip", "c"), "", "質問", IDYES, 20004,
          "サーバが見つかりません。" },
        { UpdateReply(ScenarioUrl("up-outcomes") + "/half.zip", "c"), "", "質問", IDYES, 20003,
          "要求が拒否されました" },
        { UpdateReply("file:///C:/windows/win.ini", "c"), "", "質問", IDYES, 20005,
          "サーバが見つかりません。" },
        // an archive the service gave no digest for, or another one, is not handed on
        { UpdateReply(ScenarioUrl("up-outcomes") + "/good.zip", "c"), "", "質問", IDYES, 1040,
          "サーバより受信したデータに誤りがある" },
        { UpdateReply(ScenarioUrl("up-outcomes") + "/good.zip", "c", std::string(kGoodDigest).substr(1) + "0"), "",
          "質問", IDYES, 1040, "サーバより受信したデータに誤りがある" },
        { UpdateReply(ScenarioUrl("up-outcomes") + "/good.zip", "c", std::string(kGoodDigest).substr(0, 63)), "",
          "質問", IDYES, 1040, "サーバより受信したデータに誤りがある" },
    };
    SetReply(scenario, "good.zip", kGoodArchive);
    SetReply(scenario, "half.zip", std::string(20000, 'h'));
    SetMode(scenario, "half.zip", "stop-mid-body");
    auto before = QbTempFiles();
    for (const auto& row : rows) {
        SetReply(scenario, "GetUpdate", row.reply);
        // The mode is set in each row, also when it is empty, so that "status 404" does not stay
        // in force for the rows after it.
        SetMode(scenario, "GetUpdate", row.mode);
        // The field starts with old text, so the empty path expected below proves that GetUpdater
        // cleared it and did not merely leave it alone.
        strcpy((char*)call.block.exchange, "stale");
        int result = -1;
        Worker w([&] { result = GetUpdater(&call.block); });
        EXPECT_FALSE(AnswerBox(Sjis(row.answer), row.questionButton).empty()) << row.reply;
        if (row.error[0]) {
            std::string text = AnswerBox(Sjis("エラー"), IDOK);
            EXPECT_NE(std::string::npos, text.find(Sjis(row.error))) << row.reply << ": " << Utf8(text);
        }
        // Rows with an empty error text have no check for a second box of their own. A box nobody
        // answers would keep GetUpdater waiting, and this join would fail.
        ASSERT_TRUE(w.Join(30000)) << row.reply;
        EXPECT_EQ(row.result, result) << row.reply;
        EXPECT_EQ("", OutputPath()) << row.reply;
        EXPECT_EQ(before, QbTempFiles()) << row.reply;
    }
}

TEST_F(UpdaterFixture, CancelledDownloadLeavesNoFile)
{
    Prepare("cancel");
    // The slow mode keeps the download running long enough for the progress window to appear and
    // be cancelled.
    SetMode(scenario, "big.zip", "slow 6000000");
    SetReply(scenario, "GetUpdate", UpdateReply(ScenarioUrl(scenario) + "/big.zip", "c"));
    auto before = QbTempFiles();
    int result = -1;
    Worker w([&] { result = GetUpdater(&call.block); });
    ASSERT_FALSE(AnswerBox(Sjis("質問"), IDYES).empty());
    HWND progress = nullptr;
    DWORD start = GetTickCount();
    // A window that exists but is still hidden does not count yet, so the loop asks for both. The
    // unsigned tick difference stays right when the tick counter wraps, and 10 seconds bound the
    // wait.
    while ((!(progress = FindWindowA(PROGRESS_WINDOW_CLASS, nullptr)) || !IsWindowVisible(progress)) &&
           GetTickCount() - start < 10000)
        Sleep(10);
    ASSERT_NE(nullptr, progress);
    testkit::PumpMessages(500);
    Screenshot(progress, "online-download-progress");
    // a key other than Esc is swallowed; Esc asks
    PostMessageA(progress, WM_KEYDOWN, 'A', 0);
    // Half a second without the warning box is taken as proof that the letter key did not open it.
    EXPECT_EQ(nullptr, WaitForBox(Sjis("警告"), 500));
    ASSERT_NE(nullptr, PostUntilBox(progress, WM_KEYDOWN, VK_ESCAPE, Sjis("警告"), 15000));
    std::string text = AnswerBox(Sjis("警告"), IDYES);
    EXPECT_NE(std::string::npos, text.find(Sjis("ダウンロードを中止してよろしいですか。"))) << Utf8(text);
    ASSERT_TRUE(w.Join(30000));
    // Cancelling the download gives the same code, 2, as answering No to the question.
    EXPECT_EQ(2, result);
    EXPECT_EQ("", OutputPath());
    EXPECT_EQ(before, QbTempFiles());
}

TEST_F(UpdaterFixture, CancelWhileTheQuestionIsFetched)
{
    Prepare("cancel-search");
    // Here it is the reply to the question that is slow, so the progress window is cancelled
    // before GetUpdater knows whether there is an update.
    SetMode(scenario, "GetUpdate", "slow 2000000");
    auto before = QbTempFiles();
    int result = -1;
    Worker w([&] { result = GetUpdater(&call.block); });
    HWND progress = nullptr;
    DWORD start = GetTickCount();
    while ((!(progress = FindWindowA(PROGRESS_WINDOW_CLASS, nullptr)) || !IsWindowVisible(progress)) &&
           GetTickCount() - start < 10000)
        Sleep(10);
    ASSERT_NE(nullptr, progress);
    // A left click on the progress window asks the same way as Esc does in the test above.
    ASSERT_NE(nullptr, PostUntilBox(progress, WM_LBUTTONDOWN, MK_LBUTTON, Sjis("警告"), 15000));
    EXPECT_FALSE(AnswerBox(Sjis("警告"), IDYES).empty());
    ASSERT_TRUE(w.Join(30000));
    EXPECT_EQ(2, result);
    // After the cancel the question must not come up late from the part of the reply already
    // received.
    EXPECT_EQ(nullptr, WaitForBox(Sjis("質問"), 200));
    EXPECT_EQ("", OutputPath());
    EXPECT_EQ(before, QbTempFiles());
}
