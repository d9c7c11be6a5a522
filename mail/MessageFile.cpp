// MessageFile.cpp - writes the message as an Internet message file: headers, ISO-2022-JP text,
// Base64 attachments. Written in text mode, so every "\n" is stored as CR LF.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "Base64.h"
#include "HeaderText.h"
#include "MailState.h"
#include "MessageFile.h"
#include "SjisConvert.h"

// Turns the message held in g_MailState into a complete mail file on disk. WriteMessageFile opens
// the file and passes it to WriteMessageBody, which writes the headers, the text part and then the
// attachments, in that order. The helpers hand back a code or 0/1, the first failure stops the
// writing, and WriteMessageFile then removes the partial file. Two process-wide counters keep file
// names and message ids apart when several are made within one second.
static int s_fileNameCounter; // first name of a process ends in 01
static unsigned long s_messageIdCounter;

static const char* const kDayNames[7] = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
static const char* const kMonthNames[12] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Header lines are kept under this length by folding between recipients.
static const size_t kMaxHeaderLine = 998;

// Month 12 becomes C and hour 23 becomes N; a value outside 0 to 35 gives '0' instead of reading
// past the table.
static char ToBase36(int value)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return value >= 0 && value < 36 ? digits[value] : '0';
}

// 31 December 2003, 15:45:30 with counter 1 gives 3, C, V, F, 45, 30, 01. The year keeps its last
// digit only, so names recur after ten years.
void FormatMessageFileName(const SYSTEMTIME* local, int counter, char* out, size_t capacity)
{
    char year[2] = { (char)('0' + local->wYear % 10), 0 };
    char month[2] = { ToBase36(local->wMonth), 0 };
    char day[2] = { ToBase36(local->wDay), 0 };
    char hour[2] = { ToBase36(local->wHour), 0 };
    snprintf(out, capacity, "%-1.1s%-1.1s%-1.1s%-1.1s%02d%02d%02d.eml", year, month, day, hour,
             local->wMinute, local->wSecond, counter);
}

int MakeMessageFileName(char* out)
{
    if (!out)
        return SetMailError(ER_PARAM);
    // Runs 1 to 99 and then back to 1 (99 % 99 + 1), which keeps the counter at two digits.
    s_fileNameCounter = s_fileNameCounter % 99 + 1;
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatMessageFileName(&now, s_fileNameCounter, out, 256);
    return SetMailError(ER_NORMAL);
}

// The seasonal part is added to the base bias: 300 with a daylight bias of -60 gives 240, written
// as -0400. With an unknown id the base bias stands alone.
int MailZoneBias(const TIME_ZONE_INFORMATION* zone, DWORD zoneId)
{
    if (zoneId == TIME_ZONE_ID_DAYLIGHT)
        return (int)(zone->Bias + zone->DaylightBias);
    if (zoneId == TIME_ZONE_ID_STANDARD)
        return (int)(zone->Bias + zone->StandardBias);
    return (int)zone->Bias;
}

void FormatMailDateFrom(const SYSTEMTIME* local, int bias, char* out, size_t capacity)
{
    char zone[16];
    // The bias is what must be added to local time to reach UTC, so its sign is the reverse of the
    // printed offset: -540 prints +0900, -330 prints +0530 and 300 prints -0500.
    if (bias < 0)
        snprintf(zone, sizeof(zone), "+%02d%02d", -bias / 60, -bias % 60);
    else
        snprintf(zone, sizeof(zone), "-%02d%02d", bias / 60, bias % 60);
    // A month out of range falls back to January so that the index stays inside the table.
    int month = local->wMonth >= 1 && local->wMonth <= 12 ? local->wMonth - 1 : 0;
    snprintf(out, capacity, "%s, %02d %s %02d %02d:%02d:%02d %s", kDayNames[local->wDayOfWeek % 7],
             local->wDay, kMonthNames[month], local->wYear, local->wHour, local->wMinute, local->wSecond,
             zone);
}

int FormatMailDate(char* out, size_t capacity)
{
    if (!out)
        return SetMailError(ER_PARAM);
    TIME_ZONE_INFORMATION zone;
    DWORD zoneId = GetTimeZoneInformation(&zone);
    // A failed query leaves nothing usable in the structure, so it is zeroed and the bias becomes
    // 0.
    if (zoneId == TIME_ZONE_ID_INVALID) {
        ZeroMemory(&zone, sizeof(zone));
        zoneId = TIME_ZONE_ID_UNKNOWN;
    }
    SYSTEMTIME now;
    GetLocalTime(&now);
    FormatMailDateFrom(&now, MailZoneBias(&zone, zoneId), out, capacity);
    return SetMailError(ER_NORMAL);
}

