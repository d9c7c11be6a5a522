// The album sub-menus that the shelf's and the album window's context menus share.
#pragma once
#include "ContextMenus.h"

// "Organise album": sorting, tidying, converting, the page count, the thumbnails and where the data
// lies. A locked album cannot be split or joined.
HMENU OrganiseAlbumSubmenu(ContextMenuBuild* build, bool layoutLocked, bool link, bool many, bool locked);
// "Enter all texts": the master text, and every picture's information as its text.
HMENU AllTextsSubmenu(ContextMenuBuild* build, bool masterText);
