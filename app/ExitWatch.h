#pragma once
// A window that closes must say why in the log. The game's own ways out log their reason
// (`Application::quit`, the run's bounds); this watches the others: a library that calls exit()
// under the game (Xlib does when the display connection breaks), a fatal signal, an exception
// nobody caught. Each leaves one "E exit: ..." or "E crash: ..." line before the process goes.
namespace cf::exitWatch {

// Idempotent. Chains to whatever handlers were there before (the sanitizers' reports still
// follow), and leaves alone signals that others already turned into a clean quit (SDL makes
// SIGINT and SIGTERM an SDL_QUIT event).
void install();

// The run ended the game's own way: a later exit() is the ordinary one.
void endedInOrder();

// Whoever ends the process has logged its reason already: no second line for the same end.
void explained();

}  // namespace cf::exitWatch
