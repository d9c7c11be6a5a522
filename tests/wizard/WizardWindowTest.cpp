// The wizard for real under Xvfb: the album path through its steps with screenshots of each, the
// blocked Next, the name check, the cover editor with dropped pictures, turning and the trash, the
// cover files written from the canvas, the cover mode, and the refusals.
#include "WizardState.h"
#include "BalloonHelp.h"
#include "WizardIds.h"
#include "CoverGeometry.h"
#include "AlbumStoreFixture.h"
#include "AlbumFolder.h"
#include "AlbumFileInsert.h"
#include "AlbumIndexFile.h"
#include "AlbumMaintenanceIds.h"
#include "AlbumStoreHost.h"
#include "AlbumSettingsIds.h"
#include "AlbumDesignImages.h"
#include "DesignPacks.h"
#include "FileKinds.h"
#include "ImageEffectIds.h"
#include "PictureEditingIds.h"
#include "Bookshelf.h"
#include "FolderChooser.h"
#include "FolderChooserIds.h"
#include "FolderWalk.h"
#include "ModalState.h"
#include "PrintCentreIds.h"
#include "ProgramOptions.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "TestKit.h"
#include "TestScannerPlan.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <shellapi.h>
#include <stdio.h>
#include <jpeglib.h>
#include <shlobj.h>
#include <string.h>
#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include <thread>

namespace {

std::string Sjis(const wchar_t* text)
{
    char out[512] = "";
    WideCharToMultiByte(932, 0, text, -1, out, sizeof(out), nullptr, nullptr);
    return out;
}

// A picture with a colour per quarter, so that a misplaced or turned copy shows.
void* QuarterDib(int w, int h)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF colours[4] = { RGB(220, 40, 40), RGB(40, 160, 40), RGB(40, 40, 220), RGB(240, 200, 0) };
    for (int i = 0; i < 4; i++) {
        RECT r = { (i % 2) * w / 2, (i / 2) * h / 2, (i % 2 + 1) * w / 2, (i / 2 + 1) * h / 2 };
        HBRUSH b = CreateSolidBrush(colours[i]);
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    SelectObject(dc, old);
    void* dib = DibFromBitmap(bitmap, nullptr, 0);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return dib;
}

std::string WritePicture(const std::string& folder, const std::string& name, int w, int h)
{
    void* dib = QuarterDib(w, h);
    std::string path = folder + "\\" + name;
    SaveDib(path.c_str(), dib);
    FreePtr(&dib);
    return path;
}


COLORREF Pixel(const void* dib, int x, int y)
{
    return GetDibPixel(dib, x, y);
}

COLORREF GetPixelOfBitmap(HBITMAP bitmap, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

int ColourDistance(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) + abs(GetGValue(a) - GetGValue(b)) +
           abs(GetBValue(a) - GetBValue(b));
}

// What a window shows on the screen, as a DIB.
void* CaptureWindow(HWND window)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    testkit::PumpMessages(50);
    RECT r;
    GetClientRect(window, &r);
    HDC source = GetDC(window);
    HDC dc = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateCompatibleBitmap(source, r.right, r.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    BitBlt(dc, 0, 0, r.right, r.bottom, source, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(window, source);
    void* dib = DibFromBitmap(bitmap, nullptr, 0);
    DeleteObject(bitmap);
    return dib;
}

// Which of the rows of a button picture (rows stacked from the top) the button shows: the one with
// the fewest differing pixels.
int ShownRow(HWND button, const void* picture, int rows)
{
    void* shown = CaptureWindow(button);
    SIZE s;
    GetDibSize(picture, &s);
    int h = s.cy / rows, best = -1, fewest = 1 << 30;
    for (int row = 0; row < rows; row++) {
        int differing = 0;
        for (int y = 0; y < h; y += 2)
            for (int x = 0; x < s.cx; x += 2)
                differing += ColourDistance(GetDibPixel(shown, x, y), GetDibPixel(picture, x, row * h + y)) > 30;
        if (differing < fewest)
            fewest = differing, best = row;
    }
    FreePtr(&shown);
    return best;
}

void SendMouse(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

void MoveTo(HWND w, POINT p)
{
    ClientToScreen(w, &p);
    SetCursorPos(p.x, p.y);
    SendMouse(MOUSEEVENTF_MOVE);
}

// A real drag on the canvas between two cover points, from another thread: the canvas's drag loop
// holds this one.
void DragOnCanvas(HWND canvas, POINT from, POINT to)
{
    POINT a = CoverToCanvas(from), b = CoverToCanvas(to);
    std::thread input([=] {
        MoveTo(canvas, a);
        Sleep(80);
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        Sleep(80);
        for (int k = 1; k <= 8; k++) {
            MoveTo(canvas, { a.x + (b.x - a.x) * k / 8, a.y + (b.y - a.y) * k / 8 });
            Sleep(40);
        }
        Sleep(80);
        SendMouse(MOUSEEVENTF_LEFTUP);
    });
    for (int i = 0; i < 40; i++)
        testkit::PumpMessages(50);
    input.join();
    testkit::PumpMessages(200);
}

// The ids of a menu's items, sub-menus as their own list in brackets.
std::string MenuIds(HMENU menu)
{
    std::string out;
    for (int i = 0; i < GetMenuItemCount(menu); i++) {
        if (!out.empty())
            out += ",";
        HMENU sub = GetSubMenu(menu, i);
        out += sub ? "[" + MenuIds(sub) + "]" : std::to_string(GetMenuItemID(menu, i));
    }
    return out;
}

// The picture chooser the folder source opens, once its list shows want names; null when none came.
HWND WaitForPictureChooser(int want)
{
    HWND dialog = testkit::WaitForOwnDialog([](HWND h) { return GetDlgItem(h, IDC_PICTURES_LIST) != nullptr; }, 8000);
    if (!dialog)
        return nullptr;
    HWND list = GetDlgItem(dialog, IDC_PICTURES_LIST);
    DWORD end = GetTickCount() + 8000;
    while ((int)SendMessageA(list, LB_GETCOUNT, 0, 0) < want && (int)(end - GetTickCount()) > 0)
        Sleep(50);
    return dialog;
}

void ChooseMode(HWND dialog, int id)
{
    for (int radio : { IDC_PICTURES_ALL, IDC_PICTURES_SELECTED, IDC_CHOOSER_USE_CONDITIONS })
        SendDlgItemMessageA(dialog, radio, BM_SETCHECK, radio == id ? BST_CHECKED : BST_UNCHECKED, 0);
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(dialog, id));
}

// A JPEG of w x h in four coloured quarters, written row by row: a huge one needs no picture in memory.
bool WriteQuarterJpeg(const std::string& path, int w, int h)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, f);
    c.image_width = (JDIMENSION)w;
    c.image_height = (JDIMENSION)h;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 60, TRUE);
    jpeg_start_compress(&c, TRUE);
    static const unsigned char colours[4][3] = {
        { 220, 40, 40 }, { 40, 160, 40 }, { 40, 40, 220 }, { 240, 200, 0 }
    };
    std::vector<unsigned char> row((size_t)w * 3);
    for (int y = 0; y < h; y++) {
        if (y == 0 || y == h / 2)
            for (int x = 0; x < w; x++)
                memcpy(&row[(size_t)x * 3], colours[(y >= h / 2) * 2 + (x >= w / 2)], 3);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    fclose(f);
    return true;
}

void WaitGone(HWND window)
{
    for (int i = 0; i < 250 && IsWindow(window); i++)
        Sleep(20);
}

