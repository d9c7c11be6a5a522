// The image effects: what each effect does to a small picture, the bars' ranges, the dialogs driven
// for real (the one-second preview, OK while a preview is pending, preview off, resize and colour
// count), the transparent pick, and automatic correction with its library and scene dialog.
#include "PictureFixtures.h"
#include "TestKit.h"
#include "ImageWindow.h"
#include "ImageEffects.h"
#include "ImageEffectIds.h"
#include "AutoCorrection.h"
#include "PictureEditing.h"
#include "CommandIds.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "Common.h"
#include "ImgEhc.h"
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>
#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using picturetest::PatternDib;
using picturetest::PixelOf;
using picturetest::WritePicture;

// Owns one picture block and releases it when the scope ends, also when an ASSERT leaves the test
// early. Keep one holder for each picture: a copy of this struct would release the same pointer a
// second time.
struct DibFree {
    void* dib;
    explicit DibFree(void* d) : dib(d) {}
    ~DibFree() { FreePtr(&dib); }
};

// Window titles are read through the ANSI functions, so the expected text has to be in code page
// 932 as well. The length -1 makes the conversion include the terminator; text that does not fit
// into 2048 bytes gives an empty string.
std::string Sjis(const wchar_t* text)
{
    char out[2048];
    int n = WideCharToMultiByte(932, 0, text, -1, out, sizeof out, nullptr, nullptr);
    return n > 0 ? std::string(out) : std::string();
}

std::string Loaded(int id)
{
    char text[1024];
    return LoadProgramString(id, text, sizeof text);
}

// A 24-bit picture of one colour plus a little pattern.
void* ColourDib(int width, int height, int r, int g, int b, int spread)
{
    // The pattern picture only supplies a valid header and buffer; the loop below overwrites every
    // pixel.
    void* dib = PatternDib(width, height, 3);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    uint8_t* bits = (uint8_t*)dib + h->biSize + h->biClrUsed * 4;
    // Rows are padded to a multiple of 4 bytes: 10 pixels take 30 bytes, and (30 + 3) & ~3 gives
    // 32.
    int stride = ((width * 3) + 3) & ~3;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            uint8_t* p = bits + y * stride + x * 3;
            // The remainder runs from 0 to 2 * spread, so the wobble runs from -spread to spread:
            // with 20 it is (x * 7 + y * 13) % 41 - 20. All three channels get the same wobble,
            // which gives the picture detail without altering its colour cast, as long as nothing
            // is clamped.
            int wobble = spread ? ((x * 7 + y * 13) % (2 * spread + 1)) - spread : 0;
            auto clamp = [](int v) { return (uint8_t)(v < 0 ? 0 : v > 255 ? 255 : v); };
            p[0] = clamp(b + wobble);
            p[1] = clamp(g + wobble);
            p[2] = clamp(r + wobble);
        }
    return dib;
}

// Averages each channel over the whole picture, in the order red, green, blue. The picture must
// have at least one pixel, or the division has no meaningful result.
void Means(const void* dib, double mean[3])
{
    SIZE s = {};
    GetDibSize(dib, &s);
    mean[0] = mean[1] = mean[2] = 0;
    for (int y = 0; y < s.cy; y++)
        for (int x = 0; x < s.cx; x++) {
            COLORREF c = GetDibPixel(dib, x, y);
            mean[0] += GetRValue(c);
            mean[1] += GetGValue(c);
            mean[2] += GetBValue(c);
        }
    for (int i = 0; i < 3; i++)
        mean[i] /= (double)s.cx * s.cy;
}

// Measures a colour cast as the distance between the strongest and the weakest channel mean: 170,
// 110, 100 gives 70, and a neutral grey gives 0.
double CastOf(const double m[3])
{
    double hi = m[0] > m[1] ? (m[0] > m[2] ? m[0] : m[2]) : (m[1] > m[2] ? m[1] : m[2]);
    double lo = m[0] < m[1] ? (m[0] < m[2] ? m[0] : m[2]) : (m[1] < m[2] ? m[1] : m[2]);
    return hi - lo;
}

// Compares colours through GetDibPixel, not bytes, so row padding plays no part. The tolerance
// holds for each channel separately, and pictures of different sizes are never the same.
bool SamePixels(const void* a, const void* b, int tolerance = 0)
{
    SIZE sa = {}, sb = {};
    GetDibSize(a, &sa);
    GetDibSize(b, &sb);
    if (sa.cx != sb.cx || sa.cy != sb.cy)
        return false;
    for (int y = 0; y < sa.cy; y++)
        for (int x = 0; x < sa.cx; x++) {
            COLORREF p = GetDibPixel(a, x, y), q = GetDibPixel(b, x, y);
            if (abs(GetRValue(p) - GetRValue(q)) > tolerance ||
                abs(GetGValue(p) - GetGValue(q)) > tolerance || abs(GetBValue(p) - GetBValue(q)) > tolerance)
                return false;
        }
    return true;
}

// Runs steps on the next dialogs or message boxes of this process, one step per new window, from
// another thread while the test's thread sits in the modal loop.
class Driver {
  public:
    // The driver must exist before the command that opens the dialog is sent, because that call
    // returns only after the dialog has closed. Steps capture the test's variables by reference,
    // so those variables have to be declared before the driver and outlive it.
    explicit Driver(std::vector<std::function<void(HWND)>> steps) : steps_(std::move(steps))
    {
        // Started in the constructor's body, when all members exist already; the thread uses them
        // at once.
        thread_ = std::thread([this] {
            HWND last = nullptr;
            for (auto& step : steps_) {
                HWND box = nullptr;
                // Each step has 15 seconds of its own for its window to appear, polled in waits of
                // 200 ms.
                DWORD end = GetTickCount() + 15000;
                while (GetTickCount() < end) {
                    box = testkit::WaitForMessageBox(GetCurrentProcessId(), 200);
                    // The window of the previous step can still be on screen while it closes;
                    // comparing with the last handle keeps the next step from running on it.
                    if (box && box != last && IsWindowVisible(box))
                        break;
                    // Once the previous window is destroyed, its handle is forgotten, since
                    // Windows may give the same value to the next window.
                    if (last && !IsWindow(last))
                        last = nullptr;
                    // Clears a rejected window, so that running out of time is not mistaken for
                    // success after the loop.
                    box = nullptr;
                }
                if (!box) {
                    // A window that does not come ends the whole sequence; the later steps are not
                    // run.
                    failed_ = true;
                    return;
                }
                // The text is taken before the step runs, because the step may close the window.
                // The entry has the form caption|message.
                texts_.push_back(testkit::WindowText(box) + "|" + testkit::MessageBoxText(box));
                step(box);
                last = box;
            }
        });
    }
    // Joining first makes the texts, and whatever the steps wrote into the test's variables,
    // complete and readable without a lock. Call it after the modal call has returned; a step must
    // not call it, as the thread would then wait for itself.
    std::vector<std::string> Texts()
    {
        if (thread_.joinable())
            thread_.join();
        return texts_;
    }
    bool Failed()
    {
        Texts();
        return failed_;
    }
    // Destroying a thread that is still joinable would terminate the process. The join also keeps
    // the captured variables alive until the last step is done when an ASSERT returns early.
    ~Driver() { Texts(); }

