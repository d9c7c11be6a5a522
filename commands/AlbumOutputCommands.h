// The album commands that send an album elsewhere: the slide show and its outputs, the screen
// saver, printing, the album file saved or mailed, and the data CD through the outside writer.
#pragma once
#include <windows.h>

struct AlbumRecord;

// 1, or 0 when the album's items could not be read.
int RunSlideShowCommand(HWND owner, AlbumRecord* album, int commandId);
// 1 made (or an empty album told so), 0 failed.
int MakeScreenSaver(HWND owner, AlbumRecord* album);
// mode 0 pictures, 1 picture facts, 2 calendar, 100 greeting card: the print centre's result.
int PrintAlbumCommand(HWND owner, AlbumRecord* album, int mode);
// Without mail the album-file writer's result, with mail the mail's.
int MailAlbumFile(HWND owner, AlbumRecord* album, int mail);
// paths: count paths of 260 bytes each. 1 after the writer ran, 0 when the user declined.
int WriteDataCdWithOutsideWriter(HWND owner, const char* paths, int count);
// Any of the commands above by command id; 0 when the id is none of them.
int RunAlbumOutputCommand(HWND owner, AlbumRecord* album, int commandId, int* result);

// The job file the CD writer reads: PathMax (the Path%d keys written), SmallDsp 1, and each
// existing path numbered from 1 without gaps. The number of paths written.
int WriteDataCdJobFile(const char* jobFile, const char* paths, int count);
// The mail's album-file path: folder\title.exe, the title shortened (never inside a double-byte
// character) so that the path stays within MAX_PATH - 1 characters. 0 when even that cannot fit.
int MakeMailAlbumFilePath(const char* folder, const char* title, char* out);
// A file that carries this program's name in its version resource.
int IsOwnProgramFile(const char* path);