class WizardWindowTest : public AlbumStoreTest {
  protected:
    void SetUp() override
    {
        AlbumStoreTest::SetUp();
        std::string dist = testkit::DistDir();
        ASSERT_TRUE(testkit::CopyTree(dist + "\\DEFDESIGN", root_ + "\\install\\DEFDESIGN"));
        ASSERT_TRUE(testkit::CopyTree(dist + "\\LList", root_ + "\\install\\LList"));
        lstrcpynA(ProgramState.DataFolder, root_.c_str(), MAX_PATH);
        lstrcpynA(ProgramState.ProfilePath, (root_ + "\\Profile.dat").c_str(), MAX_PATH);
        lstrcpynA(ProgramState.MyDocumentsFolder, root_.c_str(), MAX_PATH);
        SetRect(&ProgramState.WorkArea, 0, 0, 1024, 768);
        ProgramState.SlideShowAutoPlay = 0;
        ProgramState.CdWriterPath[0] = 0;
        ProgramState.CardJobDrive = 0;
        ProgramOptions.JpegQuality = 95;
        LOGFONTA lf;
        GetDefFont(&lf, 12);
        if (!ProgramState.DefaultFont)
            ProgramState.DefaultFont = CreateFontIndirectA(&lf);
        pictures_ = root_ + "\\pictures";
        CreateDirectoryA(pictures_.c_str(), nullptr);
    }
    void TearDown() override
    {
        if (Wizard)
            CloseWizard(nullptr);
        for (int i = 0; i < AlbumTable.count; i++)
            if (AlbumTable.records[i].window)
                DestroyWindow(AlbumTable.records[i].window);
        FreeAlbumPackImages();
        FreeDesignModule();
        ActiveBookshelf.profilePath[0] = 0;
        AlbumStoreTest::TearDown();
    }
    // The album windows the made album opens in, over the scratch shelf.
    void UseAlbumWindows()
    {
        lstrcpynA(ProgramState.ClassNames[CLASS_ALBUM], "ZelmioWizardTestAlbum", 256);
        ProgramState.BookshelfWindow = nullptr;
        ProgramState.ExplorerMode = 0;
        lstrcpynA(ProfileBuffer, (root_ + "\\install\\BKSPROF.DAT").c_str(), MAX_PATH);
        DesignServices = DesignHooks{};
        DesignServices.ShelfProfilePath = Profile;
    }
    static const char* Profile(void) { return ProfileBuffer; }
    inline static char ProfileBuffer[MAX_PATH];
    void Shot(const char* name)
    {
        RedrawWindow(Wizard->frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        testkit::PumpMessages(150);
        EXPECT_NE("", testkit::SaveScreenshot(Wizard->frame, name));
    }
    void Command(int id, int code = 0) { SendMessageA(Wizard->frame, WM_COMMAND, MAKEWPARAM(id, code), 0); }
    void ClickFrame(int x, int y)
    {
        SendMessageA(Wizard->frame, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    }
    void ClickCell(const WizardCatalogue& c, int i)
    {
        SendMessageA(c.entries[i].cell, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    }
    // Fills the picture step with count pictures as a source would, and enters it.
    void EnterPictures(int count)
    {
        char* list = (char*)AllocPtr((size_t)count * MAX_PATH);
        for (int i = 0; i < count; i++) {
            std::string p = WritePicture(pictures_, "pic" + std::to_string(100 + i) + ".bmp", 160 + i, 120);
            lstrcpynA(list + (size_t)i * MAX_PATH, p.c_str(), MAX_PATH);
        }
        ASSERT_EQ(1, CreatePictureCatalogue());
        EXPECT_EQ(count, FillPictureCatalogue(list, count));
        FreePtr(&list);
        GoToWizardStep(WIZ_STEP_PICTURES);
        testkit::PumpMessages(100); // the posted select-all
        ASSERT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    }
    // From the function step through one picture, a layout, the first sheet and a cover to the name.
    void EnterNamePage()
    {
        Command(IDC_WIZ_NEXT);
        EnterPictures(1);
        Command(IDC_WIZ_NEXT);
        ASSERT_EQ(WIZ_STEP_LAYOUT, Wizard->step);
        ClickCell(Wizard->layouts, 0);
        Command(IDC_WIZ_NEXT);
        Command(IDC_WIZ_NEXT);
        ASSERT_EQ(WIZ_STEP_COVER, Wizard->step);
        ClickCell(Wizard->covers, 0);
        Command(IDC_WIZ_NEXT);
        ASSERT_EQ(WIZ_STEP_NAME, Wizard->step);
    }
    // The album folders on the scratch shelf.
    std::set<std::string> AlbumFolders()
    {
        std::set<std::string> names;
        WIN32_FIND_DATAA fd;
        HANDLE h = FindFirstFileA((albums_ + "\\*").c_str(), &fd);
        if (h == INVALID_HANDLE_VALUE)
            return names;
        do
            if ((fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && fd.cFileName[0] != '.')
                names.insert(fd.cFileName);
        while (FindNextFileA(h, &fd));
        FindClose(h);
        return names;
    }
    void SetName(const std::string& name)
    {
        SetWindowTextA(Wizard->nameEdit, name.c_str());
        testkit::PumpMessages(20);
    }
    // Next from the source step, with script driving the picture chooser from another thread (the
    // chooser's loop holds this one); the names the chooser listed come back.
    int NextThroughPictureChooser(int want, const std::function<void(HWND)>& script)
    {
        int listed = -1;
        std::thread driver([&] {
            HWND dialog = WaitForPictureChooser(want);
            if (!dialog)
                return;
            listed = (int)SendDlgItemMessageA(dialog, IDC_PICTURES_LIST, LB_GETCOUNT, 0, 0);
            script(dialog);
            WaitGone(dialog);
        });
        Command(IDC_WIZ_NEXT);
        driver.join();
        testkit::PumpMessages(200); // the posted select-all
        return listed;
    }
    std::vector<std::string> CatalogueNames()
    {
        std::vector<std::string> names;
        for (int i = 0; i < Wizard->pictures.count; i++)
            names.push_back(GetFileName(Wizard->pictures.entries[i].path));
        return names;
    }
    std::string pictures_;
};

TEST_F(WizardWindowTest, AlbumPathThroughEveryStep)
{
    MessageBoxWatcher boxes(false);
    int albums = AlbumTable.count;
    std::set<std::string> folders = AlbumFolders();
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    ASSERT_NE(nullptr, Wizard->frame);
    EXPECT_EQ(1, ProgramState.WizardRunning);
    EXPECT_EQ(WIZ_STEP_FUNCTION, Wizard->step);
    RECT frame;
    GetWindowRect(Wizard->frame, &frame);
    EXPECT_EQ(112, frame.left); // centred in the work area
    EXPECT_EQ(84, frame.top);
    EXPECT_EQ(800, frame.right - frame.left);
    EXPECT_TRUE(IsWizardWindow(Wizard->frame));
    EXPECT_TRUE(IsWizardWindow(Wizard->close.window)); // its parent is the frame
    RECT next;
    GetWindowRect(Wizard->next.window, &next);
    EXPECT_EQ(frame.left + 728, next.left);
    EXPECT_EQ(frame.top + 528, next.top);
    Shot("wizard_100_function");

    // CD-R without the writer is refused with its message; a cell elsewhere chooses
    ClickFrame(275 + 5, 194 + 5);
    testkit::PumpMessages(300);
    EXPECT_EQ(WIZ_FN_ALBUM, Wizard->function);
    EXPECT_TRUE(boxes.Saw(IDS_NO_CD_WRITER));
    ClickFrame(32 + 100, 322 + 30); // column 1, row 4: print pictures
    EXPECT_EQ(WIZ_FN_PRINT, Wizard->function);
    ClickFrame(40, 140);
    EXPECT_EQ(WIZ_FN_ALBUM, Wizard->function);

    Command(IDC_WIZ_NEXT);
    EXPECT_EQ(WIZ_STEP_SOURCE, Wizard->step);
    Shot("wizard_101_source");
    ClickFrame(32 + 243 * 2 + 10, 130 + 10); // column 3, row 1: an album
    EXPECT_EQ(WIZ_SRC_ALBUM, Wizard->source);
    ClickFrame(40, 140);
    EXPECT_EQ(WIZ_SRC_FILES, Wizard->source);
    Command(IDC_WIZ_PREVIOUS);
    EXPECT_EQ(WIZ_STEP_FUNCTION, Wizard->step);
    Command(IDC_WIZ_NEXT);

    EnterPictures(15);
    EXPECT_EQ(15, Wizard->chosenCount); // every picture starts chosen
    EXPECT_EQ(68, Wizard->pictures.scrollRange);
    Shot("wizard_102_pictures");
    ClickCell(Wizard->pictures, 3); // a second click on a chosen picture takes it out
    EXPECT_EQ(14, Wizard->chosenCount);
    ClickCell(Wizard->pictures, 3);
    EXPECT_EQ(15, Wizard->chosenCount);
    EXPECT_EQ(3, Wizard->chosen[14]);
    Command(IDC_WIZ_CLEAR_CHOICE);
    EXPECT_EQ(0, Wizard->chosenCount);
    ClickCell(Wizard->pictures, 1);
    ClickCell(Wizard->pictures, 4);

    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_LAYOUT, Wizard->step);
    EXPECT_FALSE(IsWindowVisible(Wizard->pictures.window));
    ASSERT_GT(Wizard->layouts.count, 0);
    Command(IDC_WIZ_NEXT); // no layout chosen yet
    EXPECT_EQ(WIZ_STEP_LAYOUT, Wizard->step);
    Shot("wizard_200_layout");
    ClickCell(Wizard->layouts, 0);
    EXPECT_EQ(0, Wizard->chosenLayout);

    // a chosen layout leads to the backing sheets: the album pack's page surfaces
    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_SHEET, Wizard->step);
    EXPECT_FALSE(IsWindowVisible(Wizard->layouts.window));
    ASSERT_NE(nullptr, Wizard->sheetStrip);
    SIZE strip;
    GetDibSize(Wizard->sheetStrip, &strip);
    EXPECT_EQ(512, strip.cx);
    EXPECT_EQ(64, strip.cy);
    std::set<COLORREF> looks;
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(RGB(247, 231, 214), Pixel(Wizard->sheetStrip, 64 * i, 0)) << i; // the key around it
        EXPECT_EQ(RGB(247, 231, 214), Pixel(Wizard->sheetStrip, 64 * i + 63, 63)) << i;
        EXPECT_EQ(RGB(150, 140, 130), Pixel(Wizard->sheetStrip, 64 * i + 1, 40)) << i; // its edge
        COLORREF inside = Pixel(Wizard->sheetStrip, 64 * i + 32, 32);
        EXPECT_LT(ColourDistance(inside, GetPixelOfBitmap(AlbumDesignImages.surfaces[i], 30, 30)), 3) << i;
        looks.insert(RGB(GetRValue(inside) / 16, GetGValue(inside) / 16, GetBValue(inside) / 16));
        EXPECT_TRUE(Wizard->cells[i].enabled) << i;
        EXPECT_EQ(Sjis((L"台紙" + std::wstring(1, (wchar_t)(L'１' + i))).c_str()), Wizard->cells[i].label) << i;
    }
    EXPECT_GE(looks.size(), 6u); // the sheets look different
    EXPECT_FALSE(Wizard->cells[8].enabled);
    EXPECT_EQ(0, Wizard->sheet);
    ClickFrame(32 + 243 + 10, 130 + 64 + 10); // column 2, row 2: the eighth
    EXPECT_EQ(7, Wizard->sheet);
    ClickFrame(32 + 10, 130 + 2 * 64 + 10); // column 1, row 3: the third
    EXPECT_EQ(2, Wizard->sheet);
    Shot("wizard_201_sheet");
    Command(IDC_WIZ_PREVIOUS);
    ASSERT_EQ(WIZ_STEP_LAYOUT, Wizard->step);
    EXPECT_EQ(0, Wizard->chosenLayout); // the layout choice stays
    EXPECT_EQ(nullptr, Wizard->sheetStrip);
    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_SHEET, Wizard->step);
    EXPECT_EQ(2, Wizard->sheet);

    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_COVER, Wizard->step);
    EXPECT_GE(Wizard->covers.count, 6);
    ClickCell(Wizard->covers, 2);
    Shot("wizard_202_cover");
    Command(IDC_WIZ_PREVIOUS);
    EXPECT_EQ(WIZ_STEP_SHEET, Wizard->step);
    // back through 201 and 200 to 102 and forward again: the layout and cover are to be chosen again
    Command(IDC_WIZ_PREVIOUS);
    Command(IDC_WIZ_PREVIOUS);
    EXPECT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    EXPECT_EQ(nullptr, Wizard->layouts.window);
    EXPECT_EQ(nullptr, Wizard->covers.window);
    EXPECT_EQ(2, Wizard->chosenCount); // the picture choice survives
    Command(IDC_WIZ_NEXT);
    EXPECT_EQ(-1, Wizard->chosenLayout);
    EXPECT_EQ(0, Wizard->sheetStep);
    ClickCell(Wizard->layouts, 0);
    Command(IDC_WIZ_NEXT);
    Command(IDC_WIZ_NEXT);
    ClickCell(Wizard->covers, 2);

    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_NAME, Wizard->step);
    EXPECT_NE(nullptr, Wizard->rowLabels[0]);
    Command(IDC_WIZ_NEXT); // an empty name
    EXPECT_EQ(WIZ_STEP_NAME, Wizard->step);
    SetName("trip:2024");
    EXPECT_STREQ("trip:2024", Wizard->newAlbum.title);
    Command(IDC_WIZ_NEXT);
    testkit::PumpMessages(300);
    EXPECT_EQ(WIZ_STEP_NAME, Wizard->step);
    bool told = false;
    for (const std::string& t : boxes.Texts())
        told |=
            t.find("\\/:,;*?\"<>|") == 0 && t.find(Sjis(L"アルバム名に使用できません")) != std::string::npos;
    EXPECT_TRUE(told);
    std::string long200(200, 'a');
    SetName(long200);
    EXPECT_EQ(127u, strlen(Wizard->newAlbum.title)); // the edit takes 127 bytes
    std::string full(Sjis(L"あ"));
    std::string mixed;
    for (int i = 0; i < 70; i++)
        mixed += full;
    SetName(mixed); // 140 bytes: a cut at 127 would keep the lead byte of the 64th character
    EXPECT_EQ(126u, strlen(Wizard->newAlbum.title));
    Command(IDC_WIZ_ROW_FIRST + 7); // pages turn to the right
    EXPECT_EQ(1, Wizard->newAlbum.PgngOrdr);
    Shot("wizard_203_name");

    // the cover is to be edited: the name page loses its two cover rows
    Command(IDC_WIZ_PREVIOUS);
    EXPECT_EQ(nullptr, Wizard->nameEdit);
    Command(IDC_WIZ_EDIT_YES);
    EXPECT_EQ(1, Wizard->editCover);
    Command(IDC_WIZ_NEXT);
    EXPECT_EQ(nullptr, Wizard->rowLabels[0]);
    EXPECT_NE(nullptr, Wizard->rowLabels[2]);
    RECT row;
    GetWindowRect(Wizard->rowLabels[2], &row);
    EXPECT_EQ(frame.top + 160, row.top);
    SetName(Sjis(L"夏の旅行"));
    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_EDIT_COVER, Wizard->step);
    ASSERT_NE(nullptr, Wizard->canvas);
    ASSERT_EQ(1, Wizard->coverTextCount); // the album's name on the spine
    EXPECT_EQ(1, Wizard->coverTexts[0].vertical);
    EXPECT_EQ(32, Wizard->coverTexts[0].rect.top);
    std::string wide = WritePicture(pictures_, "wide.bmp", 200, 100);
    SendMessageA(Wizard->canvas, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ wide, pictures_ + "\\missing.bmp" }), 0);
    ASSERT_EQ(1, Wizard->coverPictureCount);
    RECT fitted = Wizard->coverPictures[0].rect; // 862 x 431, centred
    EXPECT_EQ(48, fitted.left);
    EXPECT_EQ(84, fitted.top);
    EXPECT_EQ(910, fitted.right);
    Shot("wizard_250_cover_editor");

    // going back asks; no keeps the editor and its objects
    boxes.SetAccept(false);
    Command(IDC_WIZ_PREVIOUS);
    testkit::PumpMessages(300);
    EXPECT_TRUE(boxes.Saw(IDS_ASK_CLEAR_COVER_EDIT));
    EXPECT_EQ(WIZ_STEP_EDIT_COVER, Wizard->step);
    EXPECT_EQ(1, Wizard->coverPictureCount);

    // closing with the close button asks nothing and leaves no album behind
    Command(IDC_WIZ_CLOSE);
    EXPECT_EQ(nullptr, Wizard->frame);
    CloseWizard(nullptr);
    EXPECT_EQ(nullptr, Wizard);
    EXPECT_EQ(0, ProgramState.WizardRunning);
    EXPECT_EQ(0, ModalState.depth);
    EXPECT_EQ(albums, AlbumTable.count);
    EXPECT_EQ(folders, AlbumFolders());
}

