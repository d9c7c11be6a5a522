// Texts of the screen saver.
#pragma once
#define IDS_SAVER_CAPTION  1
#define IDS_SAVER_SETTINGS 2
