// The picture information items shown beside a picture, loaded at start-up and saved at the end.
#include "Pictures.h"

void LoadImageInfoItems(void) {}
void SaveImageInfoItems(void) {}
