// The shelf and the picture windows open layout files and print commands in the print centre.
#include "PrintCentreHostSetup.h"
#include "PrintCentre.h"
#include "Calendar.h"
#include "CalendarPrint.h"
#include "CatalogPrint.h"
#include "Bookshelf.h"
#include "PicturesHost.h"
#include "ShelfHost.h"

void SetUpPrintCentreHosts(void)
{
    BookshelfHost.RunPrintCentre = RunPrintCentre;
    BookshelfHost.ProbeLayoutFile = ProbeLayoutFile;
    BookshelfHost.ProbeGreetingCardFile = ProbeGreetingCardFile;
    PicturesHost.RunPrintCentre = RunPrintCentre;
    PicturesHost.HasPimData = HasPimData;
    PicturesHost.PrintCalendarPages = PrintCalendarPages;
    PicturesHost.PrintAlbumCatalog = PrintAlbumCatalog;
    CalendarShelfProfilePath = []() -> const char* { return ActiveBookshelf.profilePath; };
}
