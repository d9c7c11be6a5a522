// The bookshelf window's view of the album table: the focused book and the scroll range.
#include "Bookshelf.h"
#include "BookshelfView.h"

void OnShelfAlbumCountChanged(int count)
{
    // the books after an added or removed album changed their numbers: their pictures follow
    ForgetSpineCaches();
    if (count == 0)
        BookshelfViewState.focusAlbum = 0;
    else if (BookshelfViewState.focusAlbum > count - 1)
        BookshelfViewState.focusAlbum = count - 1;
    BookshelfViewState.scrollRange = GetShelfScrollRange();
    if (BookshelfViewState.scrollPosition > BookshelfViewState.scrollRange)
        BookshelfViewState.scrollPosition = BookshelfViewState.scrollRange;
    if (BookshelfViewState.scrollPosition < 0)
        BookshelfViewState.scrollPosition = 0;
}

const char* GetActiveShelfAlbumFolder(void)
{
    return ActiveBookshelf.albumFolder;
}
