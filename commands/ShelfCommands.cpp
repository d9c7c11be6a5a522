// The shelf's commands on its focused album that the album commands carry out: the same functions
// the album window's table calls, with the shelf's arguments (no item: -1; whole albums through
// the clipboard; the viewer sets and data CDs from the shelf).
#include "ShelfCommands.h"
#include "DesignDialog.h"
#include "AddPictures.h"
#include "AlbumClipboardAlbums.h"
#include "AlbumOutputCommands.h"
#include "AlbumOutputHandOvers.h"
#include "Commands.h"
#include "AlbumCommandTargets.h"
#include "LinkItems.h"
#include "Plugins.h"
#include "PicturesHost.h"
#include "AlbumRecord.h"
#include "Bookshelf.h"
#include "BookshelfView.h"
#include "CommandIds.h"
#include "ContextMenus.h"

// The picture kind each convert-all command writes.
static int ConversionKind(int id)
{
    // Of the five commands the table below sends to ConvertAll, only the BMP one has no case and
    // takes the default, 6. A further convert row without its own case would also be written as
    // kind 6.
    switch (id) {
    case IDM_CONVERT_ALL_TO_JPEG: return 8192;
    case IDM_CONVERT_ALL_TO_GIF: return 2;
    case IDM_CONVERT_ALL_TO_PNG: return 75;
    case IDM_CONVERT_ALL_TO_J2K: return 164;
    default: return 6;
    }
}

// Handlers share one signature so that the table can hold them. Those in rows with needsAlbum 0,
// like this one, ignore the album argument, which may be null for them.
static int CopyAlbums(HWND window, AlbumRecord*, int)
{
    return CopyAlbumsToClipboard(window, nullptr);
}
// the albums leave the shelf only once they are on the clipboard
static int CutAlbums(HWND window, AlbumRecord*, int)
{
    // The && makes the result 0 or 1, so a negative copy result cannot come out of RunShelfCommand
    // as the -1 that means an unknown id.
    return CopyAlbumsToClipboard(window, nullptr) > 0 && DeleteSelectedAlbums(window, 0);
}
static int PasteAlbums(HWND window, AlbumRecord*, int)
{
    if (!ClipboardHasAlbums(window))
        return 0;
    // The place comes from ShelfView.commandBook, the same index LoadAlbumFile looks up, and not
    // from the focused album.
    return PasteAlbumsFromClipboard(window, ShelfView.commandBook);
}
// The album under the context menu's point; none when it was opened on the empty shelf.
static int LoadAlbumFile(HWND window, AlbumRecord*, int)
{
    return LoadAlbumFileCommand(window, GetAlbumRecord(ShelfView.commandBook));
}
static int DesignSettings(HWND window, AlbumRecord*, int)
{
    return ShowDesignDialog(window);
}
static int Update(HWND window, AlbumRecord*, int)
{
    return RunUpdater(window);
}
// Serves a range of ids and the CD id, told apart by two flags. IDM_EXPORT_VIEWER_PROGRAM passes 1
// as the second argument and IDM_VIEWER_OUTPUT_CD passes 1 as the fourth; IDM_VIEWER_OUTPUT_FILES
// matches neither test and passes 0 for both.
static int ViewerSet(HWND window, AlbumRecord*, int id)
{
    return CreateViewerSet(window, id == IDM_EXPORT_VIEWER_PROGRAM, 0, id == IDM_VIEWER_OUTPUT_CD, 0);
}
// The same call as ViewerSet with the last two arguments set. The id is dropped, so both ends of
// this row's range do the same.
static int DataCd(HWND window, AlbumRecord*, int)
{
    return CreateViewerSet(window, 0, 0, 1, 1);
}

