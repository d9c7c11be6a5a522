// Extensions of files that never become album items.
#pragma once

int IsIgnoredExtension(const char* extension); // without the dot; ASCII letters without case
