/*
 * Opens a named output either as a new temporary beside the target or directly on the device, pipe
 * or descriptor it names, and marks only the first kind with `replaces`. For that kind the calls
 * go in order: openOutput, writing, flushOutputToDisk while the stream is open, closing, then
 * replaceTarget, with dropTemporary as the way out when the result is not wanted. The temporary's
 * name and slot are shared with the interrupt code, so they change between holdInterrupts and
 * releaseInterrupts. Windows and POSIX each have their own helpers under mostly the same names,
 * while the last two functions serve both. outputIdentity stands apart and only compares names.
 */
#include "outputfile.h"

#include "interrupt.h"
#include "sink.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/vfs.h>
#endif
#endif

namespace {

// The folder part of a path with its separator ("" for a bare name).
std::string folderOf(const std::string& path) {
    // The separator stays with the folder, so that folder plus base gives the path back:
    // "out/a.csv" splits into "out/" and "a.csv".
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string baseOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ".NAME.tmp-PID-N" beside the target; a long name is shortened so that the
// temporary's stays within the usual 255-byte limit.
std::string temporaryName(const std::string& target, int processId) {
    // Counts up on each call, so that a retry after a name clash tries another name: for
    // "out/a.csv" and process 7, "out/.a.csv.tmp-7-0", then "out/.a.csv.tmp-7-1".
    static int counter = 0;
    return folderOf(target) + "." + baseOf(target).substr(0, 200) + ".tmp-" +
           std::to_string(processId) + "-" + std::to_string(counter++);
}

#ifdef _WIN32

// Brings Windows error codes down to the errno values that openOutput reports on either platform.
// Several codes share one value, and a code not listed becomes EIO.
int errnoOf(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
        return EINVAL;
    default:
        return EIO;
    }
}

// CON, NUL, COM1 and the like name a device in every folder and with any
// extension; "\\.\" names one directly.
bool namesDevice(const std::string& path) {
    if (path.compare(0, 4, "\\\\.\\") == 0) {
        return true;
    }
    std::string base = baseOf(path);
    // A drive prefix and everything from the first dot on are cut before comparing: "C:nul.txt"
    // becomes "nul.txt", then "nul", then "NUL", which is a device.
    const size_t colon = base.find(':');
    base = base.substr(colon == std::string::npos ? 0 : colon + 1);
    base = base.substr(0, base.find('.'));
    // Windows ignores trailing spaces in such a name, so "nul .txt" has to match as well.
    while (!base.empty() && base.back() == ' ') {
        base.pop_back();
    }
    for (char& c : base) {
        c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    for (const char* name : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
        if (base == name) {
            return true;
        }
    }
    // One digit from 1 to 9 must follow: COM1 is a device here, while COM0 and COM10 are ordinary
    // names.
    return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
           base[3] >= '1' && base[3] <= '9';
}

// Takes over the handle, whether it succeeds or not, so a caller must not close it afterwards.
// Once _open_osfhandle has succeeded the descriptor owns the handle, which is why the second
// failure closes the descriptor alone. Binary mode keeps line ends as they are written.
bool streamOf(HANDLE handle, OutputFile& file, int& error) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        error = errno;
        CloseHandle(handle);
        return false;
    }
    file.stream = _fdopen(fd, "wb");
    if (file.stream == nullptr) {
        error = errno;
        _close(fd);
        return false;
    }
    return true;
}

// The temporary may be removed while open (by an interrupt's handler, which
// runs in a thread of its own): it is shared for deletion.
bool makeTemporary(OutputFile& file, int& error) {
    // Held from before the file exists until its name is registered; an interrupt between the two
    // would otherwise leave behind a temporary that its handler knows nothing of.
    holdInterrupts();
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
        file.temporary = temporaryName(file.target, _getpid());
        handle =
            CreateFileA(file.temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name already taken is worth another attempt; with any other error a new name
        // would not help. CREATE_NEW makes the clash an error instead of opening somebody else's
        // file.
        if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) {
            break;
        }
    }
    if (handle == INVALID_HANDLE_VALUE) {
        // Read before anything else is called, since a later call may change the last error.
        error = errnoOf(GetLastError());
        releaseInterrupts();
        // No file was made, so the name is cleared: dropTemporary removes whatever this field
        // names.
        file.temporary.clear();
        return false;
    }
    file.slot = keepTemporary(file.temporary.c_str());
    releaseInterrupts();
    file.replaces = true;
    if (file.slot < 0 || !streamOf(handle, file, error)) {
        error = file.slot < 0 ? ENAMETOOLONG : error;
        dropTemporary(file);
        return false;
    }
    return true;
}

