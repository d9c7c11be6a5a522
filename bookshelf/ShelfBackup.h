// The backup file (.ZBK): the program-wide profile and every file of every shelf's folders as stored
// units behind a magic and before a checksum; made from the shelf menu, restored over all albums.
#pragma once
#include <windows.h>

#define BACKUP_MAGIC     "ZelPro_BackupFileHeade2"
#define BACKUP_MAGIC_OLD "Zelmio_BackupFileHeader"
enum { BACKUP_MAGIC_SIZE = 23 };

int GetBackupFileVersion(const char* path); // 2 current, 1 older, 0 none
// 1 when the stored checksum matches; mode 1 after making a backup (1717), 2 before restoring (1701).
int VerifyBackupChecksum(HWND owner, const char* path, int mode);
// Writes the backup to path and verifies it; a failed one leaves no file. 1 ok.
int WriteBackupFile(HWND owner, const char* path);
// The shelf command: the estimate, the file chooser, the free space, then WriteBackupFile.
int BackupAllAlbums(HWND owner);
// Restores path (asks for it when null) over all albums; 1 ok.
int RestoreBackup(HWND owner, const char* path);
// The message that a drive lacks room: its free megabytes (rounded) and the megabytes needed.
void ShowSpaceNeeded(HWND owner, char drive, double freeMB, unsigned long neededMB);
