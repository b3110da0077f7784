#pragma once
// The publisher base addresses selected by DomainName. They are settings: each is an https
// address ending in "/", and a local server (--config-base) may replace all of them at once.
#include <string>
#include <string_view>

#include "suite/plugins/TolmoTypes.h"

namespace cf {

class TolmoDomains {
public:
    // The base address of a domain; empty for NONE and for values outside the enumeration.
    static std::string baseAddress(DomainName domain);

    // Replaces one domain's address. Refused (false, address unchanged) unless it is an https
    // address with a host, ending in "/", with no query, fragment, spaces or control characters.
    static bool setBaseAddress(DomainName domain, std::string_view address);

    // Points every domain but NONE at one server, for local runs: http or https, a missing
    // trailing "/" is added. Refused (false, nothing changed) for anything else.
    static bool setConfigBase(std::string_view address);

    // The shipped addresses again.
    static void restoreDefaults();

    static bool isHttpsBase(std::string_view address);
};

}  // namespace cf
