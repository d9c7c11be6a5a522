// ModuleVersion.h - the library's module name and product version, for the User-Agent text.
#pragma once
#include <windows.h>
#include <string>

class CModuleVersion {
  public:
    explicit CModuleVersion(HMODULE module);
    virtual ~CModuleVersion() {}
    const std::string& GetModuleName() const { return moduleName; }
    const std::string& GetProductVersion() const { return productVersion; }

  private:
    std::string moduleName;     // base name without folder and extension
    std::string productVersion; // "" when the version resource cannot be read
};

// The module's one record, made at load; null before.
CModuleVersion* GetModuleVersion();
void CreateModuleVersion(HMODULE module);
void DeleteModuleVersion();
