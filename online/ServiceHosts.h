// ServiceHosts.h - the service's two endpoints. Their base addresses are settings: the string values
// "ClientServer" (news and updates) and "AlbumServer" (album delivery) of the library's key.
#pragma once
#include <string>

enum ServiceHost { SERVICE_CLIENT_HOST, SERVICE_ALBUM_HOST };

// Base address + "/v1.0/?file=" + operation, for example ".../v1.0/?file=GetInfo".
std::string ServiceOperationUrl(ServiceHost host, const char* operation);
