// Where the program keeps its data: the install folder, or the user's own data folder on systems with
// per-user folders, seeded once from the install folder.
#pragma once

// Install folder from the process command line: everything before "ZELMIO.BIN".
void TakeInstallFolder(char* out);
void SettleDataFolder(void);
// The per-user folder under appData for an install folder: the one it claimed before, else the
// unclaimed folder named after it, else a new "<name> (k)"; 1 with out set, 0 when none can be made.
int PickUserDataFolder(const char* appData, const char* installFolder, char* out);
// Notes in the folder's Profile.dat which install folder it belongs to.
void ClaimUserDataFolder(const char* folder, const char* installFolder);
