// The viewer set in a folder: its layout, the trimmed profiles, which program files go with it, and
// linked pictures pulled into the set's copy while the album's own folder stays as it was.
#include "../bookshelf/ShelfTestSupport.h"
#include "TestKit.h"
#include "ViewerSet.h"
#include "AlbumOutputCommands.h"
#include "CommandIds.h"
#include "AlbumFolder.h"
#include "AlbumIndexFile.h"
#include "AlbumIndexFormat.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "Bookshelf.h"
#include "ProgramSettingsIds.h"
#include "FileKinds.h"
#include "FolderChooserIds.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "StoredFileUnits.h"
#include "BookshelfView.h"
#include <commdlg.h>
#include "Common.h"
#include <gtest/gtest.h>
#include <string.h>
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace shelf_test;

namespace {

// Several names appear in both cases of letters or with both flags. LFPNG12N.DLL shows the
// dependence: it stays out while every picture is of a common kind (1) and goes along as soon as
// one is not (0), whereas EXE and TXT files stay out.
TEST(ViewerSetFiles, OnlyTheProgramsOwnFilesGoAlong)
{
    struct Row {
        const char* name;
        int commonPictures; // every picture is JPEG, bitmap or movie
        int staysOut;
    } rows[] = {
        { "COMMON.dll", 1, 0 },  { "ZELMIO.BIN", 1, 0 },  { "holiday.DAT", 1, 0 },  { "BANNER", 1, 0 },
        { "plate", 0, 0 },       { "readme.txt", 1, 1 },  { "ZELMIO.EXE", 1, 1 },   { "addrbook.dat", 0, 1 },
        { "YUBIN.DAT", 0, 1 },   { "ss.abm", 0, 1 },      { "lfpng12n.dll", 1, 1 }, { "LFPNG12N.DLL", 0, 0 },
        { "LFKODAK.DLL", 1, 1 }, { "LFKODAK.DLL", 0, 0 }, { "noext", 1, 1 },
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the message
    // names the row.
    for (const Row& row : rows)
        EXPECT_EQ(row.staysOut, IsProgramOwnedFile(row.name, row.commonPictures))
            << row.name << " " << row.commonPictures;
    EXPECT_TRUE(IsProgramDataFile("profile.DAT"));
    EXPECT_TRUE(IsProgramDataFile("holiday.dat"));
    // The bookshelf's own profile has the same extension as the data files but is exempted by
    // name.
    EXPECT_FALSE(IsProgramDataFile("BKSPROF.DAT"));
    EXPECT_TRUE(IsCommonPictureKind(6));
    EXPECT_TRUE(IsCommonPictureKind(4097));
    EXPECT_FALSE(IsCommonPictureKind(164));
}

// A thumbnail block as the store keeps it: a u32 length, then JPEG-looking bytes.
void* Thumbnail()
{
    // 4 bytes of length and 60 of data make up the 64. Of the data just the first two bytes are
    // set, FF D8, with which a JPEG stream begins; the picture could not be decoded, but these
    // tests merely store and copy it.
    uint8_t* block = (uint8_t*)AllocPtr(64);
    uint32_t length = 60;
    memcpy(block, &length, 4);
    block[4] = 0xFF;
    block[5] = 0xD8;
    return block;
}

std::string Profile(const std::string& path, const char* section, const char* key)
{
    char out[MAX_PATH];
    GetPrivateProfileStringA(section, key, "<none>", out, MAX_PATH, path.c_str());
    return out;
}

// Reads a folder into a map from relative path to contents. Comparing two such maps with one
// EXPECT_EQ finds added, missing and changed files at once. Empty subfolders leave no trace in it,
// and a folder that cannot be read gives an empty map.
std::map<std::string, std::string> Tree(const std::string& folder, const std::string& prefix = "")
{
    std::map<std::string, std::string> files;
    WIN32_FIND_DATAA e;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &e);
    if (find == INVALID_HANDLE_VALUE)
        return files;
    do {
        std::string name = e.cFileName;
        // These two entries lead back to the folder itself and its parent, so following them would
        // recurse without end.
        if (name == "." || name == "..")
            continue;
        if (e.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The keys returned by the inner call already carry the full prefix. With prefix ""
            // and a folder "0", the call gets "0\" and returns keys such as "0\own.jpg", which are
            // taken over unchanged.
            for (auto& kv : Tree(folder + "\\" + name, prefix + name + "\\"))
                files[kv.first] = kv.second;
        } else {
            files[prefix + name] = testkit::ReadFileBytes(folder + "\\" + name);
        }
    } while (FindNextFileA(find, &e));
    FindClose(find);
    return files;
}

// Every test works on a fresh copy of the install folder with one bookshelf. Program state lives
// in globals, so what a test sets there has to be undone in TearDown before the next one starts.
class ViewerSetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The counter persists across tests in one run, giving each its own folder so that
        // leftovers of one cannot satisfy the checks of another.
        static int n;
        root = testkit::CopyInstallFolder("viewer-set-" + std::to_string(++n));
        UseShelfWindowState(root, "VIEWERSETTEST_itiran");
        CreateDirectoryA(ProgramState.TempFolder, nullptr);
        ProgramOptions.Link = 0;
        ASSERT_TRUE(MakeFolder(root + "\\data"));
        ASSERT_EQ(1, InitBookshelves());
        LoadActiveBookshelf(0);
        // Both folders lie beside the install folder, not in it, so that neither the linked
        // pictures nor the finished set can be mistaken for program files to copy.
        outside = root + "-outside";
        target = root + "-set";
        ASSERT_TRUE(MakeFolder(outside));
        ASSERT_TRUE(MakeFolder(target));
        // One file for each outcome: LFPNG12N.DLL depends on the picture formats, EXTRA.DLL and
        // BANNER go along, readme.txt and addrbook.dat stay behind. The contents are just the
        // name.
        for (const char* name : { "LFPNG12N.DLL", "EXTRA.DLL", "readme.txt", "addrbook.dat", "BANNER" })
            ASSERT_TRUE(testkit::WriteFileBytes(root + "\\" + name, name));
        // Values to be trimmed are planted in both the program's profile and the bookshelf's. In
        // the set some are expected to vanish, one to become 0, and Title to survive, which shows
        // that the profiles are edited and not simply dropped.
        WritePrivateProfileStringA("common", "AnimateCnt", "5", ProgramState.ProfilePath);
        WritePrivateProfileStringA("common", "Bookshelf_x1", "120", ProgramState.ProfilePath);
        WritePrivateProfileStringA("smail", "server", "mail.example", ProgramState.ProfilePath);
        WritePrivateProfileStringA("common", "DataDir", "somewhere", ActiveBookshelf.profilePath);
        WritePrivateProfileStringA("common", "BksVal", "7", ActiveBookshelf.profilePath);
        WritePrivateProfileStringA("common", "Title", "kept", ActiveBookshelf.profilePath);
        // The tests press OK in the folder chooser without selecting anything, yet expect the set
        // in target; this remembered folder is what leads the chooser there.
        WritePrivateProfileStringA("common", "ViewerDir", target.c_str(), ActiveBookshelf.profilePath);
    }
    void TearDown() override
    {
        ProgramState.CdWriterPath[0] = 0;
        SetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", nullptr);
        // The selection is freed with FreePtr, so a test that sets one must allocate it with
        // AllocPtr.
        FreePtr(&ShelfView.selection);
        ShelfView.selectionCount = 0;
        ResetAlbumCount();
    }
    // An album with a picture of its own and a linked one (JPEG, or JPEG 2000 when j2k).
    void MakeAlbum(bool j2k)
    {
        // The new album is appended, hence it is the last record. Calling this twice adds a second
        // album with the same title, and albumFolder, linked and before then describe the later
        // one.
        AlbumRecord model;
        InitAlbumRecord(&model);
        model.frameCount = 8;
        lstrcpyA(model.title, "set");
        ASSERT_TRUE(AppendNewAlbum(nullptr, &model));
        AlbumRecord* album = GetAlbumRecord(AlbumTable.count - 1);
        ASSERT_TRUE(ReadAlbumIndex(album, READ_INDEX_THUMBNAILS));
        // The record is looked up again after the index was read, so the code does not depend on
        // the earlier pointer still being good.
        album = GetAlbumRecord(AlbumTable.count - 1);
        char folder[MAX_PATH] = "";
        GetAlbumFolder(album, folder);
        albumFolder = folder;
        // One bitmap serves for both pictures and is released after the second save.
        void* dib = CreateDib(40, 30, 24, RGB(10, 120, 200));
        ASSERT_TRUE(dib && SaveDibWithJFIF((albumFolder + "\\own.jpg").c_str(), dib, 80));
        linked = outside + (j2k ? "\\far.jp2" : "\\far.jpg");
        ASSERT_TRUE(j2k ? SaveDibWithJ2kByQfactor(linked.c_str(), dib, 50)
                        : SaveDibWithJFIF(linked.c_str(), dib, 80));
        FreePtr(&dib);
        // The memo shares the picture's base name, far, and has to travel with it into the set.
        ASSERT_TRUE(testkit::WriteFileBytes(outside + (j2k ? "\\far.txt" : "\\far.txt"), "memo of far"));
        lstrcpyA(album->items[0].name, "own.jpg");
        album->items[0].kind = GetFileKind((albumFolder + "\\own.jpg").c_str());
        SetItemThumbnail(album, 0, Thumbnail());
        // A linked item stores the full path of the picture and the special kind. In the finished
        // set the same record must hold the bare file name and a real picture kind instead.
        lstrcpynA(album->items[1].name, linked.c_str(), ITEM_NAME_SIZE);
        album->items[1].kind = ITEM_KIND_LINKED;
        SetItemThumbnail(album, 1, Thumbnail());
        ASSERT_TRUE(WriteAlbumIndex(album, 1, 0, 1));
        // Taken last, after the index has been written; an earlier snapshot would report that
        // write as a change made by the command.
        before = Tree(albumFolder);
    }
    // Runs the command, accepting every question and the folder chooser and giving the save dialog
    // programFile (cancelled when empty); the texts shown.
    int Run(int slideShow, std::vector<std::string>* texts, int selfContained = 0, int cd = 0, int dataOnly = 0,
            std::function<int()> command = nullptr)
    {
        const std::string saveTitle = ProgramText(IDS_BROWSE_PROGRAM_TITLE);
        // The command runs on this thread and blocks in its dialogs, while the driver answers them
        // from another. The flag is what ends the driver's loop, so it must be set inside the
        // block, before the driver is destroyed.
        volatile LONG done = 0;
        int result;
        {
            DialogDriver driver([&] {
                while (!done) {
                    // The short wait makes the loop come round often enough to notice that the
                    // command has finished.
                    HWND box = WaitForMessageBoxWithout(-12345, 200);
                    if (!box)
                        continue;
                    Sleep(100);
                    // The order decides how a window is treated: the chooser is known by its
                    // folder list, the save dialog by its title, and whatever is left is taken for
                    // a message box and its text recorded.
                    if (GetDlgItem(box, IDC_CHOOSER_FOLDER_LIST)) {
                        texts->push_back("<folder chooser>");
                        Press(box, IDOK);
                    } else if (testkit::WindowText(box) == saveTitle) {
                        texts->push_back("<save dialog>");
                        if (programFile.empty()) {
                            // The button commands are posted, so this thread does not hang on the
                            // dialog while it closes.
                            PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                        } else {
                            // Sent rather than posted: the file name is in its field before the OK
                            // that follows can be handled.
                            SendMessageA(box, CDM_SETCONTROLTEXT, 1152, (LPARAM)programFile.c_str());
                            PostMessageA(box, WM_COMMAND, IDOK, 0);
                        }
                    } else {
                        texts->push_back(testkit::MessageBoxText(box));
                        // A question is answered with Yes; a box without that button has an OK to
                        // press.
                        Press(box, GetDlgItem(box, IDYES) ? IDYES : IDOK);
                    }
                    // Without this the next round could find the closing window and record it a
                    // second time.
                    WaitGone(box);
                }
            });
            // A command passed in replaces the direct call entirely, and the flag arguments then
            // have no effect.
            result = command ? command() : CreateViewerSet(nullptr, selfContained, slideShow, cd, dataOnly);
            done = 1;
        }
        return result;
    }
    // The CD writer's stand-in records what it was handed.
    void UseRecordingCdWriter()
    {
        char self[MAX_PATH];
        GetModuleFileNameA(nullptr, self, MAX_PATH);
        std::string bin = self;
        bin = bin.substr(0, bin.rfind('\\'));
        lstrcpynA(ProgramState.CdWriterPath, (bin + "\\viewer_recorder.exe").c_str(), MAX_PATH);
        ProgramState.CdWriterKind = 0;
        record = root + "-writer.txt";
        SetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", record.c_str());
    }
    std::string root, outside, target, albumFolder, linked, programFile, record;
    std::map<std::string, std::string> before;
};

