// Changing an album's frames as whole spreads of its page layout.
#pragma once

struct AlbumRecord;

int ApplyPageLayout(AlbumRecord* album, int setFonts, int pages);
int InsertLayoutSpread(AlbumRecord* album, const char* layoutPath, int redraw);
int DeleteCurrentSpread(AlbumRecord* album, int ask);
int ApplySpreadLayoutToFollowing(AlbumRecord* album, int ask);
// Frame count of a re-layout: whole spreads of n frames for the pages asked (0: as the items need),
// never fewer than reach the last filled frame.
int GetRelayoutFrameCount(int n, int pages, int count, int lastFilled);
