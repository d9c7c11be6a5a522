// MailMessageFileTest.cpp - the message file against golden files, and the setters' checks.
#include <gtest/gtest.h>
#include <functional>
#include <regex>
#include <string>
#include "MailLibrary.h"
#include "MailState.h"
#include "MessageFile.h"
#include "TestKit.h"

namespace {

// Links the library's sources directly, so these tests can call the setters, write a message file
// without a server and look into g_MailState. The fixture clears the message before each of its
// tests, the test fills it through the setters, and Write turns it into bytes that are compared
// with a golden file or searched. The setter tests below use no fixture and start with
// PMS_InitMail themselves. The library's state is shared by the whole process, so tests that set a
// server or folder put harmless values back at their end.
std::string GoldenPath(const char* name)
{
    return std::string(ZELMIO_TEST_SOURCE_DIR) + "\\tests\\mail\\golden\\" + name;
}

// Date and Message-ID change with every message; their form is checked apart.
std::string MaskVaryingLines(const std::string& eml)
{
    // The first group puts back the line break it matched, and the value stops before the CR, so
    // the line structure survives: "\r\nDate: Mon, 01" becomes "\r\nDate: (masked)".
    std::string out = std::regex_replace(eml, std::regex("(^|\r\n)Date: [^\r]*"), "$1Date: (masked)");
    return std::regex_replace(out, std::regex("(^|\r\n)Message-ID: <[^\r]*"), "$1Message-ID: (masked)");
}

// With MAIL_UPDATE_GOLDEN set, the golden file is rewritten from this result before it is read, so
// the comparison then checks what was just stored. Look at the changed golden files before keeping
// them.
void ExpectGolden(const std::string& eml, const char* name)
{
    std::string masked = MaskVaryingLines(eml);
    if (getenv("MAIL_UPDATE_GOLDEN"))
        testkit::WriteFileBytes(GoldenPath(name), masked);
    std::string golden = testkit::ReadFileBytes(GoldenPath(name));
    // An empty golden file is a failure of its own, reported with its path. The assertion leaves
    // this helper only, and the calling test goes on.
    ASSERT_FALSE(golden.empty()) << GoldenPath(name);
    EXPECT_EQ(golden, masked);
}

// The bytes count up from 0, so the content tells its own position: Bytes(58) ends in 0x39, which
// the attachment test relies on. Past 256 the values start again at 0.
std::string Bytes(int count)
{
    std::string s;
    for (int i = 0; i < count; i++)
        s += (char)i;
    return s;
}

// Holds the scratch folder that the test's attachments and its message file share.
class MessageFileTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = testkit::ScratchFolder("mailfile");
        // The message lives in the library and not in the fixture, so without this call the
        // recipients and files of the test before would show up in this one.
        ASSERT_EQ(1, PMS_InitMail());
    }
    // Writes the current message to the scratch folder and returns its bytes. The checks here do
    // not stop the test, so after a failed write the caller goes on with whatever could be read.
    std::string Write()
    {
        std::string path = folder + "\\message.eml";
        EXPECT_EQ(1, WriteMessageFile(path.c_str()));
        EXPECT_EQ(0, PMI_GetError());
        return testkit::ReadFileBytes(path);
    }
    std::string folder;
};

} // namespace

