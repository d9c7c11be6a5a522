// OnlineTestHooks.h - what the core tests set in place of the machine: on line or not, the shell.
#pragma once
#include <string>
#include <vector>

namespace onlinetest {
extern bool g_online;                         // what the connection check answers
extern std::vector<std::string> g_openedUrls; // addresses handed to the shell
} // namespace onlinetest
