// Fills what the explorer asks of the album window, the picture windows and the album commands.
#pragma once
void SetUpExplorerHost(void);
