// What a balloon tip says over the parts of a real album window: covers, the title band, frames,
// texts and page zones, with what the options TiBh, FiBh and DspMenuBtn leave of each.
#include "AlbumWindowFixture.h"
#include "TestKit.h"
#include "AlbumHitTest.h"
#include "AlbumTipText.h"
#include "AlbumViewSpreads.h"
#include "BalloonHelp.h"
#include "BalloonTipText.h"
#include "CommandIds.h"
#include "ImageInfo.h"
#include "Pictures.h"
#include "Menus.h"
#include "PageGeometry.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <stdio.h>
#include <string>

namespace {

struct Tip {
    std::string text;
    int menu;
};

Tip TipAt(HWND window, POINT pt)
{
    ClearBalloonTipText();
    SetBalloonTipMenuMode(0);
    ApplyBalloonTipFilter(GetAlbumWindowTipText(window, pt));
    return { GetBalloonTipValue(0), GetBalloonTipMenuMode() };
}

// The first point of a row of the window that a zone test takes.
POINT FirstPointWhere(HWND window, int y, int (*in)(const AlbumRecord*, POINT), const AlbumRecord* album)
{
    RECT client;
    GetClientRect(window, &client);
    for (int x = 0; x < client.right; x++)
        if (in(album, POINT{ x, y }))
            return { x, y };
    return { -1, -1 };
}

class AlbumTipTextTest : public AlbumWindowTest {
  protected:
    void SetUp() override
    {
        AlbumWindowTest::SetUp();
        ProgramOptions.TiBh = ProgramOptions.DspMenuBtn = 1;
        ProgramOptions.FiBh = 0;
        ProgramState.ViewerMode = 0;
    }
    void TearDown() override
    {
        ProgramState.ViewerMode = 0;
        MenuShowing = 0;
        AlbumWindowTest::TearDown();
    }
};

TEST_F(AlbumTipTextTest, TheCoverTheTitleBandAndTheEdge)
{
    AlbumRecord* album = MakePictureAlbum(Sjis("夏の旅").c_str());
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    album = GetAlbumRecord(n);
    ASSERT_TRUE(album->frontCoverShown);
    RECT client;
    GetClientRect(window, &client);
    char title[256];
    snprintf(title, sizeof title, Sjis("%s (%d ページ, 拡大率：%d ％)").c_str(), Sjis("夏の旅").c_str(),
             GetItemPage(album, album->frameCount), 100);
    POINT cover = { (GetCoverLeft(album) + GetCoverRight(album)) / 2,
                    (GetCoverTop(album) + GetCoverBottom(album)) / 2 };
    POINT band = { 60, GetSpreadTop(album) - 4 };
    POINT edge = { 1, client.bottom / 2 };
    ASSERT_TRUE(IsPointAbovePages(album, band));
    struct Case {
        POINT pt;
        int tiBh, menuButton;
        std::string text;
        int menu;
    } cases[] = {
        { cover, 1, 1, Sjis("ページをめくる"), 1 },
        { cover, 0, 1, "", 1 },
        { cover, 1, 0, Sjis("ページをめくる"), 0 },
        { band, 1, 1, title, 1 },
        { band, 0, 0, title, 1 }, // the title band is taken as it is
        { edge, 0, 1, Sjis("アルバムの大きさを変更"), 0 },
    };
    for (const Case& c : cases) {
        ProgramOptions.TiBh = c.tiBh;
        ProgramOptions.DspMenuBtn = c.menuButton;
        Tip tip = TipAt(window, c.pt);
        EXPECT_EQ(c.text, tip.text) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(c.menu, tip.menu) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(album, GetBalloonTipAlbum());
    }
    // while a context menu is open the album says nothing
    ProgramOptions.TiBh = ProgramOptions.DspMenuBtn = 1;
    MenuShowing = 1;
    Tip none = TipAt(window, cover);
    EXPECT_EQ("", none.text);
    EXPECT_EQ(0, none.menu);
    MenuShowing = 0;
    // the title buttons, the layout lock by its state
    struct Button {
        int id, lock;
        const char* text;
    } buttons[] = {
        { IDC_ALBUM_SETTINGS_BUTTON, 0, "アルバムの設定" },
        { IDC_ALBUM_CARDVIEW_BUTTON, 0, "かるた表示" },
        { IDC_ALBUM_MINIMIZE_BUTTON, 0, "アルバムを最小化" },
        { IDC_ALBUM_CLOSE_BUTTON, 0, "アルバムを閉じる" },
        { IDC_ALBUM_LOCK_BUTTON, 1, "レイアウトは固定されています" },
        { IDC_ALBUM_LOCK_BUTTON, 0, "レイアウトは非固定です" },
    };
    for (const Button& b : buttons) {
        album->layoutLock = b.lock;
        ClearBalloonTipText();
        HWND button = GetDlgItem(window, b.id);
        ASSERT_NE(nullptr, button) << b.id;
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetAlbumButtonTipText(button));
        EXPECT_EQ(Sjis(b.text), GetBalloonTipValue(0)) << b.id;
    }
    album->layoutLock = 0;
    DestroyWindow(window);
}

