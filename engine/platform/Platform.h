#pragma once
// What differs from one target to the next, behind one interface. Each target has its own
// backend file beside this one (Platform_desktop.cpp, Platform_web.cpp; Platform_android.cpp is
// the place for a phone port) and the build compiles the one for its target. Nothing above this
// folder asks which target it runs on.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace cf::platform {

// Where the program's own files sit (the executable's folder on the desktop, the root of the
// page's file system in the browser).
std::filesystem::path programDir();

// The folder for the player's data when nothing else is configured; empty when the target
// leaves it to Paths' own rules.
std::filesystem::path defaultDataDir();

// Shows a web address outside the game (a browser tab, xdg-open). The caller has vetted it.
void showWebAddress(const std::string& url);

// A short buzz where the device has a motor.
void vibrate();

// True when the window's context is OpenGL ES 3 (WebGL 2, phones) rather than desktop GL 3.3.
bool embeddedGl();

// Drives the frames: `frame` runs once per displayed frame until it returns false, then `done`
// runs once (`frame` and what it holds are released first). The desktop blocks in a loop here; the browser returns at once and runs the frames
// on its animation frames, so the caller must keep nothing it needs on its own stack.
void runFrames(std::function<bool()> frame, std::function<void()> done);

// True when runFrames returns before the frames have run (the browser).
bool framesRunLater();

// The player's store has acknowledged a write: a target whose file system is not durable by
// itself (the browser's) saves it now.
void storeWritten(const std::filesystem::path& file);

// Set when the target could not give durable storage (a browser in private mode): progress
// lives in memory for this session only.
std::optional<std::string> storageProblem();

// The one way every loader reads a file of the game's data: scenes, prefabs, materials,
// textures, sounds, fonts, resources. `error` gets a readable reason when it returns nothing.
std::optional<std::string> readAsset(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace cf::platform
