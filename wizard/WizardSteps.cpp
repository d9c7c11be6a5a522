// Where Previous and Next lead from each step, read from the run's state alone.
#include "WizardState.h"

// Works out moves between wizard steps from the state passed in, changing nothing. WizardNextStep
// asks WizardNextBlocked first, so a missing choice yields 0, the same answer as a step with no
// way on. WizardPreviousStep mirrors the optional source and sheet steps.
int IsSinglePictureFunction(int function)
{
    switch (function) {
    case WIZ_FN_EDIT:
    case WIZ_FN_MAIL:
    case WIZ_FN_GREETING_CARD:
    case WIZ_FN_MOBILE:
    case WIZ_FN_WALLPAPER:
    case WIZ_FN_PRINT:
    case WIZ_FN_CALENDAR: return 1;
    default: return 0;
    }
}

int CatalogueScrollRange(int n, int perRow, int rowHeight)
{
    // Rounds up so a part-filled last row counts: 7 items at 3 per row give 9 / 3 = 3 rows. perRow
    // must not be zero.
    int rows = (n + perRow - 1) / perRow;
    int range = rowHeight * rows - 322;
    return range > 0 ? range : 0;
}

// Next draws its inactive row while it would do nothing.
int WizardNextBlocked(const WizardState* s)
{
    switch (s->step) {
    // An album may go on with no pictures chosen; other functions need at least one.
    case WIZ_STEP_PICTURES: return s->function != WIZ_FN_ALBUM && s->chosenCount == 0;
    case WIZ_STEP_LAYOUT: return s->chosenLayout < 0;
    case WIZ_STEP_COVER: return s->chosenCover < 0;
    case WIZ_STEP_NAME: return s->newAlbum.title[0] == 0;
    default: return 0;
    }
}

int WizardNextStep(const WizardState* s)
{
    if (WizardNextBlocked(s))
        return 0;
    switch (s->step) {
    case WIZ_STEP_FUNCTION: return s->cardJobDrive ? WIZ_STEP_PICTURES : WIZ_STEP_SOURCE;
    case WIZ_STEP_PICTURES: return s->function == WIZ_FN_ALBUM ? WIZ_STEP_LAYOUT : WIZ_STEP_RUN_FUNCTION;
    case WIZ_STEP_LAYOUT: return s->sheetStep ? WIZ_STEP_SHEET : WIZ_STEP_COVER;
    case WIZ_STEP_NAME:
        return s->editCover ? WIZ_STEP_EDIT_COVER : WIZ_STEP_MAKE_ALBUM; // the name is tested first
    case WIZ_STEP_EDIT_COVER: return WIZ_STEP_MAKE_ALBUM;
    case WIZ_STEP_RUN_FUNCTION:
    case WIZ_STEP_MAKE_ALBUM: return 0;
    // Relies on the numeric order of the step constants, so renumbering or inserting one changes
    // this path and the step - 1 in WizardPreviousStep.
    default: return s->step + 1;
    }
}

int WizardPreviousStep(const WizardState* s)
{
    switch (s->step) {
    case WIZ_STEP_FUNCTION: return 0;
    case WIZ_STEP_SOURCE: return s->startAtSource ? 0 : WIZ_STEP_FUNCTION;
    case WIZ_STEP_PICTURES: return s->cardJobDrive ? WIZ_STEP_FUNCTION : WIZ_STEP_SOURCE;
    case WIZ_STEP_LAYOUT: return WIZ_STEP_PICTURES;
    case WIZ_STEP_COVER: return s->sheetStep ? WIZ_STEP_SHEET : WIZ_STEP_LAYOUT;
    // WIZ_ASK_FIRST is an answer rather than a step, so callers must test for it before moving.
    case WIZ_STEP_EDIT_COVER: return s->coverMode ? 0 : WIZ_ASK_FIRST;
    case WIZ_STEP_RUN_FUNCTION:
    case WIZ_STEP_MAKE_ALBUM: return 0;
    default: return s->step - 1;
    }
}
