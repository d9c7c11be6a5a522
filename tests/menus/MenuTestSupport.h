// Helpers of the menu tests: a clean program state and menu trees written out as text.
#pragma once
#include <windows.h>
#include <string>

namespace menutest {
// Options, state and lists as at start-up, the strings from this program's resources.
void ResetMenuState();
// "20319,-,20320,20321g,20653(20644,20645)": ids, '-' separators, 'g' grayed, headers with children.
std::string DumpMenu(HMENU menu);
// The same with each command id by its name in CommandIds.h less "IDM_", a grayed one ending in '*':
// "HELP_INDEX,-,ABOUT,VERSION*,FRAME_PLACEMENT_MENU(...)".
std::string DumpMenuNamed(HMENU menu);
// The CP932 text of a string as UTF-8, for comparing with readable literals.
std::string Utf8(const char* cp932);
} // namespace menutest
