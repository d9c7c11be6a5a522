// Stand-ins for what other parts of the program bring; each goes when the real one lands.
#include "WizardNeighbours.h"

