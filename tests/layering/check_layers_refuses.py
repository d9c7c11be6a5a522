#!/usr/bin/env python3
"""scripts/check-layers on small trees: each upward include, second spelling, twice-used header name
and unplaced folder is refused, and a tree that only includes downward passes."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checktree import refuses  # noqa: E402

CHECK = sys.argv[1]

BASE = {
    "platform/common/include/Common.h": "#pragma once\n",
    "app/services/ModalState.h": '#pragma once\n#include "Common.h"\n',
    "albumstore/AlbumRecord.h": '#pragma once\n#include "ModalState.h"\n',
    "bookshelf/Bookshelf.h": '#pragma once\n#include "AlbumRecord.h"\n',
    "albumview/AlbumView.h": '#pragma once\n#include "AlbumRecord.h"\n',
    "app/program/StartUp.cpp": '#include "Bookshelf.h"\n#include "AlbumView.h"\n',
    "app/res/Strings.rc": '#include "ModalState.h"\n',
}

CASES = [
    # (name, extra files, text the report must hold)
    ("services include a subsystem", {"app/services/Progress.cpp": '#include "Bookshelf.h"\n'},
     "app/services may not include bookshelf/Bookshelf.h"),
    ("the store includes the album window", {"albumstore/AlbumTable.cpp": '#include "AlbumView.h"\n'},
     "albumstore may not include albumview/AlbumView.h"),
    ("the platform includes the services", {"platform/common/src/Files.cpp": '#include "ModalState.h"\n'},
     "platform/common may not include app/services/ModalState.h"),
    ("a subsystem includes the top", {"bookshelf/Shelf.cpp": '#include "StartUp.h"\n', "app/program/StartUp.h": "#pragma once\n"},
     "bookshelf may not include app/program/StartUp.h"),
    ("a header spelled with its folder", {"bookshelf/Shelf.cpp": '#include "albumstore/AlbumRecord.h"\n'},
     'spell albumstore/AlbumRecord.h as "AlbumRecord.h"'),
    ("one header name twice", {"pictures/Bookshelf.h": "#pragma once\n"},
     "the header name Bookshelf.h is taken"),
    ("the store includes its dialogs",
     {"albumstore/dialogs/LayoutListDialog.h": "#pragma once\n", "albumstore/AlbumTable.cpp": '#include "LayoutListDialog.h"\n'},
     "albumstore may not include albumstore/dialogs/LayoutListDialog.h"),
    ("the program's resources include a window", {"app/res/Menus.rc": '#include "Bookshelf.h"\n'},
     "app may not include bookshelf/Bookshelf.h"),
    ("a folder without a place", {"newthing/Thing.cpp": '#include "Common.h"\n'},
     "newthing/Thing.cpp: its folder has no place"),
]

refuses(CHECK, BASE, CASES, "a downward tree")