TEST_F(WizardWindowTest, FunctionWithoutPicturesKeepsNextInactive)
{
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    ClickFrame(32 + 243 * 2 + 10, 130 + 64 + 10); // column 3, row 2: mail
    EXPECT_EQ(WIZ_FN_MAIL, Wizard->function);
    Command(IDC_WIZ_NEXT);
    EnterPictures(3);
    EXPECT_EQ(1, Wizard->singlePicture);
    EXPECT_EQ(0, Wizard->chosenCount); // nothing chosen in advance for one picture
    EXPECT_EQ(nullptr, Wizard->selectAll.window);
    Command(IDC_WIZ_NEXT);
    EXPECT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    EXPECT_TRUE(WizardNextBlocked(Wizard));
    EXPECT_EQ(2, ShownRow(Wizard->next.window, Wizard->next.picture, 3)); // the inactive row
    ClickCell(Wizard->pictures, 0);
    ClickCell(Wizard->pictures, 2); // the choice moves
    EXPECT_EQ(1, Wizard->chosenCount);
    EXPECT_EQ(2, Wizard->chosen[0]);
    EXPECT_FALSE(WizardNextBlocked(Wizard));
    EXPECT_EQ(0, ShownRow(Wizard->next.window, Wizard->next.picture, 3));
    Shot("wizard_102_one_picture");
}

