// The clip-art catalogue: numbered category folders under CLIPART, each with its display name and
// its files; and the date clip art's line.
#include "ClipArtCatalogue.h"
#include "AlbumFileInsert.h"
#include "FolderWalk.h"
#include "MessageBoxes.h"
#include "ProgramState.h"
#include "StringIds.h"
#include "Common.h"
#include <stdio.h>

// Finds clip art by folder number and composes the text of a date clip art. A category is a folder
// named by its number, so 12 leads to CLIPART\12 under the install folder; both the category list
// and the file list go through this path. The date line is put together piece by piece in the
// caller's buffer and is cut when that is full.
static void ClipArtCategoryFolder(int number, char* out)
{
    char name[16];
    wsprintfA(name, "%d", number);
    lstrcpynA(out, ProgramState.InstallFolder, MAX_PATH);
    CatPath(out, "CLIPART");
    CatPath(out, name);
}

int ListClipArtCategories(ClipArtCategory* out, int max)
{
    int count = 0;
    // The numbers -1 to 199 make 201 folders, the size of CLIP_ART_MAX_CATEGORIES. Gaps are
    // skipped, so a list position is not a folder number: with folders -1, 0 and 5, position 2
    // holds number 5.
    for (int n = CLIP_ART_FIRST_CATEGORY; n <= CLIP_ART_LAST_CATEGORY && count < max; n++) {
        char folder[MAX_PATH];
        ClipArtCategoryFolder(n, folder);
        DWORD attributes = GetFileAttributesA(folder);
        if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        ClipArtCategory& c = out[count++];
        c.number = n;
        char ini[MAX_PATH];
        lstrcpynA(ini, folder, MAX_PATH);
        CatPath(ini, "name.ini");
        GetPrivateProfileStringA("name", "0", "", c.name, sizeof(c.name), ini);
    }
    return count;
}

char* ListClipArtFiles(int category, int* count)
{
    *count = 0;
    char folder[MAX_PATH];
    ClipArtCategoryFolder(category, folder);
    if (!BeginFolderWalk(0))
        return nullptr;
    // The result is kept until the walk is ended and its list taken, so an incomplete search also
    // closes the walk and its partial list is freed below.
    int complete = SearchFilesInFolder(folder);
    EndFolderWalk();
    char* list = TakeFolderWalkList(count);
    if (!complete || *count <= 0) {
        FreePtr(&list);
        *count = 0;
        return nullptr;
    }
    SortPathList(list, *count);
    return list;
}

// The copy length counts the NUL, so the text stays terminated even when a piece is cut.
static void Append(char* out, int size, const char* text)
{
    int used = lstrlenA(out);
    if (used < size - 1)
        lstrcpynA(out + used, text, size - used);
}

// With the year shown, 5 March 2024 as type 2 gives 2024/3/5; types 0 and 1 put the unit words
// from the string table after the numbers instead.
const char* ComposeDateText(const DateClipArtFields* f, char* out, int size)
{
    if (size <= 0)
        return out;
    out[0] = 0;
    int words = f->type == 0 || f->type == 1;
    int longWeekday = f->type == 1 || f->type == 3;
    char piece[160], unit[32];
    if (f->showYear) {
        wsprintfA(piece, "%d%s", f->date.wYear, words ? LoadProgramString(IDS_DATE_YEAR, unit, sizeof(unit)) : "/");
        Append(out, size, piece);
    }
    wsprintfA(piece, "%d%s", f->date.wMonth, words ? LoadProgramString(IDS_DATE_MONTH, unit, sizeof(unit)) : "/");
    Append(out, size, piece);
    wsprintfA(piece, "%d%s", f->date.wDay, words ? LoadProgramString(IDS_DATE_DAY, unit, sizeof(unit)) : "");
    Append(out, size, piece);
    if (f->showWeek && f->date.wDayOfWeek <= 6) {
        // long and short names alternate from Sunday on
        int id = IDS_SUNDAY_LONG + 2 * f->date.wDayOfWeek + (longWeekday ? 0 : 1);
        Append(out, size, LoadProgramString(id, piece, sizeof(piece)));
    }
    if (f->showWeather && f->weather >= 0 && f->weather <= 3) {
        Append(out, size, " ");
        Append(out, size, LoadProgramString(IDS_WEATHER_FINE + f->weather, piece, sizeof(piece)));
    }
    if (f->showComment && f->comment[0]) {
        Append(out, size, " ");
        Append(out, size, f->comment);
    }
    return out;
}