int MakeMessageId(char* out, size_t capacity)
{
    if (!out)
        return SetMailError(ER_PARAM);
    char host[100];
    if (gethostname(host, sizeof(host)) != 0)
        strcpy(host, "localhost");
    // Guarantees an end for the %s below even if the host name fills the buffer.
    host[sizeof(host) - 1] = 0;
    SYSTEMTIME now;
    GetLocalTime(&now);
    // The year counts from 1900, so 2003 is written as 103. The counter separates ids made in the
    // same second.
    snprintf(out, capacity, "%02d%02d%02d%02d%02d%02d.%lu@%s", now.wMonth, now.wDay, now.wYear - 1900,
             now.wHour, now.wMinute, now.wSecond, s_messageIdCounter, host);
    s_messageIdCounter++;
    return SetMailError(ER_NORMAL);
}

// The separator itself goes to neither output: "C:\mail\a.txt" gives "C:\mail" and "a.txt".
// Without a separator the folder is empty and the name is the whole path.
void SplitPathName(const char* path, char* folder, char* name)
{
    const char* cut = NULL; // the last separator
    for (const char* p = path; *p; p++) {
        if (IsSjisLeadByte((uint8_t)*p)) { // 0x5C may be a trail byte
            // A lead byte at the very end must not carry the scan past the terminator.
            if (p[1])
                p++;
            continue;
        }
        if (*p == '\\' || *p == ':')
            cut = p;
    }
    const char* base = cut ? cut + 1 : path;
    if (name) {
        strncpy(name, base, 255);
        // strncpy writes no terminator when the name has 255 characters or more.
        name[255] = 0;
    }
    if (folder) {
        size_t n = cut ? (size_t)(cut - path) : 0;
        if (n > 255)
            n = 255;
        memcpy(folder, path, n);
        folder[n] = 0;
    }
}

// One mailbox as written in From, To and CC: the display form of the name and the address.
static int FormatMailbox(const MailAddressNode* node, char* out, size_t capacity)
{
    char name[2048];
    if (EncodeHeaderText(node->name, strlen(node->name), name, sizeof(name), " ") < 0)
        return 0;
    const char* format = NeedsHeaderEncoding(node->name) ? "\"%s\" <%s>" : "%s <%s>";
    int n = snprintf(out, capacity, format, name, node->address);
    // snprintf answers the length it needed, so a value of capacity or more means the mailbox was
    // cut; callers turn the 0 into ER_PARAM.
    return n >= 0 && (size_t)n < capacity;
}

// Starts at head->next because the head is only an anchor. The running length counts what is
// already on the current line, so a fold comes before the recipient that would overflow it.
static int WriteAddressLine(FILE* f, const char* field, const MailAddressNode* head)
{
    fputs(field, f);
    size_t lineLength = strlen(field);
    for (const MailAddressNode* node = head->next; node; node = node->next) {
        char mailbox[2400];
        if (!FormatMailbox(node, mailbox, sizeof(mailbox)))
            return 0;
        // Counts the space in front and a comma that may follow. After "To:" (3) a mailbox of 20
        // gives 22, so the line stands at 24 until its comma is written.
        size_t add = strlen(mailbox) + 2;
        if (node != head->next) {
            fputc(',', f);
            lineLength++;
            if (lineLength + add > kMaxHeaderLine) { // fold only where one line would be too long
                // The space printed before the next mailbox now opens the line, which is what
                // marks it as a continuation of the header.
                fputc('\n', f);
                lineLength = 0;
            }
        }
        fprintf(f, " %s", mailbox);
        lineLength += add - 1;
    }
    fputc('\n', f);
    return 1;
}

// Line ends of the caller's text become "\n" (CR LF and a lone CR alike).
static size_t NormaliseLineEnds(const char* text, char* out)
{
    // The output never outgrows the input and gets no terminator; the caller works with the
    // returned length.
    size_t n = 0;
    for (const char* p = text; *p; p++) {
        // A plain byte test is enough, as 0x0D cannot be a Shift-JIS trail byte.
        if (*p == '\r') {
            out[n++] = '\n';
            if (p[1] == '\n')
                p++;
        } else {
            out[n++] = *p;
        }
    }
    return n;
}

static int WriteTextPart(FILE* f, const char* text)
{
    size_t length = strlen(text);
    char* plain = (char*)malloc(length + 1);
    size_t capacity = length * 5 + 8; // a half-width kana between ASCII costs up to 9 bytes per 2
    uint8_t* jis = (uint8_t*)malloc(capacity);
    if (!plain || !jis) {
        free(plain);
        free(jis);
        return ER_MEMORY;
    }
    length = NormaliseLineEnds(text, plain);
    // The buffer covers the worst case, so the whole text is converted and the consumed count is
    // not needed.
    size_t n = SjisToIso2022Jp((const uint8_t*)plain, length, jis, capacity, NULL);
    // Write errors are not tested here; they stay set on the stream until WriteMessageFile asks
    // ferror.
    fwrite(jis, 1, n, f);
    // Ends the text's last line, so a boundary that follows starts on a line of its own.
    fputc('\n', f);
    free(plain);
    free(jis);
    return ER_NORMAL;
}

