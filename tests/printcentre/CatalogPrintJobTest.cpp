// The album catalogue printed as album pages on the PDF test printer through its own dialog, titled
// with the token that compare-printed-catalog.py gives. Each printed page is a document of its own;
// the test also draws each page's preview and writes it beside the print area's place for the
// checker, which compares the printed pages with them.
#include "CatalogPrint.h"
#include "Calendar.h"
#include "PrintCentreSupport.h"
#include "TestKit.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "FileKinds.h"
#include "ProfileWriters.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <fstream>
#include <string>
#include <thread>

namespace {

std::string ShelfFile;

const char* Shelf(void)
{
    return ShelfFile.c_str();
}

std::string Env(const char* name, const std::string& otherwise)
{
    const char* v = getenv(name);
    return v ? v : otherwise;
}

// The preview of one page, width pixels wide, as a 24-bit BMP file.
void WritePreview(int page, int width, const std::string& path)
{
    const PageMetrics& m = PageSetupMetrics;
    int height = (int)((double)width * m.PrintableHeight / m.PrintableWidth + 0.5);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    CatalogRun->PreviewPage = page;
    EXPECT_EQ(1, PrintAlbumPagesCatalog(nullptr, dc, width, height, nullptr));
    SelectObject(dc, old);
    void* dib = DibFromBitmap(bitmap, nullptr, 0);
    EXPECT_NE(nullptr, dib);
    if (dib)
        EXPECT_TRUE(SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0));
    FreePtr(&dib);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(CatalogPrintJob, EachAlbumPageIsADocumentLikeItsPreview)
{
    std::string folder = pctest::UseScratchProgram("pc_catalog_job");
    ShelfFile = folder + "\\BKSPROF.DAT";
    DeleteFileA(ShelfFile.c_str());
    CalendarShelfProfilePath = Shelf;
    if (!AlbumTable.records)
        AllocateAlbumTable();
    AlbumTable.count = 1;
    AlbumRecord* a = &AlbumTable.records[0];
    InitAlbumRecord(a);
    std::string title = "zlcat_" + Env("PC_CAT_TOKEN", "manual");
    lstrcpynA(a->title, title.c_str(), sizeof(a->title));
    // two spreads of three pictures; the middle one of each lies over the fold
    a->frameCount = 6;
    ResizeAlbumItems(a, 6);
    for (int i = 0; i < 6; i++) {
        char name[16];
        snprintf(name, sizeof(name), "j%d.bmp", i);
        std::string path = pctest::WritePicture(folder, name, 240, 180, i + 1);
        a->items[i].kind = ITEM_KIND_LINKED;
        lstrcpynA(a->items[i].name, path.c_str(), ITEM_NAME_SIZE);
        a->items[i].thumbnail = THUMB_NOT_LOADED;
        a->items[i].frameSpec.page = (uint16_t)(i / 3 * 2);
        int k = i % 3;
        a->items[i].frameSpec.frame = Srect{ (int16_t)(60 + 320 * k), 200, (int16_t)(300 + 320 * k), 600 };
    }
    bool found = false;
    std::thread user([&] {
        std::string caption = pctest::Sjis("カタログ印刷(2)...");
        HWND d = testkit::WaitForOwnDialog([&](HWND w) { return testkit::WindowText(w) == caption; }, 15000);
        if (!d)
            return;
        found = true;
        Sleep(300);
        PostMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(1, PrintAlbumCatalog(nullptr, a));
    user.join();
    ASSERT_TRUE(found);
    // the previews, drawn as the dialog draws them with the settings the print kept
    CatalogPrintData run = {};
    ASSERT_TRUE(ReadProfileStruct("PrntAbm", "Option", &run.Options, sizeof(run.Options), ShelfFile.c_str()));
    run.Album = a;
    lstrcpynA(run.Title, a->title, sizeof(run.Title));
    run.PageOffset = 1;
    CatalogRun = &run;
    ComputeCatalogBands();
    std::string out = Env("PC_CAT_OUT", testkit::BuildDir() + "\\printcentre_catalog");
    CreateDirectoryA(out.c_str(), nullptr);
    for (int page = 1; page <= 4; page++)
        WritePreview(page, 600, out + "\\preview-" + std::to_string(page) + ".bmp");
    CatalogRun = nullptr;
    const PageMetrics& m = PageSetupMetrics;
    std::ofstream t(out + "\\target.txt");
    t << m.PrintableWidth + 2 * m.PhysicalOffsetX << " " << m.PrintableHeight + 2 * m.PhysicalOffsetY << " "
      << m.PhysicalOffsetX << " " << m.PhysicalOffsetY << " " << m.PrintableWidth << " " << m.PrintableHeight << " "
      << m.AreaLeft << " " << m.AreaTop << " " << m.AreaWidth << " " << m.AreaHeight << "\n";
    FreeAlbumItems(a);
    CalendarShelfProfilePath = nullptr;
}

} // namespace