TEST_F(AlbumTipTextTest, FramesTextsAndZonesOfAnOpenSpread)
{
    AlbumRecord* album = MakePictureAlbum("spread");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0); // the first spread: empty frames
    album = GetAlbumRecord(n);
    ASSERT_EQ(0, album->spreadFirstItem);
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 0, &r, 0));
    POINT emptyFrame = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    struct Case {
        int viewer;
        std::string text;
        int menu;
    } emptyCases[] = {
        { 0, Sjis("ドラッグ&ドロップで画像を追加"), 1 }, { 1, "", 1 }, // the viewer adds nothing
    };
    for (const Case& c : emptyCases) {
        ProgramState.ViewerMode = c.viewer;
        Tip tip = TipAt(window, emptyFrame);
        EXPECT_EQ(c.text, tip.text) << c.viewer;
        EXPECT_EQ(c.menu, tip.menu) << c.viewer;
    }
    ProgramState.ViewerMode = 0;

    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0); // the second spread: pictures
    album = GetAlbumRecord(n);
    ASSERT_EQ(4, album->spreadFirstItem);
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    POINT picture = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    Tip name = TipAt(window, picture);
    EXPECT_EQ("red.bmp", name.text);
    EXPECT_EQ(1, name.menu);
    // the text box under the green picture
    POINT text = { GetSpreadLeft(album) + (GetTextBoxLeft(album, 5) + GetTextBoxRight(album, 5)) / 2,
                   GetSpreadTop(album) + (GetTextBoxTop(album, 5) + GetTextBoxBottom(album, 5)) / 2 };
    int kind = 0;
    ASSERT_EQ(5, ItemAtPoint(album, text, &kind));
    ASSERT_EQ(ITEM_HIT_TEXT, kind);
    Tip edit = TipAt(window, text);
    EXPECT_EQ(Sjis("ダブルクリックで文章を編集"), edit.text);
    EXPECT_EQ(1, edit.menu);
    // below the pages the album is moved
    RECT client;
    GetClientRect(window, &client);
    POINT below = { client.right / 2, GetSpreadBottom(album) + 2 };
    ASSERT_TRUE(IsPointOutsidePageBand(album, below));
    Tip move = TipAt(window, below);
    EXPECT_EQ(Sjis("アルバムを移動"), move.text);
    EXPECT_EQ(0, move.menu);
    // a page corner turns the page
    POINT next = FirstPointWhere(window, GetSpreadBottom(album) - 3, IsPointOnNextPageZone, album);
    if (next.x >= 0) {
        Tip turn = TipAt(window, next);
        EXPECT_EQ(Sjis("ページをめくる"), turn.text);
    }
    // the open spread's title band: its pages
    char title[256];
    int page = GetCurrentPage(album);
    snprintf(title, sizeof title, Sjis("%s (%d&%d/%d ページ, 拡大率：%d ％)").c_str(), "spread", page + 1,
             page + 2, GetItemPage(album, album->frameCount), 100);
    Tip band = TipAt(window, POINT{ 60, GetSpreadTop(album) - 4 });
    EXPECT_EQ(title, band.text);
    DestroyWindow(window);
}

// With TiBh and FiBh a picture's tip is the table of its facts chosen in the information dialog:
// names left, values right; without names one column; a picture that cannot be read says nothing.
TEST_F(AlbumTipTextTest, APicturesFactsInTwoColumns)
{
    AlbumRecord* album = MakePictureAlbum("facts");
    ASSERT_NE(nullptr, album);
    int n = GetAlbumNumber(album);
    HWND window = Open(album);
    ASSERT_TRUE(window);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    SendMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
    album = GetAlbumRecord(n);
    LoadImageInfoItems();
    ProgramOptions.FiBh = 1;
    RECT r;
    ASSERT_TRUE(GetItemRect(album, 4, &r, 1));
    POINT picture = { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
    int shown = 0;
    for (int i = 0; i < IMAGE_INFO_ITEMS; i++)
        ImageInfoTable[i].visible = i < ImageInfoGroups[0].count;
    HideImageInfoNames = 0;
    Tip facts = TipAt(window, picture);
    shown = GetBalloonTipLineCount();
    EXPECT_GE(shown, 2) << "a picture has a few general facts";
    EXPECT_EQ(1, facts.menu);
    for (int i = 0; i < shown; i++) {
        EXPECT_EQ(' ', GetBalloonTipLabel(i)[0]) << i; // " name", no heading for one table
        EXPECT_NE('<', GetBalloonTipLabel(i)[1]) << i;
    }
    std::string firstLabel = GetBalloonTipLabel(0);
    // only the first fact chosen
    for (int i = 1; i < IMAGE_INFO_ITEMS; i++)
        ImageInfoTable[i].visible = 0;
    TipAt(window, picture);
    EXPECT_EQ(1, GetBalloonTipLineCount());
    EXPECT_EQ(firstLabel, GetBalloonTipLabel(0));
    // names hidden: one column
    HideImageInfoNames = 1;
    TipAt(window, picture);
    EXPECT_EQ(1, GetBalloonTipLineCount());
    EXPECT_STREQ("", GetBalloonTipLabel(0));
    HideImageInfoNames = 0;
    // the missing picture: no text
    ASSERT_TRUE(GetItemRect(album, 7, &r, 0));
    Tip missing = TipAt(window, POINT{ (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
    EXPECT_EQ("", missing.text);
    LoadImageInfoItems();
    DestroyWindow(window);
}

} // namespace
