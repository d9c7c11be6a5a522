// Every pack of scheme 0 holds the pictures its users ask for by name, at the sizes they cut.
#include "TestKit.h"
#include "DesignPacks.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Checks that the design packs of the distribution folder can be loaded and that named raw-data
// pictures can be found in them and measured. Each test is mostly a table of names and sizes;
// ExpectPictures turns a table into a load, a lookup and size check per row, and an unload. A
// missing or wrongly sized picture is reported and the loop goes on, so one run names all the bad
// rows of a pack. The last test repeats the loop with a null module in place of a pack.
struct Picture {
    const char* name;
    int width, height; // 0: any
};

void ExpectPictures(const char* pack, const Picture* pictures, size_t count)
{
    std::string path = testkit::DistDir() + "\\DEFDESIGN\\0\\" + pack;
    HMODULE module = LoadDesignLibrary(path.c_str());
    // A fatal failure returns from this helper only, not from the test that called it. The later
    // packs of the same test are still checked when one does not load.
    ASSERT_NE(nullptr, module) << pack;
    for (size_t i = 0; i < count; i++) {
        const Picture& p = pictures[i];
        void* dib = GetDibFromRawDataRes(module, p.name);
        // The zero start matters when the lookup fails: GetDibSize is then skipped, and the size
        // checks compare against 0 instead of stack garbage.
        SIZE s = { 0, 0 };
        EXPECT_TRUE(dib && GetDibSize(dib, &s)) << pack << " " << p.name;
        // The width alone switches both size checks, so a row must give both numbers or neither.
        if (p.width) {
            EXPECT_EQ(p.width, s.cx) << pack << " " << p.name;
            EXPECT_EQ(p.height, s.cy) << pack << " " << p.name;
        }
        // Each picture is released in its own pass, before the module it was looked up in is
        // unloaded.
        FreePtr(&dib);
    }
    FreeLibrary(module);
}

TEST(PackContents, BookshelfAndAlbum)
{
    const Picture shelf[] = { { "FRAME", 40, 640 }, { "BKSBTM", 440, 440 } };
    // The literal count must follow the table; a row added without raising it would go unchecked.
    ExpectPictures("SKINSHELF.ZPT", shelf, 2);
    const Picture album[] = {
        { "ABMWBTN", 300, 20 },  { "DESKHL", 0, 0 },      { "DESKVL", 0, 0 },        { "DESK", 640, 480 },
        { "ABMFOCUS", 40, 20 },  { "LINKIMG", 0, 0 },     { "LOSSIMG", 0, 0 },       { "ABMSFC", 305, 3472 },
        { "ABMSFCM", 320, 434 }, { "ABMPCURL", 96, 384 }, { "ABMPCURLTMP", 96, 48 }, { "COVER0", 330, 445 },
        { "COVER6", 330, 445 },  { "SPINE0", 60, 440 },   { "SPINE6", 60, 440 },
    };
    ExpectPictures("SKINALBUM.ZPT", album, sizeof(album) / sizeof(album[0]));
}

TEST(PackContents, MenuSheetPrintCentreAndWizard)
{
    const Picture menu[] = { { "MSICONS", 2752, 128 }, { "MSBACK", 706, 546 }, { "MSBTNS", 40, 40 } };
    ExpectPictures("SKINMENU.ZPT", menu, 3);
    const Picture print[] = {
        { "PCCORK", 0, 0 },        { "PCBTNS", 40, 40 },
        { "HAGAKI", 0, 0 },        { "NENGAJYOU", 0, 0 },
        { "PCDESIGN", 256, 192 },  { "PCTEXTBTN", 0, 0 },
        { "PCPOSTCARDBTN", 0, 0 }, { "PCCALTYPE3BTN", 0, 0 },
        { "PCCLGTYPE4BTN", 0, 0 }, { "PCATENALOADLISTBTN", 0, 0 },
        { "PCEMAILBTN", 0, 0 },
    };
    ExpectPictures("SKINPRINT.ZPT", print, sizeof(print) / sizeof(print[0]));
    const Picture wizard[] = {
        { "WIZCORK", 100, 100 },       { "WIZAREABMP", 30, 30 },      { "WIZBTNS", 40, 40 },
        { "WIZPRVBTN", 64, 192 },      { "WIZNXTBTN", 64, 192 },      { "WIZOK", 100, 64 },
        { "WIZCANCEL", 100, 64 },      { "WIZSELALLBTN", 100, 64 },   { "WIZDELSELBTN", 100, 64 },
        { "WIZFUNCABMP", 832, 64 },    { "WIZINPUTBMP", 576, 64 },    { "WIZECVRBTNBMP", 120, 120 },
        { "WIZECVRRBTNBMP", 366, 32 }, { "WIZECVRTRASHBMP", 60, 60 }, { "WIZDESIGN", 256, 192 },
    };
    ExpectPictures("SKINGUIDE.ZPT", wizard, sizeof(wizard) / sizeof(wizard[0]));
}

TEST(PackContents, ProgramPictures)
{
    const Picture own[] = { { "KEY", 0, 0 },       { "FOCUS", 48, 22 },    { "LINKABM", 0, 0 },
                            { "INFO", 20, 60 },    { "ABMBTN", 128, 96 },  { "TRASH", 64, 64 },
                            { "ALTBTN", 128, 64 }, { "COVER3", 330, 445 }, { "SPINE5", 60, 440 } };
    for (const Picture& p : own) {
        // There is no handle to load or free here, because the lookup gets a null module.
        void* dib = GetDibFromRawDataRes(nullptr, p.name);
        SIZE s = { 0, 0 };
        EXPECT_TRUE(dib && GetDibSize(dib, &s)) << p.name;
        if (p.width) {
            EXPECT_EQ(p.width, s.cx) << p.name;
            EXPECT_EQ(p.height, s.cy) << p.name;
        }
        FreePtr(&dib);
    }
}

} // namespace
