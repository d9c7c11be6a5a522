#!/usr/bin/env python3
"""scripts/check-ids on small trees: a second name for a string, command or timer id, a message box
given a bare number or a local alias, and a string entered twice are refused; a tidy tree passes."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checktree import refuses  # noqa: E402

CHECK = sys.argv[1]

BASE = {
    "app/services/StringIds.h": "#pragma once\n#define IDS_OUT_OF_MEMORY 1602\n#define IDS_BUSY 1752 // busy\n",
    "app/services/CommandIds.h": "#pragma once\n#define IDM_HELP_INDEX 20319\n",
    "app/services/TimerIds.h": "#pragma once\n#define TIMER_SCOPE 1\n#define TIMER_BALLOON_TIP 1\n",
    "app/res/Strings.rc": 'STRINGTABLE\nBEGIN\n    IDS_OUT_OF_MEMORY, "a"\n    1752, "b"\nEND\n',
    "bookshelf/Shelf.cpp": ('#include "StringIds.h"\nvoid F(HWND w, int id)\n{\n    ShowError(w, IDS_OUT_OF_MEMORY);\n'
                            '    ShowError(w, id);\n    AskQuestion(w, flag ? IDS_BUSY : IDS_OUT_OF_MEMORY);\n'
                            '    LoadProgramString(IDS_BUSY, buf, 256);\n    SetTimer(w, TIMER_SCOPE, 500, 0);\n}\n'),
    "bookshelf/Shelf.h": "#pragma once\nenum { SHELF_SCROLLBAR_SHOWN_MS = 3000, ALBUM_TIMER_MS = 50 };\n",
    # the separate DLLs keep their own ids
    "online/OnlineStringIds.h": "#pragma once\n#define IDS_ONLINE_NO_MEMORY 1602\n",
}

CASES = [
    # (name, extra files, text the report must hold)
    ("a string id with a second name", {"bookshelf/ShelfIds.h": "#pragma once\n#define IDS_NO_MEMORY 1602\n"},
     "the string id 1602 has two names, IDS_OUT_OF_MEMORY"),
    ("a command id with a second name", {"menus/MenuIds.h": "#pragma once\n#define IDM_HELP 20319\n"},
     "the command id 20319 has two names"),
    ("a name defined twice", {"pictures/PictureIds.h": "#pragma once\n#define IDS_BUSY 1752\n"},
     "IDS_BUSY is defined again"),
    ("an enum alias of a command", {"pictures/Keys.cpp": "enum { IDM_F1 = IDM_HELP_INDEX };\n"},
     "IDM_F1 is a second name of IDM_HELP_INDEX"),
    ("a timer id outside TimerIds.h", {"albumview/Window.h": "enum {\n    ALBUM_THUMBNAIL_TIMER = 13,\n};\n"},
     "the timer id ALBUM_THUMBNAIL_TIMER belongs in app/services/TimerIds.h"),
    ("a message box given a number", {"albumview/Open.cpp": "void G(HWND w)\n{\n    ShowError(w, 1605);\n}\n"},
     "albumview/Open.cpp:3: ShowError is given the bare number 1605"),
    ("a message box given a local alias",
     {"bookshelf/Events.cpp": "enum { STRING_FAILED = 1641 };\nvoid H(HWND w)\n{\n    ConfirmOperationDN(w, STRING_FAILED);\n}\n"},
     "ConfirmOperationDN is given STRING_FAILED"),
    ("a string loaded by number", {"menus/Text.cpp": "void T(char* b)\n{\n    LoadProgramString(1066, b, 256);\n}\n"},
     "LoadProgramString is given the bare number 1066"),
    ("a string entered twice", {"bookshelf/Shelf.rc": 'STRINGTABLE\nBEGIN\n    1602, "c"\nEND\n'},
     "the string 1602 is entered again (first at app/res/Strings.rc:3)"),
]

refuses(CHECK, BASE, CASES, "a tidy tree")
