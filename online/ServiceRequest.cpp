// ServiceRequest.cpp - version code, User-Agent text and form bodies of the service's requests.
#include "ServiceRequest.h"
#include <stdio.h>
#include "ModuleVersion.h"
#include "RegistryValues.h"
#include "TagReply.h"

// Prepares the texts that identify the program to the service and encodes the form fields sent
// with them. The constructor derives version code and User-Agent once, and BuildFormBody passes
// each value through EncodeFormValue.
std::string MakeVersionCode(const char* versionText)
{
    // The added dot closes the last number, so it is cut out like the others. "7.2" becomes "7.2."
    // and gives 07020000; a null text gives 00000000.
    std::string text = std::string(versionText ? versionText : "") + ".";
    int numbers[4] = { 0, 0, 0, 0 };
    size_t pos = 0;
    for (int i = 0; i < 4; i++) {
        size_t dot = text.find('.', pos);
        if (dot == std::string::npos)
            break;
        numbers[i] = DecimalValueOf(text.substr(pos, dot - pos));
        pos = dot + 1;
    }
    char code[64];
    // Two digits are the least, not the most: a part of 123 takes three and makes the code longer.
    snprintf(code, sizeof(code), "%02d%02d%02d%02d", numbers[0], numbers[1], numbers[2], numbers[3]);
    return code;
}

std::string MakeUserAgent(const char* appName, const char* versionText, const std::string& moduleName,
                          const std::string& productVersion)
{
    return std::string(appName) + "/" + versionText + "(" + moduleName + "/" + productVersion + ")";
}

CServiceRequest::CServiceRequest(const char* name, const char* versionText)
    : appName(name ? name : ""), versionCode(MakeVersionCode(versionText))
{
    // Without version information both module parts stay empty, and the text ends in "(/)".
    const CModuleVersion* module = GetModuleVersion();
    userAgent = MakeUserAgent(appName.c_str(), versionText ? versionText : "",
                              module ? module->GetModuleName() : std::string(),
                              module ? module->GetProductVersion() : std::string());
}

std::string EncodeFormValue(const std::string& value)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so that bytes above 127 give a valid index into hex. A plus sign in the value
    // becomes %2B and cannot be mistaken for a blank.
    for (unsigned char c : value) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == '*';
        if (plain)
            out += (char)c;
        else if (c == ' ')
            out += '+';
        else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string BuildFormBody(const FormFields& fields)
{
    std::string body;
    for (const auto& field : fields) {
        if (!body.empty())
            body += '&';
        // Names go in as they are, so they must need no encoding.
        body += field.first;
        body += '=';
        body += EncodeFormValue(field.second);
    }
    return body;
}

void ReadAdminCredentials(std::string* id, std::string* password)
{
    // RegReadString leaves its target alone on failure, so clearing first is what makes a missing
    // value empty.
    id->clear();
    password->clear();
    RegReadString(VXCLIENT_REGISTRY_KEY, "adminid", id);
    RegReadString(VXCLIENT_REGISTRY_KEY, "adminpass", password);
}
