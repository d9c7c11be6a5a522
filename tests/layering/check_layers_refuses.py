#!/usr/bin/env python3
"""scripts/check-layers on small trees: each upward include, second spelling, twice-used header name
and unplaced folder is refused, and a tree that only includes downward passes."""
import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

BASE = {
    "platform/common/include/Common.h": "#pragma once\n",
    "app/services/ModalState.h": '#pragma once\n#include "Common.h"\n',
    "albumstore/AlbumRecord.h": '#pragma once\n#include "ModalState.h"\n',
    "bookshelf/Bookshelf.h": '#pragma once\n#include "AlbumRecord.h"\n',
    "albumview/AlbumView.h": '#pragma once\n#include "AlbumRecord.h"\n',
    "app/StartUp.cpp": '#include "Bookshelf.h"\n#include "AlbumView.h"\n',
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
    ("a subsystem includes the top", {"bookshelf/Shelf.cpp": '#include "StartUp.h"\n', "app/StartUp.h": "#pragma once\n"},
     "bookshelf may not include app/StartUp.h"),
    ("a header spelled with its folder", {"bookshelf/Shelf.cpp": '#include "albumstore/AlbumRecord.h"\n'},
     'spell albumstore/AlbumRecord.h as "AlbumRecord.h"'),
    ("one header name twice", {"pictures/Bookshelf.h": "#pragma once\n"},
     "the header name Bookshelf.h is taken"),
    ("a folder without a place", {"newthing/Thing.cpp": '#include "Common.h"\n'},
     "newthing/Thing.cpp: its folder has no place"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
        return p.returncode, p.stdout


failed = 0
code, out = run(BASE)
if code != 0:
    print(f"FAIL a downward tree is refused:\n{out}")
    failed += 1
for name, extra, expected in CASES:
    code, out = run({**BASE, **extra})
    if code == 0 or expected not in out:
        print(f"FAIL {name}: exit {code}\n{out}")
        failed += 1
print(f"{len(CASES) + 1 - failed} passed, {failed} failed")
sys.exit(1 if failed else 0)
