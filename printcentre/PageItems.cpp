// The first items of the page (the chosen pictures with their memo or information texts), the
// picture information text files, and emptying the page.
#include "PrintCentre.h"
#include "Catalog.h"
#include "AlbumFolder.h"
#include "AlbumItemRecord.h"
#include "AlbumRecord.h"
#include "AlbumSelection.h"
#include "FileKinds.h"
#include "ProgramState.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <vector>

// Fills the page with its first pictures and texts and empties it again. FillPageItems gathers
// paths from the album selection or the start path, then loads the files and lays them out in page
// units. In the picture information mode the text comes from a temporary ".fi" file made by
// InfoTextFor, otherwise from a memo or ".txt" file, so both kinds pass through the same reader.
// Loaded blocks belong to the items in the shared PrintCentre state until FreePageItems releases
// them.
static const int InfoGroups[5] = { 11, 16, 10, 15, 12 };

// Writes one "label : value" line per filled and visible entry. The " : " must stay as it is,
// because DrawTextItems looks for it to align the values.
int WriteImageInfoText(const char* path, const ImageInfoItem* info)
{
    HANDLE f = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    std::string out;
    int k = 0, first = 1;
    for (int g = 0; g < 5; g++) {
        // k runs on across the groups and also past skipped entries, so info must hold 11 + 16 +
        // 10 + 15 + 12 = 64 entries.
        for (int i = 0; i < InfoGroups[g]; i++, k++) {
            const ImageInfoItem& e = info[k];
            if (!e.visible || !e.value[0])
                continue;
            // Breaks go before an entry, not after it, so the text does not end in a break that
            // would be drawn as an empty last line.
            if (g > 0 || !first)
                out += "\r\n";
            first = 0;
            out += e.label;
            out += " : ";
            // The length is limited because a value may fill its array without a terminator.
            out.append(e.value, strnlen(e.value, sizeof(e.value)));
        }
    }
    DWORD done = 0;
    int ok = WriteFile(f, out.data(), (DWORD)out.size(), &done, nullptr) && done == out.size();
    CloseHandle(f);
    return ok;
}

// The information text of a picture in a new temporary ".fi" file; "" when it has none.
static std::string InfoTextFor(const char* picture, char* stamp)
{
    static ImageInfoItem table[IMAGE_INFO_ITEMS];
    // The table is static and shared by all calls, so it is cleared to keep one picture's values
    // out of the next one's text.
    memset(table, 0, sizeof(table));
    for (auto& e : table)
        e.visible = 1;
    if (!GetImageInfo(picture, stamp, 0, table))
        return "";
    char path[MAX_PATH];
    if (!CreateZelmioTempFileName(ProgramState.TempFolder, path))
        return "";
    // FillPageItems recognises information texts by this extension when it decides on colon
    // alignment.
    ChangeFileExtension(path, "fi");
    return WriteImageInfoText(path, table) ? path : "";
}

static int IsTextFile(const char* path)
{
    const char* ext = GetFileExtension(path);
    return ext && _stricmp(ext, "txt") == 0;
}

// Blocks owned by the items go first, then the arrays that lead to them. With the counts at 0 and
// the array pointers cleared, LoadLayoutFile can append again through GrowArray.
void FreePageItems(void)
{
    PrintCentreState* s = PrintCentre;
    // The free text kept outside the array is dropped as well.
    s->NewFreeTextActive = 0;
    TextFxDelTemp(&s->NewFreeText);
    for (int i = 0; i < s->FreeTextCount; i++)
        TextFxDelTemp(&s->FreeTexts[i]);
    FreePtr(&s->FreeTexts);
    s->FreeTextCount = 0;
    for (int i = 0; i < s->PictureCount; i++) {
        FreePtr(&s->Pictures[i].picture);
        FreePtr(&s->Pictures[i].corrected);
        FreePtr(&s->Pictures[i].screenCopy);
    }
    FreePtr(&s->Pictures);
    s->PictureCount = 0;
    for (int i = 0; i < s->TextCount; i++)
        FreePtr(&s->Texts[i].text);
    FreePtr(&s->Texts);
    s->TextCount = 0;
}

static char* ReadTextFile(const std::string& path)
{
    HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return nullptr;
    DWORD size = GetFileSize(f, nullptr);
    // Files of 64 MB (67,108,864 bytes) or more are refused. The extra byte is for the terminator,
    // which is not written here and so depends on AllocPtr handing out zeroed memory.
    char* text = size != INVALID_FILE_SIZE && size < (64u << 20) ? (char*)AllocPtr(size + 1) : nullptr;
    DWORD got = 0;
    if (text && (!ReadFile(f, text, size, &got, nullptr) || got != size))
        FreePtr(&text);
    CloseHandle(f);
    return text;
}

