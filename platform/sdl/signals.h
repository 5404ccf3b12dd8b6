// SIGINT, SIGTERM and SIGHUP as the close command of the program's window, so
// that an interrupted run ends as one closed by the user: its loop ends, the
// display mode and the cursor are given back, and the exit code is the
// program's own. A second signal ends the process at once, as the signal
// would have, and so does a signal while no window is open or mode switched
// (nothing to give back). Signals ignored when the program started stay ignored.
#pragma once

namespace pegdrop::platform {

void catchCloseSignals();

// SIGCONT, when a stopped process goes on: the program's window is told as of
// a resume from sleep (WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC), so that the
// time it was stopped is not taken as one frame's.
void catchContinueSignal();

// A close signal not yet handed to a window.
bool closeSignalPending();
void takeCloseSignal();
// A SIGCONT whose notice is not yet posted.
bool continueSignalPending();
void takeContinueSignal();
// Readable once a signal has come; -1 while signals are not caught.
int closeSignalWakeup();
void drainCloseSignalWakeup();
// To be called when a window comes or goes and when the display mode changes.
void noteScreenHeld();

#ifdef PEGDROP_TEST_CONTROL
void resetCloseSignals(); // as if none had come
#endif

} // namespace pegdrop::platform
