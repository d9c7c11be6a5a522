/*
 * Paints patterned test pictures, writes them to disk, lists their paths as frames of a global
 * album, and prepares and takes down the global state that image windows use. A pattern goes
 * through SaveImage to become a file, and the file's path then enters album 0 as a linked item.
 * SetUpImageWindows has to come before the first window and CloseImageWindows after the last,
 * because both work on the one window table. Window captures come back as DIBs that PixelOf can
 * sample.
 */
#include "PictureFixtures.h"
#include "TestKit.h"
#include "AlbumRecord.h"
#include "AlbumTableStartup.h"
#include "ImageWindow.h"
#include "Pictures.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "Common.h"
#include <gtest/gtest.h>
#include <thread>

namespace picturetest {

void* PatternDib(int width, int height, int seed)
{
    void* dib = CreateDib(width, height, 24, 0);
    if (!dib)
        return nullptr;
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)dib;
    uint8_t* bits = (uint8_t*)dib + h->biSize;
    // Each row is padded to a multiple of four bytes: a width of 90 needs 270 bytes and takes 272.
    int stride = (width * 3 + 3) & ~3;
    for (int y = 0; y < height; y++) {
        // Rows lie bottom first in memory, so y = 0, the top of the picture, goes to the last
        // stored row.
        uint8_t* row = bits + (size_t)(height - 1 - y) * stride;
        for (int x = 0; x < width; x++) {
            row[x * 3 + 0] = (uint8_t)(x * 7 + y + seed * 50);
            row[x * 3 + 1] = (uint8_t)(y * 5 + seed * 90);
            row[x * 3 + 2] = (uint8_t)((x ^ y) * 3);
        }
    }
    return dib;
}

std::string WritePicture(const std::string& folder, const char* name, int width, int height, int format,
                         int seed)
{
    std::string path = folder + "\\" + name;
    void* dib = PatternDib(width, height, seed);
    int ok = SaveImage(path.c_str(), dib, format, 0, (COLORREF)-1, 0);
    FreePtr(&dib);
    return ok ? path : std::string();
}

AlbumRecord* MakeAlbum(const std::vector<std::string>& paths)
{
    if (!AlbumTable.records)
        AllocateAlbumTable();
    AlbumTable.count = 1;
    AlbumRecord* album = &AlbumTable.records[0];
    InitAlbumRecord(album);
    album->frameCount = (int)paths.size();
    ResizeAlbumItems(album, album->frameCount);
    for (size_t i = 0; i < paths.size(); i++) {
        // The slot of an empty path is left as ResizeAlbumItems made it, which keeps frame numbers
        // equal to positions in paths.
        if (paths[i].empty())
            continue;
        album->items[i].kind = ITEM_KIND_LINKED;
        lstrcpynA(album->items[i].name, paths[i].c_str(), ITEM_NAME_SIZE);
        album->items[i].thumbnail = THUMB_NOT_LOADED;
    }
    return album;
}

void FreeAlbums()
{
    for (int i = 0; i < AlbumTable.count; i++) {
        AlbumRecord* album = &AlbumTable.records[i];
        for (int j = 0; album->items && j < album->frameCount; j++)
            album->items[j].thumbnail = THUMB_NONE;
        FreeAlbumItems(album);
    }
    AlbumTable.count = 0;
}

std::string SetUpImageWindows(const char* scratch, const char* className)
{
    std::string folder = testkit::ScratchFolder(scratch);
    ProgramState.Instance = GetModuleHandleA(nullptr);
    lstrcpyA(ProgramState.ClassNames[CLASS_IMAGE], className);
    lstrcpynA(ProgramState.DataFolder, folder.c_str(), MAX_PATH);
    std::string temp = folder + "\\TempDir";
    CreateDirectoryA(temp.c_str(), nullptr);
    lstrcpynA(ProgramState.TempFolder, temp.c_str(), MAX_PATH);
    SetRect(&ProgramState.WorkArea, 0, 0, 1024, 768);
    ProgramState.ViewerMode = 0;
    ProgramOptions.CntrScrn = 1;
    ProgramOptions.AdjustImg = 0;
    return AllocateImageWindowTable() == 1 ? folder : std::string();
}

void CloseImageWindows()
{
    // Counts down because the table is expected to shrink as windows are destroyed; counting up
    // would then step over records.
    for (int i = ImageWindowTable.count - 1; i >= 0; i--)
        DestroyWindow(ImageWindowTable.records[i].hwnd);
    EXPECT_EQ(ImageWindowTable.count, 0);
    FreeImageWindowTable();
}

void SavePng(void* dib, const std::string& name)
{
    CreateDirectoryA((testkit::BuildDir() + "\\screenshots").c_str(), nullptr);
    std::string path = testkit::BuildDir() + "\\screenshots\\" + name + ".png";
    SaveImage(path.c_str(), dib, IMAGE_FORMAT_PNG, 0, (COLORREF)-1, 0);
}

void* Shot(HWND window, const std::string& name)
{
    void* shot = DibFromWindow(window, 0);
    if (shot && !name.empty())
        SavePng(shot, name);
    return shot;
}

COLORREF PixelOf(const void* dib, int x, int y)
{
    const BITMAPINFOHEADER* h = (const BITMAPINFOHEADER*)dib;
    int bytes = h->biBitCount / 8;
    int stride = (h->biWidth * bytes + 3) & ~3;
    // A negative height marks a DIB stored from the top. In a bottom-up one of height 30, y = 0
    // reads stored row 29.
    int row = h->biHeight > 0 ? h->biHeight - 1 - y : y;
    const uint8_t* p = (const uint8_t*)dib + h->biSize + (size_t)row * stride + x * bytes;
    // The bytes lie in the order blue, green, red. Palette pictures don't fit this reading, which
    // needs at least three bytes a pixel.
    return RGB(p[2], p[1], p[0]);
}

} // namespace picturetest
