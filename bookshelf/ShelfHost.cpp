// The hooks the window and the program's top fill in.
#include "bookshelf/ShelfHost.h"

BookshelfHostRecord BookshelfHost;
