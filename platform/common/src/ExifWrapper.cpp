// libexif for JPEG files: the Exif block of the APP1 segment, its shooting time, the values
// of the TIFF and Exif groups of the image information, and a small block for new Exif JPEGs.
#include "Common.h"
#include "PictureCodecs.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

namespace {

// The APP1 segment data starting with "Exif\0\0", found before the first scan.
bool FindExifSegment(const uint8_t* data, size_t size, const uint8_t** segment, size_t* length)
{
    // The length is tested first so that the two bytes of the JPEG start marker can be read.
    if (size < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    bool found = false;
    WalkJpegSegments(data, size, [&](uint32_t marker, const uint8_t* payload, size_t present, size_t claimed) {
        // A segment cut short by the end of the data is refused, so the length handed out never
        // exceeds the bytes that are really there.
        if (present < claimed)
            return false;
        // APP1 also carries other things, such as XMP, so the marker alone is not enough. The test
        // of the length keeps memcmp inside the payload. The result points into the caller's data
        // and lives only as long as that does.
        if (marker == 0xE1 && claimed >= 6 && memcmp(payload, "Exif\0\0", 6) == 0) {
            *segment = payload;
            *length = claimed;
            found = true;
            return false;
        }
        return true;
    });
    return found;
}

// Loaded as the file has it: no mandatory tags added, none "fixed".
ExifData* LoadExif(const uint8_t* data, size_t size)
{
    // Both stay unset unless the search succeeds, so they may be read only after it returned true.
    const uint8_t* segment;
    size_t length;
    if (!FindExifSegment(data, size, &segment, &length))
        return nullptr;
    ExifData* ed = exif_data_new();
    if (!ed)
        return nullptr;
    // This has to come before the load, because libexif applies the option at the end of loading.
    exif_data_unset_option(ed, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    // The segment is passed with its "Exif\0\0" header, which libexif expects in front of the TIFF
    // data. The caller owns the returned object and releases it with exif_data_unref.
    exif_data_load_data(ed, segment, (unsigned int)length);
    return ed;
}

// Puts the printable value of one tag into one entry of the table. A tag the file lacks leaves its
// entry as it was.
void EntryValue(ExifData* ed, ExifIfd ifd, ExifTag tag, ImageInfoItem* table, int entry)
{
    ExifEntry* e = exif_content_get_entry(ed->ifd[ifd], tag);
    if (!e)
        return;
    char text[256];
    // Starts as an empty string, so there is a terminated text to store even if the library writes
    // nothing. Longer values are cut to fit the buffer.
    text[0] = 0;
    // A maker note is binary data in the camera maker's own layout, so its size is shown in place
    // of its content.
    if (tag == EXIF_TAG_MAKER_NOTE)
        snprintf(text, sizeof(text), "%u bytes", e->size);
    else
        exif_entry_get_value(e, text, sizeof(text));
    SetInfoValue(table, entry, text);
}

} // namespace

// Turns "2004:05:06 07:08:09" into "20040506070809" with its terminator. The text may be shorter
// than 19 characters if it is terminated, since a zero byte matches neither a digit nor a
// separator and ends the loop. On failure the caller's stamp is left untouched.
bool StampFromExifText(const char* t, char stamp[15])
{
    // "YYYY:MM:DD HH:MM:SS"; digits where digits belong, and a real date
    static const char pattern[] = "dddd:dd:dd dd:dd:dd";
    for (int i = 0; i < 19; i++) {
        char c = t[i];
        // Each of the four separators is taken at any separator position, so "2004-05-06 07:08:09"
        // passes too.
        if (pattern[i] == 'd' ? (c < '0' || c > '9') : (c != ':' && c != ' ' && c != '-' && c != '/'))
            return false;
    }
    char s[15];
    memcpy(s, t, 4), memcpy(s + 4, t + 5, 2), memcpy(s + 6, t + 8, 2);
    memcpy(s + 8, t + 11, 2), memcpy(s + 10, t + 14, 2), memcpy(s + 12, t + 17, 2);
    s[14] = 0;
    // The pattern would let month 13 through, so the values are checked on the local copy before
    // the caller's buffer is written.
    if (!IsCorrectImgTime(s))
        return false;
    memcpy(stamp, s, 15);
    return true;
}

// Looks for the signature only and does not parse the block, so a yes does not promise that tags
// can be read from it.
bool JpegHasExif(const uint8_t* data, size_t size)
{
    const uint8_t* segment;
    size_t length;
    return FindExifSegment(data, size, &segment, &length);
}

// Tries the tags from the moment of shooting down to the general file time and takes the first
// that holds a valid date. Returns 0 without touching stamp when there is none.
int ExifShotTime(const uint8_t* data, size_t size, char stamp[15])
{
    ExifData* ed = LoadExif(data, size);
    if (!ed)
        return 0;
    int found = 0;
    static const struct {
        ExifIfd ifd;
        ExifTag tag;
    } order[] = { { EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL },
                  { EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED },
                  { EXIF_IFD_0, EXIF_TAG_DATE_TIME } };
    for (const auto& o : order) {
        ExifEntry* e = exif_content_get_entry(ed->ifd[o.ifd], o.tag);
        // The data of an Exif string need not end with a zero byte. The 19 characters needed are
        // therefore checked by size, copied and terminated here before they are parsed as text.
        if (e && e->format == EXIF_FORMAT_ASCII && e->size >= 19 && e->data) {
            char text[20];
            memcpy(text, e->data, 19);
            text[19] = 0;
            // An unusable date, such as one filled with blanks, does not end the search; the next
            // tag gets its turn.
            if (StampFromExifText(text, stamp)) {
                found = 1;
                break;
            }
        }
    }
    // The entries belong to ed, so it may be released only after the date has been copied out.
    exif_data_unref(ed);
    return found;
}

// Returns 1 as soon as a block was loaded, even if none of the listed tags is in it.
int ExifFillInfo(const uint8_t* data, size_t size, ImageInfoItem* table)
{
    ExifData* ed = LoadExif(data, size);
    if (!ed)
        return 0;
    // The position in each of these lists is the offset in the table: EXIF_TAG_DATE_TIME at index
    // 9 goes to kInfoTiff + 9. Reordering or inserting a tag moves the values to other entries.
    static const ExifTag tiff[16] = { EXIF_TAG_ORIENTATION,
                                      EXIF_TAG_X_RESOLUTION,
                                      EXIF_TAG_Y_RESOLUTION,
                                      EXIF_TAG_RESOLUTION_UNIT,
                                      EXIF_TAG_TRANSFER_FUNCTION,
                                      EXIF_TAG_WHITE_POINT,
                                      EXIF_TAG_PRIMARY_CHROMATICITIES,
                                      EXIF_TAG_YCBCR_COEFFICIENTS,
                                      EXIF_TAG_REFERENCE_BLACK_WHITE,
                                      EXIF_TAG_DATE_TIME,
                                      EXIF_TAG_IMAGE_DESCRIPTION,
                                      EXIF_TAG_MAKE,
                                      EXIF_TAG_MODEL,
                                      EXIF_TAG_SOFTWARE,
                                      EXIF_TAG_ARTIST,
                                      EXIF_TAG_COPYRIGHT };
    static const ExifTag exif1[10] = { EXIF_TAG_EXIF_VERSION,
                                       EXIF_TAG_COLOR_SPACE,
                                       EXIF_TAG_COMPONENTS_CONFIGURATION,
                                       EXIF_TAG_COMPRESSED_BITS_PER_PIXEL,
                                       EXIF_TAG_PIXEL_X_DIMENSION,
                                       EXIF_TAG_PIXEL_Y_DIMENSION,
                                       EXIF_TAG_MAKER_NOTE,
                                       EXIF_TAG_USER_COMMENT,
                                       EXIF_TAG_DATE_TIME_ORIGINAL,
                                       EXIF_TAG_DATE_TIME_DIGITIZED };
    static const ExifTag exif2[15] = { EXIF_TAG_EXPOSURE_TIME,
                                       EXIF_TAG_FNUMBER,
                                       EXIF_TAG_EXPOSURE_PROGRAM,
                                       EXIF_TAG_ISO_SPEED_RATINGS,
                                       EXIF_TAG_SHUTTER_SPEED_VALUE,
                                       EXIF_TAG_APERTURE_VALUE,
                                       EXIF_TAG_BRIGHTNESS_VALUE,
                                       EXIF_TAG_EXPOSURE_BIAS_VALUE,
                                       EXIF_TAG_MAX_APERTURE_VALUE,
                                       EXIF_TAG_SUBJECT_DISTANCE,
                                       EXIF_TAG_METERING_MODE,
                                       EXIF_TAG_LIGHT_SOURCE,
                                       EXIF_TAG_FLASH,
                                       EXIF_TAG_FOCAL_LENGTH,
                                       EXIF_TAG_FLASH_ENERGY };
    static const ExifTag exif3[12] = { EXIF_TAG_SPECTRAL_SENSITIVITY,
                                       EXIF_TAG_OECF,
                                       EXIF_TAG_SPATIAL_FREQUENCY_RESPONSE,
                                       EXIF_TAG_FOCAL_PLANE_X_RESOLUTION,
                                       EXIF_TAG_FOCAL_PLANE_Y_RESOLUTION,
                                       EXIF_TAG_FOCAL_PLANE_RESOLUTION_UNIT,
                                       EXIF_TAG_SUBJECT_LOCATION,
                                       EXIF_TAG_EXPOSURE_INDEX,
                                       EXIF_TAG_SENSING_METHOD,
                                       EXIF_TAG_FILE_SOURCE,
                                       EXIF_TAG_SCENE_TYPE,
                                       EXIF_TAG_CFA_PATTERN };
    // The loop limits repeat the array sizes and must change along with them. The first list is
    // read from the main directory, the other three from the Exif directory.
    for (int i = 0; i < 16; i++)
        EntryValue(ed, EXIF_IFD_0, tiff[i], table, kInfoTiff + i);
    for (int i = 0; i < 10; i++)
        EntryValue(ed, EXIF_IFD_EXIF, exif1[i], table, kInfoExif1 + i);
    for (int i = 0; i < 15; i++)
        EntryValue(ed, EXIF_IFD_EXIF, exif2[i], table, kInfoExif2 + i);
    for (int i = 0; i < 12; i++)
        EntryValue(ed, EXIF_IFD_EXIF, exif3[i], table, kInfoExif3 + i);
    exif_data_unref(ed);
    return 1;
}

// Lets libexif build a default block, then overwrites the picture size in it and appends the saved
// bytes to out. Returns 0 if any of that yields no bytes.
int MakeExifBlock(int width, int height, ByteBuffer* out)
{
    ExifData* ed = exif_data_new();
    if (!ed)
        return 0;
    // Must be the same order as the one given to exif_set_long below, or the dimensions would be
    // saved with their bytes swapped.
    exif_data_set_byte_order(ed, EXIF_BYTE_ORDER_INTEL);
    // Has to be set before exif_data_fix, which uses the data type to decide which tags are
    // mandatory; for compressed data the two pixel dimensions are among them.
    exif_data_set_data_type(ed, EXIF_DATA_TYPE_COMPRESSED);
    exif_data_fix(ed); // the mandatory tags with their defaults (the time is now)
    ExifEntry* x = exif_content_get_entry(ed->ifd[EXIF_IFD_EXIF], EXIF_TAG_PIXEL_X_DIMENSION);
    ExifEntry* y = exif_content_get_entry(ed->ifd[EXIF_IFD_EXIF], EXIF_TAG_PIXEL_Y_DIMENSION);
    // The format is checked because exif_set_long writes four bytes, more than a SHORT value would
    // have room for.
    if (x && x->format == EXIF_FORMAT_LONG && x->data)
        exif_set_long(x->data, EXIF_BYTE_ORDER_INTEL, (ExifLong)width);
    if (y && y->format == EXIF_FORMAT_LONG && y->data)
        exif_set_long(y->data, EXIF_BYTE_ORDER_INTEL, (ExifLong)height);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    // libexif allocates the result, header "Exif\0\0" included. It does not depend on ed any more,
    // but has to be freed here whether or not the append worked.
    exif_data_save_data(ed, &bytes, &size);
    exif_data_unref(ed);
    int ok = bytes && size && AppendBytes(out, bytes, size);
    free(bytes);
    return ok;
}
