/*
 * Holds one process-wide table of publisher addresses, filled from the shipped list on first use
 * and read or rewritten under its mutex. The setters check an address before they take the lock,
 * so a refused one leaves the table untouched. baseAddress returns a copy, which stays valid when
 * another thread changes the slot afterwards.
 */
#include "suite/plugins/TolmoDomains.h"

#include <array>
#include <mutex>

namespace cf {
namespace {

constexpr std::array<std::string_view, 4> kShipped = {
    "https://brisomar.com/",
    "https://oskella.com/",
    "https://prundel.com/",
    "https://tavistro.com/",
};

struct Table {
    std::mutex mutex;
    std::array<std::string, 4> addresses{std::string(kShipped[0]), std::string(kShipped[1]),
                                         std::string(kShipped[2]), std::string(kShipped[3])};
};

Table& table() {
    static Table t;
    return t;
}

// Domain values 1 to 4 become slots 0 to 3. Anything else, such as 0 or 9, gives -1, so callers
// must test the sign before indexing.
int slotOf(DomainName domain) {
    const int v = static_cast<int>(domain);
    return v >= 1 && v <= 4 ? v - 1 : -1;
}

// scheme "://" host [":" port] [path], no query or fragment, nothing a request line or a log
// line could be bent with.
bool isPlainAddress(std::string_view address, std::string_view scheme) {
    if (address.substr(0, scheme.size()) != scheme) return false;
    for (const char c : address) {
        // Without the cast, bytes above 0x7f would be negative where char is signed and would be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '?' || c == '#' || c == '\\') return false;
    }
    const std::string_view rest = address.substr(scheme.size());
    const std::size_t hostEnd = rest.find('/');
    const std::string_view host = rest.substr(0, hostEnd);
    return !host.empty() && host.front() != ':' && host.find('@') == std::string_view::npos;
}

bool isHttpBase(std::string_view address) { return isPlainAddress(address, "http://"); }

}  // namespace

bool TolmoDomains::isHttpsBase(std::string_view address) {
    // The plain-address check must come first: it fails on empty text, for which back() would be
    // undefined.
    return isPlainAddress(address, "https://") && address.back() == '/' &&
           address.find('/', std::string_view("https://").size()) != std::string_view::npos;
}

std::string TolmoDomains::baseAddress(DomainName domain) {
    const int slot = slotOf(domain);
    if (slot < 0) return {};
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    return t.addresses[static_cast<std::size_t>(slot)];
}

bool TolmoDomains::setBaseAddress(DomainName domain, std::string_view address) {
    const int slot = slotOf(domain);
    if (slot < 0 || !isHttpsBase(address)) return false;
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    t.addresses[static_cast<std::size_t>(slot)] = std::string(address);
    return true;
}

bool TolmoDomains::setConfigBase(std::string_view address) {
    if (!isPlainAddress(address, "https://") && !isHttpBase(address)) return false;
    std::string base(address);
    // "http://127.0.0.1:8000" names the server root.
    if (base.back() != '/') base += '/';
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    for (std::string& a : t.addresses) a = base;
    return true;
}

void TolmoDomains::restoreDefaults() {
    Table& t = table();
    const std::lock_guard lock(t.mutex);
    for (std::size_t i = 0; i < kShipped.size(); ++i) t.addresses[i] = std::string(kShipped[i]);
}

}  // namespace cf
