// What the program loads of its own at start-up: the album and picture-window tables, the mobile
// destinations, the cursors and the slider picture.
#pragma once

int LoadProgramResources(void); // 1 ok
void FreeProgramResources(void);
void LoadMobileDestinations(void);