// Passes the album on without testing it, as the other handlers in rows with needsAlbum 1 do. They
// rely on RunShelfCommand having turned a null album away.
static int PlainPicture(HWND window, AlbumRecord* album, int)
{
    return AddPlainPicture(window, album, -1);
}
static int Capture(HWND window, AlbumRecord* album, int id)
{
    return CaptureWindowToAlbum(window, album, id);
}
static int AddLink(HWND window, AlbumRecord* album, int)
{
    return AddUrlLinkItem(window, album, -1);
}
static int AddControlButton(HWND window, AlbumRecord* album, int)
{
    return AddControlButtonItem(window, album, -1);
}
static int NewLinkedPictures(HWND window, AlbumRecord* album, int)
{
    return AddNewPicturesFromLinkFolder(window, album);
}
// One handler for two rows: the last argument is 1 for the mail command and 0 for the save
// command.
static int SaveOrMailAlbumFile(HWND window, AlbumRecord* album, int id)
{
    return MailAlbumFile(window, album, id == IDM_MAIL_ALBUM_FILE);
}
static int SavePictures(HWND window, AlbumRecord* album, int id)
{
    return SavePicturesToFolder(window, album, id);
}
// The id is turned into a picture kind before the call; IDM_CONVERT_ALL_TO_PNG, for example,
// arrives there as 75.
static int ConvertAll(HWND window, AlbumRecord* album, int id)
{
    return ConvertAlbumPictureFormat(window, album, ConversionKind(id), 1);
}
// Three rows lead here, one of them a range, so the id goes along to tell the plain show from its
// output forms.
static int SlideShow(HWND window, AlbumRecord* album, int id)
{
    return RunSlideShowCommand(window, album, id);
}
static int CatalogPrint(HWND window, AlbumRecord* album, int)
{
    return HostPrintAlbumCatalog(window, album);
}
static int DataOut(HWND window, AlbumRecord* album, int)
{
    return MoveAlbumDataOut(window, album);
}
static int ScreenSaver(HWND window, AlbumRecord* album, int)
{
    return MakeScreenSaver(window, album);
}
static int PlayAlbum(HWND window, AlbumRecord* album, int)
{
    return StartPlayAlbum(window, album);
}
static int StackPhoto(HWND window, AlbumRecord* album, int)
{
    return StartStackPhoto(window, album);
}
static int CardView(HWND window, AlbumRecord* album, int)
{
    return StartImageList(window, album);
}
static int BookEditor(HWND window, AlbumRecord* album, int)
{
    return RunBookEditorPlugin(window, album);
}
static int Deliver(HWND window, AlbumRecord* album, int)
{
    return SendAlbumToDeliveryService(window, album);
}
static int HomePage(HWND window, AlbumRecord* album, int)
{
    return RunHomePagePlugin(window, album);
}
static int AllInfoToTexts(HWND window, AlbumRecord* album, int)
{
    return PutImageInfoIntoAllTexts(window, album);
}
static int RegisterAll(HWND window, AlbumRecord* album, int)
{
    return MailPicturesToOnlineAlbum(window, album, nullptr, 1);
}
static int CoverWizard(HWND window, AlbumRecord* album, int)
{
    return RunCoverWizard(window, album);
}

// The whole plugin range shares this handler, and the id is all that tells one plugin command from
// another.
static int Plugin(HWND window, AlbumRecord* album, int id)
{
    return RunShelfPluginCommand(window, album, id);
}

// A row joins an inclusive id range to its handler; a single command has first equal to last. What
// run returns becomes the result of RunShelfCommand, so a handler must keep -1 out of its results
// for a command it has handled.
struct ShelfAlbumCommand {
    int first, last;
    int needsAlbum; // nothing on the empty shelf
    int (*run)(HWND window, AlbumRecord* focused, int id);
};