// The Japanese text is given as Shift-JIS bytes, with the readable form in the comments above the
// calls. The second line of the text starts with half-width katakana, one byte a character, next
// to two-byte characters.
TEST_F(MessageFileTest, TextOnlyMessageIsOnePlainPart)
{
    ASSERT_EQ(1, PMS_SetFrom(NULL, "taro@example.jp"));
    ASSERT_EQ(1, PMS_AddTo(NULL, "hanako@example.jp"));
    ASSERT_EQ(1, PMS_AddTo(NULL, "jiro@example.jp"));
    // 山田 太郎
    ASSERT_EQ(1, PMS_AddCC("\x8E\x52\x93\x63 \x91\xBE\x98\x59", "yamada@example.jp"));
    // 写真を送ります
    ASSERT_EQ(1, PMS_SetSubject("\x8E\xCA\x90\x5E\x82\xF0\x91\x97\x82\xE8\x82\xDC\x82\xB7"));
    // こんにちは。\nﾃﾞｼﾞｶﾒの写真です。\n
    ASSERT_EQ(1, PMS_SetText("\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x42\n"
                             "\xC3\xDE\xBC\xDE\xB6\xD2\x82\xCC\x8E\xCA\x90\x5E\x82\xC5\x82\xB7\x81\x42\n"));
    std::string eml = Write();
    ExpectGolden(eml, "text-only.eml");
    // The golden comparison covers this too, but these two checks still hold when the golden files
    // are being rewritten.
    EXPECT_EQ(std::string::npos, eml.find("multipart"));
    EXPECT_EQ(std::string::npos, eml.find(MAIL_BOUNDARY));
    // The golden comparison sees a masked value, so the real one is matched here: weekday,
    // two-digit day, month, year, time and a numeric zone.
    EXPECT_TRUE(std::regex_search(
        eml, std::regex("^Date: (Sun|Mon|Tue|Wed|Thu|Fri|Sat), \\d\\d [A-Z][a-z][a-z] \\d{4} "
                        "\\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n")));
    EXPECT_TRUE(std::regex_search(eml, std::regex("\r\nMessage-ID: <\\d{13}\\.\\d+@[^>]+>\r\n")));
}

// The sizes sit around a Base64 line: 57 bytes fill exactly one line of 76 characters, 58 bytes
// spill one byte into a second line, and the empty file has no data lines to write.
TEST_F(MessageFileTest, AttachmentsMakeAMultipartMessage)
{
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\57.bin", Bytes(57)));
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\empty.bin", ""));
    ASSERT_TRUE(testkit::WriteFileBytes(folder + "\\58.bin", Bytes(58)));
    ASSERT_EQ(1, PMS_SetFrom("Taro", "taro@example.jp"));
    ASSERT_EQ(1, PMS_AddTo(NULL, "hanako@example.jp"));
    ASSERT_EQ(1, PMS_SetSubject("Photos"));
    ASSERT_EQ(1, PMS_SetText("See the files.\r\nBye\r\n"));
    // 写真.jpg
    ASSERT_EQ(1, PMS_AddFile("\x8E\xCA\x90\x5E.jpg", (folder + "\\57.bin").c_str()));
    // The name can be left out in two ways, as null here and as an empty string in the next call;
    // the golden file fixes what the message then shows.
    ASSERT_EQ(1, PMS_AddFile(NULL, (folder + "\\empty.bin").c_str()));
    ASSERT_EQ(1, PMS_AddFile("", (folder + "\\58.bin").c_str()));
    std::string eml = Write();
    ExpectGolden(eml, "attachments.eml");
    // the last lines: a 58-byte file ends in a four-character line, then the closing boundary
    std::string tail = "\r\nOQ==\r\n--" MAIL_BOUNDARY "--\r\n";
    // The last of the 58 bytes is 0x39. Its bits 00111001 split into 001110 and 010000, which are
    // O and Q, and two padding signs complete the group.
    EXPECT_EQ(tail, eml.substr(eml.size() - tail.size()));
}

// CR LF, a lone CR and a lone LF each have to become one CR LF. If the pair were taken as two
// breaks, an empty line would appear between one and two. The last line has no end of its own and
// gets one.
TEST_F(MessageFileTest, LineEndsOfTheTextBecomeOne)
{
    ASSERT_EQ(1, PMS_SetFrom(NULL, "a@example.jp"));
    ASSERT_EQ(1, PMS_SetText("one\r\ntwo\rthree\nfour"));
    std::string eml = Write();
    std::string part = "Content-Transfer-Encoding: 7bit\r\n\r\none\r\ntwo\r\nthree\r\nfour\r\n";
    EXPECT_EQ(part, eml.substr(eml.size() - part.size()));
}