std::string Joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts)
        all += "[" + t + "] ";
    return all;
}

// Compares the first 20 bytes after removing line breaks from both sides, so differences in
// wrapping do not matter and neither does a value filled in further back. Texts that agree in
// their first 20 bytes cannot be told apart this way.
bool Saw(const std::vector<std::string>& texts, int id)
{
    std::string want = ProgramText(id);
    std::string flat;
    for (char c : want)
        if (c != '\r' && c != '\n')
            flat += c;
    for (const std::string& t : texts) {
        std::string f;
        for (char c : t)
            if (c != '\r' && c != '\n')
                f += c;
        if (f.find(flat.substr(0, 20)) != std::string::npos)
            return true;
    }
    return false;
}

TEST_F(ViewerSetTest, AFolderSetHoldsTheAlbumsAndTheViewerWithTrimmedProfiles)
{
    MakeAlbum(false);
    std::vector<std::string> texts;
    ASSERT_EQ(1, Run(0, &texts)) << Joined(texts);
    EXPECT_TRUE(Saw(texts, IDS_VIEWER_DONE));
    std::string viewer = target + "\\viewer", data = target + "\\data";
    EXPECT_TRUE(Exists(target + "\\ZVIEWER.EXE"));
    // The two letters every Windows program file begins with, so more than the file's existence is
    // checked.
    EXPECT_EQ("MZ", testkit::ReadFileBytes(target + "\\ZVIEWER.EXE").substr(0, 2));
    EXPECT_TRUE(Exists(viewer + "\\ZELMIO.BIN"));
    EXPECT_TRUE(Exists(viewer + "\\EXTRA.DLL"));
    EXPECT_TRUE(Exists(viewer + "\\BANNER"));
    // The counterpart of the module rule: both pictures are JPEG, so the extra format module is
    // not needed. The JPEG 2000 test expects the same file to be present.
    EXPECT_FALSE(Exists(viewer + "\\LFPNG12N.DLL")); // JPEG pictures only
    EXPECT_FALSE(Exists(viewer + "\\readme.txt"));
    EXPECT_FALSE(Exists(viewer + "\\addrbook.dat"));
    std::string profile = viewer + "\\Profile.dat";
    EXPECT_EQ("<none>", Profile(profile, "common", "AnimateCnt"));
    EXPECT_EQ("0", Profile(profile, "common", "Bookshelf_x1"));
    EXPECT_EQ("<none>", Profile(profile, "smail", "server"));
    EXPECT_EQ("SKINSHELF.ZPT", Profile(profile, "common", "bksres"));
    EXPECT_EQ("SKINGUIDE.ZPT", Profile(profile, "common", "wizres"));
    // AutoPlay belongs to slide show sets; an ordinary set must not carry it, or the viewer would
    // start playing.
    EXPECT_EQ("<none>", Profile(profile, "SlideShow", "AutoPlay"));
    EXPECT_EQ("<none>", Profile(data + "\\BKSPROF.DAT", "common", "DataDir"));
    EXPECT_EQ("<none>", Profile(data + "\\BKSPROF.DAT", "common", "BksVal"));
    EXPECT_EQ("kept", Profile(data + "\\BKSPROF.DAT", "common", "Title"));

    // the linked picture and its memo are in the set's copy, named by the copied index
    EXPECT_EQ(testkit::ReadFileBytes(linked), testkit::ReadFileBytes(data + "\\0\\far.jpg"));
    EXPECT_EQ("memo of far", testkit::ReadFileBytes(data + "\\0\\far.txt"));
    std::string index = testkit::ReadFileBytes(data + "\\0\\MMalbum");
    AlbumIndexImage image = {};
    // The copied index is parsed from its bytes instead of being searched as text, so it must also
    // still be well formed after its record was rewritten.
    ASSERT_GE(ParseAlbumIndexImage((const uint8_t*)index.data(), index.size(), 1, &image), 1);
    // Guards the access to the second record below.
    ASSERT_GE(image.framesRead, 2);
    EXPECT_STREQ("own.jpg", image.records[0].name);
    EXPECT_STREQ("far.jpg", image.records[1].name);
    EXPECT_NE(ITEM_KIND_LINKED, image.records[1].kind);
    FreeAlbumIndexImage(&image);
    // the album's own folder and index are as they were
    EXPECT_EQ(before, Tree(albumFolder));
    EXPECT_TRUE(Exists(linked));
}

