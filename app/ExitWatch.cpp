/*
 * Logs a reason when the process ends by a signal, an uncaught exception or an unexpected exit().
 * install() hooks all three routes, and each hook logs first and then passes on to the earlier
 * handler or the default end. The flag orderly silences only the exit() line, and install() clears
 * it, so endedInOrder() and explained() count only when called after it.
 */
#include "app/ExitWatch.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <string>

#include "engine/platform/Log.h"

namespace cf::exitWatch {
namespace {

std::atomic<bool> installed{false};
std::atomic<bool> orderly{false};

struct Watched {
    int signal;
    const char* line;  // written from the handler: prepared in advance
    bool onlyWhenUnhandled;
};

// Fatal ones first; the polite ones only where nobody else handles them already.
constexpr Watched watched[] = {
    {SIGSEGV, "crash: signal SIGSEGV (bad memory access)", false},
    {SIGBUS, "crash: signal SIGBUS (bad memory access)", false},
    {SIGFPE, "crash: signal SIGFPE (arithmetic fault)", false},
    {SIGILL, "crash: signal SIGILL (illegal instruction)", false},
    {SIGABRT, "crash: signal SIGABRT (the process aborted)", false},
    {SIGHUP, "exit: signal SIGHUP (the terminal or session went away)", true},
    {SIGTERM, "exit: signal SIGTERM (asked to stop)", true},
    {SIGINT, "exit: signal SIGINT (interrupted)", true},
};
constexpr int watchedCount = static_cast<int>(sizeof watched / sizeof watched[0]);

// Filled by install(), same index as watched; onSignal() restores from it.
struct sigaction previous[watchedCount];

int indexOf(int signal) {
    for (int i = 0; i < watchedCount; ++i)
        if (watched[i].signal == signal) return i;
    return -1;
}

// Restoring the earlier action before passing the signal on means that a repeat of the signal does
// not come back here.
void onSignal(int signal, siginfo_t* info, void* context) {
    const int i = indexOf(signal);
    if (i < 0) return;
    Log::errorFromSignalHandler(watched[i].line);
    // Hand over to whoever was there (a sanitizer's report) or to the default end, once.
    sigaction(signal, &previous[i], nullptr);
    const struct sigaction& before = previous[i];
    if ((before.sa_flags & SA_SIGINFO) != 0 && before.sa_sigaction != nullptr) {
        before.sa_sigaction(signal, info, context);
    } else if (before.sa_handler == SIG_IGN) {
        // Only the fatal rows can get here: an ignored SIGHUP counts as handled in install() and
        // is skipped there.
        return;
    } else if (before.sa_handler != SIG_DFL && before.sa_handler != nullptr) {
        before.sa_handler(signal);
    } else {
        // The signal is blocked while its handler runs, so this one stays pending and takes the
        // default action once onSignal() returns.
        raise(signal);
    }
}

void onExit() {
    if (orderly.load()) return;
    Log::error("exit: the process is ending before the game finished its run: a library called exit() "
               "(Xlib does when the connection to the display breaks; its reason is on standard error)");
}

std::terminate_handler previousTerminate = nullptr;

void onTerminate() {
    std::string what = "an exception of unknown type";
    // Rethrowing is how the handler gets at the exception's type; one not derived from
    // std::exception keeps the text set above.
    if (const std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
    } else {
        what = "std::terminate without an exception";
    }
    Log::error("crash: nothing caught " + what);
    orderly.store(true);  // the SIGABRT line follows; the exit line would say nothing new
    if (previousTerminate) previousTerminate();
    std::abort();
}

}  // namespace

void install() {
    // Comes before the early return, so a second run in the same process is watched again after
    // endedInOrder().
    orderly.store(false);
    // Hooking twice would save onSignal() as its own predecessor, and it would then call itself
    // without end.
    if (installed.exchange(true)) return;
    std::atexit(onExit);
    previousTerminate = std::set_terminate(onTerminate);
    for (int i = 0; i < watchedCount; ++i) {
        struct sigaction current {};
        sigaction(watched[i].signal, nullptr, &current);
        const bool handled = (current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL;
        if (watched[i].onlyWhenUnhandled && handled) continue;
        // Saved before the new handler goes in, because a signal may arrive right after that.
        previous[i] = current;
        struct sigaction mine {};
        mine.sa_sigaction = onSignal;
        // SA_ONSTACK uses the thread's alternate stack if it has one, which a stack overflow needs
        // in order to be reported.
        mine.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&mine.sa_mask);
        sigaction(watched[i].signal, &mine, nullptr);
    }
}

void endedInOrder() { orderly.store(true); }

void explained() { orderly.store(true); }

}  // namespace cf::exitWatch
