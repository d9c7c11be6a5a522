// OnlineHttpTest.cpp - the HTTP layer against the test service: headers, read pieces, upload pieces,
// status failures and a server that misbehaves.
#include <gtest/gtest.h>
#include <sstream>
#include "ByteStream.h"
#include "HttpTransfers.h"
#include "OnlinePeer.h"
#include "ProgressListener.h"
#include "QbInternet.h"

using namespace onlinepeer;

namespace {

// Records what the HTTP layer reports.
struct RecordingListener : CProgressListener {
    // The -1 stands for a call that never came. It differs from 0, which OnBegin gets when the
    // server announces no length.
    int begun = -1, ended = -1;
    std::vector<int> progress, errors;
    // With 0 the first call is refused, because the list then holds one entry and 1 <= 0 is false.
    // With 2, two calls pass and the third is refused. A negative value never stops.
    int stopAfter = -1; // answer false on this OnProgress call (0 = the first)
    void OnBegin(int total, int) override { begun = total; }
    bool OnProgress(int done, int) override
    {
        // Stored before the answer is worked out, so the refused call is counted as well.
        progress.push_back(done);
        return stopAfter < 0 || (int)progress.size() <= stopAfter;
    }
    void OnEnd(int total, int) override { ended = total; }
    void OnError(int code, int) override { errors.push_back(code); }
    // The values are running totals, so a step is the difference from the one before, starting at
    // 0. For 0, 10240, 20480, 25000 the steps are 0, 10240, 10240 and 4520, and the result is
    // 10240.
    int LargestStep() const
    {
        int largest = 0, last = 0;
        for (int p : progress) {
            largest = std::max(largest, p - last);
            last = p;
        }
        return largest;
    }
};

// A source that remembers the counts it gave.
struct CountingSource : CStringSink {
    // Keeps its own data and position and notes the size of every piece it hands out, which shows
    // how the upload cut it up.
    std::string bytes;
    std::vector<int> given;
    explicit CountingSource(const std::string& b) : CStringSink(&bytes), bytes(b) {}
    int at = 0;
    void Read(void* buffer, int* length) override
    {
        // Gives the smaller of what is asked for and what is left. At the end the length becomes
        // 0, and that call is not noted, so an empty source leaves the list empty.
        int n = std::min(*length, (int)bytes.size() - at);
        memcpy(buffer, bytes.data() + at, (size_t)std::max(n, 0));
        at += std::max(n, 0);
        *length = std::max(n, 0);
        if (n > 0)
            given.push_back(n);
    }
};

// The letters step by 7 through the alphabet: a, h, o, v, then 28 % 26 = 2 gives c. Neighbours
// differ, so a lost or doubled byte shows. A shorter pattern is the beginning of a longer one,
// which the overlong reply relies on.
std::string Pattern(size_t n)
{
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++)
        s[i] = (char)('a' + i * 7 % 26);
    return s;
}

// Turns the exception of the HTTP layer into a number that can be compared; 0 means nothing was
// thrown. The text is filled only on failure, and other kinds of exception pass through.
int CodeOf(const std::function<void()>& f, std::string* text = nullptr)
{
    try {
        f();
    } catch (const CQbException& e) {
        if (text)
            *text = e.GetText();
        return e.GetCode();
    }
    return 0;
}

} // namespace

TEST(HttpLayer, FormPostCarriesTheHeadersAndBody)
{
    SetReply("http-form", "Echo", "<result>0</result>");
    SetAgentText("App/1.2.3.4(VxClient/1.0.0.18)");
    std::string reply;
    const char body[] = "pcode=App&pvers=01020304";
    HttpPostForm((ScenarioUrl("http-form") + "/v1.0/?file=Echo").c_str(), &reply, body, (int)strlen(body),
                 nullptr);
    EXPECT_EQ("<result>0</result>", reply);
    auto r = WaitForRequests("http-form", 1, 5000);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(0u, r[0].head.find("POST /s/http-form/v1.0/?file=Echo HTTP/1.1\r\n")) << r[0].head;
    EXPECT_EQ("application/x-www-form-urlencoded", r[0].Header("Content-Type"));
    EXPECT_EQ("App/1.2.3.4(VxClient/1.0.0.18)", r[0].Header("User-Agent"));
    EXPECT_EQ(body, r[0].body);
}

