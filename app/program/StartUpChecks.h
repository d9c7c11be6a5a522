// Warnings of start-up: little free disk space, a large temporary folder, a troublesome mouse driver.
#pragma once

void WarnLowDiskSpace(void);
void CheckTempFolderSize(void);
int FindScrollMouseDriver(void);