// The folder source through the picture chooser over the frame: cancel stays at the source step;
// search conditions set in their dialog let only matching pictures in, sub-folders included; picked
// pictures come as they are. The folder older versions kept in the shelf's profile moves over.
TEST_F(WizardWindowTest, TheFolderSourceTakesWhatThePictureChooserLetsThrough)
{
    std::string trip = pictures_ + "\\trip";
    ASSERT_TRUE(CreateDirectoryA(trip.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryA((trip + "\\sub").c_str(), nullptr));
    for (const char* name : { "p0.bmp", "p1.bmp", "beach1.bmp", "sub\\beach2.bmp", "sub\\p2.bmp" })
        WritePicture(trip, name, 160, 120);
    ASSERT_TRUE(testkit::WriteFileBytes(trip + "\\beach.txt", "no picture"));
    std::string shelfProfile = root_ + "\\shelf-BKSPROF.DAT";
    lstrcpynA(ActiveBookshelf.profilePath, shelfProfile.c_str(), MAX_PATH);
    WriteProfileText("common", "LoadSelDir", trip.c_str(), shelfProfile.c_str());

    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    Command(IDC_WIZ_NEXT);
    for (const WizardItemCell& cell : Wizard->cells)
        if (cell.enabled && cell.code == WIZ_SRC_FOLDER)
            ClickFrame(cell.rect.left + 10, cell.rect.top + 10);
    ASSERT_EQ(WIZ_SRC_FOLDER, Wizard->source);

    // the chooser starts in the moved folder: its three pictures listed, the text not
    EXPECT_EQ(3, NextThroughPictureChooser(3, [](HWND dialog) { testkit::PressButton(dialog, IDCANCEL); }));
    EXPECT_EQ(WIZ_STEP_SOURCE, Wizard->step);
    EXPECT_EQ(0, Wizard->pictures.count);
    EXPECT_FALSE(ProfileHasKey("common", "LoadSelDir", shelfProfile.c_str()));
    char moved[MAX_PATH];
    ReadProfileText("common", "LoadSelDir", "", moved, MAX_PATH, ProgramState.ProfilePath);
    EXPECT_STREQ(trip.c_str(), moved);

    std::string conditionsShot;
    EXPECT_EQ(3, NextThroughPictureChooser(3, [&](HWND dialog) {
        ChooseMode(dialog, IDC_CHOOSER_USE_CONDITIONS);
        SendDlgItemMessageA(dialog, IDC_CHOOSER_SUBFOLDERS, BM_SETCHECK, BST_CHECKED, 0);
        Sleep(200);
        testkit::PressButton(dialog, IDC_CHOOSER_CONDITIONS);
        HWND conditions =
            testkit::WaitForOwnDialog([](HWND h) { return GetDlgItem(h, IDC_CONDITION_NAME) != nullptr; }, 8000);
        if (!conditions)
            return testkit::PressButton(dialog, IDCANCEL);
        SendDlgItemMessageA(conditions, IDC_CONDITION_NAME_CHECK, BM_SETCHECK, BST_CHECKED, 0);
        PostMessageA(conditions, WM_COMMAND, IDC_CONDITION_NAME_CHECK, 0);
        SetDlgItemTextA(conditions, IDC_CONDITION_NAME, "beach");
        Sleep(300);
        testkit::SaveScreenshot(conditions, "wizard_folder_conditions");
        testkit::PressButton(conditions, IDOK);
        WaitGone(conditions);
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        Sleep(300);
        conditionsShot = testkit::SaveScreenshot(dialog, "wizard_folder_chooser");
        testkit::PressButton(dialog, IDOK);
    }));
    EXPECT_NE("", conditionsShot);
    ASSERT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    EXPECT_EQ((std::vector<std::string>{ "beach1.bmp", "beach2.bmp" }), CatalogueNames());
    EXPECT_EQ(2, Wizard->chosenCount);
    EXPECT_EQ(1, ReadProfileInt("common", "RecursiveSrch", 0, ProgramState.ProfilePath));
    Shot("wizard_102_folder_source");

    // back, and the third listed picture picked alone
    Command(IDC_WIZ_PREVIOUS);
    ASSERT_EQ(WIZ_STEP_SOURCE, Wizard->step);
    EXPECT_EQ(3, NextThroughPictureChooser(3, [](HWND dialog) {
        ChooseMode(dialog, IDC_PICTURES_SELECTED);
        Sleep(200);
        SendDlgItemMessageA(dialog, IDC_PICTURES_LIST, LB_SETSEL, TRUE, 2);
        testkit::PressButton(dialog, IDOK);
    }));
    ASSERT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    EXPECT_EQ((std::vector<std::string>{ "p1.bmp" }), CatalogueNames());
    EXPECT_EQ(0, ReadProfileInt("common", "RecursiveSrch", 1, ProgramState.ProfilePath));
}

// Filling an album without its window: opening only loads the index.
int LoadAlbumInsteadOfOpening(HWND, AlbumRecord* album, int)
{
    return album->items || ReadAlbumIndex(album, READ_INDEX_THUMBNAILS);
}

TEST_F(WizardWindowTest, TheAlbumSourceTakesThePicturesOfTheChosenAlbum)
{
    AddAlbum(8, "first");
    AddAlbum(8, "\x89\xc4"); // 夏
    MakeEmptyFrames(GetAlbumRecord(1), 8, 4);
    AlbumStoreHost.OpenAlbumWindow = LoadAlbumInsteadOfOpening;
    // pictures from outside the data folder, which the store takes no files from
    std::string outside = testkit::ScratchFolder("wizard-album-source");
    for (const char* name : { "s0.bmp", "s1.bmp" }) {
        char path[MAX_PATH];
        lstrcpynA(path, WritePicture(outside, name, 160, 120).c_str(), MAX_PATH);
        ASSERT_EQ(1, AddFileToAlbum(nullptr, path, GetAlbumRecord(1), -1, 0, 0));
    }
    ASSERT_TRUE(WriteAlbumIndex(GetAlbumRecord(1), 1, 0, 1));
    AlbumStoreHost.OpenAlbumWindow = nullptr;

    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    Command(IDC_WIZ_NEXT);
    for (const WizardItemCell& cell : Wizard->cells)
        if (cell.enabled && cell.code == WIZ_SRC_ALBUM)
            ClickFrame(cell.rect.left + 10, cell.rect.top + 10);
    ASSERT_EQ(WIZ_SRC_ALBUM, Wizard->source);
    // Next from the source step through the album chooser, answered from another thread
    auto next = [&](int pick) {
        std::vector<std::string> titles;
        std::thread driver([&] {
            HWND dialog = testkit::WaitForOwnDialog(
                [](HWND h) { return GetDlgItem(h, IDC_CHOOSE_ALBUM_LIST) != nullptr; }, 8000);
            if (!dialog)
                return;
            HWND list = GetDlgItem(dialog, IDC_CHOOSE_ALBUM_LIST);
            for (int i = 0; i < (int)SendMessageA(list, LB_GETCOUNT, 0, 0); i++) {
                char text[MAX_PATH] = "";
                SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
                titles.push_back(text);
            }
            if (pick < 0)
                return testkit::PressButton(dialog, IDCANCEL);
            SendMessageA(list, LB_SETCURSEL, (WPARAM)pick, 0);
            testkit::PressButton(dialog, IDOK);
            WaitGone(dialog);
        });
        Command(IDC_WIZ_NEXT);
        driver.join();
        testkit::PumpMessages(200);
        return titles;
    };
    EXPECT_EQ((std::vector<std::string>{ "first", "\x89\xc4" }), next(-1));
    EXPECT_EQ(WIZ_STEP_SOURCE, Wizard->step) << "a cancelled choice stays at the source";
    EXPECT_EQ(0, Wizard->pictures.count);
    next(1);
    ASSERT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    EXPECT_EQ((std::vector<std::string>{ "s0.bmp", "s1.bmp" }), CatalogueNames());
    Shot("wizard_102_album_source");
}

// The scanner source: the manager's chooser over the frame; cancelled, its message and the source
// step stay; chosen, the tests' data source's pictures fill the catalogue, all chosen.
TEST_F(WizardWindowTest, TheScannerSourceFillsTheCatalogueFromTheSource)
{
    ASSERT_TRUE(testkit::InstallTestScanner());
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_AT_SOURCE, nullptr));
    for (const WizardItemCell& cell : Wizard->cells)
        if (cell.enabled && cell.code == WIZ_SRC_TWAIN)
            ClickFrame(cell.rect.left + 10, cell.rect.top + 10);
    ASSERT_EQ(WIZ_SRC_TWAIN, Wizard->source);

    auto nextThroughChooser = [&](int button) {
        std::string box;
        std::thread driver([&] {
            HWND chooser = testkit::WaitForOwnDialog(
                [](HWND h) {
                    return GetDlgItem(h, IDOK) && GetDlgItem(h, IDCANCEL) &&
                           FindWindowExA(h, nullptr, "ListBox", nullptr);
                },
                10000);
            if (!chooser)
                return;
            Sleep(200);
            testkit::PressButton(chooser, button);
            WaitGone(chooser);
            if (button != IDCANCEL)
                return;
            HWND message = testkit::WaitForMessageBox(GetCurrentProcessId(), 8000);
            if (!message)
                return;
            Sleep(100);
            box = testkit::MessageBoxText(message);
            testkit::PressButton(message, IDOK);
        });
        Command(IDC_WIZ_NEXT);
        driver.join();
        testkit::PumpMessages(200);
        return box;
    };

    EXPECT_EQ(ProgramText(IDS_NO_TWAIN_DEVICE), nextThroughChooser(IDCANCEL));
    EXPECT_EQ(WIZ_STEP_SOURCE, Wizard->step);
    EXPECT_EQ(0, Wizard->pictures.count);

    SetEnvironmentVariableA("ZTESTSCAN_PLAN", "2");
    EXPECT_EQ("", nextThroughChooser(IDOK));
    SetEnvironmentVariableA("ZTESTSCAN_PLAN", nullptr);
    ASSERT_EQ(WIZ_STEP_PICTURES, Wizard->step);
    ASSERT_EQ(2, Wizard->pictures.count);
    // in the order scanned, though both came within one second
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(0, CatalogueNames()[i].compare(0, 4, "scan")) << CatalogueNames()[i];
        void* dib = LoadDib(Wizard->pictures.entries[i].path);
        ASSERT_NE(nullptr, dib);
        EXPECT_EQ(TestScannerColour(i), GetDibPixel(dib, 5, 5)) << i;
        FreePtr(&dib);
    }
    EXPECT_EQ(2, Wizard->chosenCount);
    Shot("wizard_102_scanner_source");
}

