// MailSmtpTest.cpp - MAIL.DLL loaded by name as the program loads it, sending to the peers on 127.0.0.1:
// aiosmtpd decodes what it got with Python's email package; scripted peers refuse and misbehave.
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>
#include "MailApi.h"
#include "MailPeer.h"
#include "TestKit.h"

namespace {

// Loads the mail library once for the suite and drives it through the function table g_api,
// against the peers on the local machine. A typical test sets server, sender and recipients with
// Address, adds text or files, sends, and then reads what the peer stored under the sender's
// address. That address is the key to the result, so each message whose result is read needs its
// own. The library keeps its state between tests: SetUp starts a fresh message, and TearDown
// resets the server and folder.
MailApi g_api;
HMODULE g_library;

// Gives the same bytes for the same seed, so a failure can be repeated. Attachments get different
// seeds, which lets a mix-up of their contents show.
std::string Bytes(size_t count, unsigned seed)
{
    std::string s(count, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < count; i++) {
        x = x * 1103515245u + 12345u;
        s[i] = (char)(x >> 16);
    }
    return s;
}

std::wstring Utf8File(const std::string& folder, const char* name)
{
    return mailpeer::FromCodePage(mailpeer::ReadFile(folder + "\\" + name), CP_UTF8);
}

// One line of text a file holds ("" past the end).
std::string Line(const std::string& text, int index)
{
    // The index counts from 0: in "a\nb\n", index 1 gives "b" and index 2 gives an empty string. A
    // LF ends a line and is not part of the result.
    size_t start = 0;
    for (int i = 0; i < index; i++) {
        start = text.find('\n', start);
        if (start == std::string::npos)
            return "";
        start++;
    }
    size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Checks raw message bytes as they were received: nothing above 0x7F, and no line over 998
// characters before its CR LF.
void ExpectSevenBitLinesWithinLimit(const std::string& raw)
{
    size_t lineStart = 0;
    for (size_t i = 0; i < raw.size(); i++) {
        ASSERT_LT((unsigned char)raw[i], 0x80) << "8-bit byte at " << i;
        if (raw[i] == '\n') {
            // The index stands on the LF, so the distance from the line start includes the CR: 998
            // + 1 = 999 is the longest allowed.
            ASSERT_LE(i - lineStart, 999u) << "line at " << lineStart; // 998 and the CR
            lineStart = i + 1;
        }
    }
}

// Gives each test a scratch folder and an empty working directory of its own, where leftover
// message files can be counted.
class MailSmtpTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite()
    {
        g_library = LoadLibraryA(MAIL_LIBRARY_NAME);
        BindMailApi(g_library, &g_api);
    }
    static void TearDownTestSuite()
    {
        if (g_library)
            FreeLibrary(g_library);
        g_library = NULL;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp skips the test body, so a missing library, export or peer is
        // reported by name here and does not show up as a crash or a timeout later.
        ASSERT_NE(nullptr, g_library) << "MAIL.DLL did not load";
        ASSERT_NE(nullptr, g_api.PMS_Send) << "MAIL.DLL lacks an export";
        ASSERT_NE(0, mailpeer::Port("real")) << "mail peers not running";
        folder = testkit::ScratchFolder("mailsmtp");
        // Message files without a folder land in the current directory; keep them apart.
        char cwd[MAX_PATH];
        // The directory belongs to the whole process, so the old one is noted for TearDown to
        // restore.
        GetCurrentDirectoryA(sizeof(cwd), cwd);
        oldDirectory = cwd;
        workDirectory = folder + "\\cwd";
        CreateDirectoryA(workDirectory.c_str(), NULL);
        SetCurrentDirectoryA(workDirectory.c_str());
        ASSERT_EQ(1, g_api.PMS_InitMail());
    }
    void TearDown() override
    {
        // Leaves the scratch folder, since Windows does not delete a folder that is a process's
        // current directory.
        SetCurrentDirectoryA(oldDirectory.c_str());
        // The empty folder clears one that a test may have set; PMS_InitMail does not do that.
        g_api.PMS_SetSMTP("127.0.0.1", 25, "");
    }
    // Starts a message to a peer with To and CC recipients.
    void Address(const char* peer, const std::string& sender, std::vector<const char*> to,
                 std::vector<const char*> cc = {})
    {
        // The null folder keeps a folder set earlier, which the folder test depends on. A failed
        // assertion here leaves this helper, not the test that called it.
        ASSERT_EQ(1, g_api.PMS_SetSMTP("127.0.0.1", mailpeer::Port(peer), NULL));
        ASSERT_EQ(1, g_api.PMS_SetFrom(NULL, sender.c_str()));
        for (const char* a : to)
            ASSERT_EQ(1, g_api.PMS_AddTo(NULL, a));
        for (const char* a : cc)
            ASSERT_EQ(1, g_api.PMS_AddCC(NULL, a));
    }
    // Writes the bytes to the scratch folder and adds that file to the message. Without a second
    // name, null is passed on and the library picks the name shown in the message.
    std::string Attach(const char* name, const std::string& bytes, const char* nameInMessage = NULL)
    {
        std::string path = folder + "\\" + name;
        EXPECT_TRUE(testkit::WriteFileBytes(path, bytes));
        EXPECT_EQ(1, g_api.PMS_AddFile(nameInMessage, path.c_str()));
        return path;
    }
    // Counts files and folders that match. A search that finds nothing gives 0.
    int CountFiles(const std::string& pattern)
    {
        WIN32_FIND_DATAA fd;
        HANDLE find = FindFirstFileA(pattern.c_str(), &fd);
        if (find == INVALID_HANDLE_VALUE)
            return 0;
        int n = 0;
        do {
            // A pattern of * also lists the folder itself and its parent, which would make an
            // empty folder count as 2.
            if (strcmp(fd.cFileName, ".") && strcmp(fd.cFileName, ".."))
                n++;
        } while (FindNextFileA(find, &fd));
        FindClose(find);
        return n;
    }
    std::string folder, oldDirectory, workDirectory;
};

// 写真カタカナとｱﾙﾊﾞﾑ ﾃﾞｼﾞｶﾒ ﾊﾟﾉﾗﾏ ｳﾞｨｰﾅｽ｡｢ｶﾞｲﾄﾞ｣､･
const char kKanaSubject[] =
    "\x8E\xCA\x90\x5E\x83\x4A\x83\x5E\x83\x4A\x83\x69\x82\xC6\xB1\xD9\xCA\xDE\xD1 \xC3\xDE\xBC\xDE\xB6\xD2 "
    "\xCA\xDF\xC9\xD7\xCF \xB3\xDE\xA8\xB0\xC5\xBD\xA1\xA2\xB6\xDE\xB2\xC4\xDE\xA3\xA4\xA5";

} // namespace

