// The tip text of a picture: its file name, or the table of its facts chosen in the picture
// information dialog, with the group headings and names as the choices and the options say.
#include "TestKit.h"
#include "BalloonHelp.h"
#include "BalloonTipText.h"
#include "ImageInfo.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>

using namespace testkit;

namespace {

// Checks the text FillPictureTipText builds by writing a small TIFF, filling the tip under several
// choices and reading its lines back as labels and values. The options, the visible flags and the
// tip's lines are program-wide state, so the loop sets or clears them before each fill. Expected
// Japanese headings are turned from wide text into code page 932 to match the labels byte for
// byte.
std::string Sjis(const wchar_t* text)
{
    char out[512];
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Returns an empty path when the bitmap or the save fails; the bitmap is released either way.
std::string WritePicture(const std::string& folder, const char* name, int format)
{
    std::string path = folder + "\\" + name;
    void* dib = CreateDib(64, 48, 24, RGB(40, 120, 200));
    int ok = dib && SaveImage(path.c_str(), dib, format, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : "";
}

// Bits of one mask, so GENERAL | OTHERS is 3 and shows both groups.
enum { GENERAL = 1, OTHERS = 2 };

struct Case {
    const char* name;
    int tiBh, fiBh, shown, hideNames;
    const wchar_t* firstLabel; // null: the first item's " name", empty: none
    bool otherHeading;         // a "<<付加情報>>" line follows the general items
};

TEST(PictureTipText, FactsByTheChoicesAndOptions)
{
    std::string folder = ScratchFolder("picture-tip-text");
    std::string tiff = WritePicture(folder, "photo.tif", IMAGE_FORMAT_TIFF);
    ASSERT_FALSE(tiff.empty());
    LoadImageInfoItems();
    const Case cases[] = {
        { "no facts in tips", 1, 0, GENERAL | OTHERS, 0, L"", false },
        { "general facts alone", 1, 1, GENERAL, 0, nullptr, false },
        { "the other facts alone", 1, 1, OTHERS, 0, L"<<付加情報>>", false },
        { "both groups", 1, 1, GENERAL | OTHERS, 0, L"<<一般的な情報>>", true },
        { "general facts without names", 1, 1, GENERAL, 1, L"", false },
    };
    // Items below this index belong to the general group, the rest to the other one.
    const int generalCount = ImageInfoGroups[0].count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramOptions.TiBh = c.tiBh;
        ProgramOptions.FiBh = c.fiBh;
        HideImageInfoNames = c.hideNames;
        for (int i = 0; i < IMAGE_INFO_ITEMS; i++)
            ImageInfoTable[i].visible = (c.shown & (i < generalCount ? GENERAL : OTHERS)) ? 1 : 0;
        ClearBalloonTipText();
        // Zeroed for each case, so a valid date at the end must come from this fill.
        char stamp[14] = {};
        EXPECT_EQ(BALLOON_TEXT_FILTERED, FillPictureTipText(tiff.c_str(), stamp));
        int lines = GetBalloonTipLineCount();
        // With FiBh off the file name is a value without a label, and the checks of the table do
        // not apply.
        if (!c.fiBh) {
            EXPECT_EQ(1, lines);
            EXPECT_STREQ("photo.tif", GetBalloonTipValue(0));
            EXPECT_STREQ("", GetBalloonTipLabel(0));
            continue;
        }
        ASSERT_GE(lines, 2);
        // The general items get a heading only when the other group shows too. Alone, they start
        // with the first item's label behind a space.
        if (c.firstLabel) {
            EXPECT_EQ(Sjis(c.firstLabel), GetBalloonTipLabel(0));
        } else {
            EXPECT_EQ(std::string(" ") + ImageInfoTable[0].label, GetBalloonTipLabel(0))
                << "the file name first";
        }
        bool otherHeading = false;
        for (int i = 1; i < lines; i++)
            otherHeading = otherHeading || Sjis(L"<<付加情報>>") == GetBalloonTipLabel(i);
        EXPECT_EQ(c.otherHeading, otherHeading);
        if (c.hideNames) {
            for (int i = 0; i < lines; i++)
                EXPECT_STREQ("", GetBalloonTipLabel(i)) << i;
        }
        EXPECT_EQ(1, IsCorrectImgTime(stamp)) << "the frame's date stamp is filled";
    }
    // a file that is no picture gives no text
    ProgramOptions.FiBh = 1;
    ClearBalloonTipText();
    // The answer differs from that for a readable picture, and a null stamp is accepted here.
    EXPECT_EQ(BALLOON_TEXT_DIRECT, FillPictureTipText((folder + "\\missing.tif").c_str(), nullptr));
    EXPECT_EQ(0, GetBalloonTipLineCount());
    LoadImageInfoItems();
    HideImageInfoNames = 0;
}

} // namespace
