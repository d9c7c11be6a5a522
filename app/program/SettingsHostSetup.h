// Fills the settings dialog's and the file dialogs' hosts at start-up.
#pragma once
void InstallSettingsHosts(void);