// Sends everything at once, with several recipients, Japanese text, lines that start with dots, a
// line of the greatest length and five attachments, and compares what an independent mail parser
// made of it.
TEST_F(MailSmtpTest, RealServerReceivesTheWholeMessage)
{
    const std::string sender = "full@zelmio.test";
    Address("real", sender, { "to1@peer.test", "to2@peer.test" }, { "cc1@peer.test" });
    ASSERT_EQ(1, g_api.PMS_SetSubject(kKanaSubject));
    // こんにちは。 / dot lines / ﾃﾞｼﾞｶﾒの写真です。 / a line of 998 characters / last
    std::string body = "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x42\n.leading dot\n.\n..two dots\n"
                       "\xC3\xDE\xBC\xDE\xB6\xD2\x82\xCC\x8E\xCA\x90\x5E\x82\xC5\x82\xB7\x81\x42\n" +
                       std::string(998, 'x') + "\nlast";
    ASSERT_EQ(1, g_api.PMS_SetText(body.c_str()));
    // The sizes cover no data, exactly one Base64 line (57 bytes), one line and a byte (58), and
    // larger contents with all sorts of byte values.
    std::vector<std::string> files = { "", Bytes(57, 1), Bytes(58, 2), Bytes(100000, 3), Bytes(5000, 4) };
    Attach("empty.bin", files[0]);
    Attach("57.bin", files[1]);
    Attach("58.bin", files[2]);
    Attach("random.dat", files[3]);
    Attach("photo.jpg", files[4], "\x8E\xCA\x90\x5E.jpg"); // 写真.jpg

    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    EXPECT_EQ(0, g_api.PMI_GetError());
    // No folder was set, so the message file was written to the working directory and must be gone
    // after the send.
    EXPECT_EQ(0, CountFiles(workDirectory + "\\*")) << "the message file was not deleted";

    std::string got = mailpeer::WaitForReal(sender, 5000);
    ASSERT_FALSE(got.empty());
    // Each recipient gets its own RCPT command in the order added, with the CC address after the
    // To addresses.
    EXPECT_EQ(
        "MAIL FROM:full@zelmio.test\nRCPT TO:to1@peer.test\nRCPT TO:to2@peer.test\nRCPT TO:cc1@peer.test\n",
        mailpeer::ReadFile(got + "\\envelope.txt"));
    EXPECT_EQ(sender + "\n", mailpeer::ReadFile(got + "\\from.txt"));
    EXPECT_EQ("to1@peer.test\nto2@peer.test\n", mailpeer::ReadFile(got + "\\to.txt"));
    EXPECT_EQ("cc1@peer.test\n", mailpeer::ReadFile(got + "\\cc.txt"));
    // The parser's list of defects must be empty, which catches malformed structure that it would
    // otherwise repair without a word.
    EXPECT_EQ("", mailpeer::ReadFile(got + "\\defects.txt"));

    // Half-width katakana come back as their full-width forms, everything else unchanged.
    EXPECT_EQ(mailpeer::NfkcOfSjis(kKanaSubject), Utf8File(got, "subject.utf8"));
    EXPECT_EQ("iso-2022-jp", mailpeer::ReadFile(got + "\\body.charset"));
    // The text ends in "last" without a line end, and so does the decoded body: in a multipart
    // message the break before the boundary belongs to the boundary.
    EXPECT_EQ(mailpeer::NfkcOfSjis(body), Utf8File(got, "body.utf8"));

    ASSERT_EQ("5\n", mailpeer::ReadFile(got + "\\attachments.txt"));
    const char* names[] = { "empty.bin", "57.bin", "58.bin", "random.dat",
                            "\xE5\x86\x99\xE7\x9C\x9F.jpg" }; // 写真.jpg
    for (int i = 0; i < 5; i++) {
        std::string n = std::to_string(i);
        EXPECT_EQ(names[i], mailpeer::ReadFile(got + "\\att-" + n + ".name")) << i;
        EXPECT_EQ("application/octet-stream", mailpeer::ReadFile(got + "\\att-" + n + ".type")) << i;
        // Compares inside EXPECT_TRUE so that a difference in 100000 bytes is reported by number
        // and not printed in full.
        EXPECT_TRUE(files[i] == mailpeer::ReadFile(got + "\\att-" + n + ".bin"))
            << "attachment " << i << " differs";
    }

    std::string date = mailpeer::ReadFile(got + "\\date.txt");
    // The second line of the file holds the zone of the Date header, and the third a number that
    // must stay under 300.
    EXPECT_EQ("+0900", Line(date, 1)) << date; // the test runs with TZ=Asia/Tokyo
    EXPECT_LT(atoi(Line(date, 2).c_str()), 300) << date;
    ExpectSevenBitLinesWithinLimit(mailpeer::ReadFile(got + "\\raw.eml"));
}

