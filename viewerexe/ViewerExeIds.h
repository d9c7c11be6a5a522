// Texts of the self-contained viewer program.
#pragma once
#define IDS_VIEWEREXE_NO_BROWSER 1000
