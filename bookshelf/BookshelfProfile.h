// The keys older versions left in a shelf's profile BKSPROF.DAT (its path: Bookshelf.h).
#pragma once

// Deletes the old font keys of the active shelf's profile and takes the old spine-title switch,
// from Profile.dat first, else from the shelf profile, deleting it in both; returns its value (0 none).
int TakeLegacyShelfKeys(void);
