// The balloon tip texts of the wizard's buttons.
#include "Wizard.h"
#include "WizardIds.h"
#include "WizardState.h"
#include "BalloonHelp.h"
#include "MessageBoxes.h"

int GetWizardButtonTipText(HWND window)
{
    // Without the null test, a null window would match any button whose handle is null.
    if (!Wizard || !window)
        return BALLOON_TEXT_NONE;
    const struct {
        HWND button;
        int text;
    } buttons[] = {
        { Wizard->previous.window, IDS_WIZ_TIP_PREVIOUS },
        { Wizard->next.window, IDS_WIZ_TIP_NEXT },
        { Wizard->addPicture, IDS_WIZ_TIP_ADD_PICTURE },
        { Wizard->addText, IDS_WIZ_TIP_ADD_TEXT },
    };
    for (const auto& b : buttons)
        if (b.button == window) {
            char text[BALLOON_TIP_TEXT_SIZE];
            SetBalloonTipLine(0, LoadProgramString(b.text, text, sizeof text), nullptr);
            return BALLOON_TEXT_FILTERED;
        }
    return BALLOON_TEXT_NONE;
}
