// Which proxy, if any, one transfer goes through: the bypass list of the proxy settings, the
// environment's proxy variables, and the one rule for a proxy named without a port.
#pragma once

#include <string>

#include "net/StInternetBase.h"

// A proxy named without a port is reached on this port, wherever it was named.
constexpr int DefaultProxyPort = 8080;

// The proxy address libcurl is given: Host, followed by ":" and Port when Port > 0.
std::string ProxyAddress(const TProxy& Proxy);

// Address with DefaultProxyPort added when it names no port. Address may carry a scheme
// ("http://"), a login ("user:pass@") and a path; an IPv6 literal stays in its brackets.
std::string WithProxyPort(const std::string& Address);

// Whether a bypass list (entries separated by ";", "," or spaces) names Host, reached on Port.
// Entries match case-insensitively as a whole, "*" standing for any run of characters; an entry
// with a ":" is matched against "host:port"; "<local>" names every host without a dot.
bool BypassMatches(const std::string& Bypass, const std::string& Host, int Port);

// Whether a no_proxy list names Host: "*" names every host; an entry names that host and the
// hosts below it ("example.com" and ".example.com" both name "www.example.com"); an IPv4
// entry may be a network ("10.0.0.0/8").
bool NoProxyMatches(const std::string& List, const std::string& Host);

// The proxy a transfer to Scheme://Host:Port goes through under Settings, as libcurl's proxy
// address; empty when it goes direct. ctAuto reads http_proxy (https_proxy or HTTPS_PROXY for
// https, then all_proxy or ALL_PROXY) and no_proxy or NO_PROXY.
std::string ChooseProxy(
    const TStInternetBase& Settings, const std::string& Scheme, const std::string& Host, int Port);
