// The hooks the window and the program's top fill in.
#include "ShelfHost.h"

BookshelfHostRecord BookshelfHost;
