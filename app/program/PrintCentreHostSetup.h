// Fills what the lower layers ask of the print centre.
#pragma once
void SetUpPrintCentreHosts(void);
