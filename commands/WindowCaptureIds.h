// Ids of the capture-mode dialog; included by WindowCapture.rc and the code.
#pragma once

#define IDD_CAPTURE_MODE "CAPTUREWINDIALOG"

// the dialog's two buttons end it with 1 and 0; closing it ends with -1
#define IDC_CAPTURE_WHOLE_WINDOW 1
#define IDC_CAPTURE_CLIENT_AREA  2
