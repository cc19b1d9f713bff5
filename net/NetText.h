// Checks and clean-ups for text that goes into protocol lines.
#pragma once

#include <string>

// Line breaks become spaces: outside text must not start a header or command of its own.
std::string SingleLine(const std::string& Value);
// Letters, digits, ".", "-" and "_" only, and not empty.
bool IsHostName(const std::string& Host);
// "localhost", "::1" or a well-formed IPv4 address of 127.0.0.0/8 (four decimal octets): traffic
// that never leaves the machine.
bool IsLoopbackHost(const std::string& Host);
