// ServiceHosts.cpp - endpoint addresses from the settings, with the service's own as defaults.
#include "ServiceHosts.h"
#include "RegistryValues.h"
#include "UrlParts.h"

// Builds the address of a service operation from a base address in the registry, or from a
// built-in one when the setting is missing or not openable. Trailing slashes are cut so that
// "/v1.0/" does not follow a second slash.
static std::string BaseUrl(ServiceHost host)
{
    const char* name = host == SERVICE_ALBUM_HOST ? "AlbumServer" : "ClientServer";
    std::string url;
    if (!RegReadString(VXCLIENT_REGISTRY_KEY, name, &url) || !IsOpenableUrl(url.c_str()))
        url = host == SERVICE_ALBUM_HOST ? "http://album.quibrant.jp" : "http://client.quibrant.jp";
    while (!url.empty() && url.back() == '/')
        url.pop_back();
    return url;
}

std::string ServiceOperationUrl(ServiceHost host, const char* operation)
{
    return BaseUrl(host) + "/v1.0/?file=" + operation;
}
