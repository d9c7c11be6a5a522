// Command-line forms and command files.
#include "TestKit.h"
#include "QuotedText.h"
#include "CommandIds.h"
#include "CommandLine.h"
#include "ProgramState.h"
#include <gtest/gtest.h>
#include <string>

using namespace testkit;

namespace {

// Checks how command-line text and command files become work for the program: a list of pending
// files, a drive for a card job, or a command file job. The results land in the globals
// ProgramState and CommandFileJob, so the fixture empties both before each test and frees their
// lists afterwards. Files really have to exist, since the parser drops paths it cannot find; each
// test therefore writes its own small files into a scratch folder first. The quote-stripping test
// at the end uses no globals.
class CommandLine : public ::testing::Test {
  protected:
    std::string dir;
    void SetUp() override
    {
        dir = ScratchFolder("cmdline");
        lstrcpyA(ProgramState.TempFolder, (dir + "\\TempDir").c_str());
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        ProgramState.DataFolderWritable = 1;
        ProgramState.ModalBusy = 0;
        ProgramState.CardJobDrive = 0;
        FreePendingFiles();
        FreeCommandFileJob();
        // Cleared by hand because an unknown function name leaves the operation as it was, so a
        // value from an earlier test would show through.
        CommandFileJob.operation = 0;
    }
    void TearDown() override
    {
        FreePendingFiles();
        FreeCommandFileJob();
    }
    // The list is one block with a slot of MAX_PATH bytes per file. It is null when no file is
    // pending, so check PendingFileCount before calling this.
    std::string Pending(int i) const { return ProgramState.PendingFiles + (size_t)i * MAX_PATH; }
};

TEST_F(CommandLine, FilesAndForms)
{
    std::string spaced = dir + "\\my photo.jpg", a = dir + "\\a.jpg", b = dir + "\\b.jpg";
    WriteFileBytes(spaced, "x");
    WriteFileBytes(a, "x");
    WriteFileBytes(b, "x");

    EXPECT_EQ(ParseCommandLine(spaced.c_str()), 0);
    ASSERT_EQ(ProgramState.PendingFileCount, 1) << "a whole path with a blank is one file";
    EXPECT_EQ(Pending(0), spaced);

    // The count is 2 and not 3, so a second call replaces the list of the first instead of adding
    // to it.
    EXPECT_EQ(ParseCommandLine((a + " " + dir + "\\missing.jpg " + b).c_str()), 0);
    ASSERT_EQ(ProgramState.PendingFileCount, 2) << "pieces that exist, in order";
    EXPECT_EQ(Pending(0), a);
    EXPECT_EQ(Pending(1), b);

    EXPECT_EQ(ParseCommandLine("\"/DCF:E\""), 0);
    EXPECT_EQ(ProgramState.CardJobDrive, 'E');

    FreePendingFiles();
    EXPECT_EQ(ParseCommandLine((dir + "\\nothing here.jpg").c_str()), 0);
    EXPECT_EQ(ProgramState.PendingFileCount, 0);
    EXPECT_EQ(ProgramState.PendingFiles, nullptr) << "an empty list is freed";
}

TEST_F(CommandLine, FunctionLineNeedsAnExistingFileAndAShortName)
{
    std::string pic = dir + "\\p.jpg";
    WriteFileBytes(pic, "x");
    // The keyword matches in either case and the path may be quoted. A missing file, no file, a
    // name of 64 characters or a line without the keyword is refused, the long name even though
    // its picture exists.
    const struct {
        std::string text;
        int accepted;
    } rows[] = {
        { "function=WALLPAPER " + pic, 1 },
        { "FUNCTION=WALLPAPER \"" + pic + "\"", 1 },
        { "function=WALLPAPER " + dir + "\\none.jpg", 0 },
        { "function=WALLPAPER", 0 },
        { "function=" + std::string(64, 'N') + " " + pic, 0 },
        { pic, 0 },
    };
    for (const auto& r : rows) {
        // The buffer must be writable and roomy: an accepted line is overwritten with the path of
        // the command file made from it.
        char text[1024];
        lstrcpynA(text, r.text.c_str(), sizeof(text));
        EXPECT_EQ(MakeCommandFileFromArgs(text), r.accepted) << r.text;
        if (r.accepted) {
            EXPECT_EQ(std::string(text), std::string(ProgramState.TempFolder) + "\\CMDTEMP\\CMDFILE");
        }
    }
}

TEST_F(CommandLine, CommandFileListsFilesAndMapsTheOperation)
{
    std::string a = dir + "\\a.jpg", b = dir + "\\b.jpg", file = dir + "\\CMDFILE";
    WriteFileBytes(a, "x");
    WriteFileBytes(b, "x");
    // The entry src3 names a file that exists, but it comes after the missing src2, so it is not
    // counted.
    WriteFileBytes(file, "[file]\r\nsrc0=" + a + "\r\nsrc1=" + b + "\r\nsrc2=" + dir +
                             "\\gone.jpg\r\nsrc3=" + a + "\r\n[operation]\r\nfunction=slideshow\r\n");
    EXPECT_EQ(ReadCommandFile(file.c_str()), 0);
    EXPECT_EQ(CommandFileJob.count, 2) << "reading stops at the first file that does not exist";
    EXPECT_EQ(ProgramState.CommandFileMode, 2);
    EXPECT_EQ(CommandFileJob.operation, IDM_SLIDESHOW);

    // The job is not freed between the two reads, so the slideshow operation seen below is the one
    // left by the first file.
    WriteFileBytes(file, "[file]\r\nsrc0=" + a + "\r\n[operation]\r\nfunction=NO_SUCH\r\n");
    EXPECT_EQ(ReadCommandFile(file.c_str()), 0);
    EXPECT_EQ(CommandFileJob.operation, IDM_SLIDESHOW) << "an unknown value leaves the operation";
    EXPECT_EQ(ReadCommandFile(""), -1);
}

} // namespace

TEST(QuotedText, OnePairOfEnclosingQuotesGoes)
{
    struct Row {
        const char* text;
        size_t size;
        const char* expected;
    } rows[] = {
        { "\"C:\\a b\\x.jpg\"", 260, "C:\\a b\\x.jpg" },
        { "C:\\a\\x.jpg", 260, "C:\\a\\x.jpg" },
        { "\"\"", 260, "" },
        { "\"", 260, "\"" },               // a lone quote is no pair
        { "\"a\" \"b\"", 260, "a\" \"b" }, // only the outer pair
        { "\"abcdef\"", 4, "abc" },        // cut after the quotes went
    };
    for (const Row& r : rows) {
        char out[260];
        // The size counts the terminator: with 4, the text abcdef in quotes comes out as abc.
        CopyWithoutEnclosingQuotes(r.text, out, r.size);
        EXPECT_STREQ(r.expected, out) << r.text;
        char inPlace[260];
        lstrcpynA(inPlace, r.text, sizeof(inPlace));
        // Source and target are the same buffer here, so the text must survive being moved one
        // place to the left over itself.
        CopyWithoutEnclosingQuotes(inPlace, inPlace, r.size);
        EXPECT_STREQ(r.expected, inPlace) << r.text;
    }
}