TEST_F(MailSmtpTest, MessageWithoutAttachmentsIsPlainText)
{
    const std::string sender = "plain@zelmio.test";
    Address("real", sender, { "to@peer.test" });
    std::string subject;
    // 63 repeats of 4 bytes make 252, just within the limit of 255 for a subject, and far more
    // than the 75 characters one encoded word may have.
    for (int i = 0; i < 63; i++)
        subject += "\x8E\xCA\x90\x5E"; // 写真 x 63: several encoded words
    ASSERT_EQ(1, g_api.PMS_SetSubject(subject.c_str()));
    ASSERT_EQ(1, g_api.PMS_SetText("\x83\x41\x83\x8B\x83\x6F\x83\x80\n")); // アルバム
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    std::string got = mailpeer::WaitForReal(sender, 5000);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("0\n", mailpeer::ReadFile(got + "\\multipart.txt"));
    EXPECT_EQ("0\n", mailpeer::ReadFile(got + "\\attachments.txt"));
    EXPECT_EQ(mailpeer::NfkcOfSjis(subject), Utf8File(got, "subject.utf8"));
    // The first line end is the text's own; the second is the one the library adds after the text.
    // Without a boundary to claim it, it stays part of the body.
    EXPECT_EQ(L"\x30A2\x30EB\x30D0\x30E0\n\n", Utf8File(got, "body.utf8"));
    EXPECT_EQ("", mailpeer::ReadFile(got + "\\defects.txt"));
}

