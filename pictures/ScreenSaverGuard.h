// Keeping the screen saver away while a show runs, for this session only: nothing is written to
// the user's settings, so a show that never ends cleanly cannot leave the screen saver off.
#pragma once

int SuppressScreenSaver(void);          // whether it was active before
void RestoreScreenSaver(int wasActive); // puts that back
