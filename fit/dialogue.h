// The one dialogue of a run: file name, menu, choice, fit, results, pause.
#pragma once

namespace fit {

// Runs the dialogue on the console and ends the process: status 0 after the
// closing pause, -1 after a failure report. Never returns.
[[noreturn]] void run_dialogue();

}  // namespace fit
