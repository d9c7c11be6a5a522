// Fills MenuSources at start-up.
#pragma once
void InstallMenuSources(void);
