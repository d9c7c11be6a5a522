// The unpacked program update: Updata in the install folder with the list of what the archive
// unpacked into it (Updata.lst beside it), applied over the install folder at the next start.
#pragma once

// The list of the files under Updata, made after the archive was unpacked; 1 ok.
int RecordUnpackedUpdate(const char* installFolder);
// Deletes the list (before Updata is emptied for a new archive).
void ForgetUnpackedUpdate(const char* installFolder);
// Copies the listed files of Updata over the install folder, each old file renamed out of the way
// first; a failure puts every old file back and keeps Updata for the next start. Updata and its
// list go once every file arrived; a list with a name that leaves the install folder is thrown
// away with Updata. 1 when the update was applied and is gone.
int ApplyProgramUpdate(const char* installFolder);
// A listed name: relative, no drive or stream, no empty, "." or ".." part; not Updata itself.
int IsUpdateEntryName(const char* name);
