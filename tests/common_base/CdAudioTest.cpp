// COMMON's audio-CD tracks: the track files of a disc and the links that stand for them.
#include "TestKit.h"
#include "Common.h"
#include "CommonCdAudio.h"
#include <gtest/gtest.h>
#include <string>

using namespace testkit;

namespace {

// Track files, cut and bent: only whole ones with a track number 1..99 count.
TEST(CdAudio, TrackFilesAreKnownByTheirBytes)
{
    std::string root = ScratchFolder("common-cdaudio");
    std::string good = CdaTrackBytes(3, 0x1234ABCD, 22050, 4, 54, 0);
    std::string wrongKind = good, trackZero = CdaTrackBytes(0, 1, 100, 0, 1, 25), shortFmt = good;
    wrongKind.replace(8, 4, "WAVE");
    shortFmt[16] = 20;
    struct Row {
        const char* what;
        std::string bytes;
        int track;
    } rows[] = {
        { "a track file", good, 1 },
        { "with more after it", good + "xyz", 1 },
        { "cut one byte short", good.substr(0, 43), 0 },
        { "a wave file", wrongKind, 0 },
        { "track 0", trackZero, 0 },
        { "a short fmt chunk", shortFmt, 0 },
        { "empty", "", 0 },
    };
    for (const Row& r : rows) {
        std::string path = root + "\\Track.cda";
        ASSERT_TRUE(WriteFileBytes(path, r.bytes));
        EXPECT_EQ(r.track, IsCDDAtrackFile(path.c_str())) << r.what;
        // a copied track file stands for its track as a link does
        EXPECT_EQ(r.track, IsCDDAtrackLinkFile(path.c_str())) << r.what;
    }
    EXPECT_EQ(0, IsCDDAtrackFile((root + "\\missing.cda").c_str()));
    EXPECT_EQ(0, IsCDDAtrackFile(nullptr));
}

// A link keeps the disc's id, the track and its end; read back, the track runs from its start to
// (track, 4:54.00). Off its disc the link names no drive: none holds the disc, and the track file
// lay on a fixed drive.
TEST(CdAudio, LinkRoundTrip)
{
    std::string root = ScratchFolder("common-cdlink");
    std::string track = root + "\\Track03.cda", link = root + "\\photo.cda";
    ASSERT_TRUE(WriteFileBytes(track, CdaTrackBytes(3, 0x1234ABCD, 22050, 4, 54, 0)));
    ASSERT_EQ(1, CreateCDDAtrackLinkFile(track.c_str(), link.c_str(), 0x0BADF00D));
    std::string bytes = ReadFileBytes(link);
    ASSERT_EQ(24u, bytes.size());
    EXPECT_EQ("ZCDDALNK", bytes.substr(0, 8));
    EXPECT_EQ(std::string("\x0D\xF0\xAD\x0B", 4), bytes.substr(8, 4)); // the medium id given
    EXPECT_EQ(1, IsCDDAtrackLinkFile(link.c_str()));
    EXPECT_EQ(0, IsCDDAtrackFile(link.c_str()));
    char device[8] = "x";
    int from = 0, to = 0;
    ASSERT_EQ(1, GetTrackNumberFromCDDAtrackLinkFile(link.c_str(), device, &from, &to));
    EXPECT_EQ(3, from);
    EXPECT_EQ(3 | 4 << 8 | 54 << 16, to);
    EXPECT_EQ(root.substr(0, 2), std::string(device)); // the drive the track file was on

    // without a medium id the track file's serial is kept; a track without length plays to the end
    ASSERT_TRUE(WriteFileBytes(track, CdaTrackBytes(7, 0x55AA55AA, 0, 0, 0, 0)));
    ASSERT_EQ(1, CreateCDDAtrackLinkFile(track.c_str(), link.c_str(), 0));
    EXPECT_EQ(std::string("\xAA\x55\xAA\x55", 4), ReadFileBytes(link).substr(8, 4));
    ASSERT_EQ(1, GetTrackNumberFromCDDAtrackLinkFile(link.c_str(), device, &from, &to));
    EXPECT_EQ(7, from);
    EXPECT_EQ(-1, to);

    // a copied track file off the disc: its serial, but no drive of its own
    ASSERT_EQ(1, GetTrackNumberFromCDDAtrackLinkFile(track.c_str(), device, &from, &to));
    EXPECT_EQ(7, from);
    EXPECT_STREQ("", device);

    // nothing is made from what is no track file
    ASSERT_TRUE(WriteFileBytes(track, "RIFF"));
    EXPECT_EQ(0, CreateCDDAtrackLinkFile(track.c_str(), (root + "\\other.cda").c_str(), 0));
    EXPECT_FALSE(FileExists(root + "\\other.cda"));
    EXPECT_EQ(0, GetTrackNumberFromCDDAtrackLinkFile(track.c_str(), device, &from, &to));
}

} // namespace