  private:
    std::vector<std::function<void(HWND)>> steps_;
    std::vector<std::string> texts_;
    std::atomic<bool> failed_{ false };
    std::thread thread_;
};

// Imitates a scroll bar's notification: the code goes into the low word, the position into the
// high word, and the bar's handle into lParam. The message is sent, so the dialog has handled it
// by the time a step reads the new value.
void Scroll(HWND dialog, int bar, int code, int position = 0)
{
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, position), (LPARAM)GetDlgItem(dialog, bar));
}

// Posted, not sent: the driver's thread does not wait while the dialog computes its result or
// closes.
void Press(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// BM_CLICK goes to the button itself, so a check box or radio button changes its state and
// notifies the dialog before this returns.
void Click(HWND dialog, int id)
{
    SendMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Looks the record up anew on each call. Null is possible, so the tests check the window or the
// record before they rely on it.
ImageWindowRecord* Record(HWND window)
{
    ImageWindowRecord* r = nullptr;
    FindImageWindowRecord(window, &r);
    return r;
}

// Gives each dialog test its own folder, profile and image window table. The effects' settings are
// written to the profile in that folder, which lets a test read back what a dialog stored.
class ImageEffects : public ::testing::Test {
  protected:
    void SetUp() override
    {
        folder_ = picturetest::SetUpImageWindows("image_effects", "ZelmioEffectsTest_gazo");
        ASSERT_FALSE(folder_.empty());
        // Fixed values for the options and the program state, so that a test does not depend on
        // what ran before it.
        ProgramOptions.MoveToCenter = 0;
        ProgramState.ExplorerMode = 0;
        lstrcpynA(ProgramState.InstallFolder, folder_.c_str(), MAX_PATH);
        lstrcpynA(ProgramState.ProfilePath, (folder_ + "\\BKSPROF.DAT").c_str(), MAX_PATH);
        ProgramState.DataFolderWritable = 1;
    }
    void TearDown() override
    {
        // The windows go first, because they still use the table that is freed next.
        picturetest::CloseImageWindows();
        FreeImageWindowTable();
    }
    HWND Open(const std::string& path)
    {
        HWND w = OpenPictureFileWindow(nullptr, path.c_str(), -1, 0);
        // Lets the new window work through its first messages before a test sends it commands.
        testkit::PumpMessages(200);
        return w;
    }
    std::string Profile() { return folder_ + "\\BKSPROF.DAT"; }
    std::string folder_;
};

// --- the effects on a small picture ---

void* RunEffect(int kind, const void* source, std::function<void(EffectWorkArea&)> adjust = nullptr)
{
    EffectWorkArea area = {};
    area.source = (void*)source;
    // The colour -1 says that the picture has no edge colour of its own, so the stored one, here
    // white, is the fallback.
    SetEffectDefaults(&area, kind, source, (COLORREF)-1, 0xFFFFFF);
    if (adjust)
        adjust(area);
    ComputeEffectResult(&area);
    return area.result;
}

// Each table row names an effect, an optional change to its default values and a condition that
// the result must meet. The conditions compare with the one source picture of 24 x 16 pixels.
TEST(ImageEffectKinds, EachEffectDoesWhatItsNameSays)
{
    DibFree src(PatternDib(24, 16, 5));
    SIZE size = { 24, 16 };
    struct Case {
        int kind;
        const char* what;
        std::function<void(EffectWorkArea&)> adjust;
        std::function<bool(const void* out)> holds;
    };
    // Pairs each source pixel with the result's pixel at the same place and stops at the first
    // mismatch. It reads at the source's coordinates, so it suits only effects that keep the size.
    auto eachPixel = [&](const void* out, std::function<bool(COLORREF in, COLORREF out)> f) {
        for (int y = 0; y < size.cy; y++)
            for (int x = 0; x < size.cx; x++)
                if (!f(GetDibPixel(src.dib, x, y), GetDibPixel(out, x, y)))
                    return false;
        return true;
    };
    double srcMean[3];
    Means(src.dib, srcMean);
    const Case cases[] = {
        { 15, "negative: 255 minus every channel", nullptr,
          [&](const void* out) {
              return eachPixel(out, [](COLORREF a, COLORREF b) {
                  return GetRValue(b) == 255 - GetRValue(a) && GetGValue(b) == 255 - GetGValue(a) &&
                         GetBValue(b) == 255 - GetBValue(a);
              });
          } },
        { 18, "grey: equal channels near the luma", nullptr,
          [&](const void* out) {
              return eachPixel(out, [](COLORREF a, COLORREF b) {
                  // The weights add up to 1. RGB(200, 100, 50) has a luma of 59.8 + 58.7 + 5.7 =
                  // 124.2, so a grey from 123 to 126 is accepted.
                  double luma = 0.299 * GetRValue(a) + 0.587 * GetGValue(a) + 0.114 * GetBValue(a);
                  return GetRValue(b) == GetGValue(b) && GetGValue(b) == GetBValue(b) &&
                         fabs(GetRValue(b) - luma) <= 2.0;
              });
          } },
        { 8, "colour correction adds per channel, clamped",
          [](EffectWorkArea& a) { a.value[0] = 40, a.value[2] = -255; },
          [&](const void* out) {
              return eachPixel(out, [](COLORREF a, COLORREF b) {
                  // Red 230 becomes 270 and is held at 255; green keeps its default correction of
                  // 0; taking 255 from blue leaves 0 whatever it was.
                  int r = GetRValue(a) + 40;
                  return GetRValue(b) == (r > 255 ? 255 : r) && GetGValue(b) == GetGValue(a) &&
                         GetBValue(b) == 0;
              });
          } },
        { 3, "brightness +50 raises the mean", [](EffectWorkArea& a) { a.value[0] = 50; },
          [&](const void* out) {
              double m[3];
              Means(out, m);
              return m[0] > srcMean[0] + 20 && m[1] > srcMean[1] + 20 && m[2] > srcMean[2] + 20;
          } },
        { 7, "gamma 100 leaves the picture (within 1)", nullptr,
          [&](const void* out) { return SamePixels(out, src.dib, 1); } },
        { 5, "hue 0 leaves the picture (within 2)", nullptr,
          [&](const void* out) { return SamePixels(out, src.dib, 2); } },
        { 17, "posterisation to 2 levels keeps two values per channel",
          [](EffectWorkArea& a) { a.value[0] = 2; },
          [&](const void* out) {
              // Only red is collected; more than two different values would mean that the channel
              // was not reduced to its two levels.
              std::set<int> r;
              for (int y = 0; y < size.cy; y++)
                  for (int x = 0; x < size.cx; x++)
                      r.insert(GetRValue(GetDibPixel(out, x, y)));
              return r.size() <= 2;
          } },
        { 30, "mosaic of 8 makes 8 x 8 blocks of one colour", nullptr,
          [&](const void* out) {
              // x / 8 * 8 is the left edge of the pixel's block in integer arithmetic: column 13
              // is compared with column 8. The size 8 is the effect's default, as this case
              // changes nothing.
              for (int y = 0; y < size.cy; y++)
                  for (int x = 0; x < size.cx; x++)
                      if (GetDibPixel(out, x, y) != GetDibPixel(out, x / 8 * 8, y / 8 * 8))
                          return false;
              return true;
          } },
        { 21, "rotation by 90.0 degrees swaps the sides", [](EffectWorkArea& a) { a.value[0] = 900; },
          [&](const void* out) {
              // The angle is given in tenths of a degree, so 900 is a quarter turn and 24 x 16 has
              // to become 16 x 24.
              SIZE s = {};
              GetDibSize(out, &s);
              return s.cx == 16 && s.cy == 24;
          } },
        { 22, "resize gives the exact size", [](EffectWorkArea& a) { a.value[0] = 50, a.value[1] = 7; },
          [&](const void* out) {
              SIZE s = {};
              GetDibSize(out, &s);
              return s.cx == 50 && s.cy == 7;
          } },
        { 20, "colour count to 1 bit leaves two colours",
          [](EffectWorkArea& a) { a.colorBits = 1, a.colorFlags = ColourCountFlags(1, 2, 0); },
          [&](const void* out) {
              std::set<COLORREF> colours;
              for (int y = 0; y < size.cy; y++)
                  for (int x = 0; x < size.cx; x++)
                      colours.insert(GetDibPixel(out, x, y));
              return colours.size() <= 2;
          } },
        { 9, "mean blur smooths: neighbours come closer", [](EffectWorkArea& a) { a.value[0] = 2; },
          [&](const void* out) {
              // Adds up the red differences between horizontal neighbours. It starts at column 1
              // because column 0 has no left neighbour; a blurred picture must give a smaller sum
              // than its source.
              auto roughness = [&](const void* d) {
                  long sum = 0;
                  for (int y = 0; y < size.cy; y++)
                      for (int x = 1; x < size.cx; x++)
                          sum += abs(GetRValue(GetDibPixel(d, x, y)) - GetRValue(GetDibPixel(d, x - 1, y)));
                  return sum;
              };
              return roughness(out) < roughness(src.dib);
          } },
    };
    for (const Case& c : cases) {
        DibFree out(RunEffect(c.kind, src.dib, c.adjust));
        ASSERT_TRUE(out.dib) << c.what;
        EXPECT_TRUE(c.holds(out.dib)) << c.what;
    }
    // every distortion keeps the size and changes the picture
    for (int kind = 23; kind <= 31; kind++) {
        DibFree out(RunEffect(kind, src.dib));
        ASSERT_TRUE(out.dib) << kind;
        SIZE s = {};
        GetDibSize(out.dib, &s);
        EXPECT_EQ(24, s.cx) << kind;
        EXPECT_EQ(16, s.cy) << kind;
        // Equal sizes are expected just above, so the pictures have to differ in at least one
        // pixel with the default values alone.
        EXPECT_FALSE(SamePixels(out.dib, src.dib)) << kind;
    }
}

// A single pixel is the smallest picture there is: halves of its sides round down to 0, which is
// where radii, centres and bar ranges could go wrong.
TEST(ImageEffectKinds, APictureOfOnePixelGoesThroughEveryEffect)
{
    DibFree src(PatternDib(1, 1, 2));
    for (int kind = 3; kind <= 31; kind++) {
        DibFree out(RunEffect(kind, src.dib));
        ASSERT_TRUE(out.dib) << kind;
        SIZE s = {};
        GetDibSize(out.dib, &s);
        EXPECT_GE(s.cx, 1) << kind;
        EXPECT_GE(s.cy, 1) << kind;
    }
    EffectBar bars[3];
    // In the next test the two maxima of this effect are half the width and half the height. Half
    // of 1 is 0 in integers, so here the limit has to be raised to 1.
    ASSERT_EQ(2, GetEffectBars(27, 1, 1, bars));
    EXPECT_EQ(1, bars[0].maximum); // never an empty range
    EXPECT_EQ(1, bars[1].maximum);
}

TEST(ImageEffectKinds, BarsCoverTheirRangesAndClampAtTheEnds)
{
    EffectBar bars[3];
    struct Case {
        int kind, bar, minimum, maximum;
    };
    // a 200 x 100 picture
    const Case cases[] = {
        { 3, 0, -100, 100 }, { 5, 0, 0, 359 }, { 7, 0, 1, 499 },   { 8, 2, -255, 255 }, { 11, 0, -10, 10 },
        { 17, 0, 2, 64 },    { 19, 0, 3, 10 }, { 21, 0, 0, 3600 }, { 23, 0, 1, 200 },   { 24, 1, 0, 180 },
        { 27, 0, 1, 100 },   { 27, 1, 1, 50 }, { 29, 0, 1, 64 },
    };
    for (const Case& c : cases) {
        // The number of bars must be greater than the index, otherwise the entry that is read next
        // would not have been filled.
        ASSERT_GT(GetEffectBars(c.kind, 200, 100, bars), c.bar) << c.kind;
        EXPECT_EQ(c.minimum, bars[c.bar].minimum) << c.kind;
        EXPECT_EQ(c.maximum, bars[c.bar].maximum) << c.kind;
        int low, high;
        // Positions are not values: the bar has its own range, and EffectValueOfPosition leads
        // back from it. Five steps past either end must still give the end value, which keeps a
        // stray scroll position from reaching the effect.
        EffectBarRange(c.minimum, c.maximum, &low, &high);
        EXPECT_EQ(c.minimum, EffectValueOfPosition(c.minimum, c.maximum, low - 5)) << c.kind;
        EXPECT_EQ(c.maximum, EffectValueOfPosition(c.minimum, c.maximum, high + 5)) << c.kind;
        EXPECT_EQ(c.maximum, EffectValueOfPosition(c.minimum, c.maximum, high)) << c.kind;
    }
    // sharpen's bar runs 0..20 for -10..10
    int low, high;
    EffectBarRange(-10, 10, &low, &high);
    EXPECT_EQ(0, low);
    EXPECT_EQ(20, high);
    EXPECT_EQ(10, EffectBarPosition(-10, 0));
    // gamma starts at 100 and the wave count at its right end gives value3 = 0
    EffectWorkArea area = {};
    DibFree src(PatternDib(200, 100));
    SetEffectDefaults(&area, 7, src.dib, (COLORREF)-1, 0xFFFFFF);
    EXPECT_EQ(100, area.value[0]);
    // This bar is read backwards: the effect's value is shownFrom minus the bar's value, so
    // position 999 gives 999 - 999 = 0.
    ASSERT_EQ(2, GetEffectBars(25, 200, 100, bars));
    EXPECT_EQ(999, bars[0].shownFrom);
    EXPECT_EQ(0, bars[0].shownFrom - EffectValueOfPosition(bars[0].minimum, bars[0].maximum, 999));
    // distortion defaults: centre and radii from the size, the stored edge colour without a picture colour
    SetEffectDefaults(&area, 27, src.dib, (COLORREF)-1, 0x123456);
    EXPECT_EQ(100, area.value[0]);
    EXPECT_EQ(50, area.value[1]);
    EXPECT_EQ(100, area.value[2]);
    EXPECT_EQ(50, area.value[3]);
    EXPECT_EQ(0x123456u, area.edgeColor);
    // When the picture does have a colour of its own, it wins over the stored one.
    SetEffectDefaults(&area, 23, src.dib, RGB(1, 2, 3), 0x123456);
    EXPECT_EQ(50, area.value[0]);
    EXPECT_EQ(RGB(1, 2, 3), area.edgeColor);
    // The mosaic uses no edge colour. The work area still holds RGB(1, 2, 3) from the call before,
    // so this also shows that the old colour is cleared.
    SetEffectDefaults(&area, 30, src.dib, RGB(1, 2, 3), 0x123456);
    EXPECT_EQ(0u, area.edgeColor);
}

TEST(ImageEffectKinds, ResizeAndColourCountRules)
{
    // The limit is 12 x 1024 x 1024 = 12582912 pixels, which is exactly 4096 x 3072, and reaching
    // it already asks. One row less, 12578816 pixels, does not.
    EXPECT_TRUE(ResizeNeedsQuestion(4096, 3072));
    EXPECT_FALSE(ResizeNeedsQuestion(4096, 3071));
    EXPECT_TRUE(ResizeNeedsQuestion(20000, 15000));
    // The arguments are the new width, then the old width and height: 32 * 40 / 64 = 20.
    EXPECT_EQ(20, ProportionalHeight(32, 64, 40));
    EXPECT_EQ(3, ProportionalHeight(2, 3, 5)); // 3.33 rounds down
    EXPECT_EQ(2, ProportionalHeight(1, 4, 6)); // 1.5 rounds half up
    EXPECT_EQ(64, ProportionalWidth(40, 64, 40));
    // The result is a set of bits: 1, 2, 4 and 8 stand for depths of 1, 4, 8 and 24 bits. So 15
    // offers all four, 1 | 4 | 8 leaves out 4 bits, and 0 offers none.
    EXPECT_EQ(1 | 2 | 4, ColourDepthsOfFormat(2)); // GIF: 1, 4, 8 but not 24
    EXPECT_EQ(4, ColourDepthsOfFormat(89));
    EXPECT_EQ(15, ColourDepthsOfFormat(6));
    EXPECT_EQ(1 | 4 | 8, ColourDepthsOfFormat(76));
    EXPECT_EQ(0, ColourDepthsOfFormat(10)); // JPEG: refused
    // Below 24 bits the second argument lands in the low word and the third in the high word, so 8
    // and 7 give 8 + 0x70000. At 24 bits the choices 2 and 3 leave no trace in the result.
    EXPECT_EQ(4, ColourCountFlags(24, 2, 3));
    EXPECT_EQ(1 + 0x10000, ColourCountFlags(8, 1, 1));
    EXPECT_EQ(8 + 0x70000, ColourCountFlags(4, 8, 7));
}

// --- the dialogs ---

TEST_F(ImageEffects, ABarPreviewsOneSecondAfterTheLastMoveAndOkWaitsForIt)
{
    std::string path = WritePicture(folder_, "tone.bmp", 64, 40, IMAGE_FORMAT_BMP, 2);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    void* source = Record(window)->picture;
    // The steps write these on the driver's thread while the test's thread is in the dialog's
    // message loop.
    std::atomic<int> earlyResult{ -1 }, lateValue{ -1 };
    std::atomic<bool> shownIsResult{ false };
    std::string caption;
    Driver driver({ [&](HWND d) {
        testkit::PumpMessages(300); // the opening preview (value 0) has run
        caption = testkit::WindowText(d);
        // The pointer serves as a mark: as long as it is the same after the moves, no new result
        // has taken its place.
        void* first = CurrentEffectWorkArea()->result;
        for (int i = 0; i < 3; i++) {
            // Three moves 150 ms apart take 450 ms, well inside the one-second delay, and each of
            // them starts the delay again.
            Scroll(d, IDC_FILTER_SCROLL, SB_LINERIGHT);
            Sleep(150);
        }
        // within the second nothing new is computed
        earlyResult = CurrentEffectWorkArea()->result == first;
        // Longer than the one-second delay, so the preview for value 3 has been computed and shown
        // when the next lines read it.
        Sleep(1400);
        lateValue = CurrentEffectWorkArea()->value[0];
        shownIsResult = Record(window)->picture == CurrentEffectWorkArea()->result;
        testkit::SaveScreenshot(d, "effect-brightness");
        // a move then OK at once: OK waits for that preview
        Scroll(d, IDC_FILTER_SCROLL, SB_PAGERIGHT);
        Press(d, IDOK);
    } });
    // Returns only when the dialog has closed; until then this thread runs the dialog's message
    // loop and the driver does the work.
    SendMessageA(window, WM_COMMAND, IDM_BRIGHTNESS, 0);
    ASSERT_FALSE(driver.Failed());
    EXPECT_EQ(Sjis(L"明るさ"), caption);
    EXPECT_EQ(1, earlyResult.load());
    EXPECT_EQ(3, lateValue.load());
    EXPECT_TRUE(shownIsResult.load());
    ImageWindowRecord* r = Record(window);
    ASSERT_TRUE(r);
    EXPECT_EQ(source, r->previousPicture); // kept for undo
    // Three line steps of 1 and one page step of 10 make 13. The result must be computed from the
    // untouched source, not from the preview with value 3 that was in the window.
    DibFree expected(GetFilteredBitmap(source, 3, 13, 0, 24, 0, 0));
    EXPECT_TRUE(SamePixels(expected.dib, r->picture));
    // The default -1 would show that the key was not written at all.
    EXPECT_EQ(1, ReadProfileInt("common", "EfctPreview", -1, Profile().c_str()));
}

TEST_F(ImageEffects, WithPreviewOffTheWindowKeepsItsPictureAndOkComputesOnce)
{
    std::string path = WritePicture(folder_, "emboss.bmp", 64, 40, IMAGE_FORMAT_BMP, 4);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    void* source = Record(window)->picture;
    std::atomic<bool> keptSource{ false }, noResult{ false };
    Driver driver({ [&](HWND d) {
        testkit::PumpMessages(200);
        // The preview is on when the dialog opens, so one click turns it off, and the window has
        // to go back to its source picture.
        Click(d, IDC_FILTER_PREVIEW); // off
        Click(d, IDC_EFFECT_DIRECTION0 + 5);
        Scroll(d, IDC_FILTER_SCROLL, SB_PAGELEFT);
        // Outlasts the one-second delay, so a preview that was still pending would have replaced
        // the picture by now.
        Sleep(1300);
        keptSource = Record(window)->picture == source;
        // Reads the preview switch in the work area, not the result pointer.
        noResult = CurrentEffectWorkArea()->preview == 0;
        Press(d, IDOK);
    } });
    SendMessageA(window, WM_COMMAND, IDM_EMBOSS, 0);
    ASSERT_FALSE(driver.Failed());
    EXPECT_TRUE(keptSource.load());
    EXPECT_TRUE(noResult.load());
    // 40 is the strength after one page step to the left, and 5 is the direction chosen above.
    // Both changes were made with the preview off, so only OK can have computed this picture.
    DibFree expected(GetFilteredBitmap(source, 14, 40, 5, 24, 0, 0));
    EXPECT_TRUE(SamePixels(expected.dib, Record(window)->picture));
    EXPECT_EQ(0, ReadProfileInt("common", "EfctPreview", -1, Profile().c_str()));
}

TEST_F(ImageEffects, CancelLeavesThePictureAndColourCorrectionNeedsFullColour)
{
    std::string path = WritePicture(folder_, "gamma.bmp", 64, 40, IMAGE_FORMAT_BMP, 1);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    void* source = Record(window)->picture;
    std::atomic<int> lowest{ -1 };
    std::string shown;
    {
        Driver driver({ [&](HWND d) {
            // SB_LEFT jumps to the lowest value, and the line step after it must not go below
            // that.
            Scroll(d, IDC_FILTER_SCROLL, SB_LEFT); // gamma stops at 1
            Scroll(d, IDC_FILTER_SCROLL, SB_LINELEFT);
            lowest = CurrentEffectWorkArea()->value[0];
            char text[16];
            GetDlgItemTextA(d, IDC_FILTER_VALUE, text, sizeof text);
            shown = text;
            Press(d, IDCANCEL);
        } });
        SendMessageA(window, WM_COMMAND, IDM_GAMMA, 0);
        ASSERT_FALSE(driver.Failed());
    }
    EXPECT_EQ(1, lowest.load());
    EXPECT_EQ("1", shown);
    // The same pointer, not just equal pixels: Cancel puts the source itself back, and nothing is
    // left to undo.
    EXPECT_EQ(source, Record(window)->picture);
    EXPECT_EQ(nullptr, Record(window)->previousPicture);
    // an 8-bit picture: the colour correction is refused with its message
    DibFree full(PatternDib(32, 20, 1));
    DibFree eight(ChangeDibFormat(full.dib, 8));
    ASSERT_EQ(8, GetDibBitCount(eight.dib));
    HWND other = window;
    void* own = Record(other)->picture;
    // The 8-bit picture is only lent to the window's record. The window's own picture is kept
    // aside, because the test and the window each free what is theirs.
    Record(other)->picture = eight.dib;
    Driver driver({ [](HWND box) { testkit::PressButton(box, IDOK); } });
    SendMessageA(other, WM_COMMAND, IDM_COLOUR_CORRECTION, 0);
    auto texts = driver.Texts();
    // Has to come before the next ASSERT: if that returned early, the record would keep a picture
    // that DibFree releases, and closing the window would use it.
    Record(other)->picture = own;
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find(Loaded(IDS_EFFECT_FULL_COLOUR_ONLY)));
    EXPECT_EQ(nullptr, Record(other)->previousPicture);
}

TEST_F(ImageEffects, ResizeKeepsTheRatioAsksAboveTwelveMegapixelsAndMarksCustom)
{
    std::string path = WritePicture(folder_, "size.bmp", 64, 40, IMAGE_FORMAT_BMP, 6);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    std::string heightTyped, widthLater, question;
    std::atomic<bool> customChecked{ false }, restored{ false };
    Driver driver({
        [&](HWND d) {
            // Setting the text notifies the dialog before the call returns, so the height that
            // follows from the ratio can be read at once.
            SetDlgItemTextA(d, IDC_SIZE_WIDTH, "33");
            char text[32];
            GetDlgItemTextA(d, IDC_SIZE_HEIGHT, text, sizeof text);
            heightTyped = text; // 40 x 33 / 64 = 20.6
            Sleep(1400);
            // The width must still be what was typed. Had the new height of 21 been used to work
            // it out again, 21 * 64 / 40 = 33.6 would have made it 34.
            GetDlgItemTextA(d, IDC_SIZE_WIDTH, text, sizeof text);
            widthLater = text;
            customChecked = IsDlgButtonChecked(d, IDC_SIZE_CUSTOM) == BST_CHECKED;
            testkit::SaveScreenshot(d, "effect-resize");
            // With the ratio kept, a width of 4096 would set the height to 2560, and 10485760
            // pixels stay below the limit, so no question would come. The step ends without
            // pressing OK: the question has to follow from the typing alone.
            Click(d, IDC_SIZE_KEEP_RATIO); // off
            SetDlgItemTextA(d, IDC_SIZE_WIDTH, "4096");
            SetDlgItemTextA(d, IDC_SIZE_HEIGHT, "3072");
        },
        [&](HWND box) {
            question = testkit::MessageBoxText(box);
            testkit::PressButton(box, IDNO);
        },
    });
    // the dialog comes back to the front after the question: finish it from here
    std::thread finisher([&] {
        // Waits until the question has been answered, because only then can the resize dialog be
        // used again. This needs a thread of its own, as the test's thread stays in the dialog
        // until OK.
        driver.Texts();
        HWND d = nullptr;
        // Looks for up to 5 seconds. #32770 is the class of every standard dialog, message boxes
        // included, so the title has to tell them apart.
        for (int i = 0; i < 50 && !d; i++, Sleep(100))
            d = FindWindowA("#32770", Sjis(L"拡大・縮小").c_str());
        if (d) {
            char text[32];
            GetDlgItemTextA(d, IDC_SIZE_WIDTH, text, sizeof text);
            // Answering No must bring back the last accepted width in place of 4096.
            restored = std::string(text) == "33";
            Press(d, IDOK);
        }
    });
    SendMessageA(window, WM_COMMAND, IDM_RESIZE, 0);
    finisher.join();
    EXPECT_EQ("21", heightTyped);
    EXPECT_EQ("33", widthLater);
    EXPECT_TRUE(customChecked.load());
    EXPECT_NE(std::string::npos, question.find("4096 x 3072"));
    EXPECT_TRUE(restored.load());
    SIZE s = {};
    GetDibSize(Record(window)->picture, &s);
    EXPECT_EQ(33, s.cx);
    EXPECT_EQ(21, s.cy);
}

TEST_F(ImageEffects, AGifOffersOneFourAndEightBitsAndConvertsWithTheShownChoices)
{
    std::string gif = WritePicture(folder_, "count.gif", 48, 30, IMAGE_FORMAT_GIF, 2);
    HWND window = Open(gif);
    ASSERT_TRUE(window);
    // A copy taken before the command, so the expected result can be computed whatever happens to
    // the window's own picture.
    DibFree source(CopyImageWindowDib(Record(window)));
    std::atomic<bool> enabled[4];
    Driver driver({ [&](HWND d) {
        const int ids[4] = { IDC_COLOUR_BITS1, IDC_COLOUR_BITS4, IDC_COLOUR_BITS8, IDC_COLOUR_BITS24 };
        for (int i = 0; i < 4; i++)
            enabled[i] = IsWindowEnabled(GetDlgItem(d, ids[i])) != 0;
        testkit::SaveScreenshot(d, "effect-colour-count");
        Click(d, IDC_COLOUR_BITS1);
        Press(d, IDOK);
    } });
    SendMessageA(window, WM_COMMAND, IDM_CHANGE_COLOURS, 0);
    ASSERT_FALSE(driver.Failed());
    EXPECT_TRUE(enabled[0] && enabled[1] && enabled[2]);
    EXPECT_FALSE(enabled[3]);
    // Only the depth is clicked in the dialog; the two choices of 1 are those it shows when it
    // opens.
    DibFree expected(GetFilteredBitmap(source.dib, 20, 0, 0, 1, ColourCountFlags(1, 1, 1), 0));
    EXPECT_TRUE(SamePixels(expected.dib, Record(window)->picture))
        << GetDibBitCount(expected.dib) << " " << GetDibBitCount(Record(window)->picture) << " "
        << PixelOf(expected.dib, 3, 3) << " " << PixelOf(Record(window)->picture, 3, 3) << " "
        << PixelOf(source.dib, 3, 3);
}

TEST_F(ImageEffects, AClickInTheCentrePictureMovesTheSphereAndTheEdgeColourIsStored)
{
    std::string path = WritePicture(folder_, "sphere.bmp", 80, 40, IMAGE_FORMAT_BMP, 3);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    std::atomic<int> cx{ -1 }, cy{ -1 };
    std::string centreText;
    Driver driver({ [&](HWND d) {
        RECT frame;
        GetWindowRect(GetDlgItem(d, IDC_EFFECT_CENTRE_FRAME), &frame);
        // Converts both corners of the frame from screen to dialog coordinates in one call, since
        // the click below is sent to the dialog itself.
        MapWindowPoints(nullptr, d, (POINT*)&frame, 2);
        // the fitted picture fills the frame's width: a quarter of the way across, the middle down
        int x = frame.left + 1 + (frame.right - frame.left - 2) / 4;
        int y = (frame.top + frame.bottom) / 2;
        // A quarter of 80 pixels and half of 40 both give 20 in picture pixels. The frame shows
        // the picture scaled, hence the tolerance of 2 in the checks below.
        SendMessageA(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        cx = CurrentEffectWorkArea()->value[1];
        cy = CurrentEffectWorkArea()->value[2];
        char text[64];
        GetDlgItemTextA(d, IDC_EFFECT_CENTRE_TEXT, text, sizeof text);
        centreText = text;
        // Written straight into the work area, without going through a colour dialog; OK must then
        // store it in the profile.
        CurrentEffectWorkArea()->edgeColor = RGB(10, 20, 30);
        Click(d, IDC_EFFECT_TYPE1 + 2);
        testkit::PumpMessages(200);
        testkit::SaveScreenshot(d, "effect-sphere");
        Press(d, IDOK);
    } });
    SendMessageA(window, WM_COMMAND, IDM_SPHERE, 0);
    ASSERT_FALSE(driver.Failed());
    EXPECT_NEAR(20, cx.load(), 2);
    EXPECT_NEAR(20, cy.load(), 2);
    EXPECT_EQ('(', centreText[0]);
    EXPECT_EQ(std::string::npos, centreText.find(' ')); // "(%d,%d)" after a click
    EXPECT_EQ((int)RGB(10, 20, 30), ReadProfileInt("common", "MrgnClr", -1, Profile().c_str()));
    EXPECT_TRUE(Record(window)->previousPicture);
}

TEST_F(ImageEffects, TheTransparentPickTakesTheColourUnderTheCursorAndShowsTheNewFile)
{
    std::string path = WritePicture(folder_, "pick.bmp", 64, 40, IMAGE_FORMAT_BMP, 7);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    void* source = Record(window)->picture;
    COLORREF expected = GetDibPixel(source, 10, 6);
    // At 100 percent the window point (10, 6) used below is also the picture's pixel (10, 6),
    // whose colour was read above.
    ASSERT_EQ(100, Record(window)->zoom);
    std::vector<std::string> texts;
    {
        Driver driver({ [&](HWND box) {
                           // Closes the instruction first; the pause gives the window time to
                           // start the pick before the mouse messages arrive. They are posted, so
                           // the driver is free to answer the second message box.
                           testkit::PressButton(box, IDOK);
                           Sleep(300);
                           PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(10, 6));
                           PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 6));
                       },
                        [](HWND box) { testkit::PressButton(box, IDOK); } });
        SendMessageA(window, WM_COMMAND, IDM_CONVERT_TO_TRANSPARENT_PNG, 0);
        texts = driver.Texts();
    }
    ASSERT_EQ(2u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find(Loaded(IDS_EFFECT_PICK_COLOUR)));
    EXPECT_NE(std::string::npos, texts[1].find(Loaded(IDS_EFFECT_NOW_TRANSPARENT_PNG)));
    ImageWindowRecord* r = Record(window);
    ASSERT_TRUE(r);
    EXPECT_EQ(75, r->formatCode);
    EXPECT_EQ(-1, r->albumSlot);
    std::string shown = r->path;
    // Paths ignore case, so only the start is compared, without regard to case: the new file must
    // lie in the temporary folder.
    EXPECT_EQ(0, _strnicmp(shown.c_str(), ProgramState.TempFolder, strlen(ProgramState.TempFolder)));
    // Reads the colour back from the written file, which shows that it was saved there and not
    // just kept in memory.
    EXPECT_EQ(expected, GetTransparentColor(shown.c_str()));
    EXPECT_EQ(nullptr, r->previousPicture);
}