TEST_F(ViewerSetTest, AJpeg2000PictureBringsTheFormatModulesAndASlideShowSetLeavesTheHelpOut)
{
    // The linked picture alone is JPEG 2000. One such picture in the set is enough to bring the
    // format modules along.
    MakeAlbum(true);
    ASSERT_TRUE(MakeFolder(root + "\\VHelp"));
    // Makes sure there is a help folder to leave out; otherwise its absence from the set would
    // prove nothing.
    ASSERT_TRUE(testkit::WriteFileBytes(root + "\\VHelp\\index.htm", "help"));
    std::vector<std::string> texts;
    ASSERT_EQ(1, Run(1, &texts));
    EXPECT_TRUE(Saw(texts, IDS_SLIDE_SHOW_SET_DONE));
    EXPECT_TRUE(Exists(target + "\\viewer\\LFPNG12N.DLL"));
    EXPECT_FALSE(Exists(target + "\\viewer\\VHelp"));
    EXPECT_EQ("1", Profile(target + "\\viewer\\Profile.dat", "SlideShow", "AutoPlay"));
}

TEST_F(ViewerSetTest, AnAlbumsSlideShowSetIsMadeOfThatAlbumWhereverTheShelfsFocusIs)
{
    MakeAlbum(false);
    AlbumRecord empty;
    InitAlbumRecord(&empty);
    empty.frameCount = 8;
    ASSERT_TRUE(AppendNewAlbum(nullptr, &empty));
    ASSERT_EQ(2, AlbumTable.count);
    // The focus is put on the empty album, while the command below is handed album 0. Were the set
    // made from the focus, it would end with the message that there is no usable picture.
    BookshelfViewState.focusAlbum = 1; // the empty one
    std::vector<std::string> texts;
    // The slide show command is run in place of CreateViewerSet, with the same driver answering
    // its dialogs.
    ASSERT_EQ(1, Run(1, &texts, 0, 0, 0, [] {
        return RunSlideShowCommand(nullptr, GetAlbumRecord(0), IDM_SLIDE_SHOW_OUTPUT_FILES);
    })) << Joined(texts);
    EXPECT_TRUE(Saw(texts, IDS_SLIDE_SHOW_SET_DONE)) << Joined(texts);
    EXPECT_FALSE(Saw(texts, IDS_NO_USABLE_PICTURE));
    // The command is expected to move the focus to the album it was given.
    EXPECT_EQ(0, BookshelfViewState.focusAlbum);
    EXPECT_TRUE(Exists(target + "\\data\\0\\own.jpg"));
}

