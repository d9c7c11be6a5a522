// The clipboard formats for albums, pages and files. Not registered yet.
#include "Commands.h"

void RegisterAlbumClipboardFormats(void) {}