// --- automatic correction ---

TEST(AutoCorrectionKit, CorrectionMovesCastsTowardsNeutralAndDarkPicturesUp)
{
    struct Case {
        const char* what;
        int r, g, b;
    };
    const Case cases[] = {
        { "red cast", 170, 110, 100 },
        { "blue cast", 90, 110, 180 },
        { "green cast", 100, 160, 110 },
        { "dark and warm", 60, 45, 35 },
    };
    for (const Case& c : cases) {
        DibFree src(ColourDib(60, 40, c.r, c.g, c.b, 20));
        // The library writes into a picture that the caller provides and refuses one of another
        // size, so the target starts as a copy of the source.
        DibFree out(GetPtrCopy(src.dib));
        void* params = InitializeIEE01Param();
        ((IEE01Param*)params)->armed = 1;
        ASSERT_EQ(IEE_DONE, ImgEhcExec01(src.dib, out.dib, params)) << c.what;
        DeleteIEE01Param(params);
        double before[3], after[3];
        Means(src.dib, before);
        Means(out.dib, after);
        // The cast must shrink to less than half: the red case starts at 170 - 100 = 70 and has to
        // end below 35.
        EXPECT_LT(CastOf(after), CastOf(before) * 0.5) << c.what;
        // Only the dark case has a red below 80. Its three means add up to about 140 and must rise
        // above about 200, that is by more than 20 per channel on average.
        if (c.r < 80) {
            EXPECT_GT(after[0] + after[1] + after[2], before[0] + before[1] + before[2] + 60) << c.what;
        }
    }
    // a sunset keeps most of its warmth, the standard scene takes it away
    DibFree warm(ColourDib(60, 40, 200, 120, 60, 20));
    DibFree standard(GetPtrCopy(warm.dib)), sunset(GetPtrCopy(warm.dib));
    IEE01Param* p = (IEE01Param*)InitializeIEE01Param();
    p->armed = 1;
    ASSERT_EQ(IEE_DONE, ImgEhcExec01(warm.dib, standard.dib, p));
    // The same parameters are used again with only the scene changed, so any difference between
    // the two results comes from the scene. The source has a cast of about 200 - 60 = 140.
    p->scene = 3;
    ASSERT_EQ(IEE_DONE, ImgEhcExec01(warm.dib, sunset.dib, p));
    double ms[3], mu[3];
    Means(standard.dib, ms);
    Means(sunset.dib, mu);
    EXPECT_GT(CastOf(mu), CastOf(ms) * 2);
    // refusals: not armed, not full colour, sizes apart
    p->armed = 0;
    EXPECT_EQ(IEE_BAD_PARAMS, ImgEhcExec01(warm.dib, standard.dib, p));
    p->armed = 1;
    DibFree eight(ChangeDibFormat(warm.dib, 8));
    EXPECT_EQ(IEE_NOT_FULL_COLOUR, ImgEhcExec01(eight.dib, standard.dib, p));
    DibFree small(PatternDib(10, 10));
    EXPECT_EQ(IEE_SIZE_MISMATCH, ImgEhcExec01(warm.dib, small.dib, p));
    EXPECT_EQ(IEE_BAD_PARAMS, ImgEhcExec01(warm.dib, standard.dib, nullptr));
    DeleteIEE01Param(p);
}

