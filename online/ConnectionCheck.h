// ConnectionCheck.h - whether the machine is on line: a network address other than 127.0.0.1.
#pragma once

bool HasNetworkAddress();
// With attempt set, asks the system to connect (it may dial) when there is no address yet.
bool CheckConnection(bool attempt);
// A dotted address that counts as a network address.
bool IsNetworkAddressText(const char* dotted);

// Tests stand in for the machine's address; null restores the real probe.
typedef bool (*NetworkAddressProbe)();
void SetNetworkAddressProbe(NetworkAddressProbe probe);
