// The process asked to end from outside (SIGTERM, SIGINT at the terminal, SIGHUP when the
// session goes) ends its message loop, every nested modal loop included, instead of dying on
// the spot: the program then closes its windows as it does when the user closes them, and
// finishes what they were writing.
#pragma once

namespace platform::win {

// Installs the handlers, once per process; from then on such a signal ends the message loops
// with 128 plus the signal's number.
void endLoopOnTerminationSignals();
// The signal that ended the loops, or 0.
int terminationSignal();

}  // namespace platform::win