TEST_F(ViewerSetTest, AFolderThatHoldsASetAlreadyIsRefusedAndAnEmptyAlbumMakesNoSet)
{
    MakeAlbum(false);
    // A data folder alone is enough for the target to count as holding a set.
    ASSERT_TRUE(MakeFolder(target + "\\data"));
    std::vector<std::string> texts;
    int result;
    {
        // the refusal of the folder brings the chooser back: cancel it there
        volatile LONG done = 0;
        int choosers = 0;
        // This test needs its own driver because Run presses OK in every chooser. Here the refused
        // folder brings the chooser back, and pressing OK each time would go round for ever.
        DialogDriver driver([&] {
            while (!done) {
                HWND box = WaitForMessageBoxWithout(-12345, 200);
                if (!box)
                    continue;
                Sleep(100);
                if (GetDlgItem(box, IDC_CHOOSER_FOLDER_LIST)) {
                    // The first chooser is accepted and leads to the refusal; the next one is
                    // cancelled and ends the command.
                    Press(box, ++choosers == 1 ? IDOK : IDCANCEL);
                } else {
                    texts.push_back(testkit::MessageBoxText(box));
                    Press(box, GetDlgItem(box, IDYES) ? IDYES : IDOK);
                }
                WaitGone(box);
            }
        });
        result = CreateViewerSet(nullptr, 0, 0, 0, 0);
        done = 1;
    }
    EXPECT_EQ(0, result);
    EXPECT_TRUE(Saw(texts, IDS_DATA_FOLDER_THERE));
    EXPECT_FALSE(Exists(target + "\\viewer"));
    EXPECT_FALSE(Exists(target + "\\ZVIEWER.EXE"));

    // an album without pictures
    AlbumRecord model;
    InitAlbumRecord(&model);
    model.frameCount = 8;
    // Inserted at the front, so the empty album is number 0 and gets the focus, with the album
    // that has pictures moved behind it.
    ASSERT_TRUE(InsertNewAlbumAt(nullptr, 0, &model));
    BookshelfViewState.focusAlbum = 0;
    texts.clear();
    // The target still contains its data folder, and Run would accept it again and again. The call
    // can end because the album is found to be without pictures before a folder is asked for.
    EXPECT_EQ(0, Run(0, &texts));
    EXPECT_TRUE(Saw(texts, IDS_NO_USABLE_PICTURE));
}

