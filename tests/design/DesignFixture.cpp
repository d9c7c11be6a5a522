// A scratch install folder with its shelf profile for the design tests.
#include "DesignFixture.h"
#include "TestKit.h"
#include "app/ProgramState.h"
#include "app/design/AlbumDesignImages.h"
#include "app/design/BookshelfDesignImages.h"
#include "app/design/DesignPacks.h"
#include <atomic>
#include <thread>

// Gives each design test its own install folder and points the program's global state at it. The
// design code asks for the profile path and the shelf size through hooks, which are plain
// functions, so the values they return are kept in statics here. SetUp must run before any pack is
// loaded, and TearDown lets go of the loaded pictures and the module, which are global too.
// AnswerBoxes stands apart: it runs an action while a second thread answers its message boxes.
static char ProfilePath[MAX_PATH];
static SIZE ShelfSize = { 640, 480 };

static const char* TestProfile(void)
{
    return ProfilePath;
}

static void TestShelfSize(SIZE* size)
{
    *size = ShelfSize;
}

// Takes effect the next time the hook is asked. SetUp puts 640 x 480 back, so a size set in one
// test doesn't reach the next.
void SetTestShelfSize(int width, int height)
{
    ShelfSize.cx = width;
    ShelfSize.cy = height;
}

void DesignFixture::SetUp()
{
    // Counts through the whole run, so each test gets another folder: design-1, design-2 and so
    // on.
    static int n;
    install = testkit::ScratchFolder("design-" + std::to_string(++n));
    // CreateDirectoryA makes one level at a time, so the parent comes first.
    CreateDirectoryA(Path("DEFDESIGN").c_str(), nullptr);
    CreateDirectoryA(Path("DEFDESIGN\\0").c_str(), nullptr);
    profile = Path("BKSPROF.DAT");
    lstrcpynA(ProfilePath, profile.c_str(), MAX_PATH);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpynA(ProgramState.InstallFolder, install.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.DataFolder, install.c_str(), MAX_PATH);
    ProgramState.DataFolderWritable = 1;
    ProgramState.ExplorerMode = 0;
    ProgramState.ViewerMode = 0;
    // Clears every hook before two are set, so none from an earlier test stays in place.
    DesignServices = DesignHooks{};
    DesignServices.ShelfProfilePath = TestProfile;
    DesignServices.GetBookshelfSize = TestShelfSize;
    SetTestShelfSize(640, 480);
}

void DesignFixture::TearDown()
{
    FreeBookshelfPackImages();
    FreeAlbumPackImages();
    FreeDesignModule();
}

bool DesignFixture::CopyFromDist(const std::string& relative, const std::string& target)
{
    // Overwrites an existing target, whose folder must already be there.
    return CopyFileA((testkit::DistDir() + "\\" + relative).c_str(), Path(target).c_str(), FALSE) != 0;
}

bool DesignFixture::CopyBuilt(const char* fileName, const std::string& target)
{
    return CopyFileA((testkit::BuildDir() + "\\bin\\" + fileName).c_str(), Path(target).c_str(), FALSE) != 0;
}

std::string DesignFixture::ProfileValue(const char* key)
{
    char value[MAX_PATH] = "";
    // A missing key and an empty value both come back as an empty string.
    GetPrivateProfileStringA("common", key, "", value, sizeof(value), profile.c_str());
    return value;
}

void DesignFixture::SetProfileValue(const char* key, const char* value)
{
    // A null value removes the key.
    WritePrivateProfileStringA("common", key, value, profile.c_str());
}

std::string AnswerBoxes(void (*action)(void* arg), void* arg)
{
    std::atomic<bool> done(false);
    std::string texts;
    // The action stays on the calling thread, where a message box blocks it; the helper looks for
    // boxes in turns of 100 ms and presses OK.
    std::thread answer([&] {
        while (!done) {
            HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 100);
            if (box) {
                texts += testkit::MessageBoxText(box) + "|";
                testkit::PressButton(box, IDOK);
                // Leaves the box time to close, so it isn't found and noted twice.
                Sleep(100);
            }
        }
    });
    action(arg);
    // The flag ends the helper after its current turn. The texts are read only after the join,
    // when nothing else writes to them.
    done = true;
    answer.join();
    return texts;
}
