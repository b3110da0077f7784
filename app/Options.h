#pragma once
// The command line of the cityfire executable.
#include <optional>
#include <string>

namespace cf {

struct Options {
    bool headless = false;
    bool realtime = false;
    std::string scene;                  // build index or scene file; empty = scene 0
    std::optional<long> frames;
    std::optional<double> seconds;      // unscaled time since the run began
    std::string dataDir;                // empty = the package's XDG data folder
    std::string scriptFile;
    std::string snapshotFile;
    std::string screenshotFile;
    std::string logFile;
    std::string platform = "desktop";
    // The bot: which level, how many, which mode.
    bool autoplay = false;
    std::optional<int> level;
    std::optional<int> count;
    std::string mode = "fire";
    // "default": the mode's own bot; "guided": a player who follows only the on-screen guide.
    std::string bot = "default";
    // Publisher server and ad fill, read by the plug-in suite.
    std::string configBase;
    std::optional<double> adsFill;
    // Shows the scenes' development aids (frame-rate readouts and test buttons).
    bool devAids = false;
    // Engine frames per displayed frame in a window (a fixed 1/60 s each, only the last drawn),
    // so a bot's level in the browser does not take the level's real time; 0 = paced by the display.
    int speed = 0;
    int slow = 1;  // a window's game time is the clock's over this
};

// Parses argv. Returns the options, or an exit code when the run should stop here
// (--help prints usage and yields 0; a bad option prints why and yields 2).
struct ParsedOptions {
    Options options;
    std::optional<int> exitCode;
};
ParsedOptions parseOptions(int argc, char** argv);

}  // namespace cf
