// The slide show's settings: one record per process, kept in the profile as [SlideShow] Data1.
#pragma once
#include <windows.h>
#include <stddef.h>
#include <stdint.h>

struct SlideShowSettings {
    int32_t Interval; // seconds a picture stays, 1..3600
    int32_t Loop;
    int32_t reserved8; // carried over from the older record
    int32_t Effects;
    int32_t reserved16; // the command file's RESIZE_BIG; the show does not read it
    int32_t Tile;
    int32_t RandomOrder;
    LOGFONTA CaptionFont;
    COLORREF BackgroundColour;
    COLORREF CaptionColour;
    int32_t ShowCaptions;
    int32_t PlayBgm;
    int32_t HidePanel;
    int32_t EnlargeSmall;
    int32_t PlayFrameSounds;
};
static_assert(sizeof(LOGFONTA) == 60 && sizeof(COLORREF) == 4, "layout");
static_assert(sizeof(SlideShowSettings) == 116, "layout");
static_assert(offsetof(SlideShowSettings, RandomOrder) == 24 &&
                  offsetof(SlideShowSettings, CaptionFont) == 28 &&
                  offsetof(SlideShowSettings, BackgroundColour) == 88 &&
                  offsetof(SlideShowSettings, ShowCaptions) == 96 &&
                  offsetof(SlideShowSettings, PlayFrameSounds) == 112,
              "layout");

// The two older stored forms that are converted on load.
enum {
    SLIDESHOW_SETTINGS_SIZE = 116,
    SLIDESHOW_OLD_DATA1_SIZE = 2716, // the same fields to 96, the last five switches from 2696
    SLIDESHOW_OLD_DATA1_TAIL = 2696,
    SLIDESHOW_DATA0_SIZE = 2704 // its first 116 bytes are the record
};

extern SlideShowSettings SlideShowConfig;

// Where the record came from.
enum {
    SLIDESHOW_FROM_DATA1 = 1,
    SLIDESHOW_FROM_OLD_DATA1 = 2,
    SLIDESHOW_FROM_DATA0 = 3,
    SLIDESHOW_FROM_DEFAULTS = 4
};

void SetSlideShowDefaults(SlideShowSettings* settings); // leaves the reserved words as they are
// Converts the 2,716-byte record; the reserved word at 16 stays as settings holds it.
void ConvertOldSlideShowData1(const uint8_t* old, SlideShowSettings* settings);
// Reads the record of profile's [SlideShow], converting and rewriting an older form, and makes an
// Interval of 0 into 1. One of SLIDESHOW_FROM_*.
int LoadSlideShowSettingsFrom(const char* profile, SlideShowSettings* settings);
// SlideShowConfig from the program's profile.
void LoadSlideShowSettings(void);
void StoreSlideShowSettings(const SlideShowSettings* settings, const char* profile);
