#include "sink.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <sys/stat.h>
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
int openNew(const char* path) {
    return _open(path, _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
}
int processId() {
    return _getpid();
}
int flushToDisk(int fd) {
    return _commit(fd);
}
// The C runtime reports a write into a pipe whose reader has gone as EINVAL,
// which a write to a pipe gives for nothing else.
bool pipeReaderLeft(int error) {
    const bool pipe = GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_PIPE;
    return error == EPIPE || (pipe && error == EINVAL);
}
bool replaceFile(const std::string& from, const std::string& to, int& error) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) {
        return true;
    }
    error = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : EIO;
    return false;
}
#else
bool descriptorOpen(int fd) {
    return fcntl(fd, F_GETFD) != -1 || errno != EBADF;
}
int openNew(const char* path) {
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}
int processId() {
    return static_cast<int>(getpid());
}
int flushToDisk(int fd) {
    return fsync(fd);
}
bool pipeReaderLeft(int error) {
    return error == EPIPE;
}
bool replaceFile(const std::string& from, const std::string& to, int& error) {
    if (std::rename(from.c_str(), to.c_str()) == 0) {
        return true;
    }
    error = errno;
    return false;
}
#endif

// The folder part of a path with its separator ("" for a bare name).
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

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
    path_ = path;
    const size_t slash = path.find_last_of("/\\");
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    static int counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = folderOf(path) + "." + base + ".tmp-" + std::to_string(processId()) + "-" +
                     std::to_string(counter++);
        const int fd = openNew(temporary_.c_str());
        if (fd >= 0) {
            file_ = fdopen(fd, "wb");
            if (file_ == nullptr) {
                const int error = errno;
                close(fd);
                std::remove(temporary_.c_str());
                temporary_.clear();
                fail(error);
                return false;
            }
            return true;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    const int error = errno;
    temporary_.clear();
    fail(error);
    return false;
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
    if (!failed() && flushToDisk(fileno(file_)) != 0 && errno != EINVAL) {
        fail(errno);
    }
    errno = 0;
    if (std::fclose(file_) != 0) {
        fail(errno != 0 ? errno : EIO);
    }
    file_ = nullptr;
    return !failed();
}

bool Sink::commit() {
    if (temporary_.empty() || failed()) {
        return !failed();
    }
    int error = 0;
    if (!replaceFile(temporary_, path_, error)) {
        fail(error);
        abandon();
        return false;
    }
    temporary_.clear();
    return true;
}

void Sink::abandon() {
    if (file_ != nullptr && !standardOutput_) {
        std::fclose(file_);
    }
    file_ = nullptr;
    if (!temporary_.empty()) {
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}
