/*
 * Describes the command line to CLI11, which checks the values and writes them straight into an
 * Options. An option that is not given leaves its field at the default from the struct, and the
 * std::optional ones stay empty, so later code can tell "not given" from a value. Bad input and
 * --help both end up as an exit code next to the options.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace cf {

ParsedOptions parseOptions(int argc, char** argv) {
    ParsedOptions out;
    // The parser keeps references to these fields, so out has to stay in place until parse() is
    // done.
    Options& o = out.options;
    CLI::App cli{"cityfire: open-city fire missions"};
    cli.add_flag("--headless", o.headless, "Run without a window, fixed 60 Hz frames, as fast as possible");
    cli.add_flag("--realtime", o.realtime, "Pace headless frames to the wall clock");
    // Taken as plain text without a check; resolveStartScene() decides later whether it is an
    // index or a file.
    cli.add_option("--scene", o.scene, "Start at this build index or scene file instead of scene 0");
    cli.add_option("--frames", o.frames, "Stop after N frames")->check(CLI::PositiveNumber);
    cli.add_option("--seconds", o.seconds, "Stop after S seconds of unscaled time")->check(CLI::PositiveNumber);
    cli.add_option("--data-dir", o.dataDir, "Folder of the store and the analytics journal");
    cli.add_option("--script", o.scriptFile, "JSON timeline of input and UI steps")->check(CLI::ExistingFile);
    cli.add_option("--snapshot", o.snapshotFile, "Write a JSON snapshot of the scene at the end");
    cli.add_option("--screenshot", o.screenshotFile, "Write a picture of the last frame");
    cli.add_option("--log", o.logFile, "Write the log to this file instead of standard output");
    cli.add_option("--platform", o.platform, "Platform branches to run")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    cli.add_flag("--autoplay", o.autoplay, "Let the bot play");
    cli.add_option("--level", o.level, "Level the bot starts at")->check(CLI::PositiveNumber);
    cli.add_option("--count", o.count, "Number of levels the bot plays")->check(CLI::PositiveNumber);
    // These names repeat gameModes() in BuildList.cpp. A mode added only there is refused here,
    // and one added only here fails in selectGameMode().
    cli.add_option("--mode", o.mode, "Game mode: which gameplay scene the build uses, and what the bot plays")
        ->check(CLI::IsMember({"fire", "tank", "bikes", "checkpoint", "switch"}));
    cli.add_option("--bot", o.bot, "Which player the bot is: the mode's own, or one that follows only the on-screen guide")
        ->check(CLI::IsMember({"default", "guided"}));
    cli.add_option("--config-base", o.configBase, "Base address of the publisher's server");
    cli.add_option("--ads-fill", o.adsFill, "Share of ad requests that fill, 0 to 1")->check(CLI::Range(0.0, 1.0));
    cli.add_flag("--dev-aids", o.devAids, "Show the development aids: frame-rate readouts and frame-rate test buttons");
    // The range leaves out 0, the default that means paced by the display. With any accepted value
    // Run::frame() goes through fastFrames(), which does not look at --slow.
    cli.add_option("--speed", o.speed, "In a window: N engine frames of 1/60 s per displayed frame, the last one drawn")
        ->check(CLI::Range(1, 1000));
    cli.add_option("--slow", o.slow,
                   "In a window: the game runs N times slower than the clock, to try it by hand with time to look")
        ->check(CLI::Range(1, 20));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help arrives as an exception too. exit() prints the help or the error and returns 0 or
        // one of the library's own codes, which are all folded into 2.
        out.exitCode = cli.exit(e) == 0 ? 0 : 2;
    }
    return out;
}

}  // namespace cf
