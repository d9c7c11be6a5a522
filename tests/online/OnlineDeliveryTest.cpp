// OnlineDeliveryTest.cpp - ADGetInfo's limits and messages, ADPutAlbum's exact multipart bytes,
// its result box and page, the connect question, a cancel, and the temporary files.
#include <gtest/gtest.h>
#include "OnlinePeer.h"
#include "OnlineTestHooks.h"
#include "ProgressWindow.h"
#include "TestKit.h"
#include "VxClientApi.h"

using namespace onlinepeer;

namespace {

// The delimiter as it stands in the body: two dashes longer than the boundary value the upload
// test expects in the Content-Type header, because multipart puts "--" in front of the boundary.
const char* const D = "------------------------------7d033e32b90";

// Every test calls Prepare first, with a name of its own, so that the replies and recorded
// requests of one scenario do not mix with another's. The exports then get the address of
// call.block, which each test may fill further.
struct DeliveryFixture : ::testing::Test {
    ServiceCall call = {};
    std::string scenario;
    void Prepare(const char* name)
    {
        scenario = std::string("ad-") + name;
        PointServiceAt(scenario);
        strcpy(call.block.appName, "Album");
        // A short version is padded for the request: two digits for each part after the first and
        // zeros for absent parts, so 10.0 goes out as pvers=10000000.
        strcpy(call.block.version, "10.0");
        call.block.reserved = 1;
        // These globals outlive a test. The declined-connection test leaves g_online false, so
        // without this line the exports of the next test would ask the connect question.
        onlinetest::g_online = true;
        onlinetest::g_openedUrls.clear();
    }
    // Runs an export on a thread of its own, answering one box of a caption with a button.
    int RunAnswering(ServiceExportProc proc, const std::string& caption, int button, std::string* text)
    {
        int result = -1;
        // The export does not return while its box is open, so it runs on the worker while this
        // thread looks for the box by its caption and presses the button.
        Worker w([&] { result = proc(&call.block); });
        *text = AnswerBox(caption, button);
        // The join comes before the return because the lambda writes into the local result; the -1
        // stays there if the export never came back.
        EXPECT_TRUE(w.Join(30000));
        return result;
    }
};

// The values are passed as text, not numbers, so a row can also send one that does not parse, such
// as "x" for the persons.
std::string AdInfo(const char* result, const char* size, const char* m, const char* c, const char* p)
{
    return std::string("<result>") + result + "</result><adinfo><size>" + size + "</size><mcount>" + m +
           "</mcount><ccount>" + c + "</ccount><persons>" + p + "</persons></adinfo>";
}

} // namespace

TEST_F(DeliveryFixture, GetInfoLimitsAndMessages)
{
    Prepare("info");
    // The second row has 5 of 5 albums in use and gives 620; a zero size or an unreadable number
    // gives 622. The reply with no limits at all counts as four zeros: 0 of 0 is already full, so
    // it gives 620 although its size of 0 alone would give 622. Other result numbers, such as 7,
    // are handed back unchanged with a general text.
    struct {
        std::string reply;
        const char* mode;
        int result;
        const char* message; // UTF-8, "" for no box
    } rows[] = {
        { AdInfo("0", "10", "5", "2", "30"), "", 0, "" },
        { AdInfo("0", "10", "5", "5", "30"), "", 620, "同時にお預りできる制限数" },
        { AdInfo("0", "0", "5", "2", "30"), "", 622, "ご使用になることができ" },
        { AdInfo("0", "10", "5", "2", "x"), "", 622, "ご使用になることができ" },
        { "<result>0</result>", "", 620, "同時にお預りできる制限数" }, // four zeros
        { "<result>621</result>", "", 621, "情報が取得できませんでした" },
        { "<result>7</result>", "", 7, "原因不明のエラーが発生しました。" },
        { "", "", 1040, "データに誤りがある" },
        { "gone", "status 404", 20004, "サーバが見つかりません。" },
        { "oops", "status 500", 20003, "要求が拒否されました" },
    };
    for (const auto& row : rows) {
        SetReply(scenario, "ADGetInfo", row.reply);
        // The mode is written for plain rows too, so each row sets its own and inherits none from
        // the row before it.
        SetMode(scenario, "ADGetInfo", row.mode);
        // Sixteen bytes are the four 32-bit limit words. The pattern makes a word that was never
        // written recognisable as 0xEEEEEEEE, which a zero fill could not tell from a real limit
        // of 0.
        memset(call.block.exchange, 0xEE, 16);
        std::string text;
        int result = -1;
        // A row without a message calls the export directly, since there is no box for
        // RunAnswering to find.
        if (row.message[0]) {
            result = RunAnswering(ADGetInfo, Sjis("エラー"), IDOK, &text);
            EXPECT_NE(std::string::npos, text.find(Sjis(row.message))) << row.reply << ": " << Utf8(text);
        } else
            result = ADGetInfo(&call.block);
        EXPECT_EQ(row.result, result) << row.reply;
        if (row.result == 0) {
            EXPECT_EQ(10, GetServiceWord(&call.block, SPB_SIZE_LIMIT));
            EXPECT_EQ(5, GetServiceWord(&call.block, SPB_MCOUNT));
            EXPECT_EQ(2, GetServiceWord(&call.block, SPB_CCOUNT));
            EXPECT_EQ(30, GetServiceWord(&call.block, SPB_PERSONS));
        }
        // When the server itself reports a failure, the caller's words must stay as they were: the
        // fill pattern is still there.
        if (row.result == 621) {
            EXPECT_EQ((int32_t)0xEEEEEEEE, GetServiceWord(&call.block, SPB_SIZE_LIMIT));
        }
    }
    auto r = Requests(scenario);
    // The requests of all rows add up in one scenario, so r[0] belongs to the first row. The
    // assertion guards that index.
    ASSERT_FALSE(r.empty());
    EXPECT_EQ("pcode=Album&pvers=10000000", r[0].body);
}

