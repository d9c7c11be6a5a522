// MessageFile.h - the MIME message file that is written before anything goes on the wire.
#pragma once
#include <winsock2.h>
#include <windows.h>
#include <stddef.h>

#define MAIL_BOUNDARY "----=_NextPart_000_01BD9BCC.27000BB0"

// Name of the next message file ("3CVF453001.eml") into a 256-byte buffer; records the code.
int MakeMessageFileName(char* out);
// The same from a given time and counter (1 to 99).
void FormatMessageFileName(const SYSTEMTIME* local, int counter, char* out, size_t capacity);

// Writes the current message (g_MailState.message) to path; 1 on success, else 0 with the code recorded.
int WriteMessageFile(const char* path);

// Date header value of the local time now, e.g. "Wed, 31 Dec 2003 15:45:30 +0900"; records the code.
int FormatMailDate(char* out, size_t capacity);
// The same from a local time and a bias in minutes (UTC = local time + bias).
void FormatMailDateFrom(const SYSTEMTIME* local, int bias, char* out, size_t capacity);
// The bias in force for the zone information and the id GetTimeZoneInformation answered.
int MailZoneBias(const TIME_ZONE_INFORMATION* zone, DWORD zoneId);

// Message-ID value without the angle brackets; records the code.
int MakeMessageId(char* out, size_t capacity);

// Splits after the last backslash or colon (Shift-JIS aware); either output may be null.
// Both outputs hold 256 bytes.
void SplitPathName(const char* path, char* folder, char* name);