TEST(HttpLayer, ReadPiecesFollowTheAnnouncedLength)
{
    // 5000 announced bytes arrive in pieces of 50 and 20000 in pieces of 10240. Without an
    // announced length the piece is 1024.
    struct {
        const char* op;
        size_t size;
        bool length;
        int piece;
    } rows[] = { { "r5000", 5000, true, 50 },
                 { "r20000", 20000, true, 10240 },
                 { "rnolen", 5000, false, 1024 } };
    for (const auto& row : rows) {
        std::string bytes = Pattern(row.size);
        SetReply("http-pieces", row.op, bytes);
        if (!row.length)
            SetMode("http-pieces", row.op, "nolength");
        RecordingListener listener;
        std::string reply;
        HttpGetToString((ScenarioUrl("http-pieces") + "/" + row.op).c_str(), &reply, &listener);
        EXPECT_EQ(bytes, reply) << row.op;
        // The start reports the announced length, or 0 without one; the end reports the bytes that
        // really came.
        EXPECT_EQ(row.length ? (int)row.size : 0, listener.begun) << row.op;
        EXPECT_EQ((int)row.size, listener.ended) << row.op;
        EXPECT_EQ(row.piece, listener.LargestStep()) << row.op;
        // A lower bound, rounded up: 5000 bytes in pieces of 1024 need (5000 + 1023) / 1024 = 5
        // reports. More are allowed, since a read may return less than a full piece.
        EXPECT_GE(listener.progress.size(), (row.size + row.piece - 1) / row.piece) << row.op;
        EXPECT_TRUE(listener.errors.empty()) << row.op;
    }
}

TEST(HttpLayer, StatusFailures)
{
    SetReply("http-status", "gone", "missing");
    SetMode("http-status", "gone", "status 404");
    SetReply("http-status", "broken", "oops");
    SetMode("http-status", "broken", "status 500");
    // A 404 has a code of its own, 20004, while the 500 gives 20003. The last row was given no
    // reply, and the test service answers it with 404.
    struct {
        const char* op;
        int code;
        const char* text;
    } rows[] = { { "gone", 20004, "404" }, { "broken", 20003, "500" }, { "nothing-here", 20004, "404" } };
    for (const auto& row : rows) {
        RecordingListener listener;
        std::string reply, text;
        int code = CodeOf(
            [&] { HttpGetToString((ScenarioUrl("http-status") + "/" + row.op).c_str(), &reply, &listener); },
            &text);
        EXPECT_EQ(row.code, code) << row.op;
        EXPECT_EQ(row.text, text) << row.op;
        // A failure reaches the caller both ways, as the exception and as one report to the
        // listener, with the same code.
        ASSERT_EQ(1u, listener.errors.size()) << row.op;
        EXPECT_EQ(row.code, listener.errors[0]);
    }
}

TEST(HttpLayer, ServersThatMisbehave)
{
    SetReply("http-bad", "half", Pattern(3000));
    SetMode("http-bad", "half", "stop-mid-body");
    SetReply("http-bad", "mute", "x");
    SetMode("http-bad", "mute", "never");
    SetReply("http-bad", "big", Pattern(2 << 20));
    SetReply("http-bad", "long", Pattern(4000));
    SetMode("http-bad", "long", "overlong");
    std::string reply;
    // a body cut short is a failed transfer, not a short file
    EXPECT_EQ(20003,
              CodeOf([&] { HttpGetToString((ScenarioUrl("http-bad") + "/half").c_str(), &reply, nullptr); }));
    DWORD start = GetTickCount();
    EXPECT_EQ(20003,
              CodeOf([&] { HttpGetToString((ScenarioUrl("http-bad") + "/mute").c_str(), &reply, nullptr); }));
    // A server that never answers must end in a failure within a bounded time. The limit is far
    // above the 3000 passed to SetHttpTimeout at start-up, to leave room on a slow machine.
    EXPECT_LT(GetTickCount() - start, 20000u);
    // a body longer than announced: the announced bytes only
    reply.clear();
    // The string was emptied just before, since a failed transfer above may have left part of its
    // data in it.
    HttpGetToString((ScenarioUrl("http-bad") + "/long").c_str(), &reply, nullptr);
    EXPECT_EQ(2000u, reply.size());
    EXPECT_TRUE(reply == Pattern(2000));
    // a reply no service sends is not kept in memory
    reply.clear();
    EXPECT_EQ(1040,
              CodeOf([&] { HttpGetToString((ScenarioUrl("http-bad") + "/big").c_str(), &reply, nullptr); }));
    // The reply offered is 2 << 20 bytes; at most half of it, 1,048,576 bytes, may have been
    // gathered when the transfer is given up.
    EXPECT_LE(reply.size(), 1u << 20);
    // nobody listens on the port
    EXPECT_NE(0, CodeOf([&] { HttpGetToString("http://127.0.0.1:1/x", &reply, nullptr); }));
}

