// Making a folder of the program's data.
#pragma once

int CreateFolder(const char* path); // 1 made (or nothing to do in viewer mode)
