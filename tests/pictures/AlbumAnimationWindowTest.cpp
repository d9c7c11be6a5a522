// The album animation as the user makes and tunes it: the kind asked, the animation shown in an
// image window, its setup dialogs driven (size with the aspect kept, the slow-size question, delay,
// JPEG quality preview, cancel), the file saved on OK and let go when the window closes.
#include "AlbumAnimation.h"
#include "AlbumAnimationIds.h"
#include "ImageWindow.h"
#include "AlbumCommandTargets.h"
#include "NewPictureIds.h"
#include "PictureFixtures.h"
#include "Pictures.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "CommandIds.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TimerIds.h"
#include "TestKit.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace picturetest;

namespace {

// Drives the album animation through its real windows and dialogs. The calls that open a dialog do
// not return until it closes, so each test starts a second thread that waits for the dialog, works
// its controls and closes it, while the test's own thread runs the call. The fixture's Make does
// this for the kind dialog and returns the image window showing the new animation. The tests then
// compare three things that have to agree: the album's save options, the window's record and the
// file on disk.
std::string Cp932(const wchar_t* text)
{
    char out[1024] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

void Pump(int ms)
{
    // Timers and repaints arrive as messages on this thread, so a plain Sleep here would hold them
    // up.
    testkit::PumpMessages(ms);
}

HWND WaitForDialogWith(int control)
{
    // A dialog is recognised by a control that only it has. The result is null when none turns up
    // within ten seconds, and the driver threads then simply return.
    return testkit::WaitForOwnDialog([control](HWND w) { return GetDlgItem(w, control) != nullptr; }, 10000);
}

int DialogNumber(HWND dialog, int id)
{
    // Text that is not a number reads as 0.
    return (int)GetDlgItemInt(dialog, id, nullptr, FALSE);
}

std::vector<int> FileDelays(const std::string& path, SIZE* size)
{
    int animation = 1;
    void* block = DibFromFile(path.c_str(), &animation, nullptr);
    std::vector<int> d;
    // A file that cannot be read, or is no animation, gives an empty list, which fails the
    // comparison with the expected delays. In that case size is left untouched.
    if (!block || !animation) {
        FreePtr(&block);
        return d;
    }
    GetAnimationSize(block, size);
    for (int i = 0; i < GetAnimationCount(block); i++) {
        int32_t v;
        // Same layout as in the block tests: 32-bit delays from byte 48 on.
        memcpy(&v, (const uint8_t*)block + 48 + 4 * i, 4);
        d.push_back(v);
    }
    FreePtr(&block);
    return d;
}

class AlbumAnimationWindowTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder = SetUpImageWindows("album-animation-window", "ANIMTEST_gazo");
        ASSERT_FALSE(folder.empty());
        // All the pictures are twice as wide as high, so their average, 160 x 80, is too. Item 1
        // is empty; the pictures are items 0, 2 and 3.
        album = MakeAlbum({ WritePicture(folder, "a.bmp", 200, 100, IMAGE_FORMAT_BMP, 1), "",
                            WritePicture(folder, "b.bmp", 120, 60, IMAGE_FORMAT_BMP, 2),
                            WritePicture(folder, "c.bmp", 160, 80, IMAGE_FORMAT_BMP, 3) });
        ASSERT_TRUE(album);
    }
    void TearDown() override
    {
        // The windows go first: closing one that shows the album's animation updates the album's
        // save options, which must still exist then.
        CloseImageWindows();
        FreeAlbums();
    }
    // Makes the album animation of a kind through the command, its kind dialog answered.
    HWND Make(int kindButton)
    {
        std::thread chooser([kindButton] {
            HWND dialog = WaitForDialogWith(IDC_ANIMATION_TYPE_GIF);
            if (!dialog)
                return;
            // GIF is the kind offered first.
            EXPECT_EQ(IsDlgButtonChecked(dialog, IDC_ANIMATION_TYPE_GIF), (UINT)BST_CHECKED);
            Sleep(300);
            testkit::SaveScreenshot(dialog, "album-animation-kind");
            SendMessageA(GetDlgItem(dialog, kindButton), BM_CLICK, 0, 0);
            // Posted, not sent, so this thread does not wait for the dialog to close.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        // The result is 1 even when the dialog is cancelled, so it does not prove that an
        // animation was made. The window, looked up by the file's path, does.
        int made = MakeAnimation(nullptr, album);
        chooser.join();
        EXPECT_EQ(made, 1);
        AnimationSaveOptions* o = GetAnimationSaveOptions(album);
        return FindImageWindowOfFile(o->path);
    }
    ImageWindowRecord* Record(HWND window)
    {
        // Stays null if the window has no record, which the tests assert on.
        ImageWindowRecord* record = nullptr;
        FindImageWindowRecord(window, &record);
        return record;
    }
    std::string folder;
    AlbumRecord* album = nullptr;
};

TEST_F(AlbumAnimationWindowTest, TheCommandAsksTheKindAndShowsTheAnimationUntilItsWindowCloses)
{
    // Each kind button with the file extension and the kind number it must lead to.
    const struct {
        int button;
        const char* extension;
        int kind;
    } kinds[] = { { IDC_ANIMATION_TYPE_GIF, ".gif", 0 }, { IDC_ANIMATION_TYPE_JPEG, ".zaj", 2 } };
    for (const auto& k : kinds) {
        HWND window = Make(k.button);
        ASSERT_TRUE(window) << k.extension;
        AnimationSaveOptions* o = GetAnimationSaveOptions(album);
        // Copied, because the file is checked again after the window has closed.
        std::string path = o->path;
        EXPECT_EQ(o->kind, k.kind);
        EXPECT_EQ(o->delay, 250);
        EXPECT_EQ(o->repeat, 1);
        EXPECT_EQ(path.substr(path.size() - 4), k.extension);
        ImageWindowRecord* record = Record(window);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->animationPreview, 1);
        EXPECT_EQ(record->isAnimation, 1);
        EXPECT_EQ(FindAlbumByImageWindow(window), album);
        EXPECT_EQ(GetAnimationCount(record->picture), 3) << "three pictures, the empty frame left out";
        SIZE size;
        EXPECT_EQ(FileDelays(path, &size), std::vector<int>(3, 250)) << k.extension;
        Pump(300);
        // Closing the window must delete the temporary file and clear fileExists in the options,
        // so that the next round of the loop starts afresh.
        DestroyWindow(window);
        EXPECT_FALSE(testkit::FileExists(path)) << "the temporary file goes with its window";
        EXPECT_EQ(o->fileExists, 0);
    }

    // cancelling the kind makes nothing
    std::thread canceller([] {
        HWND dialog = WaitForDialogWith(IDC_ANIMATION_TYPE_GIF);
        if (dialog)
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    EXPECT_EQ(MakeAnimation(nullptr, album), 1);
    canceller.join();
    // As the return value is 1 here too, the empty window table is the proof that cancelling made
    // nothing.
    EXPECT_EQ(ImageWindowTable.count, 0);
}

TEST_F(AlbumAnimationWindowTest, TheGifSetupResizesWithTheAspectKeptAsksBeforeLargeSizesAndSavesOnOk)
{
    HWND window = Make(IDC_ANIMATION_TYPE_GIF);
    ASSERT_TRUE(window);
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    // Kept from before the dialog opens, since the dialog writes into the same options.
    const int w0 = o->frameWidth, h0 = o->frameHeight;
    ASSERT_GT(w0, 0);
    std::string path = o->path;
    // Filled in by the driver thread and read only after join, so it needs no lock.
    struct Seen {
        int heightAfterTyping = 0, widthShownAfterNo = 0, delayShown = 0;
        std::string question, title;
    } seen;
    std::thread driver([&seen, w0] {
        HWND dialog = WaitForDialogWith(IDC_ANIMATION_DELAY_SCROLL);
        if (!dialog)
            return;
        seen.title = testkit::WindowText(dialog);
        Sleep(500);
        testkit::SaveScreenshot(dialog, "album-animation-gif-setup");
        // a size of 640 or more wide asks first; "no" keeps the stored size
        SetDlgItemInt(dialog, IDC_ANIMATION_WIDTH, 1200, FALSE);
        // The setup dialog is excluded, so only a box in front of it that offers a No button will
        // match.
        HWND box = testkit::WaitForOwnDialog(
            [dialog](HWND w) { return w != dialog && GetDlgItem(w, IDNO) != nullptr; }, 5000);
        if (box) {
            // The box can be found before its text is there, so the text is polled for up to 100 x
            // 20 ms, two seconds.
            for (int i = 0; i < 100 && seen.question.empty(); i++, Sleep(20))
                seen.question = testkit::MessageBoxText(box);
            testkit::PressButton(box, IDNO);
        }
        Sleep(300);
        seen.widthShownAfterNo = DialogNumber(dialog, IDC_ANIMATION_WIDTH);
        // half the width: the height follows at once, the animation one second later
        SetDlgItemInt(dialog, IDC_ANIMATION_WIDTH, (UINT)(w0 / 2), FALSE);
        // Setting the text returns only after the dialog has handled it, so the height can be read
        // without a wait.
        seen.heightAfterTyping = DialogNumber(dialog, IDC_ANIMATION_HEIGHT);
        // Longer than the one second after which the animation is rebuilt at the new size.
        Sleep(1800);
        HWND delay = GetDlgItem(dialog, IDC_ANIMATION_DELAY_SCROLL);
        // The scroll bar's handle goes along as the message's last parameter, as a real scroll bar
        // would send it. Without it the dialog could not tell which bar was moved.
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 90), (LPARAM)delay);
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_PAGERIGHT, 0), (LPARAM)delay);
        seen.delayShown = DialogNumber(dialog, IDC_ANIMATION_DELAY_VALUE);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowAnimationSetup(window, Record(window)), 1);
    driver.join();
    EXPECT_EQ(seen.title, Cp932(L"アニメーションの設定"));
    // The question must name the height that goes with the typed width at the same aspect, rounded
    // to the nearest pixel. For a frame twice as wide as high that is 1200 x 600.
    EXPECT_NE(seen.question.find("1200 x " + std::to_string((int)(1200.0 * h0 / w0 + 0.5))),
              std::string::npos)
        << seen.question;
    EXPECT_EQ(seen.widthShownAfterNo, w0);
    // Half the width is a whole-number division, and the height is then rounded from it: 160 x 80
    // would give 80 and 40.
    EXPECT_EQ(seen.heightAfterTyping, (int)((w0 / 2) * (double)h0 / w0 + 0.5));
    EXPECT_EQ(seen.delayShown, 110); // position 90 + 10, one page on
    EXPECT_EQ(o->frameWidth, w0 / 2);
    EXPECT_EQ(o->delay, 110);
    ImageWindowRecord* record = Record(window);
    ASSERT_TRUE(record);
    SIZE shown;
    ASSERT_TRUE(GetAnimationSize(record->picture, &shown));
    EXPECT_EQ(shown.cx, w0 / 2) << "rebuilt in the window";
    // the file was written on OK with the new size and delay; ImageMagick reads a copy
    SIZE size = {};
    // Reads the file back from disk, so this fails if OK changes only the options and the window.
    EXPECT_EQ(FileDelays(path, &size), std::vector<int>(3, 110));
    EXPECT_EQ(size.cx, w0 / 2);
    std::string copy = testkit::BuildDir() + "\\album-animation-setup.gif";
    EXPECT_TRUE(CopyFileA(path.c_str(), copy.c_str(), FALSE));
    char sizes[64];
    snprintf(sizes, sizeof(sizes), "%d %d\n", (int)size.cx, (int)size.cy);
    // The expected size goes beside the copy as "width height" and a line break, for the check
    // outside this program.
    testkit::WriteFileBytes(testkit::BuildDir() + "\\album-animation-setup.size", sizes);
}

