// Fills what the picture windows ask of mail and plug-ins.
#pragma once
void SetUpSharingHosts(void);