// The write-through flag makes the call return only after the move has reached the disk. `error`
// is set to 0 on success.
bool moveOver(const std::string& from, const std::string& to, int& error) {
    const bool moved = MoveFileExA(from.c_str(), to.c_str(),
                                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    error = moved ? 0 : errnoOf(GetLastError());
    return moved;
}

void removeFile(const std::string& path) {
    DeleteFileA(path.c_str());
}

// The attributes the replaced file had (read-only, hidden and the like).
void keepAttributes(const OutputFile& file) {
    // Zero means there is nothing to carry over: the target is new, or openOutput found no
    // attribute besides the plain "normal" one.
    if (file.attributes != 0) {
        SetFileAttributesA(file.target.c_str(), static_cast<DWORD>(file.attributes));
    }
}

#else

// /dev/stdout, /dev/fd/N, /proc/self/fd/N: one of this process's own open
// files, which is written through its descriptor (at its offset, appending
// if it appends) rather than opened again.
bool descriptorNamed(const std::string& path, int& fd) {
    if (path == "/dev/stdout" || path == "/dev/stderr") {
        fd = path == "/dev/stdout" ? 1 : 2;
        return true;
    }
    const std::string own = "/proc/" + std::to_string(getpid()) + "/fd/";
    for (const std::string& folder : {std::string("/dev/fd/"), std::string("/proc/self/fd/"),
                                      std::string("/proc/thread-self/fd/"), own}) {
        const std::string number =
            path.substr(0, folder.size()) == folder ? path.substr(folder.size()) : std::string();
        // At most eight digits are taken, so that atoi cannot overflow an int. "/dev/fd/" without
        // a number, or with other characters after it, is treated as an ordinary path.
        if (!number.empty() && number.size() < 9 &&
            number.find_first_not_of("0123456789") == std::string::npos) {
            fd = std::atoi(number.c_str());
            return true;
        }
    }
    return false;
}

// A link in /proc (another process's open file) stands for that open file,
// not for a path: it is opened, not followed.
bool inProcessFiles(const std::string& path) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    constexpr long ProcMagic = 0x9fa0;
    const std::string folder = folderOf(path);
    struct statfs system {};
    // Asks the file system that holds the folder instead of comparing spellings, so /proc is
    // recognised under any path that leads there. A bare name is looked up in the current folder,
    // and a failed statfs counts as no.
    return statfs(folder.empty() ? "." : folder.c_str(), &system) == 0 &&
           long(system.f_type) == ProcMagic;
#else
    (void)path;
    return false;
#endif
}

// Takes over the descriptor: it belongs to the stream on success and is closed here on failure, so
// callers never close it themselves after this call.
bool streamOf(int fd, OutputFile& file, int& error) {
    file.stream = fdopen(fd, "wb");
    if (file.stream == nullptr) {
        error = errno;
        close(fd);
        return false;
    }
    return true;
}

// `existing` describes the file to be replaced, or is null for a new name, which then keeps the
// mode the umask gives. Interrupts are held from before the file exists until it is registered, so
// that it cannot be left behind unknown to the handler.
bool makeTemporary(OutputFile& file, const struct stat* existing, int& error) {
    holdInterrupts();
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        file.temporary = temporaryName(file.target, static_cast<int>(getpid()));
        // O_EXCL refuses a name that is already there, even a dangling link, so no other file is
        // opened by mistake; only that clash leads to another attempt.
        fd = open(file.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        // Saved at once, because the calls that follow may change errno.
        error = errno;
        releaseInterrupts();
        file.temporary.clear();
        return false;
    }
    file.slot = keepTemporary(file.temporary.c_str());
    releaseInterrupts();
    file.replaces = true;
    if (file.slot < 0) {
        // No stream wraps the descriptor yet, so dropTemporary would not close it.
        close(fd);
        dropTemporary(file);
        error = ENAMETOOLONG;
        return false;
    }
    // Carrying over the owner is an attempt, not a condition. The second fchown passes -1 to leave
    // the owner alone, so that the group can still be kept where only that is permitted.
    if (existing != nullptr) {
        // The owner first: a change of owner clears the set-id bits.
        if (fchown(fd, existing->st_uid, existing->st_gid) != 0 &&
            fchown(fd, static_cast<uid_t>(-1), existing->st_gid) != 0) {
            // not allowed: the file becomes this user's, as a new one would
        }
        // The mask drops the file type bits: an st_mode of 0100640 gives mode 0640.
        if (fchmod(fd, existing->st_mode & 07777) != 0) {
            // the umask's mode stays
        }
    }
    if (!streamOf(fd, file, error)) {
        dropTemporary(file);
        return false;
    }
    return true;
}

