// What the print centre asks of the album commands above it. The program's top fills
// PrintCentreHost at start-up and tests install fakes; a null entry means the command is not there.
#pragma once
#include <windows.h>

struct PrintCentreHostRecord {
    // the mail dialog with one picture (no subject, no memo or sound); the dialog's result
    int (*MailPicture)(HWND owner, const char* picturePath);
    // the JPEG quality dialog over a picture file (kind 1 JPEG, context 3 the program's); 1 on OK
    // with *quality set
    int (*AskPictureQuality)(HWND owner, int kind, const char* path, int context, int* quality);
};
extern PrintCentreHostRecord PrintCentreHost;
