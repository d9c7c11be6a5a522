// Fills what the shelf and the album commands ask of the wizard.
#pragma once
void SetUpWizardHost(void);