// The units stored behind the viewer program in a self-contained set, by relative path.
std::map<std::string, std::string> UnitsBehind(const std::string& file, size_t from)
{
    // Walks a chain of header and contents, with no table of how many there are: after a header
    // comes header.length bytes, and the next header follows directly.
    std::map<std::string, std::string> units;
    size_t at = from;
    while (at + STORED_UNIT_HEADER_SIZE <= file.size()) {
        StoredFileUnitHeader header;
        // Copied out rather than read in place, as a unit can begin at any offset and the bytes
        // need not be aligned for the structure.
        memcpy(&header, file.data() + at, sizeof(header));
        if (memcmp(header.magic, STORED_UNIT_MAGIC, STORED_UNIT_MAGIC_SIZE))
            break;
        at += sizeof(header);
        // Comparing with what is left, rather than adding length to the position, avoids an
        // overflow when the length is absurdly large.
        if (header.length > file.size() - at)
            break;
        units[header.path] = file.substr(at, header.length);
        at += header.length;
    }
    // Stray bytes behind the last unit, or a header with the wrong mark, end the walk early and
    // fail here.
    EXPECT_EQ(file.size(), at);
    return units;
}

// Looks in the temporary folder that the program uses for names beginning with pNum. It cannot
// tell whose they are, so anything with such a name left by an earlier run counts as well.
bool AnyStagingLeft()
{
    char temp[MAX_PATH] = "";
    MyGetTempPath(temp);
    WIN32_FIND_DATAA e;
    HANDLE find = FindFirstFileA((std::string(temp) + "pNum*").c_str(), &e);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

// Runs a program with the temporary folder and the recorder's file set; its exit code.
DWORD RunWith(const std::string& program, const std::string& temp, const std::string& record)
{
    char oldTmp[MAX_PATH] = "", oldTemp[MAX_PATH] = "";
    GetEnvironmentVariableA("TMP", oldTmp, MAX_PATH);
    GetEnvironmentVariableA("TEMP", oldTemp, MAX_PATH);
    // Both variables are set because Windows consults TMP before TEMP. The child gets a copy of
    // this process's environment when it is created, so the old values can be put back right after
    // the start.
    SetEnvironmentVariableA("TMP", temp.c_str());
    SetEnvironmentVariableA("TEMP", temp.c_str());
    SetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", record.c_str());
    // Quoted so that a path with spaces stays one argument, and kept in a string of its own
    // because CreateProcess takes the command line as a writable buffer.
    std::string line = "\"" + program + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof(start);
    PROCESS_INFORMATION process = {};
    BOOL started =
        CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &process);
    // An empty saved value means the variable was not set, and passing null removes it again.
    SetEnvironmentVariableA("TMP", oldTmp[0] ? oldTmp : nullptr);
    SetEnvironmentVariableA("TEMP", oldTemp[0] ? oldTemp : nullptr);
    SetEnvironmentVariableA("ZELMIO_VIEWER_RECORD", nullptr);
    // 99 marks a program that did not start, a value the callers do not expect as an exit code.
    if (!started)
        return 99;
    EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(process.hProcess, 60000));
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

