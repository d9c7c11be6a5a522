// The album window's commands on its frames: deleting frames, sounds and texts, placing a frame on
// its spread and changing which frame lies in front, links and control buttons, free text.
#pragma once
#include <windows.h>
#include <vector>
#include "AlbumFormats.h"

struct AlbumRecord;

// The frames a deletion takes, highest index first: the selection with the current frame, or the
// current frame alone.
std::vector<int> FramesToDelete(const AlbumRecord* album);
// Deletes the selected frames (filled ones with their files, into the trash album when that option
// is on; empty ones by removing them). *album is fetched again: making the trash album can move the
// table. 1.
int DeleteSelectedItems(HWND owner, AlbumRecord** album);
int PlayItemSound(HWND owner, AlbumRecord* album, int frame); // 1 started
int DeleteItemSound(HWND owner, AlbumRecord* album, int frame);
int DeleteItemText(HWND owner, AlbumRecord* album, int frame);
// Picture mail of the album's frames (or of one path or picture); the mail result, 0 on failure.
int MailItemPictures(HWND owner, AlbumRecord* album, int index, const char* path, const void* picture,
                     int kind);
// The image window's picture with its memo and sound (each may be "") in the mail dialog.
int MailPictureFile(HWND owner, const char* picture, const char* memo, const char* sound, int kind);
// The text input, picture effects and two print commands run elsewhere; 1 when id was one of them.
int ForwardImageCommand(AlbumRecord* album, HWND owner, int id);
int IsForwardedImageCommand(int id);

// Placing a frame. The rectangle a position command gives a frame of w x h thousandths (left to
// right; mirrored when rightToLeft), or 0 when the command is not a plain position.
int PositionFrameRect(int id, int w, int h, int rightToLeft, Srect* out);
// A typed rectangle value clamped as the position dialog does: edge 0 left, 1 top, 2 right, 3 bottom.
void ClampTypedFrameRect(Srect* r, int changedEdge);
int PlaceItemFrame(HWND owner, AlbumRecord* album, int frame, int id); // 1, 0 refused
// Moves frame within its spread: 20662 to the front ... 20665 one backward. 1.
int ReorderFrame(HWND owner, AlbumRecord* album, int frame, int id);