TEST_F(DeliveryFixture, NoToTheConnectQuestionIsSilent)
{
    Prepare("declined");
    // The probe installed at start-up answers with this flag, so each export below believes the
    // machine is off line and asks first.
    onlinetest::g_online = false;
    ServiceExportProc procs[] = { ADGetInfo, ADPutAlbum, GetUpdater };
    for (ServiceExportProc proc : procs) {
        std::string text;
        // Declining gives 2, the same result as an upload the user stops.
        EXPECT_EQ(2, RunAnswering(proc, Sjis("質問"), IDNO, &text));
        EXPECT_NE(std::string::npos, text.find(Sjis("インターネット接続を行ってもよろしいですか")))
            << Utf8(text);
        // nothing else is shown
        EXPECT_EQ(nullptr, WaitForBox(Sjis("エラー"), 300));
    }
    // Yes on a machine that still cannot connect: the failure text
    std::string text;
    // RunAnswering can answer only one box. Here the question is followed by the failure box, so
    // the worker is handled by hand and both are answered in the order they appear.
    int result = -1;
    {
        Worker w([&] { result = ADGetInfo(&call.block); });
        AnswerBox(Sjis("質問"), IDYES);
        text = AnswerBox(Sjis("エラー"), IDOK);
        EXPECT_TRUE(w.Join(10000));
    }
    EXPECT_EQ(632, result);
    EXPECT_NE(std::string::npos, text.find(Sjis("インターネットへの接続に失敗しました。")));
    // This covers all four calls above: neither No nor a failed Yes lets a request out.
    EXPECT_TRUE(Requests(scenario).empty());
}

TEST_F(DeliveryFixture, UploadSendsTheExactMultipartBytes)
{
    Prepare("put");
    std::string folder = testkit::ScratchFolder("online-put");
    std::string album = folder + "\\album.exe", thumb = folder + "\\thumb.jpg";
    // The count is needed because the data holds a zero byte; built from the literal alone, the
    // string would end after "MZ". The line break and "--" inside imitate the start of a
    // delimiter, which must pass through as plain data.
    std::string albumBytes("MZ\0\x01\x02\r\n--x", 10);
    std::string thumbBytes("\xFF\xD8\xFF\xE0 jpeg \r\n\xFF\xD9", 16);
    testkit::WriteFileBytes(album, albumBytes);
    testkit::WriteFileBytes(thumb, thumbBytes);
    std::string title = Sjis("旅行アルバム"), comment = Sjis("一行目\r\n二行目"),
                mail = "a@example.jp,b@example.jp";
    // The block keeps pointers to these texts, so the named strings must live until the export has
    // returned.
    SetDeliveryInputs(&call, album.c_str(), thumb.c_str(), title.c_str(), comment.c_str(), mail.c_str());
    SetReply(scenario, "ADLeave",
             "<result>0</result><mypavondiurl>http://example.jp/album?id=9</mypavondiurl>");
    // The set is compared before and after instead of being expected empty, so temporary files
    // that were already there do not matter.
    auto before = QbTempFiles();
    std::string text;
    EXPECT_EQ(0, RunAnswering(ADPutAlbum, Sjis("情報"), IDOK, &text));
    EXPECT_NE(std::string::npos, text.find(Sjis("サーバでお預かりしました"))) << Utf8(text);
    ASSERT_EQ(1u, onlinetest::g_openedUrls.size());
    EXPECT_EQ("http://example.jp/album?id=9", onlinetest::g_openedUrls[0]);
    EXPECT_EQ(before, QbTempFiles());

    // The two files go out under the fixed names abm.exe and image.jpg, whatever they are called
    // on disk; here they are album.exe and thumb.jpg. A zero, a line break or a delimiter lost
    // inside the data would break the comparison.
    std::string expected =
        std::string(D) + "\r\n" + "Content-Disposition:form-data;name=\"afile\";filename=\"abm.exe\"\r\n" +
        "Content-Type:application/octet-stream\r\n\r\n" + albumBytes + "\r\n" + D + "\r\n" +
        "Content-Disposition:form-data;name=\"aimage\";filename=\"image.jpg\"\r\n" +
        "Content-Type:image/jpeg\r\n\r\n" + thumbBytes + "\r\n";
    // The order counts, because the whole body is compared as one string. The title and the
    // comment are expected as the same Shift-JIS bytes that went in.
    const std::pair<const char*, std::string> fields[] = { { "pcode", "Album" },
                                                           { "pvers", "10000000" },
                                                           { "atitle", title },
                                                           { "acomment", comment },
                                                           { "mail", mail } };
    for (const auto& f : fields)
        expected += std::string(D) + "\r\nContent-Disposition:form-data;name=\"" + f.first + "\"\r\n\r\n" +
                    f.second + "\r\n";
    // The body ends with the bare delimiter and no line break after it, so anything appended there
    // fails the comparison.
    expected += D;
    auto r = WaitForRequests(scenario, 1, 5000);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(expected, r[0].body);
    EXPECT_EQ("multipart/form-data;boundary=----------------------------7d033e32b90",
              r[0].Header("Content-Type"));
    // The version stands here as the caller wrote it, 10.0, and not in the padded form of pvers.
    // The brackets name the module that runs the code, here the test program.
    EXPECT_EQ("Album/10.0(online_core_test/1.0.0.18)", r[0].Header("User-Agent"));
}