TEST_F(ViewerSetTest, ASelfContainedSetIsTheViewerProgramWithTheWholeSetStoredBehindIt)
{
    MakeAlbum(false);
    // the set's program records where it runs and what it finds there
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string bin = self;
    bin = bin.substr(0, bin.rfind('\\'));
    // The recorder takes the place of the main program before the set is made, so it is packed
    // into the set and later reports how it was started.
    ASSERT_TRUE(CopyFileA((bin + "\\viewer_recorder.exe").c_str(), (root + "\\ZELMIO.BIN").c_str(), FALSE));
    programFile = target + "\\VIEWER.EXE";
    std::vector<std::string> texts;
    ASSERT_EQ(1, Run(0, &texts, 1)) << Joined(texts);
    EXPECT_TRUE(Saw(texts, IDS_VIEWER_PROGRAM_SPACE)) << Joined(texts);
    EXPECT_TRUE(Saw(texts, IDS_VIEWER_DONE));
    // The folder beside the program file must stay free of loose parts, since everything is inside
    // the one file.
    EXPECT_FALSE(Exists(target + "\\data")); // the set itself was made in the temporary folder
    EXPECT_FALSE(AnyStagingLeft());

    std::string file = testkit::ReadFileBytes(programFile);
    std::string viewer = testkit::ReadFileBytes(std::string(ZELMIO_TEST_BUILD_DIR) + "\\viewerexe\\VIEWEREXE.EXE");
    ASSERT_GT(viewer.size(), 1000u);
    // The file consists of the viewer program, a 23-byte separator and the stored units. It must
    // be longer than the first two together, or nothing was stored.
    ASSERT_GT(file.size(), viewer.size() + 23);
    EXPECT_EQ(viewer, file.substr(0, viewer.size()));
    EXPECT_EQ("zelmio_viewer_separator", file.substr(viewer.size(), 23));
    std::map<std::string, std::string> units = UnitsBehind(file, viewer.size() + 23);
    for (const char* path : { "ZVIEWER.EXE", "viewer\\ZELMIO.BIN", "viewer\\Profile.dat", "data\\BKSPROF.DAT",
                              "data\\0\\MMalbum", "data\\0\\own.jpg" })
        EXPECT_EQ(1u, units.count(path)) << path;
    // Indexing a missing path yields an empty string, so a lost unit shows as a mismatch here.
    EXPECT_EQ(testkit::ReadFileBytes(linked), units["data\\0\\far.jpg"]);
    EXPECT_EQ(0u, units.count("viewer\\readme.txt"));
    EXPECT_EQ(before, Tree(albumFolder));

    // started on its own, it runs the set's program in viewer mode beside the set's albums and
    // removes its temporary copy afterwards
    std::string temp = root + "-temp", seen = root + "-ran.txt";
    ASSERT_TRUE(MakeFolder(temp));
    // The finished file is run for real, with a private temporary folder, so that what it unpacks
    // and removes can be checked without other programs' files in the way.
    EXPECT_EQ(0u, RunWith(programFile, temp, seen));
    std::string ran = testkit::ReadFileBytes(seen);
    EXPECT_NE(std::string::npos, ran.find("ZELMIO.BIN\" viewer\n")) << ran;
    // The set is unpacked into a folder named 0 below the temporary one, and the program is
    // started from its viewer subfolder.
    EXPECT_NE(std::string::npos, ran.find("cwd=" + temp + "\\0\\viewer\n")) << ran;
    EXPECT_NE(std::string::npos, ran.find("data=" + units["data\\0\\MMalbum"] + "\n"));
    // The exit came only after the set's program had ended and its unpacked copy had been deleted.
    EXPECT_FALSE(Exists(temp + "\\0"));
}