TEST_F(WizardWindowTest, EscapeAsksAndNoKeepsTheStep)
{
    MessageBoxWatcher boxes(false);
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_AT_SOURCE, nullptr));
    EXPECT_EQ(WIZ_STEP_SOURCE, Wizard->step);
    RECT previous;
    GetWindowRect(Wizard->previous.window, &previous);
    EXPECT_EQ(0, previous.right - previous.left); // no way back from the first step
    SendMessageA(Wizard->frame, WM_CLOSE, 0, 0);
    testkit::PumpMessages(300);
    EXPECT_TRUE(boxes.Saw(IDS_ASK_QUIT));
    ASSERT_NE(nullptr, Wizard->frame);
    EXPECT_EQ(WIZ_STEP_SOURCE, Wizard->step);
}

// The wizard's buttons name what they do in their tips: back and next on the steps, adding a
// picture or a text in the cover editor.
TEST_F(WizardWindowTest, TheButtonsTipsNameThem)
{
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    struct Case {
        int start;
        HWND WizardState::*button;
        const wchar_t* text;
    } cases[] = {
        { WIZ_START_PLAIN, nullptr, L"次へ進む" },
        { WIZ_START_COVER, &WizardState::addPicture, L"画像を追加" },
        { WIZ_START_COVER, &WizardState::addText, L"文章を追加" },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(1, OpenWizard(nullptr, c.start, c.start == WIZ_START_COVER ? album : nullptr));
        HWND button = c.button ? Wizard->*c.button : Wizard->next.window;
        ASSERT_NE(nullptr, button) << c.start;
        ClearBalloonTipText();
        EXPECT_EQ(BALLOON_TEXT_FILTERED, GetWizardButtonTipText(button));
        EXPECT_EQ(Sjis(c.text), GetBalloonTipValue(0));
        EXPECT_EQ(BALLOON_TEXT_NONE, GetWizardButtonTipText(Wizard->frame));
        CloseWizard(nullptr);
    }
}

TEST_F(WizardWindowTest, RefusedInViewerModeWithoutTouchingTheModalState)
{
    ProgramState.ViewerMode = 1;
    EXPECT_EQ(0, RunWizard(nullptr, WIZ_START_PLAIN, nullptr));
    ProgramState.ViewerMode = 0;
    ProgramState.DataFolderWritable = 0;
    EXPECT_EQ(0, RunWizard(nullptr, WIZ_START_PLAIN, nullptr));
    ProgramState.DataFolderWritable = 1;
    EXPECT_EQ(0, ModalState.depth);
    EXPECT_EQ(nullptr, Wizard);
}

// A folder dropped on the cover brings every picture under it, sub-folders included, and nothing
// of a recycle bin or of the shelf's album data.
TEST_F(WizardWindowTest, AFolderDroppedOnTheCoverBringsThePicturesUnderIt)
{
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    std::string drop = pictures_ + "\\drop";
    for (const char* sub : { "", "\\deep", "\\RECYCLED", "\\albums" })
        ASSERT_TRUE(CreateDirectoryA((drop + sub).c_str(), nullptr)) << sub;
    std::string loose = WritePicture(pictures_, "loose.bmp", 100, 100);
    for (const char* name : { "a.bmp", "deep\\b.bmp", "RECYCLED\\gone.bmp", "albums\\kept.bmp" })
        WritePicture(drop, name, 100, 80);
    ASSERT_TRUE(testkit::WriteFileBytes(drop + "\\RECYCLED\\DESKTOP.INI", "[.ShellClassInfo]"));
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    ASSERT_EQ(0, Wizard->coverPictureCount);

    ActiveBookshelfRecord savedShelf = ActiveBookshelf;
    lstrcpynA(ActiveBookshelf.albumFolder, (drop + "\\albums").c_str(), MAX_PATH);
    FolderWalkHost.IsInDataFolder = IsInShelfDataFolder;
    SendMessageA(Wizard->canvas, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ drop, loose }), 0);
    FolderWalkHost.IsInDataFolder = nullptr;
    ActiveBookshelf = savedShelf;
    std::set<std::string> names;
    for (int i = 0; i < Wizard->coverPictureCount; i++)
        names.insert(GetFileName(Wizard->coverPictures[i].path));
    EXPECT_EQ((std::set<std::string>{ "a.bmp", "b.bmp", "loose.bmp" }), names);
}

TEST_F(WizardWindowTest, CoverModeTurnsDeletesAndWritesTheCovers)
{
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    album->PgngOrdr = 0;
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    ASSERT_EQ(WIZ_STEP_EDIT_COVER, Wizard->step);
    ASSERT_NE(nullptr, Wizard->canvas);
    RECT frame, ok, cancel;
    GetWindowRect(Wizard->frame, &frame);
    GetWindowRect(Wizard->ok.window, &ok);
    GetWindowRect(Wizard->cancel.window, &cancel);
    EXPECT_EQ(568, ok.left - frame.left);
    EXPECT_EQ(560, ok.top - frame.top);
    EXPECT_EQ(684, cancel.left - frame.left);

    std::string wide = WritePicture(pictures_, "wide.bmp", 200, 100);
    std::string tall = WritePicture(pictures_, "tall.bmp", 100, 200);
    SendMessageA(Wizard->canvas, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ wide, tall }), 0);
    ASSERT_EQ(2, Wizard->coverPictureCount);

    // the wide one turned about its centre
    SetRect(&Wizard->coverPictures[0].rect, 100, 100, 300, 200);
    SetRect(&Wizard->coverPictures[1].rect, 600, 100, 700, 300);
    Wizard->lastPoint = { 200, 150 };
    SendMessageA(Wizard->canvas, WM_COMMAND, IDM_PV_ROTATE_CW, 0);
    RECT& turned = Wizard->coverPictures[0].rect;
    EXPECT_EQ(150, turned.left);
    EXPECT_EQ(50, turned.top);
    EXPECT_EQ(250, turned.right);
    EXPECT_EQ(250, turned.bottom);
    SIZE s;
    GetDibSize(Wizard->coverPictures[0].picture, &s);
    EXPECT_EQ(100, s.cx);
    EXPECT_EQ(200, s.cy);
    // its red top-left quarter is now at the top right
    EXPECT_GT(GetRValue(GetDibPixel(Wizard->coverPictures[0].picture, 75, 25)), 180);

    // the menu offers what is under the point: the picture's own entries, then texts, cover, trash
    HMENU menu = BuildCoverCanvasMenu({ 200, 150 });
    EXPECT_EQ("[20611,20940,20938,20901],[20918],20944,20943", MenuIds(menu));
    DestroyMenu(menu);
    menu = BuildCoverCanvasMenu({ 900, 20 }); // an empty place
    EXPECT_EQ("[20918],20944,20943", MenuIds(menu));
    DestroyMenu(menu);
    Wizard->trashHidden = 1;
    menu = BuildCoverCanvasMenu({ 900, 20 });
    EXPECT_EQ("[20918],20944,20942", MenuIds(menu));
    DestroyMenu(menu);
    Wizard->trashHidden = 0;

    // a white border on the tall one, then it goes
    Wizard->lastPoint = { 650, 200 };
    SendMessageA(Wizard->canvas, WM_COMMAND, IDM_CV_BORDER_ON, 0);
    EXPECT_EQ(1, Wizard->coverPictures[1].border);
    Shot("wizard_250_cover_mode");
    SendMessageA(Wizard->canvas, WM_COMMAND, IDM_PV_DELETE_PICTURE, 0);
    ASSERT_EQ(1, Wizard->coverPictureCount);

    // the written covers are the canvas at full size, cut at the spine
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, COVER_W, COVER_H);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RenderCoverCanvas(dc, 0, 0);
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    void* canvas = DibFromBitmap(bitmap, nullptr, 0);
    DeleteObject(bitmap);
    ASSERT_NE(nullptr, canvas);

    Command(IDC_WIZ_OK);
    EXPECT_EQ(nullptr, Wizard->frame);
    CloseWizard(nullptr);
    struct Part {
        const char* file;
        int left, width;
    } parts[] = { { "@BkCvr@", 0, 445 }, { "@SpCvr@", 445, 68 }, { "@FrCvr@", 513, 445 } };
    for (const Part& p : parts) {
        std::string path = AlbumFile(0, p.file);
        void* written = LoadPictureDib(path.c_str(), 0, nullptr);
        ASSERT_NE(nullptr, written) << p.file;
        GetDibSize(written, &s);
        EXPECT_EQ(p.width, s.cx) << p.file;
        EXPECT_EQ(600, s.cy) << p.file;
        // the same part of the canvas through the same JPEG writer: a cut one pixel off shows here
        RECT part = { p.left, 0, p.left + p.width, 600 };
        void* cut = nullptr;
        ASSERT_EQ(1, CropDib(canvas, &part, &cut));
        std::string again = root_ + "\\again.jpg";
        ASSERT_TRUE(SaveDibWithJFIF(again.c_str(), cut, 95));
        void* expected = LoadPictureDib(again.c_str(), 0, nullptr);
        ASSERT_NE(nullptr, expected);
        int worst = 0, total = 0, samples = 0;
        for (int y = 1; y < 600; y += 7)
            for (int x = 1; x < p.width; x += 3, samples++) {
                worst = std::max(worst, ColourDistance(Pixel(written, x, y), Pixel(expected, x, y)));
                total += ColourDistance(Pixel(written, x, y), Pixel(cut, x, y));
            }
        EXPECT_LE(worst, 3) << p.file;
        EXPECT_LT(total / samples, 12) << p.file; // JPEG at quality 95 against the canvas itself
        FreePtr(&expected);
        FreePtr(&cut);
        FreePtr(&written);
    }
    FreePtr(&canvas);
    EXPECT_EQ(1, album->ndtai);
    EXPECT_EQ(1, album->stdwdt);
}

