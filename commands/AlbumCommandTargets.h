// Album commands that other parts of the program carry out, by the names they go by; each is
// defined with the work it does.
#pragma once
#include <windows.h>

#include "MailSending.h"

struct AlbumRecord;
struct ImageWindowRecord;

int StartImageList(HWND owner, AlbumRecord* album);
int SearchText(HWND owner, AlbumRecord* album);
int CopyAlbumsToClipboard(HWND owner, AlbumRecord* album);
int AddFilesToAlbum(HWND owner, AlbumRecord* album, int item);
int AddFolderOrDriveToAlbum(HWND owner, AlbumRecord* album, int item, int id);
int ImportFromMemoryCard(HWND owner, AlbumRecord* album, int item);
int PasteFromClipboardCommand(HWND owner, AlbumRecord* album, int item, int id);
int AcquireFromTwain(HWND owner, AlbumRecord* album, int item);
int CopyToClipboardCommand(HWND owner, AlbumRecord* album, int item, int id);
int SetPictureAsWallpaper(HWND owner, AlbumRecord* album, int item);
int AddPlainPicture(HWND owner, AlbumRecord* album, int item);
int SavePictureAs(HWND owner, AlbumRecord* album, int item);
int CaptureWindowToAlbum(HWND owner, AlbumRecord* album, int id);
int SetThumbnailFromFile(HWND owner, AlbumRecord* album, int item);
int AdjustPageCount(HWND owner, AlbumRecord* album);
int SplitAlbum(HWND owner, AlbumRecord* album);
int CombineAlbums(HWND owner, AlbumRecord* album);
int LoadAlbumFileCommand(HWND owner, AlbumRecord* album);
int MailAlbumFile(HWND owner, AlbumRecord* album, int mail);
int SavePicturesToFolder(HWND owner, AlbumRecord* album, int id);
int ConvertAlbumPictureFormat(HWND owner, AlbumRecord* album, int kind, int ask);
int SortAlbumItems(HWND owner, AlbumRecord* album, int id);
int RunSlideShowCommand(HWND owner, AlbumRecord* album, int id);
int MakeAnimation(HWND owner, AlbumRecord* album);
int MakeScreenSaver(HWND owner, AlbumRecord* album);
int TrimImageWindowPicture(HWND owner, ImageWindowRecord* record, int afterEdit);
int RotateOrMirrorPicture(HWND owner, AlbumRecord* album, int item, int id);
int StartPlayAlbum(HWND owner, AlbumRecord* album);
int StartStackPhoto(HWND owner, AlbumRecord* album);
int ApplyImageEffect(HWND owner, ImageWindowRecord* record, int id, int afterEdit);
int RotateImageWindowPicture(HWND owner, ImageWindowRecord* record, int id, int afterEdit);
int AutoCorrectImageWindow(HWND owner, ImageWindowRecord* record, int afterEdit);
int SearchSamePicture(HWND owner, AlbumRecord* album);
int RunBookEditorPlugin(HWND owner, AlbumRecord* album);
int SendAlbumToDeliveryService(HWND owner, AlbumRecord* album);
int ResizePicturesBatch(HWND owner, AlbumRecord* album, int item, int all);
int DeleteAllItemSounds(HWND owner, AlbumRecord* album);
int DeleteAllItemTexts(HWND owner, AlbumRecord* album);
int JoinSelectedPictures(HWND owner, AlbumRecord* album, int item);
int JoinAllPictures(HWND owner, AlbumRecord* album, int item);
int RunUpdater(HWND owner);
int CreateViewerSet(HWND shelf, int program, int reserved1, int cd, int reserved2);
int TidyAlbumPages(HWND owner, AlbumRecord* album);
int RunHomePagePlugin(HWND owner, AlbumRecord* album);
int AddNewPicturesFromLinkFolder(HWND owner, AlbumRecord* album);
int AutoCorrectPictures(HWND owner, AlbumRecord* album, int item, int all);
// The clip-art catalogue (kind 0) or the date clip art at once (kind 5); the result becomes an item
// of the album (at frame, -1 the drop point) or is pasted onto the image window's picture. Always 1.
int AddClipArt(HWND owner, AlbumRecord* album, int frame, HWND imageWindow, int kind);
// The image window's clip-art command.
int AddClipArtToPicture(HWND owner, HWND imageWindow);
int PutImageInfoIntoText(HWND owner, AlbumRecord* album, int item);
int PutImageInfoIntoAllTexts(HWND owner, AlbumRecord* album);
int PrintAlbumCommand(HWND owner, AlbumRecord* album, int mode);
void* EditItemWithModule(HWND owner, AlbumRecord* album, int item);
int MailPicturesToOnlineAlbum(HWND owner, AlbumRecord* album, const char* path, int all);
int SearchFileName(HWND owner, AlbumRecord* album);
int RunCoverWizard(HWND owner, AlbumRecord* album);
int ImportFromMobilePhone(HWND owner, AlbumRecord* album, int item);
int PrintItemCalendar(HWND owner, AlbumRecord* album, int frame);
int RunAlbumPluginCommand(HWND owner, AlbumRecord* album, int id);
// A duplicate of the album whose pictures are written again as JPEG (kind 1) or JPEG 2000 (2).
int DuplicateAlbumRecompressed(HWND owner, AlbumRecord* album, int kind, int quality);
