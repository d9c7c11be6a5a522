// Reading, converting and writing the slide show's settings record.
#include "SlideShowSettings.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>

// Keeps the settings record in memory and moves it to and from the profile as a binary block.
// Loading tries the current form, then the two older ones, then defaults, and stores the result at
// once unless the current form was found.
SlideShowSettings SlideShowConfig;

static const char SlideShowSection[] = "SlideShow";

// Reads the reserved words before clearing the record, so they must already hold values. Switches
// not set here end up 0.
void SetSlideShowDefaults(SlideShowSettings* s)
{
    int32_t keep8 = s->reserved8, keep16 = s->reserved16;
    memset(s, 0, sizeof(*s));
    s->reserved8 = keep8;
    s->reserved16 = keep16;
    s->Interval = 10;
    s->Effects = 1;
    GetDefFont(&s->CaptionFont, 16);
    s->BackgroundColour = RGB(0, 0, 0);
    s->CaptionColour = RGB(255, 255, 255);
    s->ShowCaptions = 1;
    s->PlayBgm = 1;
    s->PlayFrameSounds = 1;
}

void ConvertOldSlideShowData1(const uint8_t* old, SlideShowSettings* s)
{
    int32_t keep16 = s->reserved16;
    memcpy(s, old, offsetof(SlideShowSettings, ShowCaptions));
    s->reserved16 = keep16;
    // Bytes 0 to 95 match in both layouts; the last 20 come from 2696 to 2715 and land at 96.
    memcpy(&s->ShowCaptions, old + SLIDESHOW_OLD_DATA1_TAIL,
           sizeof(SlideShowSettings) - offsetof(SlideShowSettings, ShowCaptions));
}

// The struct's bytes are the stored format, so moving or resizing a field makes existing profiles
// unreadable or wrong.
void StoreSlideShowSettings(const SlideShowSettings* s, const char* profile)
{
    WriteProfileStruct(SlideShowSection, "Data1", s, sizeof(*s), profile);
}

int LoadSlideShowSettingsFrom(const char* profile, SlideShowSettings* s)
{
    int from = SLIDESHOW_FROM_DEFAULTS;
    if (ReadProfileStruct(SlideShowSection, "Data1", s, sizeof(*s), profile))
        from = SLIDESHOW_FROM_DATA1;
    else {
        uint8_t* old = (uint8_t*)AllocPtr(SLIDESHOW_OLD_DATA1_SIZE);
        if (old && ReadProfileStruct(SlideShowSection, "Data1", old, SLIDESHOW_OLD_DATA1_SIZE, profile)) {
            ConvertOldSlideShowData1(old, s);
            from = SLIDESHOW_FROM_OLD_DATA1;
        } else if (old && ReadProfileStruct(SlideShowSection, "Data0", old, SLIDESHOW_DATA0_SIZE, profile)) {
            memcpy(s, old, sizeof(*s));
            WriteProfileText(SlideShowSection, "Data0", nullptr, profile);
            from = SLIDESHOW_FROM_DATA0;
        } else
            SetSlideShowDefaults(s);
        FreePtr(&old);
        // Only the older Data1 form supplies these two switches; a Data0 record has them cleared
        // whatever its bytes held.
        if (from != SLIDESHOW_FROM_OLD_DATA1) {
            s->HidePanel = 0;
            s->EnlargeSmall = 0;
        }
        StoreSlideShowSettings(s, profile);
    }
    // Comes after the store, so a stored 0 is corrected in memory on each load.
    if (s->Interval == 0)
        s->Interval = 1;
    return from;
}

void LoadSlideShowSettings(void)
{
    LoadSlideShowSettingsFrom(ProgramState.ProfilePath, &SlideShowConfig);
}