TEST_F(AlbumAnimationWindowTest, TheJpegSetupPreviewsTheQualityAndCancelPutsTheOpeningSettingsBack)
{
    HWND window = Make(IDC_ANIMATION_TYPE_JPEG);
    ASSERT_TRUE(window);
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    // A full copy, so that one comparison at the end covers every setting the dialog may touch.
    const AnimationSaveOptions opening = *o;
    struct Seen {
        std::string title, ratio;
        bool frameHidden = false, radiosOffWithoutOverlay = false;
        int qualityShown = -1;
    } seen;
    std::thread driver([&seen, &opening] {
        HWND dialog = WaitForDialogWith(IDC_ANIMATION_QUALITY);
        // The quality control marks the JPEG setup; the GIF setup is recognised by its delay bar
        // instead.
        if (!dialog)
            return;
        seen.title = testkit::WindowText(dialog);
        seen.frameHidden = !IsWindowVisible(GetDlgItem(dialog, IDC_ANIMATION_PREVIEW_FRAME));
        // The step buttons are off as long as the overlay box is not ticked.
        seen.radiosOffWithoutOverlay = !IsWindowEnabled(GetDlgItem(dialog, IDC_ANIMATION_STEPS_10));
        HWND quality = GetDlgItem(dialog, IDC_ANIMATION_QUALITY);
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 200), (LPARAM)quality);
        seen.qualityShown = DialogNumber(dialog, IDC_ANIMATION_QUALITY_VALUE);
        // Together with the quality and the width, this gives Cancel several changed settings to
        // undo.
        SendMessageA(GetDlgItem(dialog, IDC_ANIMATION_OVERLAY), BM_CLICK, 0, 0);
        SetDlgItemInt(dialog, IDC_ANIMATION_WIDTH, (UINT)(opening.frameWidth / 2), FALSE);
        // Waits until the animation has been rebuilt at half the width, so that Cancel has to
        // restore the picture in the window and not just the numbers.
        Sleep(1800);
        UpdateWindow(dialog);
        Sleep(300);
        seen.ratio = testkit::WindowText(GetDlgItem(dialog, IDC_ANIMATION_RATIO));
        testkit::SaveScreenshot(dialog, "album-animation-jpeg-setup");
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    // Returns 1 after Cancel just as after OK, so the outcome is judged from the options and the
    // window below.
    EXPECT_EQ(ShowAnimationSetup(window, Record(window)), 1);
    driver.join();
    EXPECT_EQ(seen.title, Cp932(L"JPEGの品質の設定"));
    EXPECT_TRUE(seen.frameHidden);
    EXPECT_TRUE(seen.radiosOffWithoutOverlay);
    EXPECT_EQ(seen.qualityShown, 200);
    // Finding the text at position 0 means that the label starts with it; the figures after it are
    // not fixed.
    EXPECT_EQ(seen.ratio.rfind(Cp932(L"サイズ:"), 0), 0u) << seen.ratio;
    EXPECT_EQ(memcmp(o, &opening, sizeof(opening)), 0) << "cancel puts every setting back";
    SIZE shown;
    ASSERT_TRUE(GetAnimationSize(Record(window)->picture, &shown));
    EXPECT_EQ(shown.cx, opening.frameWidth) << "and the animation at its opening size";
}

