// The maker's other programs installed for this user, as their registry records list them.
#pragma once

#include <string>
#include <vector>

struct TOtherProgram {
    std::string Title;
    std::string Path;
    std::string Version;
    // Days since 1899-12-30; 0 when the record holds none.
    double LastRun = 0;
};

// The sub-keys of RegistryKey() in the registry file, sorted by name, whose program file exists,
// except ownTitle (letter case ignored). Records whose program file is gone are removed from the
// file. A missing or unreadable file gives an empty list.
std::vector<TOtherProgram> ListOtherPrograms(const std::string& registryFile, const std::string& ownTitle);
