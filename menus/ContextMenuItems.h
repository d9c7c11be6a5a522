// Item helpers of the context-menu builders: each adds its item only when its condition holds.
#pragma once
#include "Menus.h"
#include "SharedSubmenus.h"
#include "ProgramOptions.h"
#include "ProgramState.h"

// Thin wrappers let a menu builder write one line per item with its condition as the last
// argument, and short yes/no questions about options and presence flags serve as those conditions.
// The questions read the global state at the moment of the call, so nothing is cached between
// menus.
inline void Cmd(HMENU menu, int id, bool when = true)
{
    if (when)
        AppendCommandItem(menu, id, 0);
}
inline void Sep(HMENU menu, bool when = true)
{
    if (when)
        AppendSeparator(menu);
}
inline void Sub(HMENU menu, HMENU sub, int textId, bool when = true)
{
    if (when)
        AppendSubmenuItem(menu, sub, textId);
}
inline void Shared(HMENU menu, SharedSubmenuIndex which, bool when = true)
{
    if (when)
        AppendSubmenuItem(menu, SharedSubmenus[which], SharedSubmenuHeader(which));
}

// Options and presence flags the builders ask
inline bool NotEasy()
{
    return ProgramOptions.easymenu == 0;
}
inline bool OldPrint()
{
    return ProgramOptions.OldPrnt != 0;
}
inline bool OldEdit()
{
    return ProgramOptions.OldEdit != 0;
}
inline bool CdWriter()
{
    return ProgramState.CdWriterPath[0] != 0;
}
inline bool PageMaker()
{
    return ProgramState.PresenceFlags.pageSmithPlugin != 0;
}
inline bool YubinFile()
{
    return ProgramState.PresenceFlags.yubinFile != 0;
}
inline bool ClipArt()
{
    return ProgramState.PresenceFlags.clipArt != 0;
}
// The hook may be unset; the pointer is tested first, and a missing hook counts as no mail
// library.
inline bool MailBound()
{
    return MenuSources.MailLibraryBound && MenuSources.MailLibraryBound();
}