// The search stops at the first matching row, so ranges must not overlap unless the earlier row is
// meant to win. A range also takes whatever ids lie between its two ends: renumbering commands in
// CommandIds.h, or adding one inside a range, changes which handler runs.
static const ShelfAlbumCommand kShelfAlbumCommands[] = {
    { IDM_COPY_ALBUM, IDM_COPY_ALBUM, 0, CopyAlbums },
    { IDM_PASTE_ALBUM, IDM_PASTE_ALBUM, 0, PasteAlbums },
    { IDM_CUT, IDM_CUT, 0, CutAlbums },
    { IDM_COPY, IDM_COPY, 0, CopyAlbums },
    { IDM_PASTE, IDM_PASTE, 0, PasteAlbums },
    { IDM_LOAD_ALBUM_FILE, IDM_LOAD_ALBUM_FILE, 0, LoadAlbumFile },
    { IDM_DESIGN_SETTINGS, IDM_DESIGN_SETTINGS, 0, DesignSettings },
    { IDM_UPDATE_PROGRAM, IDM_UPDATE_PROGRAM, 0, Update },
    { IDM_EXPORT_VIEWER_PROGRAM, IDM_VIEWER_OUTPUT_FILES, 0, ViewerSet },
    { IDM_VIEWER_OUTPUT_CD, IDM_VIEWER_OUTPUT_CD, 0, ViewerSet },
    { IDM_WRITE_ALBUM_DATA_CD, IDM_WRITE_SELECTED_ALBUM_CD, 0, DataCd },
    { IDM_ADD_PLAIN_PICTURE, IDM_ADD_PLAIN_PICTURE, 1, PlainPicture },
    { IDM_CAPTURE_WINDOW, IDM_CAPTURE_WINDOW, 1, Capture },
    { IDM_ADD_INTERNET_LINK, IDM_ADD_INTERNET_LINK, 1, AddLink },
    { IDM_ADD_CONTROL_BUTTON, IDM_ADD_CONTROL_BUTTON, 1, AddControlButton },
    { IDM_ADD_NEW_LINKED_PICTURES, IDM_ADD_NEW_LINKED_PICTURES, 1, NewLinkedPictures },
    { IDM_SAVE_ALBUM_FILE, IDM_SAVE_ALBUM_FILE, 1, SaveOrMailAlbumFile },
    { IDM_MAIL_ALBUM_FILE, IDM_MAIL_ALBUM_FILE, 1, SaveOrMailAlbumFile },
    { IDM_SAVE_ALL_PICTURES, IDM_SAVE_ALL_PICTURES, 1, SavePictures },
    { IDM_CONVERT_ALL_TO_JPEG, IDM_CONVERT_ALL_TO_JPEG, 1, ConvertAll },
    { IDM_CONVERT_ALL_TO_GIF, IDM_CONVERT_ALL_TO_GIF, 1, ConvertAll },
    { IDM_CONVERT_ALL_TO_PNG, IDM_CONVERT_ALL_TO_PNG, 1, ConvertAll },
    { IDM_CONVERT_ALL_TO_J2K, IDM_CONVERT_ALL_TO_J2K, 1, ConvertAll },
    { IDM_CONVERT_ALL_TO_BMP, IDM_CONVERT_ALL_TO_BMP, 1, ConvertAll },
    { IDM_SLIDESHOW, IDM_SLIDESHOW, 1, SlideShow },
    { IDM_SLIDE_SHOW_OUTPUT_EXE, IDM_SLIDE_SHOW_OUTPUT_FILES, 1, SlideShow },
    { IDM_SLIDE_SHOW_OUTPUT_CD, IDM_SLIDE_SHOW_OUTPUT_CD, 1, SlideShow },
    { IDM_CATALOG_PRINT2, IDM_CATALOG_PRINT2, 1, CatalogPrint },
    { IDM_MOVE_DATA_OUTSIDE, IDM_MOVE_DATA_OUTSIDE, 1, DataOut },
    { IDM_MAKE_SCREEN_SAVER, IDM_MAKE_SCREEN_SAVER, 1, ScreenSaver },
    { IDM_AUTO_PLAY_ALBUM, IDM_AUTO_PLAY_ALBUM, 1, PlayAlbum },
    { IDM_STACK_PHOTOS, IDM_STACK_PHOTOS, 1, StackPhoto },
    { IDM_KARUTA_VIEW, IDM_KARUTA_VIEW, 1, CardView },
    { IDM_ORDER_BOOK, IDM_ORDER_BOOK, 1, BookEditor },
    { IDM_SEND_ALBUM, IDM_SEND_ALBUM, 1, Deliver },
    { IDM_EXPORT_HOME_PAGE, IDM_EXPORT_HOME_PAGE, 1, HomePage },
    { IDM_ALL_PICTURE_INFO_TO_TEXT, IDM_ALL_PICTURE_INFO_TO_TEXT, 1, AllInfoToTexts },
    { IDM_TOVREL_REGISTER_ALL, IDM_TOVREL_REGISTER_ALL, 1, RegisterAll },
    { IDM_EDIT_BOOK_COVER, IDM_EDIT_BOOK_COVER, 1, CoverWizard },
    { IDM_PLUGIN_FIRST, IDM_PLUGIN_LAST, 1, Plugin },
};

// Looks at the id alone. It answers 1 even for a row that needs an album while the shelf is empty,
// where RunShelfCommand would return 0.
int IsShelfAlbumCommand(int id)
{
    for (const ShelfAlbumCommand& c : kShelfAlbumCommands)
        if (id >= c.first && id <= c.last)
            return 1;
    return 0;
}

int RunShelfCommand(HWND window, int id, AlbumRecord* focused)
{
    // The commands that add pictures are tried first and win over the table. A result of 0 or more
    // is final, so a cancelled one does not go on to the rows below; only a negative result does.
    int result = RunShelfAddPicturesCommand(window, id, focused);
    if (result >= 0)
        return result;
    // The condition reads as (needsAlbum and no focused album) ? 0 : run. On an empty shelf
    // IDM_SLIDESHOW therefore gives 0 without a call, while IDM_PASTE still runs.
    for (const ShelfAlbumCommand& c : kShelfAlbumCommands)
        if (id >= c.first && id <= c.last)
            return c.needsAlbum && !focused ? 0 : c.run(window, focused, id);
    // No row took the id, which the caller can tell from the 0 of a command that did nothing.
    return -1;
}
