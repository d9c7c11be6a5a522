// Carrying out the operation of a command file once the bookshelf window runs.
#pragma once
#include <windows.h>

struct AlbumRecord;

// The job's new album as the command file's [album] keys describe it, from the built-in defaults.
void MakeCommandFileAlbumModel(AlbumRecord* model);
// Runs the pending job's operation on its files and ends the job. 1 when an operation ran.
int RunCommandFileJob(HWND shelf);
