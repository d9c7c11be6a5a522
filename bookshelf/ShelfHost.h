// What the shelf code asks of the bookshelf window and of the program's top, filled in by them.
// A null entry means there is nothing to do.
#pragma once

struct BookshelfHostRecord {
    // The main window (bookshelf or explorer) for the active shelf; nonzero when it exists.
    int (*CreateMainWindow)(void);
    // Frees and loads the shelf's design pictures again after the active shelf changed; 1 ok.
    int (*ReloadShelfDesign)(void);
    // Paints album n as soon as its record is in the table; 0 once the books read so far no longer
    // fit in the view (it is then not called again for this load).
    int (*PaintLoadedBook)(int n);
};
extern BookshelfHostRecord BookshelfHost;