TEST_F(DeliveryFixture, UploadResultsWithoutPageOrWithErrors)
{
    Prepare("put-results");
    std::string folder = testkit::ScratchFolder("online-put-results");
    std::string album = folder + "\\empty.exe", thumb = folder + "\\t.jpg";
    testkit::WriteFileBytes(album, "");
    testkit::WriteFileBytes(thumb, "jpg");
    SetDeliveryInputs(&call, album.c_str(), thumb.c_str(), "t", "c", "m");
    auto before = QbTempFiles();
    // success without a page address: nothing shown; an empty album still sends both parts
    SetReply(scenario, "ADLeave", "<result>0</result>");
    // Called on this thread because no box may appear; one that did would have nobody to answer
    // it.
    EXPECT_EQ(0, ADPutAlbum(&call.block));
    auto r = WaitForRequests(scenario, 1, 5000);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(0u, r[0].body.find(std::string(D) + "\r\nContent-Disposition:form-data;name=\"afile\""));
    // With no album bytes three line breaks meet: the end of the header line, the blank line that
    // closes the part's headers, and the one before the next delimiter.
    EXPECT_NE(std::string::npos, r[0].body.find("octet-stream\r\n\r\n\r\n" + std::string(D)));
    // a page address that is no web address is not opened
    SetReply(scenario, "ADLeave", "<result>0</result><mypavondiurl>\"C:\\x.exe\"</mypavondiurl>");
    std::string text;
    // The information box still appears and the result is still 0; only the opening of the address
    // is left out.
    EXPECT_EQ(0, RunAnswering(ADPutAlbum, Sjis("情報"), IDOK, &text));
    EXPECT_TRUE(onlinetest::g_openedUrls.empty());
    // A result that is no number counts as 0, and without a page address that is a silent success.
    // An empty reply is an error of its own, 1040.
    struct {
        const char* reply;
        int result;
        const char* message;
    } rows[] = { { "<result>602</result>", 602, "制限サイズを超えています" },
                 { "<result>abc</result>", 0, "" },
                 { "", 1040, "データに誤りがある" } };
    for (const auto& row : rows) {
        SetReply(scenario, "ADLeave", row.reply);
        if (row.message[0]) {
            EXPECT_EQ(row.result, RunAnswering(ADPutAlbum, Sjis("エラー"), IDOK, &text)) << row.reply;
            EXPECT_NE(std::string::npos, text.find(Sjis(row.message))) << Utf8(text);
        } else
            EXPECT_EQ(row.result, ADPutAlbum(&call.block)) << row.reply;
    }
    // a missing album file stops before anything is sent
    size_t sent = Requests(scenario).size();
    SetDeliveryInputs(&call, (folder + "\\none.exe").c_str(), thumb.c_str(), "t", "c", "m");
    std::string missing = folder + "\\none.exe";
    SetDeliveryInputs(&call, missing.c_str(), thumb.c_str(), "t", "c", "m");
    EXPECT_EQ(1000, RunAnswering(ADPutAlbum, Sjis("エラー"), IDOK, &text));
    // The count was taken just before, so the earlier uploads of this scenario do not disturb the
    // check.
    EXPECT_EQ(sent, Requests(scenario).size());
    EXPECT_EQ(before, QbTempFiles());
}

