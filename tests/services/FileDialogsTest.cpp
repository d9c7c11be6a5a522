// The open dialogs for real under Xvfb: the picture preview of the selection, the remembered folder,
// a vanished start folder, and the filter texts and their extensions.
#include "ServicesFixture.h"
#include "TestKit.h"
#include "FileDialogs.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <functional>
#include <string>

namespace {

// Opens the real file dialogs and works them from a second thread, because the call that shows a
// dialog does not return until the dialog closes. Driver runs a lambda on that thread; the lambda
// finds the dialog among the top-level windows of this process, reads or changes it with messages,
// and ends it with OK or Cancel. Driver's destructor waits for the thread, so each test keeps it
// in an inner block and looks at the captured variables after that block. The filter test at the
// end needs no dialog.
struct Driver {
    explicit Driver(std::function<void()> f) : script(std::move(f))
    {
        // The thread starts once script has been set, since Run may call it through this pointer
        // right away.
        thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    }
    ~Driver()
    {
        // The wait is longer than the scripts' own limits of 10 seconds for the dialog and 5 for
        // the preview, so a script that finds nothing still ends first.
        testkit::WaitPumping(thread, 30000);
        CloseHandle(thread);
    }
    static DWORD WINAPI Run(void* self)
    {
        ((Driver*)self)->script();
        return 0;
    }
    std::function<void()> script;
    HANDLE thread;
};

// The class name goes in and the window comes out; the window must start as null, which then means
// not found.
struct Found {
    const char* cls;
    HWND window;
};

BOOL CALLBACK FindClass(HWND window, LPARAM lp)
{
    Found* f = (Found*)lp;
    char name[64];
    GetClassNameA(window, name, sizeof(name));
    if (!lstrcmpiA(name, f->cls)) {
        f->window = window;
        // Returning FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

HWND Descendant(HWND parent, const char* cls)
{
    Found f = { cls, nullptr };
    // This enumeration also visits children of children, so a list view nested deep inside the
    // dialog is found.
    EnumChildWindows(parent, FindClass, (LPARAM)&f);
    return f.window;
}

struct TopSearch {
    DWORD process;
    HWND found;
};

// Message boxes and other dialogs share the class #32770, so a visible window of this process
// counts as a file dialog only if it also contains a list view.
BOOL CALLBACK FindFileDialog(HWND window, LPARAM lp)
{
    TopSearch* s = (TopSearch*)lp;
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // A longer class name is cut to 15 characters, which still cannot equal the six of #32770.
    char name[16];
    GetClassNameA(window, name, sizeof(name));
    if (pid == s->process && !lstrcmpA(name, "#32770") && IsWindowVisible(window) &&
        Descendant(window, "SysListView32")) {
        s->found = window;
        return FALSE;
    }
    return TRUE;
}

HWND WaitForFileDialog(int timeoutMs)
{
    DWORD end = GetTickCount() + (DWORD)timeoutMs;
    do {
        TopSearch s = { GetCurrentProcessId(), nullptr };
        EnumWindows(FindFileDialog, (LPARAM)&s);
        if (s.found) {
            // A dialog can be visible before it has finished setting itself up, so the script gets
            // it a little later.
            Sleep(300);
            return s.found;
        }
        Sleep(50);
    } while ((int)(end - GetTickCount()) > 0);
    return nullptr;
}

// Returns the path, or an empty string when the bitmap could not be made or saved; the bitmap is
// freed in either case.
std::string WritePicture(const std::string& path, int w, int h, COLORREF colour)
{
    void* dib = CreateDib(w, h, 24, colour);
    int ok = dib && SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : "";
}

class FileDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        root = testkit::ScratchFolder(std::string("file-dialogs-") +
                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs_test::UseDataFolder(root);
        ProgramState.Instance = GetModuleHandleA(nullptr);
        fs_test::WriteText(root + "\\Profile.dat", "[common]\r\n");
        pictures = root + "\\pictures";
        fs_test::MakeFolder(pictures);
        // My Documents is the root and not the pictures folder, so a test can tell from the folder
        // shown which of the two the dialog started in.
        lstrcpynA(ProgramState.MyDocumentsFolder, root.c_str(), MAX_PATH);
    }
    std::string root, pictures;
};

TEST_F(FileDialogsTest, ThePictureDialogPreviewsTheSelectionAndRemembersItsFolder)
{
    std::string red = WritePicture(pictures + "\\red.bmp", 160, 80, RGB(220, 20, 20));
    ASSERT_FALSE(red.empty());
    bool previewed = false, hasTemplate = false;
    std::string folderShown;
    char path[MAX_PATH] = "";
    int result;
    {
        Driver driver([&] {
            HWND dialog = WaitForFileDialog(10000);
            if (!dialog)
                return;
            char folder[MAX_PATH] = "";
            // A pointer to a local buffer can be sent along because the dialog belongs to the same
            // process.
            SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)folder);
            folderShown = folder;
            HWND list = Descendant(dialog, "SysListView32");
            // Item 0 is the red picture, the one file in the folder. Only state bits named in
            // stateMask are changed, so both members are set.
            LVITEMA item = {};
            item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
            item.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&item);
            // The preview may come some time after the selection, so it is polled for up to 50 *
            // 100 ms, and the loop ends as soon as there is one.
            for (int i = 0; i < 50 && !GetFileDialogPreview(); i++)
                Sleep(100);
            previewed = GetFileDialogPreview() != nullptr;
            // The dialog's extra controls sit in a child window of their own, so each direct child
            // is asked for the control instead of the dialog itself.
            for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (GetDlgItem(child, 13037))
                    hasTemplate = true;
            Sleep(300);
            testkit::SaveScreenshot(dialog, "file-dialog-preview");
            SendMessageA(dialog, CDM_SETCONTROLTEXT, 1152, (LPARAM) "red.bmp");
            // Posted and not sent, so the script does not have to wait inside a call to a dialog
            // that is closing.
            PostMessageA(dialog, WM_COMMAND, IDOK, 0);
        });
        result = ShowOpenPictureDialog(nullptr, path, pictures.c_str(), IDS_DATA_FOLDER_FILE,
                                       IDS_DATA_FOLDER_FILE);
    }
    EXPECT_TRUE(hasTemplate);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(1, result);
    EXPECT_EQ(0, lstrcmpiA(red.c_str(), path)) << path;
    EXPECT_EQ(0, lstrcmpiA(pictures.c_str(), folderShown.c_str())) << folderShown;
    // The folder must also have reached the profile, where the next dialog would look for it.
    char remembered[MAX_PATH];
    ReadProfileText("common", "OpenIniDir", "", remembered, MAX_PATH, ProgramState.ProfilePath);
    EXPECT_EQ(0, lstrcmpiA(pictures.c_str(), remembered)) << remembered;
    EXPECT_EQ(nullptr, GetFileDialogPreview()); // freed with the dialog
}

