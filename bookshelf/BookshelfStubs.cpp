// What the album store calls of the bookshelf window until it exists.
#include "bookshelf/Bookshelf.h"

BookshelfViewStateRecord BookshelfViewState;

int GetShelfScrollRange(void)
{
    return 0;
}
void FitBookshelfWindowHeight(void) {}
