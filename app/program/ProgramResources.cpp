// What the program loads of its own at start-up: the album and picture-window tables, the mobile
// destinations, the cursors and the slider picture.
#include "ProgramResources.h"
#include "CommandIds.h"
#include "ProfileWriters.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include "AlbumTableStartup.h"
#include "Pictures.h"
#include "Common.h"

// Allocates the tables and loads the cursors, the slider picture and the list of mobile
// destinations into ProgramState; FreeProgramResources releases what needs releasing at the end. A
// return of 0 means that a required part is missing, and what was loaded before it stays in place.
// The destinations are optional and can be read again by themselves, as the loader frees the old
// list first.
int LoadProgramResources(void)
{
    if (!AllocateAlbumTable() || !AllocateImageWindowTable())
        return 0;
    if (CheckFileExistence("tovrdir.dat") == 1)
        LoadMobileDestinations();
    static const char* kCursors[CURSOR_COUNT] = { "DRAGCOPY", "DRAGCOPY2", "DRAGMOVE",  "DRAGMOVE2",
                                                  "HANDCUR",  "HANDCUR2",  "HANDCUR3",  "HANDLCUR",
                                                  "HANDRCUR", "HANDLLCUR", "HANDRRCUR", "ZOOMCUR0",
                                                  "ZOOMCUR1", "ZOOMCUR2",  "SPLITCUR",  "ARW_NE",
                                                  "ARW_NW",   "ARW_SE",    "ARW_SW",    "FLIPCUR" };
    for (int i = 0; i < CURSOR_COUNT; i++) {
        // The index is the CUR_ constant, so the names must stand in the order of those constants.
        const char* name = kCursors[i];
        // nothing can be moved in viewer mode
        if (ProgramState.ViewerMode && i == CUR_DRAGMOVE)
            name = "DRAGCOPY";
        if (ProgramState.ViewerMode && i == CUR_DRAGMOVE2)
            name = "DRAGCOPY2";
        ProgramState.Cursors[i] = LoadCursorA(ProgramState.Instance, name);
        // Entries 0 to 14, up to SPLITCUR, are required; the four arrows and FLIPCUR may fail to
        // load and stay null.
        if (!ProgramState.Cursors[i] && i < 15)
            return 0;
    }
    ProgramState.SliderPicture.bitmap = GetBitmapFromRawDataRes(nullptr, "SLIDER");
    if (!ProgramState.SliderPicture.bitmap)
        return 0;
    ProgramState.SliderPicture.trackLength = 100;
    ProgramState.SliderPicture.trackHeight = 4;
    ProgramState.SliderPicture.thumbWidth = 8;
    ProgramState.SliderPicture.thumbHeight = 14;
    return 1;
}

// Pointers, handles and counts are reset along with the freeing, so that no stale value stays
// behind. The cursors are left alone, because those from LoadCursorA are shared and are not
// destroyed by the program.
void FreeProgramResources(void)
{
    FreeAlbumTable();
    FreeImageWindowTable();
    FreePtr(&ProgramState.MobileDestinations);
    ProgramState.MobileDestinationCount = 0;
    FreePtr(&ProgramOptions.ViewerPrg);
    ProgramOptions.ViewerPrgCount = 0;
    if (ProgramState.DefaultFont)
        DeleteObject(ProgramState.DefaultFont);
    ProgramState.DefaultFont = nullptr;
    if (ProgramState.SliderPicture.bitmap)
        DeleteObject(ProgramState.SliderPicture.bitmap);
    ProgramState.SliderPicture.bitmap = nullptr;
}

void LoadMobileDestinations(void)
{
    char file[MAX_PATH];
    lstrcpynA(file, ProgramState.DataFolder, MAX_PATH);
    CatPath(file, "tovrdir.dat");
    FreePtr(&ProgramState.MobileDestinations);
    ProgramState.MobileDestinationCount = 0;
    // The keys are numbered from 0 and the first gap ends the list: with 0, 1 and 3 in the file,
    // two destinations are loaded.
    for (int n = 0;; n++) {
        char key[16];
        wsprintfA(key, "%d", n);
        if (!ProfileHasKey("name", key, file))
            break;
        auto* grown = (MobileDestination*)ReAllocPtr(ProgramState.MobileDestinations,
                                                     sizeof(MobileDestination) * (n + 1));
        // The result is held apart from the old pointer, so a failed growth keeps the entries read
        // so far, with a count that matches them.
        if (!grown)
            break;
        ProgramState.MobileDestinations = grown;
        MobileDestination& d = grown[n];
        ReadProfileText("name", key, "", d.name, 64, file);
        ReadProfileText("maild", key, "", d.mailDomain, 64, file);
        ReadProfileText("tovrol", key, "", d.serviceKey, 64, file);
        // The command ids run on with the index, so destination 2 gets
        // IDM_MOBILE_DESTINATION_FIRST + 2, and the index can be had back by subtraction.
        d.commandId = IDM_MOBILE_DESTINATION_FIRST + n;
        // The count rises only after the entry is filled, so it covers complete entries only.
        ProgramState.MobileDestinationCount = n + 1;
    }
}
