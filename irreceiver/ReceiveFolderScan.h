// ReceiveFolderScan.h - looking for a new picture note in the service's receive folder.
#pragma once
#include <stdint.h>
#include <string>

#define IR_NOTE_NAME_PART "pic.vnt" // received picture notes have it in their names

// Counts the files of folder (not the folders). A file with IR_NOTE_NAME_PART in its name created
// after *startTime (seconds since 1970) moves *startTime to its creation time and becomes
// *noteName, so the newest note wins and none is taken twice.
int ScanReceiveFolder(const char* folder, int64_t* startTime, std::string* noteName);

// folder + "\" + name, no doubled separator; false when it does not fit MAX_PATH.
bool JoinReceivePath(const char* folder, const char* name, char* out);