TEST_F(MessageFileTest, EveryByteOfTheFileIsSevenBit)
{
    ASSERT_EQ(1, PMS_SetFrom("\xB1\xD9\xCA\xDE\xD1", "a@example.jp")); // ｱﾙﾊﾞﾑ
    ASSERT_EQ(1, PMS_AddTo(NULL, "b@example.jp"));
    ASSERT_EQ(1, PMS_SetSubject("\xC3\xDE\xBC\xDE\xB6\xD2")); // ﾃﾞｼﾞｶﾒ
    // Mixes half-width katakana, three bytes that standard Shift-JIS leaves unassigned (0x80,
    // 0xA0, 0xFD) and a two-byte character, so bytes with no proper conversion also have to come
    // out as 7-bit.
    ASSERT_EQ(1, PMS_SetText("\xB1\xB2\xB3 \x80\xA0\xFD \x83\x41\n"));
    std::string eml = Write();
    // The loop variable is unsigned on purpose: as a signed char, a byte from 0x80 up would be
    // negative and pass the comparison.
    for (unsigned char c : eml)
        ASSERT_LT(c, 0x80);
    EXPECT_NE(std::string::npos, eml.find("From: \"=?ISO-2022-JP?B?"));
    EXPECT_NE(std::string::npos, eml.find("Subject: =?ISO-2022-JP?B?"));
}

// PMS_AddFile accepts a path that does not exist, since the file is opened when the message is
// written. The failure therefore shows up in WriteMessageFile, which must not leave a partly
// written message behind.
TEST_F(MessageFileTest, UnreadableAttachmentFailsAndLeavesNoFile)
{
    ASSERT_EQ(1, PMS_SetFrom(NULL, "a@example.jp"));
    ASSERT_EQ(1, PMS_AddTo(NULL, "b@example.jp"));
    ASSERT_EQ(1, PMS_AddFile(NULL, (folder + "\\missing.jpg").c_str()));
    std::string path = folder + "\\message.eml";
    EXPECT_EQ(0, WriteMessageFile(path.c_str()));
    EXPECT_EQ(ER_FILE_OPEN, PMI_GetError());
    EXPECT_FALSE(testkit::FileExists(path));
}

// Two different errors: a path whose folder is missing fails on opening, while an empty path is
// refused as an argument.
TEST_F(MessageFileTest, FileThatCannotBeCreated)
{
    EXPECT_EQ(0, WriteMessageFile((folder + "\\no-such-folder\\m.eml").c_str()));
    EXPECT_EQ(ER_FILE_OPEN, PMI_GetError());
    EXPECT_EQ(0, WriteMessageFile(""));
    EXPECT_EQ(ER_PARAM, PMI_GetError());
}

