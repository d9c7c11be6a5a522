// Timer ids of the program's windows.
#pragma once

#define TIMER_HIDDEN_ANIMATION 1 // the hidden animation's own window
// the main window's forwarded jobs
#define TIMER_COMMANDFILE  12
#define TIMER_PENDINGFILES 16
#define TIMER_CARDJOB      18
// the album store's file insertion job (on the bookshelf or the main window)
#define TIMER_INSERT_FILES 17
// a bookmark tab's tag file, deleted after the drag
#define TIMER_TAG_FILE 14
// dragging items out: the album window's removal of items whose pictures were moved away
#define TIMER_ALBUM_REMOVAL 11
