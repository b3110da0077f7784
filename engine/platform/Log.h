#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace cf {

// The game's log: "I <text>" and "E <text>" lines on standard output, or in a file. Tools and
// tests read it line by line, so every line of a record carries its level prefix and a record
// is written in one piece, even when the suite's SDK threads log at the same time.
class Log {
public:
    static void info(std::string_view text);
    static void error(std::string_view text);

    // Truncates the file and sends every later record there; on failure the log stays where
    // it was and says so.
    static bool toFile(const std::filesystem::path& path);
    static void toStdout();

    // One error record in a single write(2), with no lock and no allocation: the only way to
    // log from a signal handler. `text` has no newline of its own.
    static void errorFromSignalHandler(const char* text) noexcept;

    // While a Capture lives, records are collected in it instead of being written out.
    // Captures nest; the innermost one collects.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;

        std::vector<std::string> lines() const;
        bool contains(std::string_view line) const;
        // Number of lines starting with "I " / "E ".
        int infoCount() const;
        int errorCount() const;

    private:
        friend class Log;
        std::vector<std::string> lines_;
        Capture* previous_;
    };
    static Capture capture() { return Capture(); }

private:
    static void write(char level, std::string_view text);
};

} // namespace cf
