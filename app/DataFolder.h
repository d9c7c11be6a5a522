// Where the program keeps its data: the install folder, or the user's own data folder on systems with
// per-user folders, seeded once from the install folder.
#pragma once

// Install folder from the process command line: everything before "ZELMIO.BIN".
void TakeInstallFolder(char* out);
void SettleDataFolder(void);