int FillPageItems(int refill)
{
    PrintCentreState* s = PrintCentre;
    // A catalogue loads no items here; only its page count and current page are brought up to
    // date.
    if (s->Mode == PCMODE_CATALOG) {
        if (refill == 0)
            FreePageItems();
        CatalogSettings* c = PageCatalog();
        UpdateCatalogPaging(&s->PageCount, &s->CurrentPage, &c->Columns, &c->Rows);
        return 1;
    }
    HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    if (refill == 0)
        FreePageItems();
    LOGFONTA font;
    GetDefFont(&font, 20);
    std::vector<std::string> pictures, texts;
    int folderStart = 0;
    if (s->Album) {
        AlbumRecord* album = s->Album;
        if (s->Mode != PCMODE_CATALOG && s->Mode != PCMODE_SIMPLE_ALBUM && s->Mode != PCMODE_ALBUM &&
            album->items) {
            // One more than the selection count, so at least one item is tried: a count of 0 or
            // below gives 1, a count of 3 gives 4.
            int n = (album->selectionCount > 0 ? album->selectionCount : 0) + 1;
            for (int k = 0; k < n; k++) {
                int item = GetSelectedItem(album, k);
                char path[MAX_PATH];
                if (!IsItemFilled(album, item) || !GetItemPicturePath(album, item, path) ||
                    CheckFileExistence(path) != 1)
                    continue;
                pictures.push_back(path);
                if (s->Mode == PCMODE_PICTURE_INFO) {
                    char* stamp = album->items[item].timeStamp;
                    // A time stamp that fails the check is replaced in the album's own record, not
                    // in a copy. It is 14 characters without a terminator.
                    if (!IsCorrectImgTime(stamp))
                        memcpy(stamp, ImageTimeStr(path), 14);
                    std::string info = InfoTextFor(path, stamp);
                    if (!info.empty())
                        texts.push_back(info);
                } else {
                    char memo[MAX_PATH];
                    GetItemMemoPath(album, item, memo);
                    if (memo[0] && CheckFileExistence(memo) == 1)
                        texts.push_back(memo);
                }
            }
        }
    } else if (s->StartPath[0]) {
        int kind = CheckFileExistence(s->StartPath);
        if (kind == 2) {
            folderStart = 1;
            WIN32_FIND_DATAA fd;
            std::string folder = s->StartPath;
            HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &fd);
            if (h != INVALID_HANDLE_VALUE) {
                do {
                    // Subfolders are skipped, not searched. Files are taken in the order the
                    // system lists them, and that order decides their place on the page.
                    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                        continue;
                    std::string p = folder + "\\" + fd.cFileName;
                    if (GetFileKind(p.c_str()))
                        pictures.push_back(p);
                    else if (IsTextFile(p.c_str()))
                        texts.push_back(p);
                } while (FindNextFileA(h, &fd));
                FindClose(h);
            }
        } else if (kind == 1) {
            if (GetFileKind(s->StartPath))
                pictures.push_back(s->StartPath);
            if (s->Mode == PCMODE_PICTURE_INFO) {
                std::string info = InfoTextFor(s->StartPath, nullptr);
                if (!info.empty())
                    texts.push_back(info);
            } else {
                char memo[MAX_PATH];
                // The memo of a single picture is the file of the same name with the extension
                // "txt" beside it.
                lstrcpynA(memo, s->StartPath, MAX_PATH);
                ChangeFileExtension(memo, "txt");
                if (CheckFileExistence(memo) == 1)
                    texts.push_back(memo);
            }
        }
    }
    int W = PageWidth(), H = PageHeight();
    int n = (int)pictures.size(), t = (int)texts.size();
    if (refill == 0 && W > 0 && H > 0) {
        // Room for at least one element is requested even when there is nothing to place.
        s->Pictures = (PrintPictureItem*)AllocPtr(sizeof(PrintPictureItem) * (n ? n : 1));
        s->Texts = (PrintTextItem*)AllocPtr(sizeof(PrintTextItem) * (t ? t : 1));
        s->FreeTexts = (PrintFreeTextItem*)AllocPtr(sizeof(PrintFreeTextItem));
        // Several pictures are laid out as a staircase. With W = 600, H = 800 and n = 3, dx is 100
        // and dy 133, and each box is 400 by 534; the third starts at (200, 266) and ends exactly
        // at (600, 800).
        int dx = n ? (W / 2) / n : 0, dy = n ? (H / 2) / n : 0;
        // A single picture gets the whole page, or the upper half if one text is to stand below
        // it.
        int boxW = n == 1 ? W : W - (n - 1) * dx, boxH = n == 1 ? (t == 1 ? H / 2 : H) : H - (n - 1) * dy;
        int placed = 0, wide = 0;
        for (int i = 0; i < n && s->Pictures; i++) {
            const char* path = pictures[i].c_str();
            void* dib = nullptr;
            void* corrected = nullptr;
            if (HasPimData(path)) {
                // The corrected version is requested only if the plain one loaded. If that failed,
                // the ordinary loader below gets a try.
                dib = GetPimCorrectedDib(path, 0);
                corrected = dib ? GetPimCorrectedDib(path, 1) : nullptr;
            }
            if (!dib)
                dib = LoadPictureDib(path, 0, nullptr);
            // A picture that cannot be loaded leaves no gap, because items and offsets count by
            // placed. The box size still follows from n.
            if (!dib)
                continue;
            RECT r;
            GetDibRect(dib, &r);
            GetJustifyedRect(&r, boxW, boxH, 1);
            int w = r.right - r.left, h = r.bottom - r.top;
            int ox = placed * dx, oy = placed * dy;
            PrintPictureItem& item = s->Pictures[placed];
            item.picture = dib;
            item.corrected = corrected;
            item.rec.picture = AddressWord(dib);
            item.rec.corrected = AddressWord(corrected);
            item.rec.transparent = (int32_t)GetTransparentColor(path);
            // Centres the fitted picture inside its box; the sum is done in pixels and converted
            // last.
            item.rec.rect.left = PixelToPage(W, ox + (boxW - w) / 2);
            item.rec.rect.top = PixelToPage(H, oy + (boxH - h) / 2);
            item.rec.rect.right = PixelToPage(W, ox + (boxW + w) / 2);
            item.rec.rect.bottom = PixelToPage(H, oy + (boxH + h) / 2);
            wide = w > h;
            placed++;
        }
        s->PictureCount = placed;
        int read = 0;
        // Several texts step across nine tenths of the page. With W = 600 and t = 3 the step is
        // 180, so the third box starts at 360 + 30 and, at a quarter of the page wide, ends at
        // 540.
        int tdx = t ? (W * 9 / 10) / t : 0, tdy = t ? (H * 9 / 10) / t : 0;
        int mW = PixelToPage(W, W / 20), mH = PixelToPage(H, H / 20);
        for (int k = 0; k < t && s->Texts; k++) {
            char* text = ReadTextFile(texts[k]);
            if (!text)
                continue;
            PrintTextItem& item = s->Texts[read];
            item.text = text;
            item.rec.text = AddressWord(text);
            item.rec.font = font;
            item.rec.colour = RGB(0, 0, 0);
            // One text with one picture takes the lower half inside a margin of a twentieth: on
            // 600 by 800 pixels it runs from (30, 440) to (570, 760).
            if (t == 1 && placed == 1) {
                item.rec.rect.left = PixelToPage(W, W / 20);
                item.rec.rect.top = PixelToPage(H, H / 20 + H / 2);
                item.rec.rect.right = PixelToPage(W, W - W / 20);
                item.rec.rect.bottom = PixelToPage(H, H - H / 20);
                const char* ext = GetFileExtension(texts[k].c_str());
                item.rec.alignColon = ext && _stricmp(ext, "fi") == 0;
            } else {
                item.rec.rect.left = PixelToPage(W, read * tdx) + mW;
                item.rec.rect.top = PixelToPage(H, read * tdy) + mH;
                item.rec.rect.right = item.rec.rect.left + PixelToPage(W, W / 4);
                item.rec.rect.bottom = item.rec.rect.top + PixelToPage(H, H / 4);
            }
            // Advanced only for texts that were read, which keeps the array free of gaps.
            read++;
        }
        s->TextCount = read;
        // A lone picture wider than high asks the frame for command 109, the one LoadLayoutFile
        // sends for a non-zero orientation. It is posted, so the frame handles it after this
        // function has finished with the items.
        if (placed == 1 && t == 0 && n == 1 && wide && s->FrameWindow)
            PostMessageA(s->FrameWindow, WM_COMMAND, 109, 0);
    }
    // The pictures and texts are in memory by now. Clearing the path keeps a later fill from
    // searching the same folder again.
    if (folderStart) {
        DeleteAllFilesUnderDir(s->StartPath);
        s->StartPath[0] = 0;
    }
    SetCursor(old);
    return 1;
}
