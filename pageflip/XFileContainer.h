// A first look at an X file's bytes before the X-file API reads them: the header, and for the
// compressed forms the chunk list, must lie wholly inside the data.
#pragma once
#include <cstddef>
#include <cstdint>

// 1 when the header is an X file's and every compressed chunk fits, else 0.
int CheckXFileContainer(const uint8_t* data, size_t size);
