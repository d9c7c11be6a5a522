// Operations that change frames stop the album's thumbnail worker and suspend the animation worker
// before the frames change, and resume the animation as often as they suspended it.
#include "AlbumStoreFixture.h"
#include "AlbumStoreHost.h"
#include "AlbumFrameCount.h"
#include "SpreadOperations.h"
#include "Common.h"
#include <string>

namespace {

// One letter per fake call, in call order: S for suspend, R for resume, T for stop. TSR passes,
// while STR fails because the animation was suspended before the thumbnail worker was stopped.
std::string Log;
AlbumRecord* Watched;
// -1 means the watched album has not been stopped yet; the first stop replaces it with the frame
// count of that moment.
int CountAtStop = -1;

void FakeSuspend(void)
{
    Log += 'S';
}
void FakeResume(void)
{
    Log += 'R';
}
int FakeStop(AlbumRecord* album)
{
    Log += 'T';
    // Later stops are not recorded: one made after the change would replace the old count of 12
    // with, say, 8.
    if (album == Watched && CountAtStop < 0)
        CountAtStop = album->frameCount;
    return 0;
}

class WorkersHoldTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        AlbumStoreHost.SuspendAlbumAnimation = FakeSuspend;
        AlbumStoreHost.ResumeAlbumAnimation = FakeResume;
        AlbumStoreHost.StopAlbumThumbnailThread = FakeStop;
    }
    AlbumRecord* Album()
    {
        AlbumRecord* album = AddAlbum(12);
        MakeEmptyFrames(album, 12, 4);
        for (int i = 0; i < 12; i++)
            PutItem(album, i, ("item" + std::to_string(i) + ".jpg").c_str());
        album->spreadFirstItem = 4;
        // Cleared after the album is filled, so calls made while building it do not count as part
        // of the operation.
        Log.clear();
        CountAtStop = -1;
        Watched = album;
        return album;
    }
};

TEST_F(WorkersHoldTest, FrameChangesHoldBothWorkersFirst)
{
    struct Row {
        const char* name;
        int (*run)(AlbumRecord*);
        int framesAfter;
    } rows[] = {
        { "delete spread", [](AlbumRecord* a) { return DeleteCurrentSpread(a, 0); }, 8 },
        { "more frames", [](AlbumRecord* a) { return SetAlbumFrameCount(nullptr, a, 16, 0); }, 16 },
        { "fewer frames", [](AlbumRecord* a) { return SetAlbumFrameCount(nullptr, a, 8, 0); }, 8 },
        { "layout to following", [](AlbumRecord* a) { return ApplySpreadLayoutToFollowing(a, 0); }, 12 },
    };
    for (const Row& r : rows) {
        AlbumRecord* album = Album();
        ASSERT_TRUE(r.run(album)) << r.name;
        EXPECT_EQ(r.framesAfter, album->frameCount) << r.name;
        // the worker was stopped while the album still had its old frames
        EXPECT_EQ(12, CountAtStop) << r.name << " " << Log;
        size_t stop = Log.find('T'), suspend = Log.find('S');
        // A missing S would be npos, the largest size_t, and a stop at any position would then
        // pass as earlier. A missing T needs no check of its own, since npos cannot be less than
        // the suspend position.
        ASSERT_NE(std::string::npos, suspend) << r.name;
        EXPECT_LT(stop, suspend) << r.name << " " << Log;
        int suspends = 0, resumes = 0;
        for (char c : Log) {
            suspends += c == 'S';
            resumes += c == 'R';
        }
        EXPECT_EQ(suspends, resumes) << r.name << " " << Log;
        FreeAlbumItems(album);
    }
}

} // namespace
