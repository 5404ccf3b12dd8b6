/*
 * Cuts a descriptor's bytes, or a text held in memory, into lines within the size limits. open()
 * or openText() comes first; next() then takes lines from buffer_ and has fill() append another
 * chunk when no line end is left in it. A failure is kept in error_, after which next() gives no
 * more lines.
 */
#include "inputfile.h"

#include "interrupt.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#else
#include <poll.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t Chunk = 1 << 16;

#ifdef _WIN32
int openForReading(const char* path) {
    return _open(path, _O_RDONLY | _O_BINARY);
}
long readSome(int fd, char* into, size_t size) {
    return _read(fd, into, static_cast<unsigned>(size));
}
void closeFile(int fd) {
    _close(fd);
}
#else
int openForReading(const char* path) {
    // Not blocking in open(): a FIFO is then waited on below, with a word.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd >= 0) {
        // Later reads should wait for data rather than fail with EAGAIN, so the flag is cleared
        // again.
        const int flags = fcntl(fd, F_GETFL);
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    return fd;
}
long readSome(int fd, char* into, size_t size) {
    ssize_t n;
    // A signal handled before any byte came ends the read with EINTR, which is no failure of the
    // file.
    do {
        n = read(fd, into, size);
    } while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}
void closeFile(int fd) {
    close(fd);
}

// A FIFO that no writer has opened reads as empty at once: wait until one
// writes or has come and gone, saying so if it is not there yet.
void waitForWriter(int fd, const std::string& name) {
    struct pollfd wait {};
    wait.fd = fd;
    wait.events = POLLIN;
    // A timeout of 0 only asks: nonzero means that data, a hang-up or an error is there already.
    if (poll(&wait, 1, 0) != 0) {
        return;
    }
    setInterruptNote("waiting for a writer of " + name);
    std::fprintf(stderr, "pegdrop-sim: --merge: waiting for a writer of %s (a FIFO)\n",
                 name.c_str());
    while (poll(&wait, 1, -1) < 0 && errno == EINTR) {
    }
    clearInterruptNote();
}
#endif

} // namespace

LineInput::~LineInput() {
    if (fd_ >= 0) {
        closeFile(fd_);
    }
}

bool LineInput::open(const std::string& path) {
    name_ = path;
    fd_ = openForReading(path.c_str());
    struct stat kind {};
    // A descriptor opened before a failure here or below stays in fd_ for the destructor to close.
    if (fd_ < 0 || fstat(fd_, &kind) != 0) {
        error_ = "cannot read " + path + ": " + std::strerror(errno);
        return false;
    }
    if (S_ISDIR(kind.st_mode)) {
        error_ = "cannot read " + path + ": " + std::strerror(EISDIR);
        return false;
    }
    // Only a regular file tells its size beforehand; for the rest fill() counts the bytes as they
    // come. Exactly 4 GiB passes.
    if (S_ISREG(kind.st_mode) && uint64_t(kind.st_size) > InputFileLimit) {
        error_ = path + " is larger than 4 GiB, the most a file may hold";
        return false;
    }
#ifndef _WIN32
    if (S_ISFIFO(kind.st_mode)) {
        waitForWriter(fd_, path);
    }
#endif
    return true;
}

void LineInput::openText(const std::string& name, const std::string& text) {
    name_ = name;
    buffer_ = text;
    taken_ = text.size();
    // Ended from the start, so fill() never reads and next() lives on the buffer alone.
    ended_ = true;
}

bool LineInput::fill() {
    if (ended_ || fd_ < 0) {
        return false;
    }
    // Taken lines are dropped once per chunk, not once per line, which would move the rest of the
    // buffer each time.
    if (at_ > 0) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    const size_t before = buffer_.size();
    buffer_.resize(before + Chunk);
    const long n = readSome(fd_, &buffer_[before], Chunk);
    buffer_.resize(before + (n > 0 ? size_t(n) : 0));
    if (n < 0) {
        error_ = "cannot read " + name_ + ": " + std::strerror(errno);
    }
    if (n <= 0) {
        ended_ = true;
        return false;
    }
    taken_ += uint64_t(n);
    if (taken_ > InputFileLimit) {
        error_ = name_ + " holds more than 4 GiB, the most a file may hold";
        ended_ = true;
        return false;
    }
    return true;
}

bool LineInput::next(std::string& line) {
    if (!error_.empty()) {
        return false;
    }
    size_t searched = at_;
    for (;;) {
        const size_t end = buffer_.find('\n', searched);
        const size_t length = (end == std::string::npos ? buffer_.size() : end) - at_;
        // Checked even when no line end was found, so endless input without one stops within a
        // chunk of the limit.
        if (length > InputLineLimit) {
            error_ = name_ + ":" + std::to_string(number_ + 1) +
                     ": a line longer than 16 MiB, the most a line may hold";
            return false;
        }
        if (end != std::string::npos) {
            line.assign(buffer_, at_, length);
            at_ = end + 1;
            break;
        }
        // Measured before fill() shifts the buffer: with "ab\ncd" and "ab" taken, at_ is 3 and
        // kept 2, so the search resumes just past "cd".
        const size_t kept = buffer_.size() - at_;
        if (!fill()) {
            // After "a\n" nothing is kept, so no empty second line follows; a line cut off by a
            // failure is not handed out.
            if (!error_.empty() || kept == 0) {
                return false;
            }
            line.assign(buffer_, at_, std::string::npos); // the last line, without its end
            at_ = buffer_.size();
            break;
        }
        searched = kept; // fill() dropped what was taken: the line starts at 0
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    ++number_;
    return true;
}