TEST_F(ViewerSetTest, ASelfContainedSlideShowSetPlaysByItself)
{
    MakeAlbum(false);
    ASSERT_TRUE(MakeFolder(root + "\\VHelp"));
    ASSERT_TRUE(testkit::WriteFileBytes(root + "\\VHelp\\index.htm", "help"));
    programFile = target + "\\SHOW.EXE";
    std::vector<std::string> texts;
    ASSERT_EQ(1, Run(1, &texts, 1)) << Joined(texts);
    EXPECT_TRUE(Saw(texts, IDS_SLIDE_SHOW_SET_DONE));
    std::string viewer = testkit::ReadFileBytes(std::string(ZELMIO_TEST_BUILD_DIR) + "\\viewerexe\\VIEWEREXE.EXE");
    std::map<std::string, std::string> units = UnitsBehind(testkit::ReadFileBytes(programFile), viewer.size() + 23);
    // The profile exists here just as bytes inside the larger file, so it is searched as text
    // instead of being read through the profile functions.
    EXPECT_NE(std::string::npos, units["viewer\\Profile.dat"].find("AutoPlay=1"));
    EXPECT_EQ(0u, units.count("viewer\\VHelp\\index.htm"));
    EXPECT_FALSE(AnyStagingLeft());
}

TEST_F(ViewerSetTest, CancellingTheProgramFileMakesNothing)
{
    MakeAlbum(false);
    std::vector<std::string> texts;
    // programFile is still empty, which makes Run cancel the save dialog. The question about space
    // comes before that dialog and is therefore seen, while the message at the end is not.
    EXPECT_EQ(0, Run(0, &texts, 1));
    EXPECT_TRUE(Saw(texts, IDS_VIEWER_PROGRAM_SPACE));
    EXPECT_FALSE(Saw(texts, IDS_VIEWER_DONE));
    EXPECT_FALSE(AnyStagingLeft());
    EXPECT_FALSE(Exists(target + "\\VIEWER.EXE"));
    EXPECT_EQ(before, Tree(albumFolder));
}

