// Where an album's items lie: a linked folder of its own, or a CD.
#pragma once

struct AlbumRecord;

int HasLinkFolder(const AlbumRecord* album);
int IsItemOnCdrom(const AlbumRecord* album, int i);
