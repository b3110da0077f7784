/*
 * Turns the command line into either an immediate exit or a game run.
 */
#include "app/Options.h"
#include "app/Runner.h"

int main(int argc, char** argv) {
    const cf::ParsedOptions parsed = cf::parseOptions(argc, argv);
    // Tests presence, not value: an exit code of 0 also ends here.
    if (parsed.exitCode) return *parsed.exitCode;
    return cf::runGame(parsed.options);
}