// Pixels of a DIB near a colour within a rectangle.
int PixelsNear(const void* dib, RECT r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++)
            n += ColourDistance(Pixel(dib, x, y), colour) < 90;
    return n;
}

// A free-form text placed between two guide lines on the cover: held in cover coordinates, given up
// on a mere click, moved by its body, thrown into the trash, and written into the cover files.
TEST_F(WizardWindowTest, AFreeTextPlacedOnTheCoverIsMovedAndWrittenWithIt)
{
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    album->PgngOrdr = 0; // the front cover on the right
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    HWND canvas = Wizard->canvas;
    LOGFONTA font;
    GetDefFont(&font, 20);
    const COLORREF yellow = RGB(255, 230, 0); // clear of the cover's reds and golds

    ASSERT_EQ(1, BeginCoverFreeText("WAVE", &font, yellow));
    DragOnCanvas(canvas, { 560, 150 }, { 900, 150 });
    EXPECT_EQ(1, Wizard->placingFreeText.rec.Placing) << "the second line is awaited";
    DragOnCanvas(canvas, { 600, 300 }, { 600, 300 });
    EXPECT_EQ(0, Wizard->placingFreeText.rec.Placing);
    EXPECT_EQ(0, Wizard->coverFreeTextCount) << "a second line that is a mere click adds nothing";

    ASSERT_EQ(1, BeginCoverFreeText("WAVE", &font, yellow));
    DragOnCanvas(canvas, { 560, 150 }, { 900, 150 });
    DragOnCanvas(canvas, { 560, 260 }, { 900, 260 });
    ASSERT_EQ(1, Wizard->coverFreeTextCount);
    const TextFxObject& fx = Wizard->coverFreeTexts[0];
    TextFxPointers p = TextFxPointersOf(&fx);
    EXPECT_NEAR(900, p.firstLine[fx.rec.FirstCount - 1].x, 3);
    EXPECT_NEAR(150, p.firstLine[fx.rec.FirstCount - 1].y, 3);
    EXPECT_NEAR(260, p.secondLine[fx.rec.SecondCount - 1].y, 3);
    HMENU menu = BuildCoverCanvasMenu({ 760, 205 });
    EXPECT_EQ("[20918,20919,20920],20944,20943", MenuIds(menu));
    DestroyMenu(menu);

    POINT start = p.firstLine[0];
    DragOnCanvas(canvas, { 760, 205 }, { 760, 305 });
    p = TextFxPointersOf(&Wizard->coverFreeTexts[0]);
    EXPECT_NEAR(start.x, p.firstLine[0].x, 3);
    EXPECT_NEAR(start.y + 100, p.firstLine[0].y, 3);
    Shot("wizard_250_free_text");

    // a second one dragged by its body into the trash corner goes
    ASSERT_EQ(1, BeginCoverFreeText("X", &font, RGB(0, 0, 230)));
    DragOnCanvas(canvas, { 40, 100 }, { 300, 100 });
    DragOnCanvas(canvas, { 40, 200 }, { 300, 200 });
    ASSERT_EQ(2, Wizard->coverFreeTextCount);
    DragOnCanvas(canvas, { 170, 150 }, { 950, 594 });
    ASSERT_EQ(1, Wizard->coverFreeTextCount);
    EXPECT_EQ(yellow, Wizard->coverFreeTexts[0].rec.Colour);

    Command(IDC_WIZ_OK);
    CloseWizard(nullptr);
    void* front = LoadPictureDib(AlbumFile(0, "@FrCvr@").c_str(), 0, nullptr);
    ASSERT_NE(nullptr, front);
    // the band now lies from 250 to 360 across x 600 - 900 of the set: 87 - 387 of the front cover
    int inBand = PixelsNear(front, { 100, 260, 380, 350 }, yellow);
    int below = PixelsNear(front, { 100, 440, 380, 530 }, yellow);
    EXPECT_GT(inBand, below + 500) << inBand << " against " << below;
    FreePtr(&front);
}

// The add-text button's free-form choice tells the user to draw two lines and holds the pointer on
// the canvas until they are drawn or the placing ends.
TEST_F(WizardWindowTest, TheCoverTextsFreeFormChoiceAsksForTwoLines)
{
    enum { TEXT_EDIT = 13620, FREE_FORM_RADIO = 13624 };
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    std::string message;
    std::thread driver([&] {
        HWND d = testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, TEXT_EDIT) != nullptr; }, 10000);
        if (!d)
            return;
        SendDlgItemMessageA(d, TEXT_EDIT, WM_SETTEXT, 0, (LPARAM) "abc");
        SendDlgItemMessageA(d, FREE_FORM_RADIO, BM_CLICK, 0, 0);
        testkit::PressButton(d, IDOK);
        HWND box = testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, TEXT_EDIT) == nullptr; }, 10000);
        if (!box)
            return;
        message = testkit::MessageBoxText(box);
        testkit::PressButton(box, IDOK);
    });
    int texts = Wizard->coverTextCount;
    AddCoverText();
    driver.join();
    EXPECT_NE(std::string::npos,
              message.find(Sjis(L"マウスで２本の線を引いてください。\r\nそれらの線の間に文章が入ります。")))
        << message;
    EXPECT_EQ(1, Wizard->placingFreeText.rec.Placing);
    EXPECT_EQ(texts, Wizard->coverTextCount) << "no plain text was added";
    RECT clip, canvas;
    GetClipCursor(&clip);
    GetWindowRect(Wizard->canvas, &canvas);
    EXPECT_TRUE(EqualRect(&clip, &canvas));
    EndCoverFreeTextPlacing();
    EXPECT_EQ(0, Wizard->placingFreeText.rec.Placing);
    GetClipCursor(&clip);
    EXPECT_FALSE(EqualRect(&clip, &canvas));
}

TEST_F(WizardWindowTest, EditingACoverFreeTextToNothingRemovesIt)
{
    enum { TEXT_EDIT = 13620 };
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    LOGFONTA font;
    GetDefFont(&font, 20);
    ASSERT_EQ(1, BeginCoverFreeText("old", &font, RGB(0, 0, 230)));
    DragOnCanvas(Wizard->canvas, { 560, 150 }, { 900, 150 });
    DragOnCanvas(Wizard->canvas, { 560, 260 }, { 900, 260 });
    ASSERT_EQ(1, Wizard->coverFreeTextCount);
    int texts = Wizard->coverTextCount;
    const char* typed[] = { "new", "" };
    for (const char* t : typed) {
        std::thread driver([&] {
            HWND d = testkit::WaitForOwnDialog([](HWND w) { return GetDlgItem(w, TEXT_EDIT) != nullptr; }, 10000);
            if (!d)
                return;
            SetDlgItemTextA(d, TEXT_EDIT, t);
            testkit::PressButton(d, IDOK);
        });
        Wizard->lastPoint = { 760, 205 };
        SendMessageA(Wizard->canvas, WM_COMMAND, IDM_PV_TEXT_EDIT, 0);
        driver.join();
        if (t[0]) {
            ASSERT_EQ(1, Wizard->coverFreeTextCount);
            EXPECT_STREQ(t, TextFxPointersOf(&Wizard->coverFreeTexts[0]).text);
        }
    }
    EXPECT_EQ(0, Wizard->coverFreeTextCount);
    EXPECT_EQ(texts, Wizard->coverTextCount) << "the other texts stay";
}

