// The layout library of the install folder and its default layout.
#pragma once

struct AlbumRecord;

void InstallDefaultPageLayout(AlbumRecord* album);
int GetDefaultLayoutPath(char* out);
