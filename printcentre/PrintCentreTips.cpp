// The balloon tip texts of the print centre's tool buttons: one fixed text each.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "AddressIds.h"
#include "PrintCentreState.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"

namespace {

// The print centre's tool buttons by control id.
struct ButtonText {
    // The control id of a button and the string resource id of its tip.
    int id, text;
};
// Searched from the top, and the first matching id wins. The calendar position, name style and
// cell type buttons are given as a first id plus an offset, so the order of their rows follows the
// numbering in PrintCentreIds.h. A button without a row here simply shows no tip.
const ButtonText kPrintCentreButtons[] = {
    { IDC_PC_LATTICE, IDS_PC_TIP_LATTICE },
    { IDC_PC_PAPER_COLOUR, IDS_PC_TIP_PAPER_COLOUR },
    { IDC_PC_SAVE, IDS_PC_TIP_SAVE },
    { IDC_PC_LOAD, IDS_PC_TIP_LOAD },
    { IDC_PC_SAVE_PICTURE, IDS_PC_TIP_SAVE_PICTURE },
    { IDC_PC_TEXT, IDS_PC_TIP_TEXT },
    { IDC_PC_PRINT, IDS_PC_TIP_PRINT },
    { IDC_PC_MAIL, IDS_PC_TIP_MAIL },
    { IDC_PC_CANCEL, IDS_PC_TIP_CLOSE },
    { IDC_PC_PORTRAIT, IDS_PC_TIP_PORTRAIT },
    { IDC_PC_LANDSCAPE, IDS_PC_TIP_LANDSCAPE },
    { IDC_PC_QUIT, IDS_PC_TIP_QUIT },
    { IDC_PC_HELP, IDS_PC_TIP_HELP },
    { IDC_PC_PICTURE_MODE, IDS_PC_TIP_PICTURE_PRINT },
    { IDC_PC_CALENDAR, IDS_PC_TIP_CALENDAR_PRINT },
    { IDC_PC_CAL_POS_FIRST, IDS_PC_TIP_CAL_BOTTOM },
    { IDC_PC_CAL_POS_FIRST + 1, IDS_PC_TIP_CAL_TOP },
    { IDC_PC_CAL_POS_FIRST + 2, IDS_PC_TIP_CAL_LEFT },
    { IDC_PC_CAL_POS_FIRST + 3, IDS_PC_TIP_CAL_RIGHT },
    { IDC_PC_CAL_NAME_FIRST, IDS_PC_TIP_CAL_NAMES0 },
    { IDC_PC_CAL_NAME_FIRST + 1, IDS_PC_TIP_CAL_NAMES1 },
    { IDC_PC_CAL_NAME_FIRST + 2, IDS_PC_TIP_CAL_NAMES2 },
    { IDC_PC_CAL_FONT, IDS_PC_TIP_CAL_FONT },
    { IDC_PC_DEL_HOLIDAY, IDS_PC_TIP_DEL_HOLIDAY },
    { IDC_PC_ADD_HOLIDAY, IDS_PC_TIP_ADD_HOLIDAY },
    { IDC_PC_CLG_TYPE_FIRST, IDS_PC_TIP_CLG_NO_TEXT },
    { IDC_PC_CLG_TYPE_FIRST + 1, IDS_PC_TIP_CLG_RIGHT },
    { IDC_PC_CLG_TYPE_FIRST + 2, IDS_PC_TIP_CLG_LEFT },
    { IDC_PC_CLG_TYPE_FIRST + 3, IDS_PC_TIP_CLG_BELOW },
    { IDC_PC_CLG_TYPE_FIRST + 4, IDS_PC_TIP_CLG_ABOVE },
    { IDC_PC_CLG_PACKED, IDS_PC_TIP_CLG_PACKED },
    { IDC_PC_CLG_LOOSE, IDS_PC_TIP_CLG_LOOSE },
    { IDC_PC_CLG_ORDER0, IDS_PC_TIP_CLG_ORDER0 },
    { IDC_PC_CLG_ORDER1, IDS_PC_TIP_CLG_ORDER1 },
    { IDC_PC_ATENA_DATA, IDS_ADDR_TIP_DATA },
    { IDC_PC_ATENA_NEW_YEAR, IDS_ADDR_TIP_NEW_YEAR },
    { IDC_PC_ATENA_POSTCARD, IDS_ADDR_TIP_POSTCARD },
    { IDC_PC_ATENA_DELETE, IDS_ADDR_TIP_DELETE },
    { IDC_PC_ATENA_CLEAR, IDS_ADDR_TIP_DELETE_ALL },
    { IDC_PC_ATENA_SAVE_LIST, IDS_ADDR_TIP_SAVE_LIST },
    { IDC_PC_ATENA_LOAD_LIST, IDS_ADDR_TIP_LOAD_LIST },
};

} // namespace

// Turns the button under the mouse into a tip: finds its control id in the table, loads the string
// and puts it on the first balloon line. The return value tells the balloon code whether a text
// was set.
int GetPrintCentreButtonTipText(HWND window)
{
    // IsChild accepts windows at any depth below the frame but not the frame itself. PrintCentre
    // is tested first because the frame handle is read from it.
    if (!PrintCentre || !window || !IsChild(PrintCentre->FrameWindow, window))
        return BALLOON_TEXT_NONE;
    // A window without a control id gives 0, which matches no row and falls through to the final
    // return.
    int id = GetDlgCtrlID(window);
    for (const ButtonText& b : kPrintCentreButtons)
        if (b.id == id) {
            char text[BALLOON_TIP_TEXT_SIZE];
            SetBalloonTipLine(0, LoadProgramString(b.text, text, sizeof text), nullptr);
            return BALLOON_TEXT_FILTERED;
        }
    return BALLOON_TEXT_NONE;
}
