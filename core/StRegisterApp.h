// The record every program of the family leaves in the per-user registry file, so that the
// others can list it: section "Software\Quillworks\" + title with Path, Version and LastRun.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// $XDG_CONFIG_HOME (or ~/.config) + "/Quillworks/registry.dat".
std::string RegistryFileName();
// "Software\Quillworks" and, for a title, "Software\Quillworks\" + title.
std::string RegistryKey(std::string_view title = {});

// LastRun holds the 8 bytes of a date-time (days since 1899-12-30) as 16 hexadecimal digits,
// lowest byte first.
std::string EncodeLastRun(double moment);
std::optional<double> DecodeLastRun(std::string_view text);

// Only with title, version and path all given; failures are silent.
void RegisterApplication(std::string_view title, std::string_view version, std::string_view path);
