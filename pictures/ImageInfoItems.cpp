// The picture information items: labels from the string table and the visible flags of Profile.dat,
// loaded at start-up and saved at the end; and the text built from them.
#include "ImageInfo.h"
#include "Pictures.h"
#include "MessageBoxes.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include <stdio.h>
#include <string.h>
#include <string>

// The groups cut ImageInfoTable into consecutive ranges, which loading and saving walk item by
// item. Loading sets labels and flags and empties the values; FormatImageInfo later has the values
// filled into the same shared table and turns it into text. For the text only the border after the
// first group counts, as all later groups share one heading. Flags are stored under the item's
// index within its group, so reordering items would attach saved settings to other facts.
const ImageInfoGroup ImageInfoGroups[IMAGE_INFO_GROUPS] = {
    { 0, 11, IDS_IMGINFO_TAB_GENERAL, "geninf", 2200, "IMGINFOTAB_GENERAL" },
    { 11, 16, IDS_IMGINFO_TAB_TIFF, "tifinf", 2220, "IMGINFOTAB_TIFF" },
    { 27, 10, IDS_IMGINFO_TAB_EXIF0, "exf0inf", 2250, "IMGINFOTAB_EXIF0" },
    { 37, 15, IDS_IMGINFO_TAB_EXIF1, "exf1inf", 2280, "IMGINFOTAB_EXIF1" },
    { 52, 12, IDS_IMGINFO_TAB_EXIF2, "exf2inf", 2310, "IMGINFOTAB_EXIF2" },
};
// The ranges must join without gaps: 0+11=11, 11+16=27, 27+10=37, 37+15=52. The check uses
// literals, so it has to be edited together with the last row.
static_assert(52 + 12 == IMAGE_INFO_ITEMS, "the groups fill the table");

ImageInfoItem ImageInfoTable[IMAGE_INFO_ITEMS];
int HideImageInfoNames;

void LoadImageInfoItems(void)
{
    for (const ImageInfoGroup& g : ImageInfoGroups)
        for (int i = 0; i < g.count; i++) {
            ImageInfoItem& item = ImageInfoTable[g.first + i];
            // Labels need consecutive string ids. Item 3 of the TIFF group is table entry 14 and
            // takes its label from string 2223.
            LoadProgramString(g.firstLabel + i, item.label, sizeof item.label);
            item.value[0] = 0;
            char key[8];
            wsprintfA(key, "%d", i);
            // An item without a profile entry is visible. Any nonzero number becomes 1, because
            // Printable compares with exactly 1.
            item.visible = ReadProfileInt(g.section, key, 1, ProgramState.ProfilePath) ? 1 : 0;
        }
    HideImageInfoNames = ReadProfileInt("common", "hideiiname", 0, ProgramState.ProfilePath) ? 1 : 0;
}

void SaveImageInfoItems(void)
{
    for (const ImageInfoGroup& g : ImageInfoGroups)
        for (int i = 0; i < g.count; i++) {
            char key[8];
            wsprintfA(key, "%d", i);
            WriteProfileInt(g.section, key, ImageInfoTable[g.first + i].visible, ProgramState.ProfilePath);
        }
}

static int Printable(const ImageInfoItem& item, int onlyVisible)
{
    return item.value[0] && (!onlyVisible || item.visible == 1);
}

static void AppendLine(std::string& text, const ImageInfoItem& item, int noPadding, int hideNames)
{
    // the fields may come without a terminator: never read past them
    char value[sizeof item.value + 1];
    size_t n = strnlen(item.value, sizeof item.value);
    memcpy(value, item.value, n);
    value[n] = 0;
    if (hideNames) {
        text += value;
        text += "\r\n";
        return;
    }
    char label[sizeof item.label + 16], format[32];
    char name[sizeof item.label + 1];
    n = strnlen(item.label, sizeof item.label);
    memcpy(name, item.label, n);
    name[n] = 0;
    // The string resource serves as the format and gets one argument, so it may hold one %s and no
    // other conversion.
    snprintf(label, sizeof label, LoadProgramString(IDS_IMGINFO_LABEL, format, sizeof format), name);
    // a label longer than the column is not cut; the value follows it directly
    char line[sizeof label + sizeof value + 48];
    // A label of 10 characters is followed by 26 spaces, so that the values line up in a
    // fixed-width font.
    snprintf(line, sizeof line, noPadding ? "%s%s\r\n" : "%-36s%s\r\n", label, value);
    text += line;
}

char* FormatImageInfoTable(const ImageInfoItem* table, int onlyVisible, int noPadding, int hideNames)
{
    const ImageInfoGroup& general = ImageInfoGroups[0];
    int generalPrintable = 0, otherPrintable = 0;
    // Both flags must be known before any text is written, since the first heading depends on
    // whether the second part has lines.
    for (int i = 0; i < IMAGE_INFO_ITEMS; i++)
        if (Printable(table[i], onlyVisible))
            (i < general.count ? generalPrintable : otherPrintable) = 1;
    // the text grows as it needs: no fixed block to run past
    std::string text;
    char head[160], title[128], format[32];
    LoadProgramString(IDS_IMGINFO_HEAD, format, sizeof format);
    if (generalPrintable) {
        // General facts standing alone get no heading; it is needed only to set them apart from
        // the others.
        if (otherPrintable && !hideNames) {
            snprintf(head, sizeof head, format,
                     LoadProgramString(IDS_IMGINFO_TAB_GENERAL, title, sizeof title));
            text += head;
        }
        for (int i = 0; i < general.count; i++)
            if (Printable(table[i], onlyVisible))
                AppendLine(text, table[i], noPadding, hideNames);
    }
    if (otherPrintable) {
        if (!hideNames) {
            snprintf(head, sizeof head, format, LoadProgramString(IDS_IMGINFO_TAB_TIFF, title, sizeof title));
            text += head;
        }
        for (int i = general.count; i < IMAGE_INFO_ITEMS; i++)
            if (Printable(table[i], onlyVisible))
                AppendLine(text, table[i], noPadding, hideNames);
    }
    // With nothing printable the block holds just the terminator. Null comes back only when the
    // allocation fails.
    char* block = (char*)AllocPtr(text.size() + 1);
    if (block)
        memcpy(block, text.c_str(), text.size() + 1);
    return block;
}

char* FormatImageInfo(const char* path, char* stamp, int onlyVisible, int noPadding)
{
    // This overwrites the values in the shared table, so they belong to the last picture asked
    // for.
    if (!GetImageInfo(path, stamp, 0, ImageInfoTable))
        return nullptr;
    return FormatImageInfoTable(ImageInfoTable, onlyVisible, noPadding, HideImageInfoNames);
}