// A FIFO's open waits for its reader: said on standard error when no reader
// is there yet, so that the wait (and an interrupt that ends it) is explained.
int openFifo(const std::string& path, const std::string& name, int flags) {
    // A non-blocking open for writing fails with ENXIO when the FIFO has no reader, which tells
    // that case from real errors without waiting. On success the flag is taken off again, so that
    // later writes wait for the reader instead of failing when the pipe is full.
    const int fd = open(name.c_str(), flags | O_NONBLOCK);
    if (fd >= 0) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }
    if (errno != ENXIO) {
        return -1;
    }
    // The messages show `path` as the user typed it, while `name` is what is left after following
    // links.
    setInterruptNote("waiting for a reader of " + path);
    std::fprintf(stderr, "pegdrop-sim: waiting for a reader of %s (a FIFO) before the run\n",
                 path.c_str());
    const int opened = open(name.c_str(), flags);
    // The caller reads errno after a failure, so it is kept across clearInterruptNote.
    const int error = errno;
    clearInterruptNote();
    errno = error;
    return opened;
}

bool openDescriptor(int fd, OutputFile& file, int& error) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_RDONLY || (fd == 1 && standardOutputWasClosed())) {
        error = EBADF;
        return false;
    }
    // A copy is wrapped instead of the descriptor itself, so that closing the stream leaves the
    // original open. The copy shares its offset and append flag, and a number of 3 or more keeps
    // it out of the standard streams' places.
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (copy < 0) {
        error = errno;
        return false;
    }
    return streamOf(copy, file, error);
}

// The temporary lies in the target's own folder, so rename normally stays within one file system
// and swaps the file in one step: a reader sees the old content or the new, not a part.
bool moveOver(const std::string& from, const std::string& to, int& error) {
    const bool moved = std::rename(from.c_str(), to.c_str()) == 0;
    error = moved ? 0 : errno;
    return moved;
}

void removeFile(const std::string& path) {
    unlink(path.c_str());
}

// Mode and owner were given to the temporary before the move.
void keepAttributes(const OutputFile&) {}

#endif

} // namespace

#ifdef _WIN32

// Sorts the path in steps: device name, missing file, folder, something not on a disk, and last an
// existing file. Only the missing and the existing file get a temporary. `error` is meaningful
// only when false is returned.
bool openOutput(const std::string& path, OutputFile& file, int& error, std::string& why) {
    file.target = path;
    why.clear();
    if (namesDevice(path)) {
        const HANDLE device =
            CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        if (device == INVALID_HANDLE_VALUE) {
            error = errnoOf(GetLastError());
            return false;
        }
        return streamOf(device, file, error);
    }
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // Only a missing file counts as new. A missing folder on the way gives a different code
        // and is refused here.
        if (GetLastError() != ERROR_FILE_NOT_FOUND) {
            error = errnoOf(GetLastError());
            return false;
        }
        return makeTemporary(file, error); // a new file
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = EISDIR;
        return false;
    }
    // Opened as it is (nothing truncated) to learn what it is and whether it
    // may be written.
    const HANDLE existing = CreateFileA(path.c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
        error = errnoOf(GetLastError());
        return false;
    }
    if (GetFileType(existing) != FILE_TYPE_DISK) {
        return streamOf(existing, file, error); // a pipe or a character device
    }
    CloseHandle(existing);
    if (!makeTemporary(file, error)) {
        // The error belongs to the temporary, not to the file the user named, so it would mislead
        // without this text.
        why = "cannot make a temporary file beside it";
        return false;
    }
    // Without the "normal" bit a plain file leaves 0, which keepAttributes reads as nothing to
    // set.
    file.attributes = attributes & ~DWORD{FILE_ATTRIBUTE_NORMAL};
    return true;
}

