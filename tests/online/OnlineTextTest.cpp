// OnlineTextTest.cpp - the pure pieces: version code, User-Agent, tag replies, form bodies, URL checks,
// buffer sizes, temporary file names and the parameter block's pointers.
#include <gtest/gtest.h>
#include "ModuleVersion.h"
#include "QbInternet.h"
#include "ServiceParamBlock.h"
#include "ServiceRequest.h"
#include "TagReply.h"
#include "OnlineTempFiles.h"
#include "UrlParts.h"

// Checks text and number rules that need no running service, mostly as tables of input and
// expected result. They cover what goes into a request (version code, User-Agent, form body, URL
// parts, flags), what is read from a reply (tag values, numbers, buffer sizes), and the checks on
// addresses, redirects and temporary files. The last test covers the parameter block, whose words
// stand for pointers kept beside it. The tests share no state, so they can run in any order.
TEST(VersionCode, FirstFourNumbersTwoDigitsEach)
{
    struct {
        const char* text;
        const char* code;
    } rows[] = {
        { "10.0", "10000000" },       { "10.0.3.1", "10000301" }, { "1.2.3.4.5", "01020304" },
        { "100.2.3.4", "100020304" }, { "", "00000000" },         { "a.b.c.d", "00000000" },
        { "7x.3", "07030000" },       { "1..2", "01000200" },     { "99999999999.1", "999999999010000" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.code, MakeVersionCode(row.text)) << row.text;
}

TEST(UserAgent, NameVersionAndModule)
{
    EXPECT_EQ("A/10.0.3.1(VxClient/1.0.0.18)", MakeUserAgent("A", "10.0.3.1", "VxClient", "1.0.0.18"));
}

TEST(ModuleVersion, ReadsTheLibrarysProductVersion)
{
    HMODULE dll = LoadLibraryA("VxClient.dll");
    ASSERT_NE(nullptr, dll);
    // Needs the module loaded, so the values are read before FreeLibrary. The expected version is
    // written out and has to follow the library's version resource.
    CModuleVersion version(dll);
    EXPECT_EQ("VxClient", version.GetModuleName());
    EXPECT_EQ("1.0.0.18", version.GetProductVersion());
    FreeLibrary(dll);
}

TEST(TagReply, ValuesByIndex)
{
    // A value needs both tags. When the first closing tag stands before the opening one, the value
    // runs to the end of the text, later closing tags included: "</a><a>x</a>" gives "x</a>".
    // Other tags inside a value are plain text.
    struct {
        const char* text;
        const char* tag;
        int index;
        const char* value;
    } rows[] = {
        { "<a>x</a><a>y</a>", "a", 0, "x" },
        { "<a>x</a><a>y</a>", "a", 1, "y" },
        { "<a>x</a><a>y</a>", "a", 2, "" },
        { "HTTP junk\r\n<result>0</result>\r\n", "result", 0, "0" },
        { "<result>0", "result", 0, "" },              // truncated: no closing tag
        { "</a>tail<a>x", "a", 0, "x" },               // closing tag before the opening one: the rest
        { "<a>one</b>two</a>", "a", 0, "one</b>two" }, // wrongly nested inside
        { "x</a><a>rest", "a", 0, "rest" },
        { "</a><a>x</a>", "a", 0, "x</a>" },
        { "<A>x</A>", "a", 0, "" }, // case-sensitive
        { "", "a", 0, "" },
    };
    for (const auto& row : rows) {
        CTagReply reply(row.text);
        // Starts out filled, so that a missing tag must clear the string and not merely leave it
        // alone.
        std::string value = "stale";
        reply.GetTagValue(&value, row.tag, row.index);
        EXPECT_EQ(row.value, value) << row.text << " [" << row.index << "]";
    }
}

TEST(TagReply, NestedValuesAndCounts)
{
    CTagReply reply(
        "<result>0</result><information><no>1</no><type>a</type></information>"
        "<information><no>2</no></information><information><no>3</no><type>c</type></information>");
    EXPECT_EQ(3, reply.CountTags("information"));
    EXPECT_EQ(0, reply.CountTags("update"));
    std::string v;
    // The first index picks the outer block, the second the tag inside it; both count from 0.
    reply.GetNestedTagValue(&v, "information", "no", 1, 0);
    EXPECT_EQ("2", v);
    // The second block has no type. The result must be empty and not the "c" of the block after
    // it.
    reply.GetNestedTagValue(&v, "information", "type", 1, 0);
    EXPECT_EQ("", v);
    reply.GetNestedTagValue(&v, "information", "type", 2, 0);
    EXPECT_EQ("c", v);
    reply.GetNestedTagValue(&v, "update", "url", 0, 0);
    EXPECT_EQ("", v);
}

TEST(TagReply, ResultValuesAreNotTrimmed)
{
    CTagReply reply("<result> 0</result>");
    std::string v;
    reply.GetTagValue(&v, "result", 0);
    // The blank survives, so comparing with "0" as text fails although the same value reads as the
    // number 0. Code that checks a result has to know which of the two it does.
    EXPECT_NE("0", LowerCased(v));
    EXPECT_EQ(0, DecimalValueOf(v));
    // Reading stops at the first non-digit, and text that starts with none gives 0, so 0 alone
    // does not prove that a number was there.
    EXPECT_EQ(601, DecimalValueOf("601abc"));
    EXPECT_EQ(0, DecimalValueOf("x601"));
    EXPECT_GT(DecimalValueOf("99999999999999999999"), 0); // no overflow into negatives
}

TEST(TagReply, NewsNumbersAreDecimalOnly)
{
    // Nine digits pass and ten do not, which keeps accepted values within a 32-bit int. Leading
    // zeros are fine; signs, blanks, path characters and the full-width digit are refused.
    const char* good[] = { "1", "12", "000123456" };
    const char* bad[] = { "", "-1", "1a", "..\\x", "a\\b", "1234567890", " 1", "１" };
    for (const char* t : good)
        EXPECT_TRUE(IsDecimalNumber(t)) << t;
    for (const char* t : bad)
        EXPECT_FALSE(IsDecimalNumber(t)) << t;
}

TEST(FormBody, FieldsInOrderValuesEncoded)
{
    // Empty values still send their name and the equals sign, so the receiver sees the field as
    // present but empty.
    EXPECT_EQ("pcode=A&pvers=01020304&no=12&adminid=&adminpass=", BuildFormBody({ { "pcode", "A" },
                                                                                  { "pvers", "01020304" },
                                                                                  { "no", "12" },
                                                                                  { "adminid", "" },
                                                                                  { "adminpass", "" } }));
    // a value cannot add fields: & = + % and blanks are escaped, Shift-JIS bytes too
    EXPECT_EQ("adminid=a%26no%3D9+x%2B%25&adminpass=%82%A0%5C",
              BuildFormBody({ { "adminid", "a&no=9 x+%" }, { "adminpass", "\x82\xA0\x5C" } }));
}

TEST(UrlCheck, OnlyPlainWebAddressesOpen)
{
    // The scheme must be http or https in either case, and a host must follow it. Quotes, blanks
    // and bytes outside ASCII are refused wherever they stand in the address.
    struct {
        const char* url;
        bool ok;
    } rows[] = {
        { "http://example.jp/page?id=1&x=2", true },
        { "https://example.jp/", true },
        { "HTTP://example.jp/", true },
        { "http://127.0.0.1:8080/v1.0/?file=GetInfo", true },
        { "javascript:alert(1)", false },
        { "file:///C:/Windows/win.ini", false },
        { "ftp://example.jp/", false },
        { "mailto:a@b", false },
        { "http://example.jp/\"a", false },
        { "http://example.jp/ a", false },
        { "http://example.jp/'a", false },
        { "http://example.jp/\x82\xA0", false },
        { "http://", false },
        { "", false },
        { "C:\\Windows\\notepad.exe", false },
        { "\\\\server\\share", false },
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.ok, IsOpenableUrl(row.url)) << row.url;
    EXPECT_FALSE(IsOpenableUrl(nullptr));
}

TEST(UrlParts, PortPathAndQuery)
{
    // One object is split repeatedly, so a later call must replace what an earlier one left: the
    // port goes from 8080 to 443, the https default, and the secure flag turns on.
    CUrlParts parts;
    parts.Split("http://127.0.0.1:8080/v1.0/?file=GetInfo");
    EXPECT_STREQ("127.0.0.1", parts.GetHost());
    EXPECT_EQ(8080, parts.GetPort());
    EXPECT_STREQ("/v1.0/", parts.GetPath());
    EXPECT_STREQ("?file=GetInfo", parts.GetExtraInfo());
    EXPECT_FALSE(parts.IsSecure());
    parts.Split("https://example.jp/x");
    EXPECT_EQ(443, parts.GetPort());
    EXPECT_TRUE(parts.IsSecure());
    const char* bad[] = { "file:///c:/x", "not a url", "", "http://" };
    for (const char* url : bad) {
        // Written out because EXPECT_THROW checks only the type, and the code matters here too.
        // The failure line is reached only when Split returns normally.
        try {
            parts.Split(url);
            ADD_FAILURE() << url;
        } catch (const CQbException& e) {
            EXPECT_EQ(20005, e.GetCode()) << url;
        }
    }
    // An overlong path must throw rather than be cut short, as a shortened path would address
    // something else.
    std::string longPath = "http://example.jp/" + std::string(300, 'a');
    EXPECT_THROW(parts.Split(longPath.c_str()), CQbException);
}

TEST(HttpRules, ReadBufferSizes)
{
    // Up to 1024 bytes the buffer is 1024. Above that it is a hundredth of the length, rounded
    // down, so 1025 gives 10 and 10239 gives 102. From 10240 on it stays at 10240.
    struct {
        int length, size;
    } rows[] = { { 0, 1024 },  { 500, 1024 },  { 1024, 1024 },   { 1025, 10 },
                 { 5000, 50 }, { 10239, 102 }, { 10240, 10240 }, { 20000000, 10240 } };
    for (const auto& row : rows)
        EXPECT_EQ(row.size, ReadBufferSizeFor(row.length)) << row.length;
}

TEST(HttpRules, SecureRequestsStaySecure)
{
    EXPECT_TRUE(IsRedirectAllowed(false, "http://a/"));
    EXPECT_TRUE(IsRedirectAllowed(true, "https://a/b"));
    EXPECT_FALSE(IsRedirectAllowed(true, "http://a/b"));
    // For a secure request an unknown target counts as not allowed.
    EXPECT_FALSE(IsRedirectAllowed(true, nullptr));
    // With this WinINet flag set, a redirect from https to http would be followed silently, so it
    // must be absent from secure requests.
    EXPECT_EQ(0u, RequestFlagsFor(true) & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP);
    EXPECT_NE(0u, RequestFlagsFor(true) & INTERNET_FLAG_SECURE);
    EXPECT_EQ(0u, RequestFlagsFor(false) & INTERNET_FLAG_SECURE);
}

TEST(TempFiles, OnlyTheLibrarysOwnFiles)
{
    std::string made = CreateQbTempFile();
    EXPECT_TRUE(IsOwnTempFile(made)) << made;
    // Only the name is needed, so the file is removed at once and does not turn up in later
    // listings of the folder.
    DeleteFileA(made.c_str());
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string t = folder;
    // The rows fail for different reasons: climbing out of the folder, wrong prefix, wrong
    // extension, another folder, a subfolder, no number after QB, and an empty path.
    const std::string bad[] = { t + "QB..\\..\\x.tmp",
                                t + "other.tmp",
                                t + "QB12.exe",
                                "C:\\QB12.tmp",
                                t + "sub\\QB12.tmp",
                                t + "QBzz.tmp",
                                "" };
    for (const std::string& p : bad)
        EXPECT_FALSE(IsOwnTempFile(p)) << p;
}

TEST(ServiceParamBlock, PointersBesideTheBlock)
{
    static char album[] = "a.abm";
    // Zeroed first, so that fields SetDeliveryInputs does not fill hold no leftover values.
    ServiceCall call = {};
    SetDeliveryInputs(&call, album, nullptr, "t", "c", "m");
    // Compares addresses, not text: the caller's own pointer must come back. A null input, as for
    // the thumbnail, comes back as null.
    EXPECT_EQ(album, GetServicePointer(&call, SPB_ALBUM_PATH, SERVICE_BESIDE(&call, albumPath)));
    EXPECT_EQ(nullptr, GetServicePointer(&call, SPB_THUMBNAIL_PATH, SERVICE_BESIDE(&call, thumbnailPath)));
    // a word that no longer stands for the pointer beside it gives no pointer
    SetServiceWord(&call.block, SPB_TITLE, 12345);
    EXPECT_EQ(nullptr, GetServicePointer(&call, SPB_TITLE, SERVICE_BESIDE(&call, title)));
    // Not a real window; the value only has to survive being stored in the block and read back.
    HWND w = (HWND)(intptr_t)0x1234;
    SetServiceOwner(&call.block, w);
    EXPECT_EQ(w, GetServiceOwner(&call.block));
}