// With a folder set, the message file is kept after a successful send, so its bytes can be
// compared with those the server received.
TEST_F(MailSmtpTest, FolderKeepsTheFileTheServerSaw)
{
    const std::string sender = "folder@zelmio.test";
    std::string keep = folder + "\\keep";
    CreateDirectoryA(keep.c_str(), NULL);
    // Has to come before Address, whose null folder then leaves this one in place.
    ASSERT_EQ(1, g_api.PMS_SetSMTP("127.0.0.1", mailpeer::Port("real"), keep.c_str()));
    Address("real", sender, { "to@peer.test" }); // sets the server again with a null folder
    ASSERT_EQ(1, g_api.PMS_SetText(".one\n..two\n"));
    Attach("a.bin", Bytes(1000, 5));
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    // Exactly one file is expected, so the search below is bound to find the right one.
    ASSERT_EQ(1, CountFiles(keep + "\\*.eml"));
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((keep + "\\*.eml").c_str(), &fd);
    ASSERT_NE(INVALID_HANDLE_VALUE, find);
    FindClose(find);
    std::string file = mailpeer::ReadFile(keep + "\\" + fd.cFileName);
    std::string got = mailpeer::WaitForReal(sender, 5000);
    ASSERT_FALSE(got.empty());
    // The lines start with dots on purpose. They are doubled for the transfer and the server takes
    // the extra dot off again, so the file must hold the text without doubled dots.
    EXPECT_TRUE(file == mailpeer::ReadFile(got + "\\raw.eml"))
        << "the server saw other lines than the file holds";
    EXPECT_EQ(0, CountFiles(workDirectory + "\\*"));
}

// One refused recipient fails the whole message: the client must quit at once, without trying the
// third address and without sending any data to the first.
TEST_F(MailSmtpTest, RefusedSecondRecipientQuitsAndFails)
{
    const std::string sender = "refused@zelmio.test";
    Address("refuse-second", sender, { "first@peer.test", "second@peer.test" }, { "third@peer.test" });
    ASSERT_EQ(1, g_api.PMS_SetText("never sent\n"));
    EXPECT_EQ(0, g_api.PMS_Send());
    EXPECT_EQ(ER_REFUSED, g_api.PMI_GetError());
    std::string log = mailpeer::WaitForScriptedLog("refuse-second", sender, 5000);
    size_t refused = log.find("C: RCPT TO:<second@peer.test>");
    ASSERT_NE(std::string::npos, refused) << log;
    // Searches from the refused command onward, so a QUIT counts only if it came after the
    // refusal.
    EXPECT_NE(std::string::npos, log.find("C: QUIT", refused)) << log;
    EXPECT_EQ(std::string::npos, log.find("third@peer.test")) << log;
    EXPECT_EQ(std::string::npos, log.find("C: DATA")) << log;
    EXPECT_EQ(0, CountFiles(workDirectory + "\\*"));
}

TEST_F(MailSmtpTest, MultiLineRepliesInOnePacketAndDotStuffing)
{
    const std::string sender = "multiline@zelmio.test";
    Address("multiline", sender, { "to@peer.test" });
    // The lines cover one dot with text, a dot alone, several dots, a dot in the middle, and a dot
    // alone at the very end without a line end.
    ASSERT_EQ(1, g_api.PMS_SetText(".leading\n.\n...\nmiddle . dot\n."));
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    std::string log = mailpeer::WaitForScriptedLog("multiline", sender, 5000);
    size_t helo = log.find("C: HELO ");
    ASSERT_NE(std::string::npos, helo) << log;
    // A second HELO would mean the client had lost its place among replies that arrived together.
    EXPECT_EQ(std::string::npos, log.find("C: HELO ", helo + 1)) << log;
    EXPECT_NE(std::string::npos, log.find("C: QUIT")) << log;
    // Read after the log has appeared, because ScriptedData does not wait.
    std::string data = mailpeer::ScriptedData("multiline", sender);
    // A leading dot is doubled: "." travels as ".." and "..." as "....", while "middle . dot"
    // stays as it is. An undoubled lone dot would end the message early. The empty line in front
    // marks the end of the headers.
    EXPECT_NE(std::string::npos, data.find("\r\n\r\n..leading\r\n..\r\n....\r\nmiddle . dot\r\n..\r\n"))
        << data;
    ExpectSevenBitLinesWithinLimit(data);
}

