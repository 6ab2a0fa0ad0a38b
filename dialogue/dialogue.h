// The one dialogue of a run: file name, menu, choice, fit, results, pause.
#pragma once

namespace dialogue {

// Runs the dialogue on the console and ends the process: status 0 after the
// closing pause, -1 after a failure report. Never returns.
[[noreturn]] void run_dialogue();

// Puts every program-wide record of the dialogue back to its start value,
// as at the start of the process: for a harness that plays many dialogues in
// one process (textio::SetRunEndHandler). Cannot fail.
void reset_dialogue();

}  // namespace dialogue
