// MailTimeoutTest.cpp - a server that stops answering ends the send with WSAETIMEDOUT instead of hanging.
// Uses the library's sources directly so the time-outs can be made short.
#include <gtest/gtest.h>
#include <string>
#include "MailLibrary.h"
#include "MailPeer.h"
#include "SendDriver.h"
#include "TestKit.h"

namespace {

class MailTimeoutTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_NE(0, mailpeer::Port("real")) << "mail peers not running";
        folder = testkit::ScratchFolder("mailtimeout");
        SetMailTimeouts(1500, 1500);
        ASSERT_EQ(1, PMS_InitMail());
    }
    void TearDown() override
    {
        SetMailTimeouts(60000, 120000);
        PMS_SetSMTP("127.0.0.1", 25, "");
    }
    // Sends to a peer; answers the time it took in milliseconds.
    DWORD SendTo(const char* peer, const std::string& sender)
    {
        EXPECT_EQ(1, PMS_SetSMTP("127.0.0.1", mailpeer::Port(peer), NULL));
        EXPECT_EQ(1, PMS_SetFrom(NULL, sender.c_str()));
        EXPECT_EQ(1, PMS_AddTo(NULL, "to@peer.test"));
        EXPECT_EQ(1, PMS_SetSubject("time-out"));
        EXPECT_EQ(1, PMS_SetText("body\n"));
        DWORD start = GetTickCount();
        result = PMS_Send();
        return GetTickCount() - start;
    }
    std::string folder;
    int result = -1;
};

} // namespace

TEST_F(MailTimeoutTest, GreetingThatNeverComes)
{
    DWORD took = SendTo("silent", "silent@zelmio.test");
    EXPECT_EQ(0, result);
    EXPECT_EQ(10060, PMI_GetError());
    EXPECT_GE(took, 1400u);
    EXPECT_LT(took, 10000u);
}

TEST_F(MailTimeoutTest, ConnectThatNeverCompletes)
{
    DWORD took = SendTo("no-accept", "noaccept@zelmio.test");
    EXPECT_EQ(0, result);
    EXPECT_EQ(10060, PMI_GetError());
    EXPECT_GE(took, 1400u);
    EXPECT_LT(took, 10000u);
}

TEST_F(MailTimeoutTest, ServerThatStopsReadingTheData)
{
    // Far more data than the socket buffers hold, so the writes back up.
    std::string big(16 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)(i * 7919 >> 3);
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\big.bin", big));
    ASSERT_EQ(1, PMS_AddFile(NULL, (folder + "\\big.bin").c_str()));
    DWORD took = SendTo("stall-data", "stall@zelmio.test");
    EXPECT_EQ(0, result);
    EXPECT_EQ(10060, PMI_GetError());
    EXPECT_LT(took, 30000u);
    std::string log = mailpeer::WaitForScriptedLog("stall-data", "stall@zelmio.test", 5000);
    EXPECT_NE(std::string::npos, log.find("C: DATA")) << log;
}

TEST_F(MailTimeoutTest, ProgressKeepsALongSendAlive)
{
    // The time-out counts from the last progress, not from the start: a send that takes longer
    // than the time-out while data keeps flowing succeeds.
    // Sized to take well over the time-out; the time-out itself leaves room for a busy machine.
    std::string big(40 * 1024 * 1024, '\0');
    for (size_t i = 0; i < big.size(); i++)
        big[i] = (char)(i * 31 >> 2);
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\big.bin", big));
    ASSERT_EQ(1, PMS_AddFile(NULL, (folder + "\\big.bin").c_str()));
    SetMailTimeouts(3000, 3000);
    DWORD took = SendTo("real", "bench-progress@zelmio.test");
    EXPECT_EQ(1, result) << PMI_GetError();
    EXPECT_EQ(0, PMI_GetError());
    RecordProperty("send_ms", (int)took);
}
