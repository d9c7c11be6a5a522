// Applying the unpacked update at start-up. Only the files listed when the verified archive was
// unpacked are taken; each old file is renamed aside before its new copy goes in, so a file in use
// (the running program) is replaced too, and a failure half-way puts all old files back.
#include "ProgramUpdate.h"
#include "Common.h"
#include <string.h>
#include <string>
#include <vector>

namespace {

const char kUpdateFolder[] = "Updata";
const char kUpdateList[] = "Updata.lst";
const char kLeftOverList[] = "Updata.del"; // old files that were still in use after an update
const char kAsideSuffix[] = ".zupold";

std::string Join(const char* folder, const std::string& name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + name;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    void* block = nullptr;
    if (!LoadFile(path.c_str(), &block))
        return lines;
    const char* text = (const char*)block;
    size_t size = GetPtrLen(block), start = 0;
    for (size_t i = 0; i <= size; i++) {
        if (i == size || text[i] == '\r' || text[i] == '\n') {
            if (i > start)
                lines.push_back(std::string(text + start, i - start));
            start = i + 1;
        }
    }
    FreePtr(&block);
    return lines;
}

int WriteLines(const std::string& path, const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return SaveFile(path.c_str(), text.data(), text.size(), nullptr, nullptr);
}

struct ListWalk {
    std::string root; // Updata with its backslash
    std::vector<std::string>* names;
    int ok;
};

int ListEntry(const char* path, const WIN32_FIND_DATAA* entry, void* context)
{
    ListWalk* walk = (ListWalk*)context;
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return 1; // a link was never unpacked from the archive
    if (entry->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (!EnumDirEntries(path, "*", ListEntry, context))
            walk->ok = 0;
        return walk->ok;
    }
    if (_strnicmp(path, walk->root.c_str(), walk->root.size()) != 0) {
        walk->ok = 0;
        return 0;
    }
    walk->names->push_back(path + walk->root.size());
    return 1;
}

// Inside the install folder by its full path as well.
int StaysInside(const char* installFolder, const std::string& target)
{
    char root[MAX_PATH], full[MAX_PATH];
    DWORD n = GetFullPathNameA(installFolder, MAX_PATH, root, nullptr);
    DWORD m = GetFullPathNameA(target.c_str(), MAX_PATH, full, nullptr);
    if (!n || n >= MAX_PATH || !m || m >= MAX_PATH)
        return 0;
    std::string prefix = root;
    if (prefix.back() != '\\')
        prefix += '\\';
    return m > prefix.size() && _strnicmp(full, prefix.c_str(), prefix.size()) == 0;
}

// Makes the folders above the name inside root; 1 ok.
int MakeParentFolders(const std::string& root, const std::string& name)
{
    for (const char* p = name.c_str(); *p; p = StepDBCS(p)) {
        if (*p != '\\')
            continue;
        std::string folder = Join(root.c_str(), std::string(name.c_str(), p - name.c_str()));
        int kind = CheckFileExistence(folder.c_str());
        if (kind == 1 || (kind == 0 && !CreateDirectoryA(folder.c_str(), nullptr)))
            return 0;
    }
    return 1;
}

void RemoveUpdate(const std::string& folder, const std::string& list)
{
    if (CheckFileExistence(folder.c_str()) == 2) {
        SetAllFileAttributesUnderDir(folder.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteAllFilesUnderDir(folder.c_str());
        RemoveDirectoryA(folder.c_str());
    }
    DeleteFileA(list.c_str());
}

// Old files set aside by an earlier update that could not be deleted then.
void DeleteLeftOvers(const char* installFolder)
{
    std::string list = Join(installFolder, kLeftOverList);
    std::vector<std::string> kept;
    size_t suffix = strlen(kAsideSuffix);
    for (const std::string& name : ReadLines(list)) {
        if (!IsUpdateEntryName(name.c_str()) || name.size() <= suffix ||
            _stricmp(name.c_str() + name.size() - suffix, kAsideSuffix) != 0)
            continue;
        std::string path = Join(installFolder, name);
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (CheckFileExistence(path.c_str()) == 1 && !DeleteFileA(path.c_str()))
            kept.push_back(name);
    }
    if (kept.empty())
        DeleteFileA(list.c_str());
    else
        WriteLines(list, kept);
}

struct UpdateStep {
    std::string name, source, target, aside;
    int setAside; // the old file was renamed to aside
    int copied;
};

void PutBack(std::vector<UpdateStep>& steps, size_t count)
{
    for (size_t i = count; i-- > 0;) {
        UpdateStep& s = steps[i];
        if (s.copied || s.setAside) {
            SetFileAttributesA(s.target.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(s.target.c_str());
        }
        if (s.setAside)
            MoveFileA(s.aside.c_str(), s.target.c_str());
    }
}

// Renames the old file aside and copies the new one in; 0 leaves the step to PutBack.
int TakeStep(UpdateStep& s)
{
    int kind = CheckFileExistence(s.target.c_str());
    if (kind == 2)
        return 0;
    if (kind == 1) {
        SetFileAttributesA(s.aside.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(s.aside.c_str());
        if (CheckFileExistence(s.aside.c_str()) || !MoveFileA(s.target.c_str(), s.aside.c_str()))
            return 0;
        s.setAside = 1;
    }
    if (!CopyFileA(s.source.c_str(), s.target.c_str(), TRUE)) {
        DeleteFileA(s.target.c_str()); // a part written
        return 0;
    }
    s.copied = 1;
    return 1;
}

} // namespace

int IsUpdateEntryName(const char* name)
{
    if (!name[0] || strlen(name) >= MAX_PATH - 16 || name[0] == '\\' || name[0] == '/')
        return 0;
    const char* part = name;
    for (const char* p = name;; p = StepDBCS(p)) {
        if (*p == ':' || *p == '/' || (*p && (unsigned char)*p < 0x20))
            return 0;
        if (*p && *p != '\\')
            continue;
        size_t n = (size_t)(p - part);
        if (n == 0 || part[n - 1] == '.' || part[n - 1] == ' ')
            return 0; // empty, ".", ".." and names Windows would trim
        if (part == name && *p == '\\' && n == strlen(kUpdateFolder) && _strnicmp(part, kUpdateFolder, n) == 0)
            return 0;
        if (!*p)
            break;
        part = p + 1;
    }
    return _stricmp(name, kUpdateFolder) != 0 && _stricmp(name, kUpdateList) != 0 &&
           _stricmp(name, kLeftOverList) != 0;
}

int RecordUnpackedUpdate(const char* installFolder)
{
    std::string folder = Join(installFolder, kUpdateFolder);
    std::vector<std::string> names;
    ListWalk walk = { folder + "\\", &names, 1 };
    EnumDirEntries(folder.c_str(), "*", ListEntry, &walk);
    if (!walk.ok || names.empty())
        return 0;
    for (const std::string& name : names)
        if (!IsUpdateEntryName(name.c_str()))
            return 0;
    return WriteLines(Join(installFolder, kUpdateList), names);
}

void ForgetUnpackedUpdate(const char* installFolder)
{
    DeleteFileA(Join(installFolder, kUpdateList).c_str());
}

int ApplyProgramUpdate(const char* installFolder)
{
    DeleteLeftOvers(installFolder);
    std::string folder = Join(installFolder, kUpdateFolder), list = Join(installFolder, kUpdateList);
    if (CheckFileExistence(folder.c_str()) != 2 || CheckFileExistence(list.c_str()) != 1)
        return 0; // nothing unpacked, or not to its end
    std::vector<UpdateStep> steps;
    for (const std::string& name : ReadLines(list)) {
        UpdateStep s = { name, Join(folder.c_str(), name), Join(installFolder, name), "", 0, 0 };
        s.aside = s.target + kAsideSuffix;
        if (!IsUpdateEntryName(name.c_str()) || !StaysInside(installFolder, s.target) ||
            CheckFileExistence(s.source.c_str()) != 1) {
            RemoveUpdate(folder, list); // not what the archive unpacked
            return 0;
        }
        steps.push_back(s);
    }
    if (steps.empty()) {
        RemoveUpdate(folder, list);
        return 0;
    }
    for (size_t i = 0; i < steps.size(); i++) {
        if (!MakeParentFolders(installFolder, steps[i].name) ||
            !TakeStep(steps[i])) {
            PutBack(steps, i + 1);
            return 0; // tried again at the next start
        }
    }
    std::vector<std::string> leftOvers = ReadLines(Join(installFolder, kLeftOverList));
    size_t root = Join(installFolder, "").size();
    for (const UpdateStep& s : steps) {
        if (!s.setAside)
            continue;
        SetFileAttributesA(s.aside.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileA(s.aside.c_str()))
            leftOvers.push_back(s.aside.substr(root)); // the running program's own files
    }
    if (!leftOvers.empty())
        WriteLines(Join(installFolder, kLeftOverList), leftOvers);
    RemoveUpdate(folder, list);
    return CheckFileExistence(list.c_str()) == 0; // a list left would be taken again and again
}
