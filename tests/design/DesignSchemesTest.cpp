// Design schemes: the list and its name.ini files, the current scheme, and whole-scheme packs
// installed from a drop.
#include "DesignFixture.h"
#include "TestKit.h"
#include "DesignSchemes.h"
#include "DesignPacks.h"
#include "Bookends.h"
#include "BookshelfView.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A UTF-8 literal in the program's code page.
std::string Sjis(const char* utf8)
{
    // Windows converts between two code pages only by way of UTF-16. A UTF-16 unit takes at most
    // two bytes in code page 932, so 512 units always fit into the 1024 bytes.
    wchar_t wide[512];
    char out[1024];
    // The length -1 makes the count include the terminator, so the second call copies it too and
    // out ends properly. Six kanji and kana give n = 7 and 13 bytes.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 512);
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// The files MakeScheme writes and a complete unpacked scheme must hold. The bookend is the bitmap
// here, though an animated bookend.abk can take its place.
const char* const kPartNames[] = { "SKINSHELF.ZPT", "SKINALBUM.ZPT", "SKINMENU.ZPT",
                                   "SKINPRINT.ZPT", "SKINGUIDE.ZPT", "bookend.bmp" };

class DesignSchemesTest : public DesignFixture {
  protected:
    void SetUp() override
    {
        // The base set-up comes first. The temporary folder is then pointed at a scratch folder,
        // so that what the program puts there stays away from the user's own.
        DesignFixture::SetUp();
        lstrcpynA(ProgramState.TempFolder, testkit::ScratchFolder("design-temp").c_str(), MAX_PATH);
    }
    // DEFDESIGN\<n> with stand-in parts, all but the one named, and name.ini holding ini (null: none).
    void MakeScheme(int n, const char* ini, const char* without = nullptr)
    {
        std::string folder = Path("DEFDESIGN\\" + std::to_string(n));
        // Fails without harm when the folder exists, which lets a test call MakeScheme again for
        // the same number. It creates only the last level, so DEFDESIGN must be there already.
        CreateDirectoryA(folder.c_str(), nullptr);
        for (const char* part : kPartNames)
            if (!without || lstrcmpiA(part, without) != 0)
                testkit::WriteFileBytes(folder + "\\" + part, "part");
        // With null an existing name.ini is left in place and not removed.
        if (ini)
            testkit::WriteFileBytes(folder + "\\name.ini", ini);
    }
    // Scheme 0 as shipped: the real packs, bookend and name.ini.
    void ShipSchemeZero()
    {
        for (const char* f : { "SKINSHELF.ZPT", "SKINALBUM.ZPT", "SKINMENU.ZPT", "SKINPRINT.ZPT",
                               "SKINGUIDE.ZPT", "bookend.abk", "name.ini" })
            ASSERT_TRUE(CopyFromDist(std::string("DEFDESIGN\\0\\") + f, std::string("DEFDESIGN\\0\\") + f))
                << f;
    }
    // Returns the names in scheme order and checks on the way that entry i lies in DEFDESIGN\i, so
    // the list has no gaps. It uses EXPECT because GoogleTest's ASSERT macros work only in
    // functions returning void.
    std::vector<std::string> SchemeNames()
    {
        // With -1 the loop does not run if the call leaves the count unwritten.
        int count = -1;
        DesignSchemeEntry* list = nullptr;
        std::vector<std::string> names;
        EXPECT_EQ(1, ListDesignSchemes(&count, &list));
        for (int i = 0; i < count; i++) {
            EXPECT_EQ(Path("DEFDESIGN\\" + std::to_string(i)), list[i].folder);
            names.push_back(list[i].name);
        }
        // The list is allocated for the caller, who has to free it once the names are copied out.
        FreePtr(&list);
        return names;
    }
    std::string Pack(const char* name)
    {
        // Each pack gets a scratch folder named after it, which is where a test can look for files
        // that running the pack would leave beside it.
        std::string source = testkit::ScratchFolder(std::string("drop-") + name) + "\\" + name;
        EXPECT_TRUE(CopyFileA((testkit::BuildDir() + "\\bin\\" + name).c_str(), source.c_str(), FALSE))
            << name;
        return source;
    }
};

TEST_F(DesignSchemesTest, ListStopsAtTheFirstIncompleteFolderAndReadsNames)
{
    // RemoveDirectoryA removes only empty folders, so the inner one has to go first.
    RemoveDirectoryA(Path("DEFDESIGN\\0").c_str());
    RemoveDirectoryA(Path("DEFDESIGN").c_str());
    EXPECT_TRUE(SchemeNames().empty()) << "no DEFDESIGN folder";
    CreateDirectoryA(Path("DEFDESIGN").c_str(), nullptr);
    MakeScheme(1, "[scheme]\r\nname=one\r\n");
    EXPECT_TRUE(SchemeNames().empty()) << "scheme 0 missing: nothing after it counts";

    std::string japanese = "[scheme]\r\nname=" + Sjis("冬のデザイン") + "\r\n";
    MakeScheme(0, japanese.c_str());
    MakeScheme(2, "[scheme]\r\nname=\r\n");                       // an empty name is kept empty
    MakeScheme(3, "[scheme]\r\nname=three\r\n", "SKINPRINT.ZPT"); // incomplete
    MakeScheme(4, "[scheme]\r\nname=four\r\n");
    std::vector<std::string> names = SchemeNames();
    // Scheme 4 is complete but comes after the incomplete 3, so the list ends with 0, 1 and 2. The
    // order in which the folders were made does not matter.
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ(Sjis("冬のデザイン"), names[0]);
    EXPECT_EQ("one", names[1]);
    EXPECT_EQ("", names[2]);
}

TEST_F(DesignSchemesTest, NameIniWithoutANameOrWithGarbage)
{
    // A null name marks the row whose 300 characters come back as the first 255. The binary row
    // passes its length explicitly, because its first byte is 0 and would otherwise end the string
    // at once.
    struct Row {
        const char* what;
        std::string ini;
        const char* name;
    } rows[] = {
        { "no [scheme] section", "[other]\r\nname=x\r\n", "no name" },
        { "other keys only", "[scheme]\r\ntitle=x\r\n", "no name" },
        { "binary bytes", std::string("\x00\xff\xfe[\x01]\x89PNG\r\n\x1a", 12), "no name" },
        { "empty file", "", "no name" },
        { "a name of 300 characters is cut", "[scheme]\r\nname=" + std::string(300, 'n') + "\r\n", nullptr },
    };
    for (const Row& r : rows) {
        // Rewrites the parts but no name.ini, so the row's own bytes can be written exactly as
        // they stand, with no text wrapped around them.
        MakeScheme(0, nullptr);
        testkit::WriteFileBytes(Path("DEFDESIGN\\0\\name.ini"), r.ini);
        std::vector<std::string> names = SchemeNames();
        ASSERT_EQ(1u, names.size()) << r.what;
        EXPECT_EQ(r.name ? std::string(r.name) : std::string(255, 'n'), names[0]) << r.what;
    }
    // without name.ini the folder is no scheme
    DeleteFileA(Path("DEFDESIGN\\0\\name.ini").c_str());
    EXPECT_TRUE(SchemeNames().empty());
}

TEST_F(DesignSchemesTest, SchemeNumberOfAPath)
{
    struct Row {
        std::string path;
        int ok, number;
    } rows[] = {
        { Path("DEFDESIGN\\1\\SKINSHELF.ZPT"), 1, 1 },
        { Path("defdesign\\12\\skinshelf.zpt"), 1, 12 },
        { Path("DEFDESIGN\\x\\SKINSHELF.ZPT"), 1, 0 }, // no digits count as 0
        { Path("DEFDESIGN\\7"), 0, 0 },                // too short to name a part
        { Path("DEFDESIGN\\"), 0, 0 },
        { Path("DEFDESIGNS\\1\\SKINSHELF.ZPT"), 0, 0 },
        { Path("SKINSHELF.ZPT"), 0, 0 },
        { "C:\\elsewhere\\DEFDESIGN\\1\\SKINSHELF.ZPT", 0, 0 },
    };
    for (const Row& r : rows) {
        // Reset for each row, so that a number left by the previous path cannot pass for this
        // one's.
        int n = -1;
        EXPECT_EQ(r.ok, SchemeNumberOfPath(r.path.c_str(), &n)) << r.path;
        // On failure the number is not looked at, so the 0 in those rows is only a filler.
        if (r.ok) {
            EXPECT_EQ(r.number, n) << r.path;
        }
    }
}

TEST_F(DesignSchemesTest, CurrentSchemeWhenAllSixPartsLieInOneFolder)
{
    MakeScheme(0, "[scheme]\r\nname=zero\r\n");
    MakeScheme(1, "[scheme]\r\nname=one\r\n");
    // Gives the key set further down an existing file outside the schemes. Otherwise the check
    // would meet a lost file instead of a part from the install folder.
    testkit::WriteFileBytes(Path("SKINMENU.ZPT"), "installed");
    const char* keys[] = { "bksres", "abmres", "msres", "pcres", "wizres" };
    const char* files[] = { "SKINSHELF.ZPT", "SKINALBUM.ZPT", "SKINMENU.ZPT", "SKINPRINT.ZPT",
                            "SKINGUIDE.ZPT" };
    // Keys and files are paired by position, so the two arrays must keep the same order. The
    // bookend has its own key and is set separately.
    for (int i = 0; i < 5; i++)
        SetProfileValue(keys[i], (std::string("DEFDESIGN\\1\\") + files[i]).c_str());
    SetProfileValue("BkEnd", "DEFDESIGN\\1\\bookend.bmp");
    int n = -1;
    EXPECT_EQ(1, GetCurrentSchemeNumber(&n));
    EXPECT_EQ(1, n);
    SetProfileValue("msres", "SKINMENU.ZPT");
    EXPECT_EQ(0, GetCurrentSchemeNumber(&n)) << "one part from the install folder";
    SetProfileValue("msres", "DEFDESIGN\\0\\SKINMENU.ZPT");
    // The shelf, album and other parts still lie in scheme 1. One part from another folder is
    // enough for there to be no current scheme.
    EXPECT_EQ(0, GetCurrentSchemeNumber(&n)) << "parts of two schemes";
    // a fresh shelf settles on scheme 0 for every kind
    for (const char* key : keys)
        SetProfileValue(key, nullptr);
    SetProfileValue("BkEnd", nullptr);
    EXPECT_EQ(1, GetCurrentSchemeNumber(&n));
    // n held 1 after the first call, so the 0 shows that the number was written again.
    EXPECT_EQ(0, n);
}

TEST_F(DesignSchemesTest, RecognisedByTheMarkerAndTheExtension)
{
    std::string winter = Pack("scheme_winter.ZPT");
    std::string folder = testkit::ScratchFolder("total-kinds");
    // The copies carry the bytes of a real whole-scheme pack, so the results for .zip and .zPt
    // depend on the extension alone.
    CopyFileA(winter.c_str(), (folder + "\\winter.zip").c_str(), FALSE);
    CopyFileA(winter.c_str(), (folder + "\\winter.zPt").c_str(), FALSE);
    testkit::WriteFileBytes(folder + "\\junk.zpt", "MZ not a library");
    struct Row {
        std::string path;
        int total;
    } rows[] = {
        { winter, 1 },
        { folder + "\\winter.zPt", 1 },
        { folder + "\\winter.zip", 0 },
        { folder + "\\junk.zpt", 0 },
        { testkit::DistDir() + "\\DEFDESIGN\\0\\SKINSHELF.ZPT", 0 },
        { folder + "\\missing.zpt", 0 },
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.total, IsTotalDesignPack(r.path.c_str())) << r.path;
    // no other kind takes a whole-scheme pack for its own
    EXPECT_FALSE(IsBookshelfPack(winter.c_str()));
    EXPECT_FALSE(IsAlbumPack(winter.c_str()));
}

// Carries the path through the void pointer of AnswerBoxes. Each test keeps it as a local, so it
// outlives the call.
struct InstallArgs {
    std::string path;
};

// Goes in by the shelf's entry for files and not by the installer itself, so the tests also cover
// that the file is recognised as a whole scheme.
void InstallThroughTheShelf(void* arg)
{
    // the shelf's handler for a dropped or handed file
    OpenDroppedOrCommandFile(nullptr, ((InstallArgs*)arg)->path.c_str());
}

TEST_F(DesignSchemesTest, ADroppedPackUnpacksIntoTheNextSchemeAndDressesEveryKind)
{
    // With scheme 0 in place the next free number is 1, which is where the pack must land.
    ShipSchemeZero();
    InstallArgs a = { Pack("scheme_winter.ZPT") };
    EXPECT_EQ("", AnswerBoxes(InstallThroughTheShelf, &a));
    for (const char* f : kPartNames)
        EXPECT_TRUE(testkit::FileExists(Path(std::string("DEFDESIGN\\1\\") + f))) << f;
    EXPECT_FALSE(testkit::FileExists(Path("DEFDESIGN\\1\\bookend.abk")))
        << "the picture is taken when present";
    std::vector<std::string> names = SchemeNames();
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(Sjis("冬のデザイン"), names[1]);
    EXPECT_NE(
        std::string::npos,
        testkit::ReadFileBytes(Path("DEFDESIGN\\1\\name.ini")).find("name=" + Sjis("冬のデザイン") + "\r\n"))
        << "the pack's name.ini is written as it came, in Shift-JIS";
    EXPECT_EQ("DEFDESIGN\\1\\SKINSHELF.ZPT", ProfileValue("bksres"));
    EXPECT_EQ("DEFDESIGN\\1\\SKINALBUM.ZPT", ProfileValue("abmres"));
    EXPECT_EQ("DEFDESIGN\\1\\SKINMENU.ZPT", ProfileValue("msres"));
    EXPECT_EQ("DEFDESIGN\\1\\SKINPRINT.ZPT", ProfileValue("pcres"));
    EXPECT_EQ("DEFDESIGN\\1\\SKINGUIDE.ZPT", ProfileValue("wizres"));
    EXPECT_EQ("DEFDESIGN\\1\\bookend.bmp", ProfileValue("BkEnd"));
    int n = -1;
    // Reads the six choices back through the program's own rule: they count as scheme 1 only
    // because they lie together in its folder.
    EXPECT_EQ(1, GetCurrentSchemeNumber(&n));
    EXPECT_EQ(1, n);
    // the pack is only mapped: its entry point never ran
    EXPECT_FALSE(testkit::FileExists(a.path.substr(0, a.path.rfind('\\')) + "\\total-entry-ran.txt"));

    // the same pack again: the existing scheme is applied, nothing copied, nothing shown
    SetProfileValue("bksres", "DEFDESIGN\\0\\SKINSHELF.ZPT");
    // Two choices are moved back to scheme 0, so that their return to scheme 1 shows that the
    // second drop applied the scheme although it copied nothing.
    SetProfileValue("BkEnd", "DEFDESIGN\\0\\bookend.abk");
    EXPECT_EQ("", AnswerBoxes(InstallThroughTheShelf, &a));
    EXPECT_FALSE(testkit::FileExists(Path("DEFDESIGN\\2")));
    EXPECT_EQ("DEFDESIGN\\1\\SKINSHELF.ZPT", ProfileValue("bksres"));
    EXPECT_EQ("DEFDESIGN\\1\\bookend.bmp", ProfileValue("BkEnd"));
}

TEST_F(DesignSchemesTest, APackWithoutABookendPictureBringsItsAnimatedBookend)
{
    ShipSchemeZero();
    InstallArgs a = { Pack("scheme_snow.ZPT") };
    AnswerBoxes(InstallThroughTheShelf, &a);
    EXPECT_FALSE(testkit::FileExists(Path("DEFDESIGN\\1\\bookend.bmp")));
    EXPECT_EQ(1, IsAnimatedBookendFile(Path("DEFDESIGN\\1\\bookend.abk").c_str()));
    EXPECT_EQ("DEFDESIGN\\1\\bookend.abk", ProfileValue("BkEnd"));
    // The new folder has no bookend.bmp and is still listed, so the animated bookend alone makes a
    // scheme complete.
    EXPECT_EQ(2u, SchemeNames().size());
}

TEST_F(DesignSchemesTest, PacksThatInstallNothing)
{
    ShipSchemeZero();
    InstallArgs nameless = { Pack("scheme_nameless.ZPT") };
    EXPECT_EQ("", AnswerBoxes(InstallThroughTheShelf, &nameless)) << "a pack without a name is ignored";
    EXPECT_FALSE(testkit::FileExists(Path("DEFDESIGN\\1")));

    InstallArgs winter = { Pack("scheme_winter.ZPT") };
    // The winter pack installs in the earlier test, so the read-only data folder is the only thing
    // that can stop it here.
    ProgramState.DataFolderWritable = 0;
    EXPECT_EQ("", AnswerBoxes(InstallThroughTheShelf, &winter));
    EXPECT_FALSE(testkit::FileExists(Path("DEFDESIGN\\1")));
    // Scheme 0 is in use without having been stored, so an empty key means that no choice was
    // written.
    EXPECT_EQ("", ProfileValue("bksres"));
}

TEST_F(DesignSchemesTest, AHalfWrittenSchemeIsEmptiedAndItsFolderReused)
{
    ShipSchemeZero();
    InstallArgs broken = { Pack("scheme_broken.ZPT") };
    std::string texts = AnswerBoxes(InstallThroughTheShelf, &broken);
    EXPECT_NE(std::string::npos, texts.find(Sjis("ファイルの書き込みに失敗しました。"))) << texts;
    // Counts what is left in the folder. The entries "." and ".." carry the directory attribute
    // and drop out of the count, and a folder that is gone altogether gives 0 as well.
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA(Path("DEFDESIGN\\1\\*.*").c_str(), &found);
    int files = 0;
    if (h != INVALID_HANDLE_VALUE) {
        do
            files += !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
        while (FindNextFileA(h, &found));
        FindClose(h);
    }
    EXPECT_EQ(0, files);
    EXPECT_EQ("", ProfileValue("bksres")) << "nothing of the broken scheme is applied";
    EXPECT_EQ(1u, SchemeNames().size());

    InstallArgs winter = { Pack("scheme_winter.ZPT") };
    AnswerBoxes(InstallThroughTheShelf, &winter);
    // The winter pack lands in folder 1 and not 2: the emptied folder does not use up its number.
    EXPECT_EQ("DEFDESIGN\\1\\SKINSHELF.ZPT", ProfileValue("bksres"));
    EXPECT_EQ(2u, SchemeNames().size());
}

// A folder at the next number that holds files but no name is not a failed installation's
// leftover: nothing is written over its files, and none is deleted.
TEST_F(DesignSchemesTest, ANamelessFolderWithFilesIsLeftAlone)
{
    ShipSchemeZero();
    CreateDirectoryA(Path("DEFDESIGN\\1").c_str(), nullptr);
    // The name is one the winter pack also brings, so unpacking would overwrite this file if the
    // folder were taken for free.
    testkit::WriteFileBytes(Path("DEFDESIGN\\1\\SKINALBUM.ZPT"), "someone's own pack");
    InstallArgs winter = { Pack("scheme_winter.ZPT") };
    std::string texts = AnswerBoxes(InstallThroughTheShelf, &winter);
    EXPECT_NE(std::string::npos, texts.find(Sjis("ファイルの書き込みに失敗しました。"))) << texts;
    EXPECT_EQ("someone's own pack", testkit::ReadFileBytes(Path("DEFDESIGN\\1\\SKINALBUM.ZPT")));
    // Without name.ini the folder stays out of the list, so the refused installation has not
    // turned it into a scheme.
    EXPECT_FALSE(testkit::FileExists(Path("DEFDESIGN\\1\\name.ini")));
    EXPECT_EQ("", ProfileValue("abmres"));
}

TEST_F(DesignSchemesTest, ApplyingSkipsPartsThatDoNotValidate)
{
    ShipSchemeZero();
    MakeScheme(1, "[scheme]\r\nname=stand-ins\r\n");
    // scheme 1's menu sheet is a real pack, the rest stand-in bytes
    ASSERT_TRUE(CopyFromDist("DEFDESIGN\\0\\SKINMENU.ZPT", "DEFDESIGN\\1\\SKINMENU.ZPT"));
    ApplyDesignScheme(1);
    EXPECT_EQ("DEFDESIGN\\1\\SKINMENU.ZPT", ProfileValue("msres"));
    // A part that fails the check leaves its key as it was, here empty, while the valid menu sheet
    // of the same scheme is still applied.
    EXPECT_EQ("", ProfileValue("bksres"));
    EXPECT_EQ("", ProfileValue("abmres"));
    EXPECT_EQ("DEFDESIGN\\1\\bookend.bmp", ProfileValue("BkEnd")) << "a bookend is known by its name";
}

} // namespace