TEST(HttpLayer, PlainRedirectIsFollowed)
{
    SetReply("http-redirect", "target", "arrived");
    SetMode("http-redirect", "start", "redirect " + ScenarioUrl("http-redirect") + "/target");
    std::string reply;
    HttpGetToString((ScenarioUrl("http-redirect") + "/start").c_str(), &reply, nullptr);
    EXPECT_EQ("arrived", reply);
}

TEST(HttpLayer, ListenerStopsADownload)
{
    SetReply("http-stop", "file", Pattern(30000));
    RecordingListener listener;
    listener.stopAfter = 0;
    std::ostringstream out;
    // Stopping gives 2 and is not an error: the listener hears neither OnError nor OnEnd after its
    // refusal.
    EXPECT_EQ(
        2, CodeOf([&] { HttpGetToStream((ScenarioUrl("http-stop") + "/file").c_str(), &out, &listener); }));
    EXPECT_EQ(1u, listener.progress.size());
    EXPECT_TRUE(listener.errors.empty());
    EXPECT_EQ(-1, listener.ended);
}

TEST(HttpLayer, UploadPiecesAndOffsets)
{
    SetReply("http-upload", "Up", "<result>0</result>");
    std::string second = Pattern(25000);
    // An empty source, one that needs several pieces and a tiny one: the three must join into one
    // body without a gap.
    CountingSource a(""), b(second), c("xyz");
    RecordingListener listener;
    std::string reply;
    CStringSink sink(&reply);
    SetAgentText("Up/1.0.0.0(VxClient/1.0.0.18)");
    CQbInternet internet(&listener, &sink, true);
    std::string url = ScenarioUrl("http-upload") + "/v1.0/?file=Up";
    // The connection has to come first; a request without one fails with 20000, as the last test
    // here shows.
    internet.ConnectUrl(url.c_str());
    internet.PostMultipart("POST", "127.0.0.1", "/s/http-upload/v1.0/?file=Up", &a, &b, &c);
    EXPECT_EQ("<result>0</result>", reply);
    // The total is the sum of the three sources, 0 + 25000 + 3, and is known before the first
    // piece goes out.
    EXPECT_EQ(25003, listener.begun);
    // Each report is the offset at which a piece starts, not where it ends: 25000 belongs to the
    // final three bytes, and 25003 is never reported.
    EXPECT_EQ((std::vector<int>{ 0, 10240, 20480, 25000 }), listener.progress);
    EXPECT_TRUE(a.given.empty());
    EXPECT_EQ((std::vector<int>{ 10240, 10240, 4520 }), b.given);
    EXPECT_EQ((std::vector<int>{ 3 }), c.given);
    auto r = WaitForRequests("http-upload", 1, 5000);
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ(second + "xyz", r[0].body);
    EXPECT_EQ("multipart/form-data;boundary=----------------------------7d033e32b90",
              r[0].Header("Content-Type"));
    EXPECT_EQ("25003", r[0].Header("Content-Length"));
}

TEST(HttpLayer, RequestWithoutConnection)
{
    std::string reply;
    CStringSink sink(&reply);
    CQbInternet internet(nullptr, &sink, false);
    EXPECT_EQ(20000, CodeOf([&] { internet.Request("GET", "x", "/", nullptr, 0); }));
}
