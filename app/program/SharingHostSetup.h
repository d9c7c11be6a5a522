// Fills what the picture windows ask of mail, clip art and plug-ins.
#pragma once
void SetUpSharingHosts(void);
