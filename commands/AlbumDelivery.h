// Sending an album to the delivery service as a self-running album file with its cover.
#pragma once
#include <windows.h>

struct AlbumRecord;

// What SENDABMDLG edits: the limit and files in, the title, comment and addresses in and out.
struct DeliveryDialogState {
    int persons; // the service's largest number of recipients
    char title[128];
    char comment[260];
    char addresses[2048];
    const char* albumPath;
    const char* coverPath;
    void* cover;
    RECT coverPlace;
};

int SendAlbumToDeliveryService(HWND owner, AlbumRecord* album);
INT_PTR CALLBACK SendAlbumDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// Blanks and semicolons become commas and every run of commas one comma, into out (size bytes);
// returns the number of addresses, counted by their "@".
int NormalizeDeliveryAddresses(const char* text, char* out, int size);
// Whether a file of bytes fits the service's limit of megabytes.
int FitsDeliveryLimit(double bytes, int megabytes);
// The album's cover as a JPEG fitted into 256 x 256, in a new temporary file; 1 with its path,
// 0 (path empty) when the cover cannot be drawn.
int SaveDeliveryCover(AlbumRecord* album, char* path);
// The comment cut to 256 bytes without splitting a double-byte character.
void CutDeliveryComment(char* comment);