TEST_F(WizardWindowTest, MakesTheAlbumWithItsPicturesLayoutAndEditedCover)
{
    UseAlbumWindows();
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    Command(IDC_WIZ_NEXT);
    EnterPictures(3);
    ASSERT_EQ(3, Wizard->chosenCount);
    Command(IDC_WIZ_NEXT);
    ASSERT_GT(Wizard->layouts.count, 1);
    ClickCell(Wizard->layouts, 1);
    std::string layout = Wizard->layouts.entries[1].path;
    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_SHEET, Wizard->step);
    ClickFrame(32 + 10, 130 + 5 * 64 + 10); // the sixth sheet
    Command(IDC_WIZ_NEXT);
    ClickCell(Wizard->covers, 3);
    Command(IDC_WIZ_EDIT_YES);
    Command(IDC_WIZ_NEXT);
    SetName("Holiday");
    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(WIZ_STEP_EDIT_COVER, Wizard->step);
    std::string wide = WritePicture(pictures_, "cover.bmp", 300, 200);
    SendMessageA(Wizard->canvas, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ wide }), 0);
    ASSERT_EQ(1, Wizard->coverPictureCount);

    int before = AlbumTable.count;
    Command(IDC_WIZ_NEXT); // makes the album and ends the run
    EXPECT_EQ(nullptr, Wizard->frame);
    EXPECT_EQ(2, ProgramState.WizardRunning); // the rest of the program works while it fills
    CloseWizard(nullptr);
    EXPECT_EQ(0, ProgramState.WizardRunning);
    EXPECT_EQ(0, ModalState.depth);
    ASSERT_EQ(before + 1, AlbumTable.count);
    AlbumRecord* album = GetAlbumRecord(AlbumTable.count - 1);
    EXPECT_STREQ("Holiday", album->title);
    EXPECT_EQ(7, album->layoutType);
    EXPECT_EQ(5, album->mountDesign);
    EXPECT_GE(album->frameCount, 3);
    EXPECT_EQ(1, album->ndtai);
    int n = AlbumTable.count - 1;
    EXPECT_EQ(testkit::ReadFileBytes(layout), ReadAll(AlbumFile(n, "PageCfg")));
    for (const char* cover : { "@FrCvr@", "@BkCvr@", "@SpCvr@" })
        EXPECT_TRUE(Exists(AlbumFile(n, cover))) << cover;
    ASSERT_NE(nullptr, album->items);
    for (int i = 0; i < 3; i++)
        EXPECT_NE(0, album->items[i].name[0]) << i;
    EXPECT_TRUE(Exists(pictures_ + "\\pic100.bmp")); // the chosen files stay where they were
}

TEST_F(WizardWindowTest, DraggedPictureSnapsToTheSpineAndGoesInTheTrash)
{
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    SetForegroundWindow(Wizard->frame);
    std::string wide = WritePicture(pictures_, "wide.bmp", 200, 100);
    SendMessageA(Wizard->canvas, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ wide }), 0);
    ASSERT_EQ(1, Wizard->coverPictureCount);
    SetRect(&Wizard->coverPictures[0].rect, 100, 300, 300, 400);
    InvalidateRect(Wizard->canvas, nullptr, FALSE);
    testkit::PumpMessages(100);

    DragOnCanvas(Wizard->canvas, { 200, 350 }, { 540, 350 }); // the left edge comes to about 440
    RECT r = Wizard->coverPictures[0].rect;
    EXPECT_EQ(445, r.left);
    EXPECT_EQ(200, r.right - r.left);
    EXPECT_EQ(100, r.bottom - r.top);
    Shot("wizard_250_snapped");

    DragOnCanvas(Wizard->canvas, { 545, 350 }, { 925, 575 });
    EXPECT_EQ(0, Wizard->coverPictureCount);
}

// Each of the eleven characters a file name cannot hold keeps the name step with message 1450.
TEST_F(WizardWindowTest, NamesWithCharactersNoFileNameTakesStayWithTheirMessage)
{
    MessageBoxWatcher boxes(true);
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    EnterNamePage();
    std::string told = Sjis(L"などの文字は、アルバム名に使用できません。");
    for (char c : std::string("\\/:,;*?\"<>|")) {
        size_t before = boxes.Texts().size();
        SetName(std::string("trip") + c + "2024");
        Command(IDC_WIZ_NEXT);
        for (int i = 0; i < 50 && boxes.Texts().size() == before; i++)
            testkit::PumpMessages(20);
        EXPECT_EQ(WIZ_STEP_NAME, Wizard->step) << c;
        std::vector<std::string> texts = boxes.Texts();
        ASSERT_EQ(before + 1, texts.size()) << c;
        EXPECT_NE(std::string::npos, texts.back().find(told)) << c;
    }
    // a name of 200 bytes is cut to what the edit takes, and goes on
    SetName(std::string(200, 'n'));
    EXPECT_EQ(127u, strlen(Wizard->newAlbum.title));
    EXPECT_FALSE(WizardNextBlocked(Wizard));
}

// A picture of one pixel grows into the cover; a large one is fitted as quickly, read at no more
// than the cover needs, and both come out in the written covers; one beyond what the picture
// readers take (20,000 x 15,000) leaves the cover as it was.
TEST_F(WizardWindowTest, TinyLargeAndHugeCoverPictures)
{
    AlbumRecord* album = AddAlbum(8, "Album");
    ASSERT_NE(nullptr, album);
    album->PgngOrdr = 0;
    std::string dot = WritePicture(pictures_, "dot.bmp", 1, 1);
    std::string large = pictures_ + "\\large.jpg", huge = pictures_ + "\\huge.jpg";
    ASSERT_TRUE(WriteQuarterJpeg(large, 8000, 6000));
    ASSERT_TRUE(WriteQuarterJpeg(huge, 20000, 15000));
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_COVER, album));
    ASSERT_NE(nullptr, Wizard->canvas);

    struct Case {
        std::string path;
        int count;   // pictures on the cover after the drop
        RECT fitted; // of the new one, centred
    } cases[] = {
        { dot, 1, { 209, 30, 749, 570 } },   // 540 x 540
        { large, 2, { 119, 30, 839, 570 } }, // 720 x 540
        { huge, 2, {} },
    };
    for (const Case& c : cases) {
        auto start = std::chrono::steady_clock::now();
        SendMessageA(Wizard->canvas, WM_DROPFILES, (WPARAM)testkit::MakeShellDrop({ c.path }), 0);
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_LT(seconds, 10.0) << c.path;
        ASSERT_EQ(c.count, Wizard->coverPictureCount) << c.path;
        if (c.fitted.right == 0)
            continue;
        CoverPictureObject& o = Wizard->coverPictures[c.count - 1];
        EXPECT_EQ(c.fitted.left, o.rect.left) << c.path;
        EXPECT_EQ(c.fitted.top, o.rect.top) << c.path;
        EXPECT_EQ(c.fitted.right, o.rect.right) << c.path;
        EXPECT_EQ(c.fitted.bottom, o.rect.bottom) << c.path;
        SIZE held;
        GetDibSize(o.picture, &held);
        EXPECT_LE(held.cx, 4 * COVER_W) << c.path;
    }
    SetRect(&Wizard->coverPictures[0].rect, 600, 200, 700, 300); // the dot on the front cover
    SetRect(&Wizard->coverPictures[1].rect, 20, 20, 420, 320);   // the large one on the back
    Shot("wizard_250_tiny_and_large");

    Command(IDC_WIZ_OK);
    EXPECT_EQ(nullptr, Wizard->frame);
    CloseWizard(nullptr);
    void* back = LoadPictureDib(AlbumFile(0, "@BkCvr@").c_str(), 0, nullptr);
    void* front = LoadPictureDib(AlbumFile(0, "@FrCvr@").c_str(), 0, nullptr);
    ASSERT_NE(nullptr, back);
    ASSERT_NE(nullptr, front);
    struct Spot {
        const void* dib;
        int x, y;
        COLORREF colour;
    } spots[] = {
        { back, 120, 100, RGB(220, 40, 40) },        { back, 320, 100, RGB(40, 160, 40) },
        { back, 120, 250, RGB(40, 40, 220) },        { back, 320, 250, RGB(240, 200, 0) },
        { front, 650 - 513, 250, RGB(240, 200, 0) }, // the dot: its one pixel is of the last quarter
    };
    for (const Spot& p : spots)
        EXPECT_LT(ColourDistance(Pixel(p.dib, p.x, p.y), p.colour), 60) << p.x << "," << p.y;
    FreePtr(&back);
    FreePtr(&front);
    DeleteFileA(large.c_str());
    DeleteFileA(huge.c_str());
}

