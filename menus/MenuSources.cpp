// Program-wide state of the menus and what they take from above.
#include "Menus.h"
#include "ContextMenus.h"

int MenuShowing;
HMENU OpenContextMenu;
MenuSourcesRecord MenuSources;
int MenuTargetBook = -1;
POINT ShelfMenuPoint;