TEST(AutoCorrectionKit, ThePreviewSizeIsAboutTwentyThousandPixels)
{
    struct Case {
        int w, h, c, d;
    };
    // The first two have exactly 20000 pixels and keep their size, however narrow. The last two
    // share the ratio 4:3 and so the same result, 164 x 123 = 20172 pixels.
    const Case cases[] = {
        { 100, 200, 100, 200 }, { 2000, 10, 2000, 10 }, { 4000, 3000, 164, 123 }, { 640, 480, 164, 123 }
    };
    for (const Case& k : cases) {
        int c, d;
        AutoCorrectPreviewSize(k.w, k.h, &c, &d);
        EXPECT_EQ(k.c, c) << k.w << "x" << k.h;
        EXPECT_EQ(k.d, d) << k.w << "x" << k.h;
    }
}

TEST_F(ImageEffects, AutoCorrectionRefusesSmallAndElongatedPicturesAndAsksForNonFullColour)
{
    struct Case {
        int w, h, format;
        int message; // 0: none
        bool corrected;
    };
    // The sizes sit at the limits: 100 x 200 is 20000 pixels and passes, 100 x 199 is 19900 and is
    // too small. 2000 x 10 has enough pixels and is refused for its shape alone. The GIF is large
    // enough, so only its colours raise a question.
    const Case cases[] = {
        { 100, 200, IMAGE_FORMAT_BMP, 0, true },
        { 100, 199, IMAGE_FORMAT_BMP, IDS_AUTOCORRECT_TOO_SMALL, false },
        { 2000, 10, IMAGE_FORMAT_BMP, IDS_AUTOCORRECT_TOO_ELONGATED, false },
        { 160, 140, IMAGE_FORMAT_GIF, IDS_AUTOCORRECT_NOT_FULL_COLOUR, true },
    };
    int n = 0;
    for (const Case& c : cases) {
        std::string name = "auto" + std::to_string(n++) + (c.format == IMAGE_FORMAT_GIF ? ".gif" : ".bmp");
        std::string path = WritePicture(folder_, name.c_str(), c.w, c.h, c.format, 1);
        std::vector<std::string> texts;
        void* out = nullptr;
        {
            // Without an expected message the list of steps is empty, and the driver's thread ends
            // at once.
            Driver driver(c.message ? std::vector<std::function<void(HWND)>>{ [&](HWND box) {
                testkit::PressButton(box, c.message == IDS_AUTOCORRECT_NOT_FULL_COLOUR ? IDYES : IDOK);
            } }
                                    : std::vector<std::function<void(HWND)>>{});
            out = AutoCorrectPicture(nullptr, path.c_str(), 0);
            texts = driver.Texts();
        }
        DibFree result(out);
        EXPECT_EQ(c.corrected, out != nullptr) << name;
        if (c.message) {
            ASSERT_EQ(1u, texts.size()) << name;
            std::string expected = Loaded(c.message);
            // For this question only ten bytes after the first line break are compared, so its
            // first line may differ from the stored text.
            if (c.message == IDS_AUTOCORRECT_NOT_FULL_COLOUR)
                expected = expected.substr(expected.find("\r\n") + 2, 10);
            EXPECT_NE(std::string::npos, texts[0].find(expected)) << name;
        }
        if (out) {
            // The GIF, too, must come out with 24 bits once the question has been answered with
            // Yes.
            EXPECT_EQ(24, GetDibBitCount(out));
            SIZE s = {};
            GetDibSize(out, &s);
            EXPECT_EQ(c.w, s.cx);
        }
    }
}

