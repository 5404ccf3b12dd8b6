// Output that never claims success it did not have: every write is checked,
// and a file is built in a temporary next to it and renamed over the real
// name only once the whole of it is written, so that an existing file is
// replaced only by a complete one (outputfile.h says what is written directly).
#pragma once

#include "outputfile.h"

#include <cstdio>
#include <string>

class Sink {
  public:
    Sink() = default;
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    ~Sink(); // removes a temporary that was not committed

    // Standard output, or a path ("-": standard output) opened as
    // outputfile.h says. False with failure() set if it cannot be written.
    bool openStandardOutput();
    bool openFile(const std::string& path);

    void write(const std::string& text);
    void write(const char* text, size_t size);
    // Hands what was written on to the file, the pipe or the terminal now
    // (JSON lines, each as it is written).
    void flush();

    // Flushes and closes; for a file the temporary stays until commit().
    // False with failure() set on any error so far.
    bool finish();
    // Renames a finished temporary over the file's name.
    bool commit();
    // Removes the temporary, if any.
    void abandon();

    bool failed() const { return !failure_.empty(); }
    // "cannot write NAME: reason"
    const std::string& failure() const { return failure_; }
    // The reader of standard output went away (a pipe into `head`).
    bool readerLeft() const { return readerLeft_; }

  private:
    void fail(int error);

    std::FILE* file_ = nullptr;
    bool standardOutput_ = false;
    std::string path_;
    OutputFile output_;
    std::string failure_;
    bool readerLeft_ = false;
};

// Keeps a closed standard stream from being reused by the first file opened
// (which would then receive the report): puts the null device on it and
// remembers that standard output was closed. Call first thing in main.
void guardStandardStreams();
bool standardOutputWasClosed();
