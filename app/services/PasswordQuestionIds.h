// Ids of QUERYPASSWORDDIALOG, the password question of shelves and albums; included by .rc files.
#pragma once

#define IDD_QUERY_PASSWORD  "QUERYPASSWORDDIALOG"
#define IDC_PASSWORD_EDIT   11240
#define IDC_PASSWORD_PROMPT 11243
#define IDS_WRONG_PASSWORD  1648
