// The text of a menu command: plug-in, tool and destination ids name their table entries, the rest
// are string-table texts of the same number.
#include "Menus.h"
#include "CommandIds.h"
#include "MenuStringIds.h"
#include "Common.h"
#include "ProgramOptions.h"
#include "ProgramState.h"
#include <string.h>

// Turns a command id into its text in a buffer the caller supplies. MenuCommandText sorts the id
// by range, looks it up in the matching source and copies the result through CopyText, which cuts
// it to the buffer and turns a null text into an empty one. Plug-in names are searched for through
// callbacks in MenuSources, and recent plug-ins may get a suffix.
static void CopyText(char* out, int size, const char* text)
{
    if (size <= 0)
        return;
    lstrcpynA(out, text ? text : "", size);
}

static void AppendText(char* out, int size, const char* text)
{
    int used = lstrlenA(out);
    // With size 520 and 500 characters used, 19 more fit plus the terminator; a full buffer stays
    // as it is.
    if (used < size - 1)
        lstrcpynA(out + used, text, size - used);
}

static const char* PluginText(int id)
{
    int count = MenuSources.PluginCount ? MenuSources.PluginCount() : 0;
    // Entries for which the callback returns zero are skipped, and an id without a match ends in
    // null.
    for (int n = 0; n < count && MenuSources.PluginEntry; n++) {
        int kind = 0, commandId = 0;
        const char* text = nullptr;
        if (MenuSources.PluginEntry(n, &kind, &text, &commandId) && commandId == id)
            return text;
    }
    return nullptr;
}

void MenuCommandText(int id, int recent, char* out, int size)
{
    if (size <= 0)
        return;
    // Leaves a valid empty string when an index below lies past its table.
    out[0] = 0;
    if (id >= IDM_PLUGIN_FIRST && id <= IDM_PLUGIN_LAST) {
        CopyText(out, size, PluginText(id));
        if (!recent)
            return;
        // Ids above both limits get no suffix.
        if (id <= IDM_ALBUM_PLUGIN_LAST)
            AppendText(out, size, LoadMyString(ProgramState.Instance, STR_RECENT_ALBUM_PLUGIN_SUFFIX));
        else if (id <= IDM_PICTURE_PLUGIN_LAST)
            AppendText(out, size, LoadMyString(ProgramState.Instance, STR_RECENT_PICTURE_PLUGIN_SUFFIX));
    } else if (id >= IDM_VIEWER_PROGRAM_FIRST && id <= IDM_VIEWER_PROGRAM_LAST) {
        int n = id - IDM_VIEWER_PROGRAM_FIRST;
        if (ProgramOptions.ViewerPrg && n < ProgramOptions.ViewerPrgCount)
            CopyText(out, size, ProgramOptions.ViewerPrg[n].name);
    } else if (id >= IDM_MOBILE_DESTINATION_FIRST && id <= IDM_MOBILE_DESTINATION_LAST) {
        int n = id - IDM_MOBILE_DESTINATION_FIRST;
        if (ProgramState.MobileDestinations && n < ProgramState.MobileDestinationCount) {
            char name[sizeof(ProgramState.MobileDestinations[n].name) + 1];
            memcpy(name, ProgramState.MobileDestinations[n].name, sizeof(name) - 1);
            name[sizeof(name) - 1] = 0; // the stored name need not be terminated
            CopyText(out, size, name);
        }
    } else {
        CopyText(out, size, LoadMyString(ProgramState.Instance, id));
    }
}
