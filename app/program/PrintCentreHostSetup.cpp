// The shelf and the picture windows open layout files and print commands in the print centre.
#include "PrintCentreHostSetup.h"
#include "PrintCentre.h"
#include "PrintCentreHost.h"
#include "FrameCommands.h"
#include "Calendar.h"
#include "CalendarPrint.h"
#include "CatalogPrint.h"
#include "Bookshelf.h"
#include "PicturesHost.h"
#include "QualityDialogs.h"
#include "ShelfHost.h"

// The page picture goes through the album commands' mail dialog as an ordinary mail.
static int MailPagePicture(HWND owner, const char* path)
{
    return MailPictureFile(owner, path, "", "", 0);
}

void SetUpPrintCentreHosts(void)
{
    PrintCentreHost.MailPicture = MailPagePicture;
    PrintCentreHost.AskPictureQuality = AskPictureQuality;
    BookshelfHost.RunPrintCentre = RunPrintCentre;
    BookshelfHost.ProbeLayoutFile = ProbeLayoutFile;
    BookshelfHost.ProbeGreetingCardFile = ProbeGreetingCardFile;
    PicturesHost.RunPrintCentre = RunPrintCentre;
    PicturesHost.HasPimData = HasPimData;
    PicturesHost.PrintCalendarPages = PrintCalendarPages;
    PicturesHost.PrintAlbumCatalog = PrintAlbumCatalog;
    CalendarShelfProfilePath = []() -> const char* { return ActiveBookshelf.profilePath; };
}
