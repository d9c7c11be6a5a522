// BeamPicIds.h - resource ids of BEAMPIC.DLL. The string ids of the errors equal the result codes.
#pragma once

#define IDD_IRRECEIVE 4000
#define IDC_IRSTATUS  4001

#define IDS_IR_UNKNOWN_ERROR 1000
#define IDS_IR_NO_SERVICE    1001
#define IDS_IR_NOT_A_PICTURE 1002
#define IDS_IR_WRITE_FAILED  1003
#define IDS_IR_NO_FOLDER     1004 // kept in the table; no path shows it
#define IDS_IR_STATUS_DOT    1005
#define IDS_IR_ERROR_CAPTION 1006
