// The notice for a file made by a newer version of the program.
#pragma once
#define IDD_NEW_VERSION_NOTICE "REQUIRENEWVERSION"
#define IDC_NEW_VERSION_TEXT   14801