// The photo book, slide show and catalogue print work on an album of their own: it is there while
// the function runs and gone with its folder when it ends, also when the function fails.
TEST_F(WizardWindowTest, TheTemporaryAlbumOfAFunctionIsGoneAfterwards)
{
    UseAlbumWindows();
    AddAlbum(8, "Kept");
    int before = AlbumTable.count;
    std::set<std::string> folders = AlbumFolders();
    EXPECT_EQ(1u, folders.size());

    // a slide show of pictures whose files went away tells so while its album exists
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    ClickFrame(32 + 243 + 10, 130 + 2 * 64 + 10); // column 2, row 3
    ASSERT_EQ(WIZ_FN_SLIDE_SHOW, Wizard->function);
    Command(IDC_WIZ_NEXT);
    EnterPictures(2);
    ASSERT_EQ(2, Wizard->chosenCount);
    DeleteFileA((pictures_ + "\\pic100.bmp").c_str());
    DeleteFileA((pictures_ + "\\pic101.bmp").c_str());
    int albumsDuring = -1;
    size_t foldersDuring = 0;
    std::string told;
    std::thread answer([&] {
        HWND box = testkit::WaitForMessageBox(GetCurrentProcessId(), 10000);
        if (!box)
            return;
        albumsDuring = AlbumTable.count;
        foldersDuring = AlbumFolders().size();
        for (int i = 0; i < 100 && (told = testkit::MessageBoxText(box)).empty(); i++)
            Sleep(10);
        testkit::PressButton(box, IDOK);
    });
    Command(IDC_WIZ_NEXT);
    answer.join();
    EXPECT_EQ(before + 1, albumsDuring);
    EXPECT_EQ(2u, foldersDuring);
    EXPECT_NE(std::string::npos, told.find(ProgramText(IDS_NO_USABLE_PICTURE).substr(0, 20)));
    EXPECT_EQ(nullptr, Wizard->frame);
    CloseWizard(nullptr);
    EXPECT_EQ(before, AlbumTable.count);
    EXPECT_EQ(folders, AlbumFolders());

    // the photo book without its plug-in
    {
        MessageBoxWatcher boxes(true);
        ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
        ClickFrame(32 + 243 + 10, 130 + 3 * 64 + 10); // column 2, row 4
        ASSERT_EQ(WIZ_FN_PHOTO_BOOK, Wizard->function);
        Command(IDC_WIZ_NEXT);
        EnterPictures(2);
        Command(IDC_WIZ_NEXT);
        EXPECT_EQ(nullptr, Wizard->frame);
        CloseWizard(nullptr);
    }
    EXPECT_EQ(before, AlbumTable.count);
    EXPECT_STREQ("Kept", GetAlbumRecord(before - 1)->title);
    EXPECT_EQ(folders, AlbumFolders());
    EXPECT_TRUE(Exists(pictures_ + "\\pic100.bmp")); // the chosen files stay where they were
    EXPECT_EQ(0, ModalState.depth);
}

// The automatic correction of the wizard is the program's own: its scene dialog, then the question
// how to keep the change; kept in the source, the file holds the corrected picture.
TEST_F(WizardWindowTest, AutomaticCorrectionCorrectsTheChosenFiles)
{
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    ClickFrame(32 + 10, 130 + 2 * 64 + 10); // column 1, row 3
    ASSERT_EQ(WIZ_FN_AUTO_CORRECT, Wizard->function);
    Command(IDC_WIZ_NEXT);
    // a dull picture the correction brightens
    std::string path = pictures_ + "\\dull.bmp";
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 150);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    for (int y = 0; y < 150; y++)
        for (int x = 0; x < 200; x++)
            SetPixel(dc, x, y, RGB(70 + x / 10, 60 + y / 10, 50 + (x + y) / 20));
    SelectObject(dc, old);
    DeleteDC(dc);
    void* dull = DibFromBitmap(bitmap, nullptr, 0);
    DeleteObject(bitmap);
    ASSERT_NE(nullptr, dull);
    ASSERT_TRUE(SaveDib(path.c_str(), dull));
    ASSERT_EQ(1, CreatePictureCatalogue());
    char list[MAX_PATH];
    lstrcpynA(list, path.c_str(), MAX_PATH);
    ASSERT_EQ(1, FillPictureCatalogue(list, 1));
    GoToWizardStep(WIZ_STEP_PICTURES);
    testkit::PumpMessages(100);
    ASSERT_EQ(1, Wizard->chosenCount);
    bool scenes = false, keep = false;
    std::thread driver([&] {
        HWND d = testkit::WaitForOwnDialog([](HWND h) { return GetDlgItem(h, IDC_AUTOCLEAN_BEFORE) != nullptr; },
                                           8000);
        if (!d)
            return;
        scenes = true;
        Sleep(300);
        testkit::PressButton(d, IDOK);
        d = testkit::WaitForOwnDialog([](HWND h) { return GetDlgItem(h, IDC_SAVE_INTO_SOURCE) != nullptr; }, 8000);
        if (!d)
            return;
        keep = true;
        testkit::PressButton(d, IDOK);
    });
    Command(IDC_WIZ_NEXT);
    driver.join();
    EXPECT_TRUE(scenes);
    EXPECT_TRUE(keep);
    EXPECT_EQ(nullptr, Wizard->frame);
    CloseWizard(nullptr);
    void* corrected = LoadPictureDib(path.c_str(), 0, nullptr);
    ASSERT_NE(nullptr, corrected);
    int changed = 0;
    for (int y = 5; y < 150; y += 20)
        for (int x = 5; x < 200; x += 20)
            changed += ColourDistance(Pixel(corrected, x, y), Pixel(dull, x, y)) > 12;
    EXPECT_GT(changed, 40);
    FreePtr(&corrected);
    FreePtr(&dull);
}

// Pictures of a card that is pulled out: a file gone before the fill is left out, and files gone
// after it make an album without them, with no message and no half-made pictures.
TEST_F(WizardWindowTest, PicturesGoneFromARemovedCardAreLeftOut)
{
    UseAlbumWindows();
    MessageBoxWatcher boxes(true);
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    Command(IDC_WIZ_NEXT);
    std::vector<std::string> paths;
    for (int i = 0; i < 3; i++)
        paths.push_back(WritePicture(pictures_, "card" + std::to_string(i) + ".bmp", 120, 90));
    DeleteFileA(paths[1].c_str());
    char list[3 * MAX_PATH];
    for (int i = 0; i < 3; i++)
        lstrcpynA(list + i * MAX_PATH, paths[i].c_str(), MAX_PATH);
    ASSERT_EQ(1, CreatePictureCatalogue());
    EXPECT_EQ(2, FillPictureCatalogue(list, 3));
    GoToWizardStep(WIZ_STEP_PICTURES);
    testkit::PumpMessages(100);
    ASSERT_EQ(2, Wizard->chosenCount);
    DeleteFileA(paths[0].c_str());
    DeleteFileA(paths[2].c_str());
    SendMessageA(Wizard->pictures.entries[0].cell, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    testkit::PumpMessages(100);
    EXPECT_EQ(WIZ_STEP_PICTURES, Wizard->step); // the preview of a gone file shows nothing

    Command(IDC_WIZ_NEXT);
    ClickCell(Wizard->layouts, 0);
    Command(IDC_WIZ_NEXT);
    Command(IDC_WIZ_NEXT);
    ClickCell(Wizard->covers, 0);
    Command(IDC_WIZ_NEXT);
    SetName("Card");
    int before = AlbumTable.count;
    Command(IDC_WIZ_NEXT);
    CloseWizard(nullptr);
    ASSERT_EQ(before + 1, AlbumTable.count);
    AlbumRecord* album = GetAlbumRecord(AlbumTable.count - 1);
    EXPECT_STREQ("Card", album->title);
    ASSERT_NE(nullptr, album->items);
    for (int i = 0; i < album->frameCount; i++)
        EXPECT_EQ(0, album->items[i].name[0]) << i;
    EXPECT_TRUE(boxes.Texts().empty());
    EXPECT_EQ(0, ModalState.depth);
}

// A folder of 10,000 pictures makes 10,000 cell windows (about 23 s under Wine); where the system
// gives no more windows, the catalogue keeps what it has instead of cells nobody can see.
TEST_F(WizardWindowTest, ACellWhoseWindowCannotBeMadeIsNotAdded)
{
    ASSERT_EQ(1, OpenWizard(nullptr, WIZ_START_PLAIN, nullptr));
    Command(IDC_WIZ_NEXT);
    ASSERT_EQ(1, CreatePictureCatalogue());
    void* picture = QuarterDib(40, 30);
    EXPECT_EQ(0, AddCatalogueCell(&Wizard->pictures, "ZelmioNoSuchCellClass", picture, "x.bmp", 120, 120, 5, 130, 1));
    EXPECT_EQ(0, Wizard->pictures.count);
    EXPECT_EQ(0, Wizard->pictures.scrollRange);
}

} // namespace
