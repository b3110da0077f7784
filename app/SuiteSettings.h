#pragma once
// The command line's settings for the plug-in suite and the desktop stand-ins of its SDKs.
namespace cf {

struct Options;

// False (with an error line) when a setting is refused.
bool applySuiteSettings(const Options& options);

}  // namespace cf
