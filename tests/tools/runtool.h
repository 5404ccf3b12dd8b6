// Runs the headless runner as a user would, keeping its exit code and both
// output streams apart.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct ToolRun {
    int status = -1; // exit code, -1 if it did not exit normally
    std::string out;
    std::string err;
};

inline ToolRun runTool(const std::string& arguments) {
    ToolRun run;
    char errPath[] = "/tmp/pegdrop-sim-test-XXXXXX";
    const int fd = mkstemp(errPath);
    if (fd < 0) {
        return run;
    }
    close(fd);
    const std::string command =
        std::string(PEGDROP_SIM_PATH) + " " + arguments + " 2>" + errPath + " </dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
            run.out.append(buffer, n);
        }
        const int result = pclose(pipe);
        run.status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
    }
    std::ifstream errFile(errPath);
    std::stringstream text;
    text << errFile.rdbuf();
    run.err = text.str();
    unlink(errPath);
    return run;
}