TEST_F(AlbumAnimationWindowTest, TheJpegSetupWritesTheAnimatedJpegOnOk)
{
    HWND window = Make(IDC_ANIMATION_TYPE_JPEG);
    ASSERT_TRUE(window);
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    std::string path = o->path;
    // The whole file as first written, to show below that OK really wrote it again.
    const std::string before = testkit::ReadFileBytes(path);
    std::thread driver([] {
        HWND dialog = WaitForDialogWith(IDC_ANIMATION_QUALITY);
        if (!dialog)
            return;
        SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 40),
                     (LPARAM)GetDlgItem(dialog, IDC_ANIMATION_QUALITY));
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(ShowAnimationSetup(window, Record(window)), 1);
    driver.join();
    EXPECT_EQ(o->quality, 40);
    EXPECT_NE(testkit::ReadFileBytes(path), before) << "written again at the new quality";
    EXPECT_EQ(IsImage(path.c_str()), IMAGE_FORMAT_ANIMATEDJPEG);
    SIZE size = {};
    // Changing the quality must leave the frames and their delays alone.
    EXPECT_EQ(FileDelays(path, &size), std::vector<int>(3, 250));
    EXPECT_EQ(size.cx, o->frameWidth);
}

TEST_F(AlbumAnimationWindowTest, TheAlbumWindowRebuildsTheShownAnimationWhenItsItemsChange)
{
    HWND albumWindow =
        CreateWindowA("STATIC", "album", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(albumWindow);
    // Set before the animation is made, because the watch timer is expected to be running as soon
    // as Make returns.
    album->window = albumWindow;
    HWND window = Make(IDC_ANIMATION_TYPE_GIF);
    ASSERT_TRUE(window);
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    EXPECT_EQ(o->checkTimer, TIMER_ALBUM_ANIMATION_WATCH);
    // Time for the first look, which has nothing to compare with yet and so must not write the
    // file again.
    Pump(700);
    EXPECT_EQ(o->written, 0) << "the first look only takes the items' state";
    ASSERT_EQ(GetAnimationCount(Record(window)->picture), 3);

    // the first picture replaced by a green one: its frame follows
    const COLORREF green = RGB(20, 200, 40);
    std::string greenPath = folder + "\\green.bmp";
    void* dib = CreateDib(200, 100, 24, green);
    ASSERT_TRUE(SaveImage(greenPath.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0));
    FreePtr(&dib);
    // The item is changed directly and nothing is told of it, so the watch has to notice the new
    // name by itself.
    lstrcpynA(album->items[0].name, greenPath.c_str(), sizeof(album->items[0].name));
    Pump(1200);
    ImageWindowRecord* record = Record(window);
    ASSERT_TRUE(record);
    void* frame = nullptr;
    // Frame 0 belongs to the first item, the one just replaced.
    ASSERT_TRUE(GetDibFromAnimation(record->picture, &frame, nullptr, nullptr, 1, 0, (COLORREF)-1, nullptr));
    SIZE size;
    GetDibSize(frame, &size);
    COLORREF c = PixelOf(frame, size.cx / 2, size.cy / 2);
    FreePtr(&frame);
    EXPECT_NEAR(GetGValue(c), 200, 8);
    EXPECT_NEAR(GetRValue(c), 20, 8);

    // a picture added in the empty frame: one frame more
    album->items[1] = album->items[2];
    // The copied item names the same file as item 2, and both count: three pictures become four
    // frames.
    Pump(1200);
    EXPECT_EQ(GetAnimationCount(Record(window)->picture), 4);

    // no picture left: the animation's window goes and the watch stops
    for (int i = 0; i < album->frameCount; i++)
        album->items[i].thumbnail = THUMB_NONE;
    Pump(1200);
    // With no frame left to show, the watch closes the window itself and then clears its own
    // timer.
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(o->checkTimer, 0);
    // The album outlives this window until TearDown, so it must not keep the handle of a destroyed
    // one.
    album->window = nullptr;
    DestroyWindow(albumWindow);
}

TEST_F(AlbumAnimationWindowTest, ConfirmingOrSteppingLetsTheWindowGoOfTheAlbumsAnimation)
{
    // confirming keeps the animation as a copy of the window's own and says how to take it in
    HWND window = Make(IDC_ANIMATION_TYPE_GIF);
    ASSERT_TRUE(window);
    AnimationSaveOptions* o = GetAnimationSaveOptions(album);
    std::string preview = o->path;
    std::string told;
    {
        // Answers the box that confirming brings up. The inner scope ends it before the window's
        // record is looked at.
        BoxAnswer answer;
        SendMessageA(window, WM_COMMAND, IDM_CONFIRM, 0);
        told = answer.Text();
    }
    ImageWindowRecord* record = Record(window);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->animationPreview, 0);
    EXPECT_FALSE(testkit::FileExists(preview));
    // The record now names a file of its own, so deleting the preview leaves the window with a
    // picture it can still read.
    EXPECT_NE(std::string(record->path), preview);
    EXPECT_TRUE(testkit::FileExists(record->path));
    EXPECT_EQ(GetAnimationCount(record->picture), 3);
    EXPECT_NE(told.find(Cp932(L"ドラッグアンドドロップ")), std::string::npos) << told;
    // Copied out, since the record must not be used once its window is destroyed.
    std::string copy = record->path;
    DestroyWindow(window);
    EXPECT_TRUE(testkit::FileExists(copy)) << "the window's own copy is not the album's to delete";
    // Nobody else removes this copy, so the test does.
    DeleteFileA(copy.c_str());

    // stepping to a picture of the album: the animation's file goes
    window = Make(IDC_ANIMATION_TYPE_GIF);
    ASSERT_TRUE(window);
    preview = o->path;
    // Item 3 is the last picture, c.bmp. The window stays open and changes to it, yet the
    // animation's file goes just as if the window had closed.
    ASSERT_EQ(StepImageWindowToFile(window, album->items[3].name, 3), 1);
    EXPECT_EQ(Record(window)->animationPreview, 0);
    EXPECT_FALSE(testkit::FileExists(preview));
}

} // namespace
