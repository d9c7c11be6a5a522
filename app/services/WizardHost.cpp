// The record through which the shelf and the album commands start the wizard.
#include "WizardHost.h"

WizardHostRecord WizardHost = {};
