/*
 * Defines the shared command table, whose entries start null as static storage.
 */
#include "PrintCentreHost.h"

PrintCentreHostRecord PrintCentreHost;