// Needs the stream still open, and covers only what has left the stream's own buffer, so an fflush
// has to come first. Returns nonzero on failure.
int flushOutputToDisk(const OutputFile& file) {
    return file.replaces ? _commit(_fileno(file.stream)) : 0;
}

#else

// Follows symbolic links by hand, because a rename onto a link would replace the link and not its
// target. Each name on the way is first checked for being one of this process's descriptors, so
// /dev/stdout, or a link to it, is caught before it is resolved further. What the last name stands
// for then decides between a temporary and a direct open.
bool openOutput(const std::string& path, OutputFile& file, int& error, std::string& why) {
    why.clear();
    std::string name = path;
    bool processFile = false;
    for (int links = 0;; ++links) {
        int fd = -1;
        if (descriptorNamed(name, fd)) {
            return openDescriptor(fd, file, error);
        }
        struct stat link {};
        if (lstat(name.c_str(), &link) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return false;
            }
            // A new file (or a dangling link's target): a missing folder on
            // the way fails in making the temporary.
            file.target = name;
            return makeTemporary(file, nullptr, error);
        }
        if (!S_ISLNK(link.st_mode)) {
            break;
        }
        if (inProcessFiles(name)) {
            processFile = true;
            break;
        }
        // Forty links are followed and one more is refused, which also ends a circle such as a to
        // b to a.
        if (links == 40) {
            error = ELOOP;
            return false;
        }
        char target[4096];
        const ssize_t length = readlink(name.c_str(), target, sizeof target);
        // readlink cuts a long target without saying so, so a completely filled buffer is treated
        // as too long.
        if (length < 0 || size_t(length) == sizeof target) {
            error = length < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        const std::string text(target, size_t(length));
        // A relative target counts from the link's own folder: "out/latest" pointing to "run1.csv"
        // becomes "out/run1.csv".
        name = text[0] == '/' ? text : folderOf(name) + text;
    }
    struct stat kind {};
    if (stat(name.c_str(), &kind) != 0) {
        error = errno;
        return false;
    }
    if (S_ISDIR(kind.st_mode)) {
        error = EISDIR;
        return false;
    }
    file.target = name;
    // A regular file reached through another process's open files is left out: it stands for the
    // open file, so a rename over the name would not reach it.
    if (S_ISREG(kind.st_mode) && !processFile) {
        // A rename needs write permission on the folder only, so without this check a file the
        // user may not write would be replaced all the same.
        if (access(name.c_str(), W_OK) != 0) {
            error = errno;
            return false;
        }
        if (!makeTemporary(file, &kind, error)) {
            why = "cannot make a temporary file beside it";
            return false;
        }
        return true;
    }
    // Truncation is for a regular file, which gets here only through a process's open files.
    // O_NOCTTY keeps a terminal from becoming the controlling one.
    const int flags = O_WRONLY | O_NOCTTY | O_CLOEXEC | (S_ISREG(kind.st_mode) ? O_TRUNC : 0);
    int fd = S_ISFIFO(kind.st_mode) ? openFifo(path, name, flags) : open(name.c_str(), flags);
    if (fd < 0) {
        error = errno;
        return false;
    }
    return streamOf(fd, file, error);
}

// fsync works on the descriptor, so the stream must be open and already flushed with fflush. An
// output written directly returns 0 without being touched.
int flushOutputToDisk(const OutputFile& file) {
    return file.replaces ? fsync(fileno(file.stream)) : 0;
}

#endif

#ifdef _WIN32

namespace {

// Two handles to one file give the same text: the volume's number and both halves of the file's
// index. Pipes, consoles and failed queries give "".
std::string fileIndex(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information;
    if (GetFileType(handle) != FILE_TYPE_DISK ||
        GetFileInformationByHandle(handle, &information) == 0) {
        return "";
    }
    return "file " + std::to_string(information.dwVolumeSerialNumber) + " " +
           std::to_string(information.nFileIndexHigh) + " " +
           std::to_string(information.nFileIndexLow);
}

} // namespace