// Runs each setter with one argument at a time out of bounds, and tries the length limits from
// both sides: a server name of 127 bytes passes and one of 128 fails, a path of 255 passes and one
// of 256 fails. Line breaks are refused in names, addresses and the subject, where they would
// start a new header or SMTP command.
TEST(MailSetters, RefuseMissingOversizedAndMultiLineArguments)
{
    // The last two are named for the length they reach once "@b.jp" is added: 250 + 5 = 255 and
    // 251 + 5 = 256.
    const std::string s127(127, 'h'), s128(128, 'h'), s255(250, 'a'), s256(251, 'a');
    const std::string a255 = s255 + "@b.jp", a256 = s256 + "@b.jp"; // 255 and 256 bytes
    // The drive prefix counts as three bytes, so 3 + 252 = 255 and 3 + 253 = 256.
    const std::string p255 = "C:\\" + std::string(252, 'p'), p256 = "C:\\" + std::string(253, 'p');
    // A row with ER_NORMAL expects the setter to accept the value and return 1; a row with another
    // code expects 0 and that code. The first field is printed when a row fails.
    struct Case {
        const char* what;
        std::function<int()> call;
        int code;
    } cases[] = {
        { "server null", [] { return PMS_SetSMTP(NULL, 25, NULL); }, ER_PARAM },
        { "server empty", [] { return PMS_SetSMTP("", 25, NULL); }, ER_PARAM },
        { "server 127", [&] { return PMS_SetSMTP(s127.c_str(), 25, NULL); }, ER_NORMAL },
        { "server 128", [&] { return PMS_SetSMTP(s128.c_str(), 25, NULL); }, ER_PARAM },
        { "folder 255", [&] { return PMS_SetSMTP("h", 25, p255.c_str()); }, ER_NORMAL },
        { "folder 256", [&] { return PMS_SetSMTP("h", 25, p256.c_str()); }, ER_PARAM },
        { "from null", [] { return PMS_SetFrom(NULL, NULL); }, ER_PARAM },
        { "from empty", [] { return PMS_SetFrom(NULL, ""); }, ER_PARAM },
        { "from 255", [&] { return PMS_SetFrom(NULL, a255.c_str()); }, ER_NORMAL },
        { "from 256", [&] { return PMS_SetFrom(NULL, a256.c_str()); }, ER_PARAM },
        { "from name 127", [&] { return PMS_SetFrom(s127.c_str(), "a@b.jp"); }, ER_NORMAL },
        { "from name 128", [&] { return PMS_SetFrom(s128.c_str(), "a@b.jp"); }, ER_PARAM },
        { "from name break", [] { return PMS_SetFrom("a\r\nBcc: x@y.jp", "a@b.jp"); }, ER_PARAM },
        { "from command", [] { return PMS_SetFrom(NULL, "a@b.jp>\r\nRCPT TO:<x@y.jp"); }, ER_PARAM },
        { "to null", [] { return PMS_AddTo(NULL, NULL); }, ER_PARAM },
        { "to blank", [] { return PMS_AddTo(NULL, "a b@c.jp"); }, ER_PARAM },
        { "to brackets", [] { return PMS_AddTo(NULL, "<a@c.jp>"); }, ER_PARAM },
        { "to 8-bit", [] { return PMS_AddTo(NULL, "\x83\x41@c.jp"); }, ER_PARAM },
        { "to 256", [&] { return PMS_AddTo(NULL, a256.c_str()); }, ER_PARAM },
        { "to name 128", [&] { return PMS_AddTo(s128.c_str(), "a@c.jp"); }, ER_PARAM },
        { "cc empty", [] { return PMS_AddCC(NULL, ""); }, ER_PARAM },
        { "cc break", [] { return PMS_AddCC(NULL, "a@c.jp\n"); }, ER_PARAM },
        { "file null", [] { return PMS_AddFile(NULL, NULL); }, ER_PARAM },
        { "file empty", [] { return PMS_AddFile(NULL, ""); }, ER_PARAM },
        { "file 255", [&] { return PMS_AddFile(NULL, p255.c_str()); }, ER_NORMAL },
        { "file 256", [&] { return PMS_AddFile(NULL, p256.c_str()); }, ER_PARAM },
        { "file name 128", [&] { return PMS_AddFile(s128.c_str(), "C:\\a"); }, ER_PARAM },
        { "file name quote", [] { return PMS_AddFile("a\".jpg", "C:\\a"); }, ER_PARAM },
        { "subject null", [] { return PMS_SetSubject(NULL); }, ER_PARAM },
        { "subject empty", [] { return PMS_SetSubject(""); }, ER_NORMAL },
        { "subject 255", [&] { return PMS_SetSubject(a255.c_str()); }, ER_NORMAL },
        { "subject 256", [&] { return PMS_SetSubject(a256.c_str()); }, ER_PARAM },
        { "subject break", [] { return PMS_SetSubject("Hi\r\nBcc: x@y.jp"); }, ER_PARAM },
        { "text null", [] { return PMS_SetText(NULL); }, ER_PARAM },
        { "text empty", [] { return PMS_SetText(""); }, ER_PARAM },
    };
    for (const Case& c : cases) {
        // Starts each row from a cleared message, so that names, addresses or files accepted by
        // earlier rows play no part.
        PMS_InitMail();
        EXPECT_EQ(c.code == ER_NORMAL ? 1 : 0, c.call()) << c.what;
        EXPECT_EQ(c.code, PMI_GetError()) << c.what;
    }
}

