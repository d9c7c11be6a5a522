// Damaged albums told by name, once for the whole shelf while a report is open.
#include "DamagedAlbums.h"
#include "AlbumFolder.h"
#include "AlbumRecord.h"
#include "MessageBoxes.h"
#include "StringIds.h"
#include "Common.h"
#include <string.h>

// Gathers the names of damaged albums while a report is open and shows them in one message when
// the outermost report ends; with no report open, each album is told at once. Begin and End calls
// must pair up, as a shared depth counter decides between the two ways. Names are cut to a fixed
// size before they are stored, and duplicates are dropped. The shared state has no lock.
enum { LISTED_NAMES_MAX = 30, LISTED_NAME_BYTES = 132 };

// Above zero while a report is open. Of g_names only the first g_count entries are valid; g_more
// records that a further name found no room.
static int g_depth;
static int g_count, g_more;
static char g_names[LISTED_NAMES_MAX][LISTED_NAME_BYTES];

void BeginDamagedAlbumReport(void)
{
    // Only the outermost call clears the list, so a nested report adds to the names already
    // gathered.
    if (g_depth++ == 0)
        g_count = g_more = 0;
}

// "<read failure>\r\n\r\n<heading>\r\n  name\r\n  name..." for the listed names.
static void ShowNames(HWND owner, char names[][LISTED_NAME_BYTES], int count, int more)
{
    char failure[512], heading[512];
    LoadProgramString(IDS_FILE_READ_FAILED, failure, sizeof(failure));
    LoadProgramString(IDS_DAMAGED_ALBUMS_HEADING, heading, sizeof(heading));
    char text[4096];
    int n = wsprintfA(text, "%s\r\n\r\n%s", failure, heading);
    // A line takes at most 4 + 131 characters and a terminator, so stopping once fewer than 140
    // bytes remain keeps the text inside its buffer.
    for (int k = 0; k < count && n < (int)sizeof(text) - LISTED_NAME_BYTES - 8; k++)
        n += wsprintfA(text + n, "\r\n  %s", names[k]);
    if (more)
        lstrcpynA(text + n, "\r\n  ...", (int)sizeof(text) - n);
    ShowErrorText(owner, text);
}

void EndDamagedAlbumReport(HWND owner)
{
    // An End without a Begin is ignored, and a nested one only lowers the depth.
    if (g_depth <= 0 || --g_depth > 0)
        return;
    if (g_count)
        ShowNames(owner, g_names, g_count, g_more);
    g_count = g_more = 0;
}

// A name too long for the list keeps its end, where an untitled album's folder number is:
// "...<end>", cut on a character boundary.
static void ShortenName(const char* full, char out[LISTED_NAME_BYTES])
{
    size_t n = strlen(full);
    if (n < LISTED_NAME_BYTES) {
        lstrcpyA(out, full);
        return;
    }
    const char* end = full + n;
    const char* p = full;
    // Drops whole characters from the front until at most 128 bytes remain; with "..." and the
    // terminator that fills the 132 bytes exactly.
    while (*p && (size_t)(end - p) > LISTED_NAME_BYTES - 4)
        p = StepDBCS(p);
    lstrcpyA(out, "...");
    lstrcpynA(out + 3, p, LISTED_NAME_BYTES - 3);
}

// Adds a name to the open report's list once.
static void ListName(const char* full)
{
    char name[LISTED_NAME_BYTES];
    ShortenName(full, name);
    // Compares the shortened names, so two long names with the same ending count as one.
    for (int k = 0; k < g_count; k++)
        if (!strcmp(g_names[k], name))
            return;
    if (g_count < LISTED_NAMES_MAX)
        lstrcpynA(g_names[g_count++], name, LISTED_NAME_BYTES);
    else
        g_more = 1;
}

void ReportDamagedAlbum(HWND owner, const char* albumName)
{
    char one[1][LISTED_NAME_BYTES];
    ShortenName(albumName && albumName[0] ? albumName : "?", one[0]);
    if (g_depth)
        ListName(one[0]);
    else
        ShowNames(owner, one, 1, 0);
}

// In an open report only the name is kept; stringId and count are used just for the immediate
// message. The string must take a text first and a number second.
void ReportUnusableAlbum(HWND owner, const char* albumName, int stringId, int count)
{
    const char* name = albumName && albumName[0] ? albumName : "?";
    if (g_depth) {
        ListName(name);
        return;
    }
    char format[512], text[1024];
    LoadProgramString(stringId, format, sizeof(format));
    char shortName[LISTED_NAME_BYTES];
    ShortenName(name, shortName);
    wsprintfA(text, format, shortName, count);
    ShowErrorText(owner, text);
}

char* DamagedAlbumName(const AlbumRecord* album, char* out)
{
    // Leaves a valid empty string should GetAlbumFolder write nothing.
    out[0] = 0;
    if (album->title[0])
        lstrcpynA(out, album->title, MAX_PATH);
    else
        GetAlbumFolder(album, out);
    return out;
}

char* DamagedAlbumNameOf(int n, char* out)
{
    AlbumRecord* album = GetAlbumRecord(n);
    if (album && album->title[0]) {
        lstrcpynA(out, album->title, MAX_PATH);
        return out;
    }
    // Needs no record, so an album number without one still gets a name.
    GetNumberedAlbumFolder(n, out);
    return out;
}
