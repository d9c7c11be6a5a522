// Fills WindowSnapshotHost at start-up.
#pragma once
void InstallSnapshotHost(void);