TEST_F(ImageEffects, TheSceneDialogSavesThePictureCorrectedWithTheChosenScene)
{
    std::string path = WritePicture(folder_, "scene.bmp", 200, 150, IMAGE_FORMAT_BMP, 2);
    std::atomic<bool> standardAfterToggle{ false };
    std::string moreText;
    Driver driver({ [&](HWND d) {
        testkit::PumpMessages(300);
        testkit::SaveScreenshot(d, "autoclean-compact");
        // Posted, so the pause below gives the dialog time to unfold before its button text and
        // scene are read.
        Press(d, IDC_AUTOCLEAN_MORE);
        Sleep(300);
        char text[64];
        GetDlgItemTextA(d, IDC_AUTOCLEAN_MORE, text, sizeof text);
        moreText = text;
        // Unfolding the dialog must not lose the scene that was selected.
        standardAfterToggle = IsDlgButtonChecked(d, IDC_AUTOCLEAN_SCENE0) == BST_CHECKED;
        // The scene buttons have consecutive ids, so the offset 4 matches the scene number 4 set
        // for the expected picture below.
        Click(d, IDC_AUTOCLEAN_SCENE0 + 4); // night
        testkit::SaveScreenshot(d, "autoclean-full");
        Press(d, IDOK);
    } });
    DibFree out(AutoCorrectPicture(nullptr, path.c_str(), 1));
    ASSERT_FALSE(driver.Failed());
    ASSERT_TRUE(out.dib);
    EXPECT_EQ(Loaded(IDS_ADVANCED_OPEN), moreText);
    EXPECT_TRUE(standardAfterToggle.load());
    DibFree src(LoadDib(path.c_str()));
    // The expected picture is corrected at full size straight through the library, so a result
    // taken from the dialog's smaller preview would not match.
    DibFree expected(GetPtrCopy(src.dib));
    IEE01Param* p = (IEE01Param*)InitializeIEE01Param();
    p->scene = 4;
    p->armed = 1;
    ASSERT_EQ(IEE_DONE, ImgEhcExec01(src.dib, expected.dib, p));
    DeleteIEE01Param(p);
    EXPECT_TRUE(SamePixels(expected.dib, out.dib));
}

