// The balloon tip texts of the print centre's tool buttons: one fixed text each.
#include "PrintCentre.h"
#include "PrintCentreIds.h"
#include "PrintCentreState.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"

namespace {

// The print centre's tool buttons by control id.
struct ButtonText {
    int id, text;
};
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
};

} // namespace

int GetPrintCentreButtonTipText(HWND window)
{
    if (!PrintCentre || !window || !IsChild(PrintCentre->FrameWindow, window))
        return BALLOON_TEXT_NONE;
    int id = GetDlgCtrlID(window);
    for (const ButtonText& b : kPrintCentreButtons)
        if (b.id == id) {
            char text[BALLOON_TIP_TEXT_SIZE];
            SetBalloonTipLine(0, LoadProgramString(b.text, text, sizeof text), nullptr);
            return BALLOON_TEXT_FILTERED;
        }
    return BALLOON_TEXT_NONE;
}
