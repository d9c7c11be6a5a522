// Whether a file lies in the active shelf's album folder, in long and short spellings.
#include "ServicesFixture.h"
#include "TestKit.h"
#include "Bookshelf.h"
#include <gtest/gtest.h>

using namespace fs_test;

class ShelfDataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = testkit::ScratchFolder("shelf-data-folder");
        UseDataFolder(root);
        MakeFolder(root + "\\Long Folder Name");
        MakeFolder(root + "\\Long Folder Name\\0");
        MakeFolder(root + "\\Long Folder Name2");
        WriteText(root + "\\Long Folder Name\\0\\p.jpg", "x");
        WriteText(root + "\\Long Folder Name2\\q.jpg", "x");
        lstrcpynA(ActiveBookshelf.albumFolder, (root + "\\Long Folder Name").c_str(), MAX_PATH);
    }
    std::string root;
};

TEST_F(ShelfDataFolderTest, LongAndShortSpelling)
{
    EXPECT_EQ(1, IsInShelfDataFolder((root + "\\Long Folder Name\\0\\p.jpg").c_str()));
    EXPECT_EQ(1, IsInShelfDataFolder(ShortPath(root + "\\Long Folder Name\\0\\p.jpg").c_str()));
    EXPECT_EQ(0, IsInShelfDataFolder((root + "\\Long Folder Name2\\q.jpg").c_str()));
    // the same rest of the path on another drive
    std::string otherDrive = root + "\\Long Folder Name\\0\\p.jpg";
    otherDrive[0] = otherDrive[0] == 'C' ? 'D' : 'C';
    EXPECT_EQ(0, IsInShelfDataFolder(otherDrive.c_str()));
}
