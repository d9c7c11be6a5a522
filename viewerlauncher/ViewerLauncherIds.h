// Texts and the icon of the viewer launcher.
#pragma once
#define IDS_LAUNCHER_TITLE        300
#define IDS_LAUNCHER_NOT_SET_UP   1000
#define IDS_LAUNCHER_NO_MEMORY    1002
#define IDS_LAUNCHER_NETWORK_PATH 1003