TEST_F(FileDialogsTest, AVanishedRememberedFolderStartsInMyDocumentsAndCancelReturnsNothing)
{
    WriteProfileText("common", "OpenIniDir", (root + "\\gone").c_str(), ProgramState.ProfilePath);
    std::string folderShown;
    char path[MAX_PATH] = "";
    int result;
    {
        Driver driver([&] {
            HWND dialog = WaitForFileDialog(10000);
            if (!dialog)
                return;
            char folder[MAX_PATH] = "";
            SendMessageA(dialog, CDM_GETFOLDERPATH, MAX_PATH, (LPARAM)folder);
            folderShown = folder;
            PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        });
        // No start folder is passed, so the remembered one is tried; it does not exist, and the
        // dialog opens in My Documents, which is the root here.
        result = ShowOpenFileDialog(nullptr, path, nullptr, IDS_DATA_FOLDER_FILE, IDS_DATA_FOLDER_FILE);
    }
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, lstrcmpiA(root.c_str(), folderShown.c_str())) << folderShown;
    EXPECT_STREQ("", path);
}

TEST(FileDialogFilters, PatternsNameTheExtensionOfEachFilter)
{
    // Names and patterns alternate, and the index counts the pairs from 1. Filter 2 gives jpg from
    // the first of its two patterns, filter 4 cuts tiff to tif, and *.* names no extension. The
    // indexes 0 and 5 lie outside the list and give an empty text.
    const char filter[] = "BMP(Windows Bitmap)\0*.bmp\0JPEG\0*.jpg;*.jpeg\0All\0*.*\0TIFF\0*.tiff\0\0";
    struct Row {
        int index;
        const char* ext;
    } rows[] = { { 1, "bmp" }, { 2, "jpg" }, { 3, "" }, { 4, "tif" }, { 5, "" }, { 0, "" } };
    for (const Row& r : rows) {
        char ext[8];
        FilterExtension(filter, r.index, ext);
        EXPECT_STREQ(r.ext, ext) << r.index;
    }
}

} // namespace
