// Private messages between the program's windows and from a second start.
#pragma once
#include <windows.h>

enum {
    UM_AFTERFIRSTPAINT = 0x7400,    // 0 / 0
    UM_ENSUREALBUMLAYOUTS = 0x7401, // 0 / 0
    UM_ADOPTALBUMFILES = 0x7402,    // 0 / 0
    UM_DROPPEDONBOOK = 0x7403,      // unused value / 0
    UM_PLAYITEMSOUND = 0x7404,      // item index / 0
    UM_RUNCOMMANDFILE = 0x7405,     // 0 / 0
    UM_COMMANDFILE = 0x7406,        // atom of the command-file path / 0
    UM_SCANNERLAUNCH = 0x7407,      // atom of the device name / atom of the event name
    UM_PLAYPAGEMEDIA = 0x7408,      // 0 / 0
    UM_OPENFILE = 0x7409,           // atom of one file path / 0
    UM_OPENPENDINGFILES = 0x740A,   // 0 / 0
    UM_RUNWIZARD = 0x740B,          // wizard start type / 0
    UM_CARDJOB = 0x740C,            // atom of "/DCF:" plus the drive letter / 0
    UM_RENDERDRAGDATA = 0x740F,     // clipboard format / HGLOBAL* to fill (sent)
    UM_INSERTPICTURE = 0x7410,      // insert position + 1 / atom of a temporary picture file
    UM_NEWSARRIVED = 0x7420,        // 0 / 0: the online client's news came in (posted from its thread)
    UM_SHELFSHOWN = 0x7421,         // 0 / 0: the shelf is on screen; what its first view did not need
};

// Reads the atom's text (at most size - 1 characters) and deletes the atom.
int TakeGlobalAtomText(WPARAM atom, char* out, int size);
