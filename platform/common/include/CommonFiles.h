// Paths and files. Paths are Shift-JIS in 260-byte caller buffers; 0x5C may be a trail byte.
#pragma once

COMMON_API void CatPath(char* path, const char* name); // appends name with one backslash
COMMON_API char* GetFileName(const char* path);        // points into path, after the last '\'
COMMON_API char* GetFileExtension(const char* path);   // after the last '.' of the name; null when none
COMMON_API void ChangeFileExtension(char* path, const char* ext); // replaces (or adds) the name's extension
COMMON_API int CheckFileExistence(const char* path);              // 0 none, 1 file, 2 folder
COMMON_API int RecursiveCopy(const char* source, const char* target,
                             int overwrite); // 1 ok, 0 at the first failure
COMMON_API int IsThisDirWritable(const char* folder);
COMMON_API int GetCurrentDirectoryShortPath(char* out); // 1 ok
COMMON_API int IsMappedDrive(const char* path);         // 0 for a network path without a drive letter
COMMON_API int MyGetTempPath(char* out);                // the system temporary folder, with trailing '\'
COMMON_API double GetFreeDiskSpace(const char* path);   // megabytes free on the path's drive
COMMON_API double GetFileSizeUnderDir(const char* folder, void* reserved, int* fileCount); // megabytes
COMMON_API int DeleteAllFilesUnderDir(const char* folder); // the folder itself stays; 1 ok
// Gives every file and folder under folder (not folder itself) the attributes; 0 when it is no folder.
COMMON_API int SetAllFileAttributesUnderDir(const char* folder, DWORD attributes);
COMMON_API int GetLongPath(const char* path, char* out);   // 1 ok; out empty on failure
COMMON_API int CreateZelmioTempFileName(const char* folder,
                                        char* out); // a new unused "*.tmp" name in folder; nothing created
COMMON_API int LoadFile(const char* path, void** block); // whole file into a new block; 1 ok
// Puts temp in place of target in one step; the old target stays when that fails. 1 ok.
COMMON_API int ReplaceFileWith(const char* temp, const char* target);
COMMON_API int SaveFile(const char* path, const void* data, size_t size, const FILETIME* created,
                        const FILETIME* written); // creates folders on the way
// Calls proc for every entry of folder matching pattern (without "." and ".."), with its full path;
// stops when proc returns 0 and then returns 0. A folder that cannot be listed counts as empty.
typedef int (*DirEntryProc)(const char* path, const WIN32_FIND_DATAA* entry, void* context);
COMMON_API int EnumDirEntries(const char* folder, const char* pattern, DirEntryProc proc, void* context);
COMMON_API const char* StepDBCS(const char* p);       // next character (CharNext in code page 932)
COMMON_API char* FindLastBackslash(const char* path); // DBCS-aware; null when none
// Unpacks the zip archive into folder (which must exist), making sub-folders as its entries say.
// Every entry name is checked first: an absolute name, a drive or stream (':') or a ".." part
// refuses the whole archive before anything is written. 1 ok; 0 with a message (Shift-JIS, cut to
// 512 bytes) in errorText, which may be null. Files unpacked before a later failure stay.
COMMON_API int DecompressFile(const char* archive, const char* folder, char* errorText);
