#include "sink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

bool standardOutputClosed = false;

#ifdef _WIN32
bool descriptorOpen(int fd) {
    return _get_osfhandle(fd) != -1;
}
// The C runtime reports a write into a pipe whose reader has gone as EINVAL,
// which a write to a pipe gives for nothing else.
bool pipeReaderLeft(int error) {
    const bool pipe = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
    return error == EPIPE || (pipe && error == EINVAL);
}
#else
bool descriptorOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}
bool pipeReaderLeft(int error) {
    return error == EPIPE;
}
#endif

} // namespace

void guardStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (descriptorOpen(fd)) {
            continue;
        }
        if (fd == 1) {
            standardOutputClosed = true;
        }
#ifdef _WIN32
        const int null = _open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
#else
        const int null = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
#endif
        // open() takes the lowest free descriptor, which is this one.
        (void)null;
    }
}

bool standardOutputWasClosed() {
    return standardOutputClosed;
}

Sink::~Sink() {
    abandon();
}

bool Sink::openStandardOutput() {
    standardOutput_ = true;
    path_ = "standard output";
    file_ = stdout;
    if (standardOutputClosed) {
        fail(EBADF);
        file_ = nullptr;
        return false;
    }
    return true;
}

bool Sink::openFile(const std::string& path) {
    if (path == "-") {
        return openStandardOutput();
    }
    path_ = path;
    int error = 0;
    std::string why;
    if (!openOutput(path, output_, error, why)) {
        fail(error);
        if (!why.empty()) {
            failure_ = "cannot write " + path_ + ": " + why + ": " + std::strerror(error);
        }
        return false;
    }
    file_ = output_.stream;
    return true;
}

void Sink::fail(int error) {
    if (failed()) {
        return;
    }
    if (standardOutput_ && pipeReaderLeft(error)) {
        readerLeft_ = true;
    }
    failure_ = "cannot write " + path_ + ": " + std::strerror(error);
}

void Sink::write(const char* text, size_t size) {
    if (file_ == nullptr || failed() || size == 0) {
        return;
    }
    errno = 0;
    if (std::fwrite(text, 1, size, file_) != size) {
        fail(errno != 0 ? errno : EIO);
    }
}

void Sink::write(const std::string& text) {
    write(text.data(), text.size());
}

void Sink::flush() {
    if (file_ == nullptr || failed()) {
        return;
    }
    errno = 0;
    if (std::fflush(file_) != 0) {
        fail(errno != 0 ? errno : EIO);
    }
}

bool Sink::finish() {
    if (file_ == nullptr) {
        return !failed();
    }
    errno = 0;
    if (std::fflush(file_) != 0 || std::ferror(file_)) {
        fail(errno != 0 ? errno : EIO);
    }
    if (standardOutput_) {
        file_ = nullptr;
        return !failed();
    }
    if (!failed() && flushOutputToDisk(output_) != 0 && errno != EINVAL) {
        fail(errno);
    }
    errno = 0;
    if (std::fclose(file_) != 0) {
        fail(errno != 0 ? errno : EIO);
    }
    file_ = output_.stream = nullptr;
    return !failed();
}

bool Sink::commit() {
    if (!output_.replaces || output_.temporary.empty() || failed()) {
        return !failed();
    }
    int error = 0;
    if (!replaceTarget(output_, error)) {
        fail(error);
        abandon();
        return false;
    }
    return true;
}

void Sink::abandon() {
    if (standardOutput_) {
        file_ = nullptr;
        return;
    }
    // A file written directly keeps what reached it; a temporary goes.
    if (output_.stream != nullptr && output_.temporary.empty()) {
        std::fclose(output_.stream);
        output_.stream = nullptr;
    }
    dropTemporary(output_);
    file_ = nullptr;
}
