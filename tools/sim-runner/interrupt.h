// Interrupts (SIGINT, SIGTERM, SIGHUP; Ctrl+C, Ctrl+Break and a closed
// console on Windows). Once the run is under way the first one is only noted:
// the current frame ends and the outputs are written as an interrupted run.
// Before that, or at a second one, the process ends at once, with a line on
// standard error that says so (and what it was waiting for, if anything).
// Either way the temporary files kept here are removed; the handler only
// reads fixed buffers.
#pragma once

#include <string>

// Installs the handlers. Call before any output is opened.
void watchInterrupts();

// From here on a first interrupt lets the run end its frame.
void keepWorkOnInterrupt();

// The exit status the interrupt asks for (130, 143, 129), 0 while none came.
int interruptStatus();
// A source of interrupts besides the signals, asked by interruptStatus()
// while no signal came (the Python module's: its caller's KeyboardInterrupt).
// It returns an exit status as interruptStatus() does, 0 for none.
void setInterruptSource(int (*source)());
// The interrupt's name for a message ("SIGINT", "Ctrl+C").
const char* interruptName();

// Ends the process as the interrupt asks, after the outputs are written: on
// POSIX by the signal itself, so that a shell running the runner in a loop
// sees the interrupt (and shows 128 + its number); on Windows with the status.
[[noreturn]] void endByInterrupt();

// While held, no interrupt acts: a temporary is made and noted, or renamed
// and forgotten, as one step.
void holdInterrupts();
void releaseInterrupts();

// While a note is set, an interrupt that ends the runner at once says
// "interrupted by SIGINT while NOTE" ("waiting for a reader of x.svg").
// The note is cut at 1000 bytes.
void setInterruptNote(const std::string& note);
void clearInterruptNote();

// Notes a temporary for removal by an interrupt: its slot, or -1 if the path
// is too long or every slot is taken (the caller then makes none).
int keepTemporary(const char* path);
void forgetTemporary(int slot);
