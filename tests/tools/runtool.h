// Runs the headless runner as a user would, keeping its exit code and both
// output streams apart.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

struct ToolRun {
    int status = -1; // exit code, -1 if it did not exit normally
    std::string out;
    std::string err;
};

// The whole text of a temporary file, which is removed.
inline std::string takeFile(const char* path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    unlink(path);
    return text.str();
}

// `program`: the runner's command (it may start with variables of its environment).
inline ToolRun runTool(const std::string& arguments,
                       const std::string& program = PEGDROP_SIM_PATH) {
    ToolRun run;
    char errPath[] = "/tmp/pegdrop-sim-test-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd < 0) {
        return run;
    }
    close(fd);
    const std::string command = program + " " + arguments + " 2>" + errPath + " </dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            run.out.append(buffer, n);
        }
        const int result = pclose(pipe);
        run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    run.err = takeFile(errPath);
    return run;
}

// The same with standard error on a terminal of its own (a pseudo-terminal,
// as a terminal window gives it); what the runner wrote there is `err`, byte
// for byte, with no newline translation.
inline ToolRun runToolOnTerminal(const std::string& arguments,
                                 const std::string& program = PEGDROP_SIM_PATH) {
    ToolRun run;
    char outPath[] = "/tmp/pegdrop-sim-test-XXXXXX";
    const int outFd = mkstemp(outPath);
    if (outFd < 0) {
        return run;
    }
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        termios mode;
        if (tcgetattr(STDERR_FILENO, &mode) == 0) {
            mode.c_oflag &= ~OPOST;
            tcsetattr(STDERR_FILENO, TCSANOW, &mode);
        }
        dup2(outFd, STDOUT_FILENO);
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, STDIN_FILENO);
        const std::string command = program + " " + arguments;
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(outFd);
    if (child < 0) {
        unlink(outPath);
        return run;
    }
    char buffer[4096];
    while (true) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n > 0) {
            run.err.append(buffer, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break; // the last writer closed the terminal (EIO on Linux)
        }
    }
    close(terminal);
    int result = 0;
    if (waitpid(child, &result, 0) == child && WIFEXITED(result)) {
        run.status = WEXITSTATUS(result);
    }
    run.out = takeFile(outPath);
    return run;
}