// What the writer stand-in saw: the paths of the job file in order, with the files under each.
std::vector<std::string> HandedPaths(const std::string& record)
{
    std::vector<std::string> paths;
    // The value starts 5 characters after the match and ends before the line break. For
    // "path=C:\a" at offset 0 the break is at 9, so 9 - 0 - 5 = 4 characters are taken: "C:\a".
    for (size_t at = record.find("path="); at != std::string::npos; at = record.find("path=", at + 1))
        paths.push_back(record.substr(at + 5, record.find('\n', at) - at - 5));
    return paths;
}

TEST_F(ViewerSetTest, AViewerCdHandsTheStagedSetWithItsAutorunToTheWriter)
{
    MakeAlbum(false);
    UseRecordingCdWriter();
    std::vector<std::string> texts;
    // not while the writer runs already
    HANDLE running = CreateMutexA(nullptr, FALSE, "BsGOLD");
    EXPECT_EQ(0, Run(0, &texts, 0, 1));
    CloseHandle(running);
    EXPECT_TRUE(Saw(texts, IDS_CD_WRITER_RUNNING)) << Joined(texts);
    EXPECT_FALSE(Exists(record));
    texts.clear();
    ASSERT_EQ(1, Run(0, &texts, 0, 1)) << Joined(texts);
    std::string confirm = ProgramText(IDS_DATA_CD_CONFIRM);
    // The size filled in for %s is not known to the test, so 16 bytes of the fixed text behind it
    // are compared.
    confirm = confirm.substr(confirm.find("%s") + 2, 16); // the words after the size
    EXPECT_NE(std::string::npos, Joined(texts).find(confirm)) << Joined(texts);
    EXPECT_FALSE(Saw(texts, IDS_VIEWER_DONE));
    std::string seen = testkit::ReadFileBytes(record);
    std::vector<std::string> paths = HandedPaths(seen);
    ASSERT_EQ(4u, paths.size()) << seen;
    const char* names[] = { "data", "viewer", "ZVIEWER.EXE", "AUTORUN.INF" };
    // The staging folder's name is not known in advance; it is taken from the first path, and the
    // other three must lie in the same folder.
    std::string staging = paths[0].substr(0, paths[0].rfind('\\'));
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(staging + "\\" + names[i], paths[i]);
    // Files are recorded relative to the path they were found under, so the picture in data\0
    // appears as 0\far.jpg.
    EXPECT_NE(std::string::npos, seen.find("  file 0\\far.jpg\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("  file ZELMIO.BIN\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("open=ZVIEWER.EXE")) << seen;
    EXPECT_NE(std::string::npos, seen.find("icon=ZVIEWER.EXE")) << seen;
    // The writer must have read the files before they are removed; the record, which names them,
    // shows that it did.
    EXPECT_FALSE(Exists(staging)); // emptied once the writer is done
    EXPECT_EQ(before, Tree(albumFolder));
}

TEST_F(ViewerSetTest, ADataCdHoldsTheAlbumsFilesUnderDistinctTitlesWithoutTheirRecords)
{
    MakeAlbum(false);
    MakeAlbum(false); // the same title
    ShelfView.selection = (int*)AllocPtr(sizeof(int));
    // Album 1 is selected while the focus is on album 0. Both end up on the CD, so the focused
    // album is taken in addition to the selection.
    ShelfView.selection[0] = 1;
    ShelfView.selectionCount = 1;
    BookshelfViewState.focusAlbum = 0;
    UseRecordingCdWriter();
    std::vector<std::string> texts;
    ASSERT_EQ(1, Run(0, &texts, 0, 1, 1)) << Joined(texts);
    std::string seen = testkit::ReadFileBytes(record);
    std::vector<std::string> paths = HandedPaths(seen);
    ASSERT_EQ(2u, paths.size()) << seen;
    std::vector<std::string> names;
    for (const std::string& p : paths)
        names.push_back(p.substr(p.rfind('\\') + 1));
    // Sorted because the order in which the two albums are handed over is not part of what is
    // checked.
    std::sort(names.begin(), names.end());
    // Both albums are titled "set" and would share one folder; the second is given a number
    // instead.
    EXPECT_EQ((std::vector<std::string>{ "set", "set(1)" }), names);
    EXPECT_NE(std::string::npos, seen.find("  file own.jpg\n")) << seen;
    EXPECT_NE(std::string::npos, seen.find("  file far.jpg\n")) << seen;
    // The files the program keeps for itself in an album or bookshelf folder have no use on a
    // plain data CD and must not be handed over.
    for (const char* name : { "MMalbum", "BKSPROF.DAT", "PageCfg", "@FrCvr@", "Password" })
        EXPECT_EQ(std::string::npos, seen.find(std::string("file ") + name)) << name;
}

} // namespace
