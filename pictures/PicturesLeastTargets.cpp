// What the picture tools call that other parts of the program build later, in their least form.
#include "PictureEditing.h"

void RefreshExplorerThumbnail(const char*) {} // the explorer's picture pane

