// Design packs: which files are packs, where the current pack is found, installing, and that no
// code of a pack ever runs.
#include "DesignFixture.h"
#include "TestKit.h"
#include "app/ProgramState.h"
#include "app/design/BookshelfDesignImages.h"
#include "app/design/DesignPacks.h"
#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture object for every test, so a test has to put in place the packs
// and profile keys it needs and cannot count on what another one left.
class DesignPacksTest : public DesignFixture {};

TEST_F(DesignPacksTest, ValidateTakesTheExtensionInAnyCaseAndTheKindsMarker)
{
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "design.ZPT"));
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "design.zpt2"));
    // The .zip holds the same bytes as design.ZPT, so its expected 0 can only come from the
    // extension.
    CopyFileA(Path("design.ZPT").c_str(), Path("design.zip").c_str(), FALSE);
    // Windows takes design.ZPT and design.zpt for one name by default, so the lower-case extension
    // gets a base name of its own.
    MoveFileA(Path("design.zpt2").c_str(), Path("lower.zpt").c_str());
    CopyFileA(Path("design.ZPT").c_str(), Path("mixed.Zpt").c_str(), FALSE);
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINALBUM.ZPT", "album.ZPT"));
    testkit::WriteFileBytes(Path("text.ZPT"), "not a library at all");
    ASSERT_TRUE(CopyBuilt(OVERSIZED_PACK, "other-marker.ZPT"));
    struct Row {
        const char* name;
        int bookshelf, album;
    } rows[] = {
        { "design.ZPT", 1, 0 }, { "lower.zpt", 1, 0 }, { "mixed.Zpt", 1, 0 },        { "design.zip", 0, 0 },
        { "album.ZPT", 0, 1 },  { "text.ZPT", 0, 0 },  { "other-marker.ZPT", 1, 0 }, { "missing.ZPT", 0, 0 },
    };
    // Both checks run on every row: a pack must pass for its own kind and fail for the other.
    // missing.ZPT is created nowhere, so an absent file has to count as no pack.
    for (const Row& r : rows) {
        EXPECT_EQ(r.bookshelf, IsBookshelfPack(Path(r.name).c_str())) << r.name;
        EXPECT_EQ(r.album, IsAlbumPack(Path(r.name).c_str())) << r.name;
    }
    EXPECT_TRUE(IsMenuSheetPack((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINMENU.ZPT").c_str()));
    EXPECT_TRUE(IsPrintCentrePack((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINPRINT.ZPT").c_str()));
    EXPECT_TRUE(IsWizardPack((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINGUIDE.ZPT").c_str()));
    // The extension is right and the file is a real pack, so only the marker can turn it away.
    EXPECT_FALSE(IsWizardPack((testkit::DistDir() + "\\DEFDESIGN\\0\\SKINMENU.ZPT").c_str()));
}

TEST_F(DesignPacksTest, LocateOrder)
{
    // The buffer starts as "x" so that the empty string expected after the failed search proves
    // that the lookup cleared it.
    char out[MAX_PATH] = "x";
    // nothing anywhere
    EXPECT_EQ(0, LocateBookshelfPack(out));
    EXPECT_STREQ("", out);
    // no key: scheme 0, nothing written
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "DEFDESIGN\\0\\SKINSHELF.ZPT"));
    ASSERT_EQ(1, LocateBookshelfPack(out));
    EXPECT_EQ(Path("DEFDESIGN\\0\\SKINSHELF.ZPT"), out);
    EXPECT_EQ("", ProfileValue("bksres"));
    // a key naming a lost file: the installed copy, written back; scheme 0 is not consulted
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "skinshelf_b.zpt"));
    SetProfileValue("bksres", "gone.ZPT");
    ASSERT_EQ(1, LocateBookshelfPack(out));
    EXPECT_EQ(Path("skinshelf_b.zpt"), out);
    EXPECT_EQ("skinshelf_b.zpt", ProfileValue("bksres"));
    // the fixed name comes before the pattern
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINSHELF.ZPT", "SKINSHELF.ZPT"));
    // The last lookup stored skinshelf_b.zpt, an existing file that would win at once. The key has
    // to name a lost file again before the search order can show.
    SetProfileValue("bksres", "gone.ZPT");
    ASSERT_EQ(1, LocateBookshelfPack(out));
    EXPECT_EQ(Path("SKINSHELF.ZPT"), out);
    // a key naming an existing file wins
    SetProfileValue("bksres", "DEFDESIGN\\0\\SKINSHELF.ZPT");
    // SKINSHELF.ZPT, skinshelf_b.zpt and the scheme 0 copy all exist by now, and without the key
    // the fixed name would be found, so this result is due to the key alone.
    ASSERT_EQ(1, LocateBookshelfPack(out));
    EXPECT_EQ(Path("DEFDESIGN\\0\\SKINSHELF.ZPT"), out);

    // menu sheet and print centre try scheme 0 first when their choice is lost
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINMENU.ZPT", "DEFDESIGN\\0\\SKINMENU.ZPT"));
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINMENU.ZPT", "SKINMENU.ZPT"));
    SetProfileValue("msres", "gone.ZPT");
    ASSERT_EQ(1, LocateMenuSheetPack(out));
    EXPECT_EQ(Path("DEFDESIGN\\0\\SKINMENU.ZPT"), out);
    // Unlike the shelf's key, the lost choice stays in the profile: falling back to scheme 0
    // writes nothing.
    EXPECT_EQ("gone.ZPT", ProfileValue("msres"));
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINPRINT.ZPT", "DEFDESIGN\\0\\SKINPRINT.ZPT"));
    SetProfileValue("pcres", "gone.ZPT");
    ASSERT_EQ(1, LocatePrintCentrePack(out));
    EXPECT_EQ(Path("DEFDESIGN\\0\\SKINPRINT.ZPT"), out);
}

TEST_F(DesignPacksTest, SaveChoiceKeepsThePathInsideTheInstallFolder)
{
    // The file need not exist, as only its path is stored, cut down to the part below the install
    // folder.
    SavePrintCentrePackChoice(Path("DEFDESIGN\\2\\SKINPRINT.ZPT").c_str());
    EXPECT_EQ("DEFDESIGN\\2\\SKINPRINT.ZPT", ProfileValue("pcres"));
    // A path outside the install folder has no such relative form, so the earlier choice must
    // survive.
    SavePrintCentrePackChoice("C:\\elsewhere\\SKINPRINT.ZPT");
    EXPECT_EQ("DEFDESIGN\\2\\SKINPRINT.ZPT", ProfileValue("pcres"));
    ProgramState.DataFolderWritable = 0;
    SavePrintCentrePackChoice(Path("SKINPRINT.ZPT").c_str());
    EXPECT_EQ("DEFDESIGN\\2\\SKINPRINT.ZPT", ProfileValue("pcres"));
}

// Fits InstallWizardPack to the callback that AnswerBoxes takes. The path travels as a bare
// pointer, so the caller's string must live until AnswerBoxes returns.
static void InstallArg(void* path)
{
    InstallWizardPack((const char*)path);
}

TEST_F(DesignPacksTest, InstallCopiesNewContentUnderAUniqueNameOnly)
{
    std::string source = testkit::DistDir() + "\\DEFDESIGN\\0\\SKINGUIDE.ZPT";
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINGUIDE.ZPT", "SKINGUIDE.ZPT"));
    // an exact copy is already installed: nothing, silently
    std::string boxes = AnswerBoxes(InstallArg, (void*)source.c_str());
    EXPECT_EQ("", boxes);
    EXPECT_FALSE(testkit::FileExists(Path("SKINGUIDE(1).ZPT")));
    // the same pack with one byte more is new content
    std::string bytes = testkit::ReadFileBytes(source) + "x";
    std::string changed = Path("changed.ZPT");
    ASSERT_TRUE(testkit::WriteFileBytes(changed, bytes));
    boxes = AnswerBoxes(InstallArg, (void*)changed.c_str());
    // The source is called changed.ZPT, yet the copy is named after the pack's kind, with the
    // first free number because SKINGUIDE.ZPT is taken.
    EXPECT_TRUE(testkit::FileExists(Path("SKINGUIDE(1).ZPT")));
    EXPECT_EQ("SKINGUIDE(1).ZPT", ProfileValue("wizres"));
    // デザインファイルが追加されました。
    EXPECT_NE(std::string::npos,
              boxes.find("\x83\x66\x83\x55\x83\x43\x83\x93\x83\x74\x83\x40\x83\x43\x83\x8b"));
    // a read-only data folder installs nothing
    ProgramState.DataFolderWritable = 0;
    // The second extra byte makes the content differ from both installed copies, so only the
    // read-only folder can explain that no SKINGUIDE(2).ZPT appears.
    bytes += "y";
    ASSERT_TRUE(testkit::WriteFileBytes(changed, bytes));
    EXPECT_EQ("", AnswerBoxes(InstallArg, (void*)changed.c_str()));
    EXPECT_FALSE(testkit::FileExists(Path("SKINGUIDE(2).ZPT")));
}

static void InstallShelfArg(void* path)
{
    InstallBookshelfPack((const char*)path);
}

TEST_F(DesignPacksTest, NoCodeOfAPackEverRuns)
{
    std::string folder = testkit::ScratchFolder("design-entry");
    std::string pack = folder + "\\skinshelf_entry.ZPT";
    ASSERT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\" ENTRY_PACK).c_str(), pack.c_str(), FALSE));
    std::string ran = folder + "\\pack-entry-ran.txt";
    EXPECT_TRUE(IsBookshelfPack(pack.c_str()));
    SelectBookshelfPack(pack.c_str());
    AnswerBoxes(InstallShelfArg, (void*)pack.c_str());
    ASSERT_TRUE(testkit::FileExists(Path("SKINSHELF.ZPT"))); // installed, then selected and loaded
    std::string installedRan = Path("pack-entry-ran.txt");
    EXPECT_EQ(0, LoadBookshelfPackImages()); // a pack without pictures yields none
    // These two checks must come before the LoadLibraryA below, which creates the very file they
    // expect to be absent.
    EXPECT_FALSE(testkit::FileExists(ran));
    EXPECT_FALSE(testkit::FileExists(installedRan));
    // the test pack really does leave its file when it is loaded the ordinary way
    HMODULE loaded = LoadLibraryA(pack.c_str());
    // Without this counter-check a pack whose entry point did nothing would pass the test as well.
    ASSERT_NE(nullptr, loaded);
    FreeLibrary(loaded);
    EXPECT_TRUE(testkit::FileExists(ran));
}

TEST_F(DesignPacksTest, BadPacksLoadNoPictures)
{
    struct Row {
        const char* name;
        std::string bytes;
    } rows[] = {
        { "skinshelf_text.zpt", "MZ but nothing more" },
        { "skinshelf_empty.zpt", "" },
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(testkit::WriteFileBytes(Path(r.name), r.bytes));
        SetProfileValue("bksres", r.name);
        EXPECT_EQ(0, LoadBookshelfPackImages()) << r.name;
    }
    ASSERT_TRUE(CopyBuilt(OVERSIZED_PACK, "skinshelf_oversized.zpt"));
    SetProfileValue("bksres", "skinshelf_oversized.zpt");
    // The marker check accepts this same pack in the first test, so being recognised as a
    // bookshelf pack does not mean that its pictures load.
    EXPECT_EQ(0, LoadBookshelfPackImages());
    EXPECT_EQ(0, BookshelfDesignImages.loaded);
}

} // namespace