std::string outputIdentity(const std::string& path) {
    if (path == "-") {
        const std::string own = fileIndex(GetStdHandle(STD_OUTPUT_HANDLE));
        // When standard output is redirected to a file this is that file's key, so "-" and the
        // file's own name are found to be the same output.
        return own.empty() ? "standard output" : own;
    }
    if (namesDevice(path)) {
        return "";
    }
    // An access of 0 asks for information only, so the file need not be writable or readable. The
    // backup flag is what lets a folder be opened too.
    const HANDLE handle =
        CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        const std::string index = fileIndex(handle);
        CloseHandle(handle);
        return index.empty() ? "" : index;
    }
    // A new name: its full path, in one case (the file system ignores it).
    char full[MAX_PATH * 4];
    const DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    // A returned length of the buffer's size or more means that the full path did not fit; the
    // path is then used as given.
    std::string name = length > 0 && length < sizeof full ? std::string(full, length) : path;
    for (char& c : name) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c == '/' ? '\\' : c);
    }
    return "new " + name;
}

#else

namespace {

// An inode number is unique only within its device, so both are part of the key.
std::string fileKey(const struct stat& kind) {
    return "file " + std::to_string(kind.st_dev) + " " + std::to_string(kind.st_ino);
}

} // namespace

std::string outputIdentity(const std::string& path) {
    struct stat kind {};
    int fd = -1;
    // Descriptors are looked up with fstat, so "-", "/dev/stdout" and the name of the file they
    // are redirected to all give one key. A descriptor that is not open still gets a key by its
    // number.
    if (path == "-" || descriptorNamed(path, fd)) {
        fd = path == "-" ? 1 : fd;
        if (fstat(fd, &kind) != 0) {
            return "descriptor " + std::to_string(fd);
        }
        return S_ISCHR(kind.st_mode) ? "" : fileKey(kind);
    }
    if (stat(path.c_str(), &kind) == 0) {
        return S_ISCHR(kind.st_mode) ? "" : fileKey(kind);
    }
    // Not there (or a dangling link): the name its links lead to, in its
    // folder resolved.
    std::string name = path;
    char target[4096];
    // The usual end is readlink failing because the name is no link. A circle stops after 40 steps
    // with whatever name it has reached.
    for (int links = 0; links < 40; ++links) {
        const ssize_t length = readlink(name.c_str(), target, sizeof target);
        if (length <= 0 || size_t(length) == sizeof target) {
            break;
        }
        const std::string text(target, size_t(length));
        name = text[0] == '/' ? text : folderOf(name) + text;
    }
    const std::string folder = folderOf(name);
    // realpath needs something that exists, so only the folder is resolved and the last name added
    // afterwards: in /work, "a.csv" and "./a.csv" both give "new /work/a.csv". The text it returns
    // is allocated and must be freed.
    char* resolved = realpath(folder.empty() ? "." : folder.c_str(), nullptr);
    if (resolved == nullptr) {
        return "new " + name;
    }
    const std::string key = "new " + std::string(resolved) + "/" + baseOf(name);
    std::free(resolved);
    return key;
}

#endif

// The stream must be closed before this. The move and the forgetting happen under one hold, so
// that an interrupt finds the temporary either in place and registered or gone and forgotten.
// After a failure the temporary and its slot are kept, and dropTemporary can still clear them
// away.
bool replaceTarget(OutputFile& file, int& error) {
    holdInterrupts();
    const bool moved = moveOver(file.temporary, file.target, error);
    if (moved) {
        forgetTemporary(file.slot);
        file.slot = -1;
        file.temporary.clear();
    }
    releaseInterrupts();
    if (moved) {
        // Comes after the move because the attributes are set through the target's name.
        keepAttributes(file);
    }
    return moved;
}

// Clears each field it has dealt with, so a second call does nothing. A caller that closes the
// stream itself must set it to null before calling, or it would be closed twice. `replaces` and
// `target` stay as they are.
void dropTemporary(OutputFile& file) {
    if (file.stream != nullptr) {
        std::fclose(file.stream);
        file.stream = nullptr;
    }
    if (!file.temporary.empty()) {
        holdInterrupts();
        removeFile(file.temporary);
        forgetTemporary(file.slot);
        releaseInterrupts();
        file.slot = -1;
        file.temporary.clear();
    }
}