static int WriteAttachment(FILE* f, const MailAddressNode* node)
{
    FILE* in = fopen(node->address, "rb");
    if (!in)
        return ER_FILE_OPEN;
    char name[256];
    if (node->name[0]) {
        strcpy(name, node->name);
    } else {
        SplitPathName(node->address, NULL, name);
    }
    char header[2048];
    if (EncodeHeaderText(name, strlen(name), header, sizeof(header), " ") < 0) {
        fclose(in);
        return ER_PARAM;
    }
    fprintf(f, "--%s\n", MAIL_BOUNDARY);
    fprintf(f, "Content-Type: application/octet-stream; name=\"%s\"\n", header);
    fputs("Content-Transfer-Encoding: base64\n", f);
    fprintf(f, "Content-Disposition: attachment; filename=\"%s\"\n", header);
    // The newline at the top of each pass serves three ends: the first closes the headers with an
    // empty line, later ones end the previous Base64 line, and the last comes just before the loop
    // stops. 57 bytes make 76 characters with no padding, so a 100-byte file gives lines of 76 and
    // 60.
    for (;;) {
        fputc('\n', f);
        uint8_t chunk[57];
        size_t got = fread(chunk, 1, sizeof(chunk), in);
        if (got == 0)
            break;
        char line[80];
        EncodeBase64(chunk, got, line, sizeof(line));
        fputs(line, f);
    }
    // A read error also ends the loop with 0 bytes, and it can be told from the end of the file
    // only while the stream is open.
    int failed = ferror(in);
    fclose(in);
    return failed ? ER_FILE_OPEN : ER_NORMAL;
}

static int WriteMessageBody(FILE* f, const MailMessage* m)
{
    char line[2048];
    if (FormatMailDate(line, sizeof(line)) != 1)
        return ER_ERROR;
    fprintf(f, "Date: %s\n", line);

    // A temporary node lets the sender go through the same formatting as the recipients; its
    // fields have the same sizes as those copied.
    MailAddressNode from;
    ZeroMemory(&from, sizeof(from));
    strcpy(from.name, m->fromName);
    strcpy(from.address, m->fromAddress);
    if (!FormatMailbox(&from, line, sizeof(line)))
        return ER_PARAM;
    fprintf(f, "From: %s\n", line);
    if (m->toList.next && !WriteAddressLine(f, "To:", &m->toList))
        return ER_PARAM;
    if (m->ccList.next && !WriteAddressLine(f, "CC:", &m->ccList))
        return ER_PARAM;

    if (EncodeHeaderText(m->subject, strlen(m->subject), line, sizeof(line), "\n ") < 0)
        return ER_PARAM;
    fprintf(f, "Subject: %s\n", line);
    if (MakeMessageId(line, sizeof(line)) != 1)
        return ER_ERROR;
    fprintf(f, "Message-ID: <%s>\n", line);
    fputs("MIME-Version: 1.0\n", f);

    int multipart = m->attachmentList.next != NULL;
    if (multipart) {
        fprintf(f, "Content-Type: multipart/mixed; boundary=\"%s\"\n", MAIL_BOUNDARY);
        fputs("Content-Transfer-Encoding: 7bit\n", f);
        fputs("\nThis is a multi-part message in MIME format.\n\n", f);
        fprintf(f, "--%s\n", MAIL_BOUNDARY);
    }
    // With attachments these lines head the first part after the boundary; without them they
    // complete the message's own header. The empty line after them ends either one.
    fputs("Content-Type: text/plain; charset=iso-2022-jp\n", f);
    fputs("Content-Transfer-Encoding: 7bit\n\n", f);
    if (m->text) {
        int code = WriteTextPart(f, m->text);
        if (code != ER_NORMAL)
            return code;
    }
    for (const MailAddressNode* node = m->attachmentList.next; node; node = node->next) {
        int code = WriteAttachment(f, node);
        if (code != ER_NORMAL)
            return code;
    }
    // The two trailing dashes mark the end of the last part.
    if (multipart)
        fprintf(f, "--%s--\n", MAIL_BOUNDARY);
    return ER_NORMAL;
}

int WriteMessageFile(const char* path)
{
    if (!path || !path[0])
        return SetMailError(ER_PARAM);
    FILE* f = fopen(path, "wt");
    if (!f)
        return SetMailError(ER_FILE_OPEN);
    setvbuf(f, NULL, _IOFBF, 64 * 1024);
    int code = WriteMessageBody(f, &g_MailState.message);
    if (ferror(f) && code == ER_NORMAL)
        code = ER_FILE_OPEN;
    // Closing flushes up to 64 KB still buffered, so a full disk may show only here. It must also
    // come before the deletion, since Windows does not delete a file this stream holds open.
    if (fclose(f) != 0 && code == ER_NORMAL)
        code = ER_FILE_OPEN;
    if (code != ER_NORMAL)
        DeleteFileA(path); // an incomplete message is never sent or kept
    // Recorded last because FormatMailDate and MakeMessageId set ER_NORMAL on the way and would
    // hide an earlier view of the outcome.
    return SetMailError(code);
}