TEST_F(DeliveryFixture, CancelledUploadLeavesNoTemporaryFiles)
{
    Prepare("put-cancel");
    std::string folder = testkit::ScratchFolder("online-put-cancel");
    std::string album = folder + "\\big.exe", thumb = folder + "\\t.jpg";
    // 16 << 20 is 16,777,216 bytes. Together with a server that reads slowly, this keeps the
    // upload running long enough for two clicks and two answers.
    testkit::WriteFileBytes(album, std::string(16 << 20, 'A'));
    testkit::WriteFileBytes(thumb, "jpg");
    SetDeliveryInputs(&call, album.c_str(), thumb.c_str(), "t", "c", "m");
    SetReply(scenario, "ADLeave", "<result>0</result>");
    SetMode(scenario, "ADLeave", "slow-read");
    auto before = QbTempFiles();
    int result = -1;
    Worker w([&] { result = ADPutAlbum(&call.block); });
    HWND progress = nullptr;
    DWORD start = GetTickCount();
    // The window is made on the worker's side at a moment this thread cannot know, so it is polled
    // for, up to ten seconds.
    while (!(progress = FindWindowA(PROGRESS_WINDOW_CLASS, nullptr)) && GetTickCount() - start < 10000)
        Sleep(5);
    ASSERT_NE(nullptr, progress);
    testkit::PumpMessages(300);
    Screenshot(progress, "online-upload-progress");
    ASSERT_NE(nullptr, PostUntilBox(progress, WM_LBUTTONDOWN, MK_LBUTTON, Sjis("警告"), 15000));
    // No goes on; the next click asks again, Yes stops
    std::string text = AnswerBox(Sjis("警告"), IDNO);
    EXPECT_NE(std::string::npos, text.find(Sjis("アルバム送信を中断してよろしいですか。"))) << Utf8(text);
    // Finding the window again shows that the upload went on after No. The second click uses the
    // right button, which must ask the same question as the left.
    progress = FindWindowA(PROGRESS_WINDOW_CLASS, nullptr);
    ASSERT_NE(nullptr, progress);
    ASSERT_NE(nullptr, PostUntilBox(progress, WM_RBUTTONDOWN, MK_RBUTTON, Sjis("警告"), 15000));
    EXPECT_FALSE(AnswerBox(Sjis("警告"), IDYES).empty());
    ASSERT_TRUE(w.Join(30000));
    EXPECT_EQ(2, result);
    EXPECT_EQ(nullptr, FindWindowA(PROGRESS_WINDOW_CLASS, nullptr));
    EXPECT_EQ(before, QbTempFiles());
}

namespace {
// Carries the wanted text into FindPopup and the window it found back out, through the one LPARAM
// that EnumWindows passes along.
struct PopupSearch {
    std::wstring text;
    HWND found;
};
// Returning FALSE ends the enumeration at the first match; TRUE goes on to the next window. The
// process check keeps out a window of another program that shows the same text.
BOOL CALLBACK FindPopup(HWND window, LPARAM lp)
{
    PopupSearch* s = (PopupSearch*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // the popup's thread is busy with the request: read the text without a message to it
    WCHAR text[64] = L"";
    HWND label = GetDlgItem(window, 1013);
    if (pid == GetCurrentProcessId() && IsWindowVisible(window) && label &&
        InternalGetWindowText(label, text, 64) && s->text == text) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}
} // namespace

TEST_F(DeliveryFixture, ConnectingPopupWhileTheLimitsAreAsked)
{
    Prepare("info-slow");
    SetMode(scenario, "ADGetInfo", "slow 60000");
    int result = -1;
    Worker w([&] { result = ADGetInfo(&call.block); });
    // The text is compared as a whole, so the dots belong to it.
    PopupSearch s = { L"サーバ接続中...", nullptr };
    DWORD start = GetTickCount();
    while (!s.found && GetTickCount() - start < 10000) {
        EnumWindows(FindPopup, (LPARAM)&s);
        Sleep(10);
    }
    // An expectation, not an assertion: the test must go on to answer the error box, or the worker
    // would stay waiting in it.
    EXPECT_NE(nullptr, s.found);
    // a reply without tags: no limits, so nothing can be delivered
    std::string text = AnswerBox(Sjis("エラー"), IDOK);
    EXPECT_NE(std::string::npos, text.find(Sjis("同時にお預りできる制限数"))) << Utf8(text);
    ASSERT_TRUE(w.Join(10000));
    EXPECT_EQ(620, result);
    // The handle is kept from the search to show that the popup is gone once the export has
    // returned.
    EXPECT_FALSE(IsWindow(s.found));
}