// A connection that breaks off or is never made must give an error code other than 0. For the
// closed port the code is Winsock's own for a refused connection, 10061.
TEST_F(MailSmtpTest, FailuresNeverReadAsNormalEnd)
{
    const struct {
        const char* peer;
        int code; // 0: any code but ER_NORMAL
    } cases[] = {
        { "close-after-greeting", 0 }, { "closed", 10061 }, // nobody listens: refused
    };
    for (const auto& c : cases) {
        // Clears the sender and recipient of the previous case, which Address would otherwise add
        // to.
        ASSERT_EQ(1, g_api.PMS_InitMail());
        Address(c.peer, std::string("fail-") + c.peer + "@zelmio.test", { "to@peer.test" });
        EXPECT_EQ(0, g_api.PMS_Send()) << c.peer;
        int code = g_api.PMI_GetError();
        EXPECT_NE(0, code) << c.peer;
        // The exact code is compared only where the table names one.
        if (c.code) {
            EXPECT_EQ(c.code, code) << c.peer;
        }
    }
    EXPECT_EQ(0, CountFiles(workDirectory + "\\*"));
}

// Takes both sides of the limit: 998 characters arrive whole, and 999 fail with ER_LINE_LENGTH
// while the server stores nothing.
TEST_F(MailSmtpTest, LineOf998PassesAndLongerFailsBeforeTheServerTakesIt)
{
    Address("real", "line998@zelmio.test", { "to@peer.test" });
    std::string line998(998, 'y');
    ASSERT_EQ(1, g_api.PMS_SetText(line998.c_str()));
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    std::string got = mailpeer::WaitForReal("line998@zelmio.test", 5000);
    ASSERT_FALSE(got.empty());
    // The text had no line end; the one expected here was added by the library.
    EXPECT_EQ(mailpeer::FromCodePage(line998 + "\n", CP_ACP), Utf8File(got, "body.utf8"));

    ASSERT_EQ(1, g_api.PMS_InitMail());
    Address("real", "line999@zelmio.test", { "to@peer.test" });
    ASSERT_EQ(1, g_api.PMS_SetText((line998 + "y").c_str()));
    EXPECT_EQ(0, g_api.PMS_Send());
    EXPECT_EQ(ER_LINE_LENGTH, g_api.PMI_GetError());
    // Nothing should come, so this waits out its full deadline. That is why it is shorter than for
    // messages that do arrive.
    EXPECT_EQ("", mailpeer::WaitForReal("line999@zelmio.test", 1000));
}

// The readable file is added first, so the failure comes with part of the message already
// prepared. Neither a message file nor a stored message may remain.
TEST_F(MailSmtpTest, UnreadableAttachmentFailsTheSend)
{
    Address("real", "missing@zelmio.test", { "to@peer.test" });
    ASSERT_EQ(1, g_api.PMS_SetText("with a missing file\n"));
    Attach("there.bin", "x");
    ASSERT_EQ(1, g_api.PMS_AddFile(NULL, (folder + "\\not-there.bin").c_str()));
    EXPECT_EQ(0, g_api.PMS_Send());
    EXPECT_EQ(ER_FILE_OPEN, g_api.PMI_GetError());
    EXPECT_EQ(0, CountFiles(workDirectory + "\\*"));
    EXPECT_EQ("", mailpeer::WaitForReal("missing@zelmio.test", 500));
}

