#pragma once
// The cross-promotion server's answers, read without any engine objects: the package-name check,
// the group list of "MoreApps.json" and the request addresses. Everything here is pure so the
// fuzz target and the tests can drive it directly.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cf::json {
class Value;
}

namespace cf::crosspromo {

// Android's package-name form: two or more dot-separated parts, each a letter followed by
// letters, digits or underscores; at most 255 characters. Names from the server go into request
// addresses and store links only when they pass.
bool isAndroidPackageName(std::string_view name);

// One entry of a group that was left out, and why (for the log).
struct RejectedEntry {
    std::string shown;  // the entry as it can be printed safely (shortened, control bytes escaped)
    std::string reason;
};

struct PromotedList {
    std::vector<std::string> packages;  // in display order, own package left out
    std::vector<RejectedEntry> rejected;
};

// The member named `group` of the list document (the first one of that name). A missing member,
// or one that is not an array, gives an empty list. Entries that are not strings or fail the
// package-name check are rejected; the game's own package is skipped silently.
PromotedList promotedPackages(const json::Value& listDocument, std::string_view group, std::string_view ownPackage);

// Parses the body of "MoreApps.json"; nothing when it is not a JSON document.
std::optional<PromotedList> parsePromotedList(std::string_view body, std::string_view group,
                                              std::string_view ownPackage);

// "?random=" followed by a real number drawn uniformly from 0 to 100 in its shortest text form;
// the server ignores it, it only keeps caches from answering.
std::string randomSuffix();

// The group answer must name a group; promotion is on only for an answer of exactly "1"
// (a trailing line break is not "1").
bool namesGroup(std::string_view groupAnswer);
bool switchIsOn(std::string_view switchAnswer);

// Text from the server shown in a log line: its first 80 bytes, control bytes as \xNN, "..." when
// cut (so never more than 323 characters).
std::string printable(std::string_view text);

}  // namespace cf::crosspromo
