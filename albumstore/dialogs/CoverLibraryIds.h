// Ids of the cover library dialog.
#pragma once

#define IDD_COVER_LIBRARY         "BOOKCVRLISTDLG"
#define IDC_COVER_CATALOGUE_PLACE 10264
#define IDC_COVER_DELETE          10267
