// Program-wide state of the menus and what they take from above.
#include "Menus.h"

int MenuShowing;
HMENU OpenContextMenu;
MenuSourcesRecord MenuSources;
