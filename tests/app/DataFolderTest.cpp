// The per-user data folder: one for each install folder, and the one an installation already has.
#include "TestKit.h"
#include "DataFolder.h"
#include "ProgramState.h"
#include <gtest/gtest.h>

using namespace testkit;

namespace {

// Gives each test a scratch folder with its own AppData, and helpers that create install folders
// and settle their data folders. Settling first picks a folder and then claims it for the install
// path. The claim lets a later pick for the same path find its folder again and sends other
// installations on to the next numbered name. The two ProgramState flags are shared, so they are
// set anew before each test.
class DataFolderTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = ScratchFolder(std::string("datafolder-") + info->name());
        appData = root + "\\AppData";
        CreateDirectoryA(appData.c_str(), nullptr);
        ProgramState.DataFolderWritable = 1;
        ProgramState.ViewerMode = 0;
    }
    std::string Install(const std::string& relative)
    {
        // CreateDirectoryA makes only the last level of a path, so the levels are made in turn:
        // "A\Zelmio" gives root\A, then root\A\Zelmio. A level that exists already is left as it
        // is.
        std::string path = root;
        size_t start = 0;
        while (start <= relative.size()) {
            size_t end = relative.find('\\', start);
            // At the last part end becomes the length, so start moves past it and the loop ends.
            if (end == std::string::npos)
                end = relative.size();
            path += "\\" + relative.substr(start, end - start);
            CreateDirectoryA(path.c_str(), nullptr);
            start = end + 1;
        }
        return path;
    }
    // The folder the installation gets, claimed as start-up claims it.
    std::string Settle(const std::string& install)
    {
        char out[MAX_PATH] = "";
        // An empty result tells the test that no folder could be picked.
        if (!PickUserDataFolder(appData.c_str(), install.c_str(), out))
            return "";
        ClaimUserDataFolder(out, install.c_str());
        return out;
    }
    std::string root, appData;
};

TEST_F(DataFolderTest, TwoInstallFoldersOfOneNameGetTwoFolders)
{
    // Both paths end in the same name, so the second one settled has to take a number.
    std::string a = Install("A\\Zelmio"), d = Install("D\\Zelmio");
    std::string first = Settle(a);
    std::string second = Settle(d);
    EXPECT_EQ(appData + "\\Zelmio", first);
    EXPECT_EQ(appData + "\\Zelmio (2)", second);
    EXPECT_TRUE(FileExists(second));
    // every later start finds its own again, in either order
    EXPECT_EQ(second, Settle(d));
    EXPECT_EQ(first, Settle(a));
    std::string e = Install("E\\Zelmio");
    EXPECT_EQ(appData + "\\Zelmio (3)", Settle(e));
}

// The folder both shared under the old naming stays with the first installation that starts; its
// files are left as they are.
TEST_F(DataFolderTest, TheSharedFolderOfBeforeStaysWithTheFirstToStart)
{
    std::string a = Install("A\\Zelmio"), d = Install("D\\Zelmio");
    std::string shared = appData + "\\Zelmio";
    CreateDirectoryA(shared.c_str(), nullptr);
    // This profile has no InstallDir line, so the folder belongs to nobody yet. D claims it by
    // starting first, though A was created first.
    WriteFileBytes(shared + "\\Profile.dat", "[common]\r\nChecked=1\r\nactivebks=2\r\n");
    CreateDirectoryA((shared + "\\data").c_str(), nullptr);
    EXPECT_EQ(shared, Settle(d));
    EXPECT_EQ(appData + "\\Zelmio (2)", Settle(a));
    EXPECT_EQ(shared, Settle(d));
    EXPECT_TRUE(FileExists(shared + "\\data"));
    // The claim must keep the other settings; a lost entry would read as the default 0.
    EXPECT_EQ(2u, GetPrivateProfileIntA("common", "activebks", 0, (shared + "\\Profile.dat").c_str()));
}

TEST_F(DataFolderTest, AFileOrAForeignFolderInTheWayIsPassedOver)
{
    std::string a = Install("A\\Zelmio");
    WriteFileBytes(appData + "\\Zelmio", "a file");
    std::string other = appData + "\\Zelmio (2)";
    CreateDirectoryA(other.c_str(), nullptr);
    // The recorded path also ends in Zelmio, so the whole path must be compared, not just the
    // folder's name.
    WriteFileBytes(other + "\\Profile.dat", "[common]\r\nInstallDir=Z:\\Elsewhere\\Zelmio\r\n");
    EXPECT_EQ(appData + "\\Zelmio (3)", Settle(a));
    EXPECT_EQ("a file", ReadFileBytes(appData + "\\Zelmio"));
}

} // namespace