namespace {

// Filled by the window procedure with pairs, a call's result followed by the error code after it.
std::vector<int> g_callsDuringSend;

// Runs inside PMS_Send when its message loop dispatches WM_APP, and calls back into the library
// from there. It records the answers and leaves the checks to the test, which makes them once the
// send has returned.
LRESULT CALLBACK CallerWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        g_callsDuringSend.push_back(g_api.PMS_SetSubject("changed"));
        g_callsDuringSend.push_back(g_api.PMI_GetError());
        g_callsDuringSend.push_back(g_api.PMS_InitMail());
        g_callsDuringSend.push_back(g_api.PMI_GetError());
        g_callsDuringSend.push_back(g_api.PMS_Send());
        g_callsDuringSend.push_back(g_api.PMI_GetError());
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

// The library handles window messages while it sends, so the program's own windows can call it in
// the middle of a send. Such calls must be turned away without disturbing the message under way.
TEST_F(MailSmtpTest, CallsFromTheCallersWindowsWhileSendingAnswerSending)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CallerWindowProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "MailTestCaller";
    RegisterClassA(&wc);
    // Created without WS_VISIBLE, so it does not appear on the screen; it exists to receive the
    // posted message.
    HWND caller = CreateWindowA("MailTestCaller", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, caller);
    Address("real", "busy@zelmio.test", { "to@peer.test" });
    ASSERT_EQ(1, g_api.PMS_SetSubject("original"));
    g_callsDuringSend.clear();
    // Posted and not sent: the message waits in this thread's queue until the loop inside PMS_Send
    // picks it up.
    PostMessageA(caller, WM_APP, 0, 0); // dispatched by the send's own message loop
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    // The refused calls set ER_SENDING in between; the finished send must leave 0 behind.
    EXPECT_EQ(0, g_api.PMI_GetError());
    // Three calls, each answered with 0 and ER_SENDING: setting the subject, starting a message
    // and sending.
    EXPECT_EQ((std::vector<int>{ 0, ER_SENDING, 0, ER_SENDING, 0, ER_SENDING }), g_callsDuringSend);
    std::string got = mailpeer::WaitForReal("busy@zelmio.test", 5000);
    ASSERT_FALSE(got.empty());
    // Shows that the subject set by the window procedure did not reach the message.
    EXPECT_EQ(L"original", Utf8File(got, "subject.utf8"));
    DestroyWindow(caller);
}

// A program that is told to quit during a send must still learn of it. The send gives up with
// ER_ERROR and puts the quit message back for the caller's own loop.
TEST_F(MailSmtpTest, QuitMessageDuringSendFailsAndIsPassedOn)
{
    Address("real", "quit@zelmio.test", { "to@peer.test" });
    // Queued before the send starts, so the send's message loop meets it.
    PostQuitMessage(7);
    EXPECT_EQ(0, g_api.PMS_Send());
    EXPECT_EQ(ER_ERROR, g_api.PMI_GetError());
    MSG msg;
    // Takes the message out of the queue as well as checking it; left there, it would make the
    // next send on this thread fail too.
    ASSERT_TRUE(PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE));
    // The exit code has to survive being passed on.
    EXPECT_EQ(7u, msg.wParam);
    EXPECT_EQ(0, CountFiles(workDirectory + "\\*"));
    // The library is ready for the next message.
    ASSERT_EQ(1, g_api.PMS_InitMail());
    Address("real", "after-quit@zelmio.test", { "to@peer.test" });
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    EXPECT_FALSE(mailpeer::WaitForReal("after-quit@zelmio.test", 5000).empty());
}

// Sets the server itself because Address uses the numeric address, which needs no lookup.
TEST_F(MailSmtpTest, ServerGivenByNameIsLookedUp)
{
    // Z: is where Wine maps the Unix root, so this reads the host system's own table.
    std::string hosts = mailpeer::ReadFile("Z:\\etc\\hosts");
    if (!std::regex_search(hosts,
                           std::regex("(^|\n)127\\.0\\.0\\.1[ \t]+([^\n]*[ \t])?localhost([ \t\r\n]|$)")))
        GTEST_SKIP() << "localhost is not 127.0.0.1 in /etc/hosts; no lookup goes elsewhere";
    ASSERT_EQ(1, g_api.PMS_SetSMTP("localhost", mailpeer::Port("real"), NULL));
    ASSERT_EQ(1, g_api.PMS_SetFrom(NULL, "byname@zelmio.test"));
    ASSERT_EQ(1, g_api.PMS_AddTo(NULL, "to@peer.test"));
    ASSERT_EQ(1, g_api.PMS_Send()) << g_api.PMI_GetError();
    EXPECT_FALSE(mailpeer::WaitForReal("byname@zelmio.test", 5000).empty());
}
