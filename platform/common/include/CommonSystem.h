// System, profile and window queries.
#pragma once

COMMON_API int InitializeCommonDll(int flags);
COMMON_API void SetInstallFolder(const char* folder);
COMMON_API const char* GetInstallFolder(void);
COMMON_API int IsPaletteMode(void); // nonzero at 256 colours or fewer
COMMON_API int GetDisplayBpp(void);
COMMON_API int IsWin2KorXP(void); // the NT family from version 5 on (per-user data folders)
COMMON_API int IsWinNT(void);
COMMON_API int IsRestrictedUser(void); // nonzero when the user is not an administrator
COMMON_API int GetMyDataDir(const char* installFolder, char* out); // per-user data folder; 1 ok
COMMON_API int GetSystemFolderPath(int csidl, char* out);          // 1 ok
COMMON_API int GetProgramVersion(const char* file, DWORD* mostSignificant, DWORD* leastSignificant);
COMMON_API int GetBsGoldPath(char* out);         // kind of the CD-writing program found, 0 none
COMMON_API int GetDefaultBrowserPath(char* out); // 1 when a browser program was found
COMMON_API int GetCPUclockMHZ(void);
COMMON_API HWND MyFindWindow(const char* className);    // a top-level window of the class, or null
COMMON_API void GetDefFont(LOGFONTA* font, int height); // the program's standard font at a height
COMMON_API void CenterWindow(HWND window);
COMMON_API void TopLeftWindow(HWND window, HWND other); // into a corner of the work area clear of other
COMMON_API void EnableIME(HWND window, int enable);
COMMON_API const char* LoadMyString(HINSTANCE instance, int id); // a library buffer; copy at once
COMMON_API void UninitializeMpegAudioLibrary(void);
COMMON_API int MakeCertainOfDBCS(char* text); // cuts a trailing half double-byte character; 1 when cut
COMMON_API int SetScreenSaver(const char* program); // the user's screen saver from now on; 1 ok
COMMON_API int GetDefaultMailAddress(char* out); // the system mail account's sender (256 bytes); 1 found
COMMON_API int GetDefaultSmtpServer(char* out);  // the system mail account's SMTP server (256 bytes); 1 found
COMMON_API void GetDefFont2(LOGFONTA* font, int height); // the program's second (serif) face at a height
// The IME's reading string (GCS_RESULTREADSTR or GCS_COMPREADSTR in flags) as a block the caller
// frees with FreePtr; null when there is none.
COMMON_API char* ImeGetCompositionStr(HWND window, LPARAM flags);
COMMON_API const char* IsStrStr(const char* text, const char* part); // where part starts, or null