// Reads the stored values straight from g_MailState, because a return value of 0 alone would not
// show whether a refused call had already overwritten something.
TEST(MailSetters, FailuresKeepEarlierValues)
{
    ASSERT_EQ(1, PMS_InitMail());
    ASSERT_EQ(1, PMS_SetSMTP("mail.example.jp", 25, "C:\\kept"));
    ASSERT_EQ(1, PMS_SetSMTP("mail.example.jp", 587, NULL)); // a null folder keeps the folder
    EXPECT_STREQ("C:\\kept", g_MailState.folder);
    EXPECT_EQ(587, g_MailState.port);
    // Only the server name is too long here; the folder is fine by itself. It must still not be
    // stored, so the arguments have to be checked before the first one is copied.
    EXPECT_EQ(0, PMS_SetSMTP(std::string(200, 'x').c_str(), 26, "C:\\other"));
    EXPECT_STREQ("mail.example.jp", g_MailState.server);
    EXPECT_STREQ("C:\\kept", g_MailState.folder);

    ASSERT_EQ(1, PMS_SetFrom("Taro", "taro@example.jp"));
    ASSERT_EQ(1, PMS_SetFrom(NULL, "taro2@example.jp")); // a null name keeps the name
    EXPECT_STREQ("Taro", g_MailState.message.fromName);
    // The blank makes the address invalid, and the address of the call before has to stay.
    EXPECT_EQ(0, PMS_SetFrom(NULL, "bad address@example.jp"));
    EXPECT_STREQ("taro2@example.jp", g_MailState.message.fromAddress);

    ASSERT_EQ(1, PMS_SetSubject("kept"));
    EXPECT_EQ(0, PMS_SetSubject(std::string(300, 's').c_str()));
    EXPECT_STREQ("kept", g_MailState.message.subject);
    ASSERT_EQ(1, PMS_SetText("kept text"));
    EXPECT_EQ(0, PMS_SetText(""));
    EXPECT_STREQ("kept text", g_MailState.message.text);

    // Starting a message drops the text and the sender but leaves the connection settings, which
    // is why callers can set the server once for several messages.
    ASSERT_EQ(1, PMS_InitMail()); // server, port and folder stay
    EXPECT_STREQ("mail.example.jp", g_MailState.server);
    EXPECT_EQ(nullptr, g_MailState.message.text);
    EXPECT_EQ(0, g_MailState.message.fromAddress[0]);
    // Replaces the server and folder used above, which would otherwise reach the tests that run
    // later in this process.
    ASSERT_EQ(1, PMS_SetSMTP("127.0.0.1", 25, ""));
}

// Each of the three sends lacks one thing, first a port, then a sender, then a recipient, and must
// report the code for just that. The folder is searched at the end to show that the checks came
// first.
TEST(MailSend, ChecksComeBeforeAnyFileIsWritten)
{
    std::string folder = testkit::ScratchFolder("mailchecks");
    ASSERT_EQ(1, PMS_InitMail());
    // Port 0 is accepted by the setter and refused by the send. The scratch folder is set so that
    // a message file written too early would land where the search looks.
    ASSERT_EQ(1, PMS_SetSMTP("127.0.0.1", 0, folder.c_str()));
    ASSERT_EQ(1, PMS_SetFrom(NULL, "a@example.jp"));
    ASSERT_EQ(1, PMS_AddTo(NULL, "b@example.jp"));
    EXPECT_EQ(0, PMS_Send());
    EXPECT_EQ(ER_SMTP, PMI_GetError());
    // The port is now valid, and the null folder keeps the scratch folder under watch for the two
    // sends that follow.
    ASSERT_EQ(1, PMS_SetSMTP("127.0.0.1", 25, NULL));
    // Clears the sender and recipient set for the first send; only the recipient is given again.
    ASSERT_EQ(1, PMS_InitMail());
    ASSERT_EQ(1, PMS_AddTo(NULL, "b@example.jp"));
    EXPECT_EQ(0, PMS_Send());
    EXPECT_EQ(ER_FROM, PMI_GetError());
    ASSERT_EQ(1, PMS_InitMail());
    ASSERT_EQ(1, PMS_SetFrom(NULL, "a@example.jp"));
    EXPECT_EQ(0, PMS_Send());
    EXPECT_EQ(ER_TO, PMI_GetError());
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA((folder + "\\*.eml").c_str(), &fd);
    // An invalid handle is the result wanted here: the search found no message file.
    EXPECT_EQ(INVALID_HANDLE_VALUE, find);
    if (find != INVALID_HANDLE_VALUE)
        FindClose(find);
    ASSERT_EQ(1, PMS_SetSMTP("127.0.0.1", 25, ""));
}
