// ServiceRequest.h - what every service request carries: application name, version code, User-Agent.
#pragma once
#include <string>
#include <utility>
#include <vector>

class CServiceRequest {
  public:
    CServiceRequest(const char* appName, const char* versionText);
    virtual ~CServiceRequest() {}
    virtual const std::string& GetAppName() const { return appName; }
    virtual const std::string& GetUserAgent() const { return userAgent; }
    const std::string& GetVersionCode() const { return versionCode; }

  protected:
    std::string appName;
    std::string versionCode; // pvers
    std::string userAgent;
};

// "10.0.3.1" -> "10000301": the first four numbers, each at least two digits.
std::string MakeVersionCode(const char* versionText);
// name/version(module/productVersion)
std::string MakeUserAgent(const char* appName, const char* versionText, const std::string& moduleName,
                          const std::string& productVersion);

typedef std::vector<std::pair<const char*, std::string>> FormFields;
// name=value pairs joined by "&", each value percent-encoded (Shift-JIS bytes as %XX, blank as +).
std::string BuildFormBody(const FormFields& fields);
std::string EncodeFormValue(const std::string& value);

// The "adminid" and "adminpass" values of the library's key; empty when missing.
void ReadAdminCredentials(std::string* id, std::string* password);
