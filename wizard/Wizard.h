// The beginner wizard: a modal step-by-step frame that carries out one of thirteen functions with
// chosen pictures, or makes an album from chosen pictures, a layout, a cover and a name; in its cover
// mode it edits an album's cover.
#pragma once
#include <windows.h>
#include "AlbumRecord.h"

enum WizardStep {
    WIZ_STEP_FUNCTION = 100,
    WIZ_STEP_SOURCE = 101,
    WIZ_STEP_PICTURES = 102,
    WIZ_STEP_RUN_FUNCTION = 103,
    WIZ_STEP_LAYOUT = 200,
    WIZ_STEP_SHEET = 201,
    WIZ_STEP_COVER = 202,
    WIZ_STEP_NAME = 203,
    WIZ_STEP_MAKE_ALBUM = 205,
    WIZ_STEP_EDIT_COVER = 250,
};

enum WizardFunction {
    WIZ_FN_ALBUM = 0,
    WIZ_FN_EDIT = 1,
    WIZ_FN_AUTO_CORRECT = 2,
    WIZ_FN_PHOTO_BOOK = 3,
    WIZ_FN_SLIDE_SHOW = 4,
    WIZ_FN_MAIL = 5,
    WIZ_FN_GREETING_CARD = 6,
    WIZ_FN_CD_R = 7,
    WIZ_FN_MOBILE = 8,
    WIZ_FN_WALLPAPER = 9,
    WIZ_FN_PRINT = 10,
    WIZ_FN_CALENDAR = 11,
    WIZ_FN_CATALOGUE = 12,
    WIZ_FN_COUNT = 13,
};

enum WizardSource {
    WIZ_SRC_TWAIN = 0,
    WIZ_SRC_CARDS = 1,
    WIZ_SRC_FOLDER = 6,
    WIZ_SRC_FILES = 7,
    WIZ_SRC_ALBUM = 8
};

enum { WIZ_START_PLAIN = 0, WIZ_START_CARD_JOB = 1, WIZ_START_AT_SOURCE = 2, WIZ_START_COVER = 3 };

// 1 when the wizard ran, 0 when it was refused or could not start.
int RunWizard(HWND owner, int startType, AlbumRecord* album);
// The run without its loop, for RunWizard and tests: OpenWizard makes the state and the frame (1 ok);
// CloseWizard frees what is left and ends the modal state.
int OpenWizard(HWND owner, int startType, AlbumRecord* album);
void CloseWizard(HWND owner);
// 1 when the window's class, or its parent's, is one of the wizard's.
int IsWizardWindow(HWND window);
// A balloon tip's text for one of the wizard's buttons (BALLOON_TEXT_*).
int GetWizardButtonTipText(HWND window);
void GoToWizardStep(int step);
