/*
 * Builds pictures, a scratch program state and pages without windows for the print-centre tests,
 * and reads pixels back out of the results. UseScratchProgram fills the folders and options in the
 * global ProgramState and ProgramOptions. NewPageState allocates the state behind the global
 * PrintCentre; AddPicture, AddText and AddFreeText then append to that state, and FreePageState
 * releases it. AddPicture and AddText store copies of the bitmap or text they are given, so
 * callers keep and free their own.
 */
#include "PrintCentreSupport.h"
#include "PrintCentre.h"
#include "AlbumPrint.h"
#include "TestKit.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>
#include <thread>

namespace pctest {

void* PatternDib(int width, int height, int seed)
{
    void* dib = CreateDib(width, height, 24, 0);
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    // A 24-bit DIB made this way has its pixels right after the header. Rows are padded to 4
    // bytes, a width of 3 taking 12 instead of 9, and y counts from the top while the bottom row
    // is stored first.
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; y++) {
        uint8_t* row = bits + (size_t)(height - 1 - y) * stride;
        for (int x = 0; x < width; x++) {
            // four coloured quarters and a seed-dependent tint
            int q = (x >= width / 2) + 2 * (y >= height / 2);
            // Bytes go blue, green, red. The top-left quarter is RGB(60, 50, 220) whatever the
            // seed; the top-right and bottom-left ones take the seed into their blue, 70 for seed
            // 1.
            row[x * 3 + 0] = (uint8_t)(q == 0 ? 220 : q == 3 ? 40 : 30 + seed * 40);
            row[x * 3 + 1] = (uint8_t)(q == 1 ? 200 : 50);
            row[x * 3 + 2] = (uint8_t)(q == 2 ? 230 : q == 3 ? 200 : 60);
        }
    }
    return dib;
}

std::string WritePicture(const std::string& folder, const char* name, int width, int height, int seed)
{
    std::string path = folder + "\\" + name;
    void* dib = PatternDib(width, height, seed);
    int ok = SaveImage(path.c_str(), dib, IMAGE_FORMAT_BMP, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : std::string();
}

std::string UseScratchProgram(const char* name)
{
    std::string folder = testkit::ScratchFolder(name);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpynA(ProgramState.InstallFolder, testkit::DistDir().c_str(), MAX_PATH);
    lstrcpynA(ProgramState.DataFolder, folder.c_str(), MAX_PATH);
    std::string temp = folder + "\\TempDir";
    CreateDirectoryA(temp.c_str(), nullptr);
    lstrcpynA(ProgramState.TempFolder, temp.c_str(), MAX_PATH);
    lstrcpynA(ProgramState.ProfilePath, (folder + "\\Profile.dat").c_str(), MAX_PATH);
    ProgramState.DataFolderWritable = 1;
    ProgramState.ViewerMode = 0;
    // A fixed work area, so that window positions do not depend on the real screen.
    SetRect(&ProgramState.WorkArea, 0, 0, 1024, 768);
    ProgramOptions.JpegQuality = 20;
    ProgramOptions.pimoff = 0;
    return folder;
}

PrintCentreState* NewPageState(int mode, int W, int H)
{
    // AddPicture and AddText test Pictures and Texts for null, so the block has to come zeroed.
    PrintCentre = (PrintCentreState*)AllocPtr(sizeof(PrintCentreState));
    PrintCentre->Mode = mode;
    SetRect(&PrintCentre->PageRect, 0, 0, W, H);
    PrintCentre->PageSize[0] = 1024;
    PrintCentre->PageSize[1] = 1412;
    PrintCentre->PaperColour = RGB(255, 255, 255);
    return PrintCentre;
}

void FreePageState(void)
{
    if (!PrintCentre)
        return;
    // The items are reached through PrintCentre, so they go before the state.
    FreePageItems();
    FreeAlbumPrintBackground();
    FreePtr(&PrintCentre);
}

void AddPicture(void* dib, RECT rect, int page)
{
    PrintCentreState* s = PrintCentre;
    s->Pictures =
        (PrintPictureItem*)(s->Pictures
                                ? ReAllocPtr(s->Pictures, sizeof(PrintPictureItem) * (s->PictureCount + 1))
                                : AllocPtr(sizeof(PrintPictureItem)));
    PrintPictureItem& p = s->Pictures[s->PictureCount++];
    // The grown array may have moved, so references to older entries are stale, and the new entry
    // is cleared before its fields are set.
    memset(&p, 0, sizeof(p));
    p.picture = GetPtrCopy(dib);
    // The record keeps the address as a word beside the pointer, so the two have to be set
    // together.
    p.rec.picture = AddressWord(p.picture);
    p.rec.rect = rect;
    p.rec.transparent = -1;
    p.rec.page = page;
}

void AddText(const char* text, RECT rect, int page)
{
    PrintCentreState* s = PrintCentre;
    s->Texts = (PrintTextItem*)(s->Texts ? ReAllocPtr(s->Texts, sizeof(PrintTextItem) * (s->TextCount + 1))
                                         : AllocPtr(sizeof(PrintTextItem)));
    PrintTextItem& t = s->Texts[s->TextCount++];
    memset(&t, 0, sizeof(t));
    t.text = (char*)AllocPtr(strlen(text) + 1);
    strcpy(t.text, text);
    t.rec.text = AddressWord(t.text);
    t.rec.rect = rect;
    GetDefFont(&t.rec.font, 20);
    t.rec.page = page;
}

std::string Sjis(const char* utf8)
{
    wchar_t wide[1024];
    // The length of -1 counts the terminator in, so out ends with one too. A text must fit in 1024
    // UTF-16 units with it.
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, 1024);
    char out[2048];
    WideCharToMultiByte(932, 0, wide, n, out, sizeof(out), nullptr, nullptr);
    return out;
}

// Meant for 24 and 32 bits a pixel. A negative height means rows stored from the top down; x and y
// are not checked.
COLORREF PixelOf(const void* dib, int x, int y)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    int bytes = h->biBitCount / 8;
    int stride = (h->biWidth * bytes + 3) & ~3;
    int row = h->biHeight > 0 ? h->biHeight - 1 - y : y;
    const uint8_t* p = (const uint8_t*)dib + h->biSize + (size_t)row * stride + x * bytes;
    return RGB(p[2], p[1], p[0]);
}

void SavePng(const void* dib, const std::string& name)
{
    CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
    std::string path = testkit::BuildDir() + "\\screenshots\\" + name + ".png";
    SaveImage(path.c_str(), dib, IMAGE_FORMAT_PNG, 0, (COLORREF)-1, 0);
}

} // namespace pctest

namespace pctest {

int AddFreeText(const char* text, const std::vector<POINT>& first, const std::vector<POINT>& second,
                 COLORREF colour)
{
    PrintFreeTextItem made = {};
    GetDefFont(&made.rec.Font, 20);
    made.rec.Colour = colour;
    made.rec.Page = PrintCentre->CurrentPage;
    made.rec.FirstCount = (int)first.size();
    made.rec.SecondCount = (int)second.size();
    SetTextFxPointers(&made, (POINT*)first.data(), (POINT*)second.data(), (char*)text);
    return AppendFreeText(&made);
}

std::vector<POINT> Line(POINT a, POINT b, int count)
{
    std::vector<POINT> out;
    // count must be at least 2, as count - 1 divides. Both ends are exact: from 40 to 300 in 6
    // points the step is 260 / 5 = 52.
    for (int i = 0; i < count; i++)
        out.push_back({ a.x + (b.x - a.x) * i / (count - 1), a.y + (b.y - a.y) * i / (count - 1) });
    return out;
}

} // namespace pctest
