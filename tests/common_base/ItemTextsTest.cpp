// COMMON's size texts, internet shortcuts' URLs and movie extensions.
#include "TestKit.h"
#include "Common.h"
#include "CommonItemFiles.h"
#include "CommonText.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string>

using namespace testkit;

namespace {

TEST(SizeText, KilobytesRoundedUpThenMegabytesAndGigabytes)
{
    struct Case {
        double megabytes;
        const char* want;
    } cases[] = {
        { 0, "0 KB" },
        { -1, "0 KB" },
        { NAN, "0 KB" },
        { 1 / 1048576.0, "1 KB" },
        { 1024 / 1048576.0, "1 KB" },
        { 1025 / 1048576.0, "2 KB" },
        { 57654 / 1048576.0, "57 KB" },
        { 1.0, "1.0 MB" },
        { 1.55, "1.6 MB" },
        { 1023.9, "1023.9 MB" },
        { 2048.0, "2.0 GB" },
        { 1e12, "976562500.0 GB" },
    };
    for (const Case& c : cases) {
        char text[BYTE_SIZE_TEXT];
        memset(text, 'x', sizeof(text));
        EXPECT_EQ((int)strlen(c.want), GetByteSizeString(c.megabytes, text, 0)) << c.want;
        EXPECT_STREQ(c.want, text);
    }
}

TEST(UrlLinkFiles, UrlReadAndMoviesKnownByExtension)
{
    std::string folder = ScratchFolder("urltexts");
    struct Case {
        const char* name;
        std::string bytes;
        int ok;
        std::string url;
    } cases[] = {
        { "a.url", "[InternetShortcut]\r\nURL=http://example.com/\r\n", 1, "http://example.com/" },
        { "b.url", "[InternetShortcut]\r\nIconIndex=0\r\n", 0, "" },
        { "c.txt", "[InternetShortcut]\r\nURL=http://example.com/\r\n", 0, "" },
        { "d.url", "[InternetShortcut]\r\nURL=" + std::string(400, 'u') + "\r\n", 1, std::string(255, 'u') },
        // a double-byte character across the end is cut whole
        { "e.url", "[InternetShortcut]\r\nURL=" + std::string(254, 'u') + "\x88\xC3" + "\r\n", 1,
          std::string(254, 'u') },
    };
    for (const Case& c : cases) {
        std::string path = folder + "\\" + c.name;
        ASSERT_TRUE(WriteFileBytes(path, c.bytes));
        char url[INTERNET_URL_SIZE];
        lstrcpyA(url, "stale");
        EXPECT_EQ(c.ok, GetUrlFromUrlLinkFile(path.c_str(), url)) << c.name;
        EXPECT_EQ(c.url, std::string(url)) << c.name;
    }
    char url[INTERNET_URL_SIZE] = "stale";
    EXPECT_EQ(0, GetUrlFromUrlLinkFile((folder + "\\missing.url").c_str(), url));
    EXPECT_STREQ("", url);

    for (const char* movie : { "a.avi", "b.MPG", "c.mpeg", "d.wmv", "e.asf", "f.mov", "g.mp4", "h.qt" })
        EXPECT_EQ(1, IsMovExtension(movie)) << movie;
    for (const char* other : { "a.jpg", "avi", "a.avi.txt", "", "a.mp3" })
        EXPECT_EQ(0, IsMovExtension(other)) << other;
}

} // namespace
