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
// the bookshelf window's own timers (besides the forwarded jobs above, which it also runs)
#define TIMER_SHELF_SCROLLBAR 19
#define TIMER_SHELF_STARTUP   20
#define TIMER_SHELF_NEWS      22
// the album window's thumbnail reading
#define TIMER_ALBUM_THUMBNAILS 13
// the album window's watch over the album animation shown in an image window
#define TIMER_ALBUM_ANIMATION_WATCH 10
// the image window: its file watch and its full-quality redraw
#define TIMER_FILEWATCH 11
#define TIMER_QUALITY   21
// the full-screen picture's return to the foreground
#define TIMER_FULL_SCREEN_FOREGROUND 1
// the scope window's redraw
#define TIMER_SCOPE 1
// balloon help: hovering (on the window it watches) and the tip's own fading
#define TIMER_BALLOON_HOVER 10
#define TIMER_BALLOON_TIP   1
// the slide show: its picture timer and the command held back while a movie plays
#define TIMER_SLIDESHOW_TICK     10
#define TIMER_SLIDESHOW_DEFERRED 11
#define TIMER_SLIDESHOW_AHEAD    12 // decodes the next picture once the current one is painted
// dialogs' and shows' own timers, each on its own window
#define TIMER_OVERLAY_PREVIEW 1
#define TIMER_SLIDESHOW_INTERVAL 1
#define TIMER_FRAME_POSITION 1
#define TIMER_RESIZE_QUESTION 1
#define TIMER_PLAY_ALBUM_PAGE 1
#define TIMER_SHOW_CONFIG_REWRITE 1
#define TIMER_STACK_PHOTO 1
#define TIMER_PC_EDIT 1
#define TIMER_PC_SHOW 2
// the mail dialog: the picture size and quality applied a second after the last change
#define TIMER_MAIL_SIZE 1
// the explorer: its menu bar after creation (frame), the pane's one-cell-per-tick fill (tree) and
// the wait for a running insertion job to end (frame)
#define TIMER_EXPLORER_MENU         1
#define TIMER_EXPLORER_THUMBNAILS   14
#define TIMER_EXPLORER_INSERT_WATCH 23
// the effect, automatic correction and quality dialogs: their previews
#define TIMER_EFFECT_PREVIEW 1
#define TIMER_AUTOCLEAN_PREVIEW 1
#define TIMER_QUALITY_PREVIEW 1
#define TIMER_QUALITY_ESTIMATE 2 // the album variant's trial conversion
// the picture chooser: its list or catalogue is rebuilt one second after the last move
#define TIMER_PICTURE_CHOOSER_BUILD 1
#define TIMER_ALBUM_CHOOSER_BUILD 1
// the plain-picture and join dialogs check a typed size one second after the last change
#define TIMER_NEW_PICTURE_SIZE 1
// the album animation's setup dialog applies a typed size one second after the last change
#define TIMER_ANIMATION_SETUP_APPLY 1
// the address dialog's two pages, each settling its edits a second after the last change
#define TIMER_ATENA_TO_SETTLE 1
#define TIMER_ATENA_FROM_SETTLE 2
// the album catalogue print's set-up counts its pages two seconds after a grid or range change
#define TIMER_CATALOG_PRINT_PAGES 1