TEST_F(ImageEffects, ALibraryFailureIsToldAsASentenceWithItsCode)
{
    DibFree eight(ChangeDibFormat(PatternDib(40, 30), 8));
    DibFree target(PatternDib(40, 30));
    void* params = InitializeIEE01Param();
    // The driver records caption|message, so a known caption lets the check below find it at the
    // very start of the text.
    SetMessageBoxCaption("ZelmioTest");
    std::vector<std::string> texts;
    {
        Driver driver({ [](HWND box) { testkit::PressButton(box, IDOK); } });
        // The library accepts only full colour, so the 8-bit source makes it fail; the function
        // must report that in a message box and return 0.
        EXPECT_EQ(0, RunAutoCorrection(eight.dib, target.dib, params));
        texts = driver.Texts();
    }
    DeleteIEE01Param(params);
    ASSERT_EQ(1u, texts.size());
    EXPECT_NE(std::string::npos, texts[0].find("-2"));
    EXPECT_EQ(0u, texts[0].find("ZelmioTest|")); // the program's caption
    // Only the first 8 bytes of the sentence are compared, which leaves the part with the inserted
    // code out of the match.
    EXPECT_NE(std::string::npos, texts[0].find(Loaded(IDS_AUTOCORRECT_KIT_FAILED).substr(0, 8)));
    SetMessageBoxCaption("");
}

TEST_F(ImageEffects, TheImageWindowsCorrectionKeepsTheOldPictureForUndo)
{
    std::string path = WritePicture(folder_, "window.bmp", 200, 150, IMAGE_FORMAT_BMP, 5);
    HWND window = Open(path);
    ASSERT_TRUE(window);
    void* source = Record(window)->picture;
    Driver driver({ [](HWND d) {
        testkit::PumpMessages(200);
        Press(d, IDOK);
    } });
    SendMessageA(window, WM_COMMAND, IDM_AUTO_CORRECT, 0);
    ASSERT_FALSE(driver.Failed());
    // The old picture itself moves to the undo place, not a copy, while the window shows a new
    // one.
    EXPECT_EQ(source, Record(window)->previousPicture);
    EXPECT_FALSE(SamePixels(source, Record(window)->picture));
}

} // namespace
