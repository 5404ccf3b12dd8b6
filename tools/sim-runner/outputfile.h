// How an output the user names is opened, so that it never harms what the
// name stands for:
// - a regular file, or a name that does not exist yet, is written into a
//   temporary beside it that is renamed over it once complete; an existing
//   file's mode (and owner, where allowed) carries over, and a symbolic link
//   is followed, so its target is replaced and the link stays;
// - anything else (a device, a FIFO, a console, /dev/stdout, a process
//   substitution) is opened and written directly, never renamed over;
// - a folder, a missing folder on the way, or something that cannot be
//   written is refused here, before any work is done.
#pragma once

#include <cstdio>
#include <string>

struct OutputFile {
    std::FILE* stream = nullptr;
    bool replaces = false; // written into `temporary`, then renamed over `target`
    std::string target;
    std::string temporary;
    int slot = -1;                // the temporary's entry in the interrupt's list
    unsigned long attributes = 0; // Windows: the replaced file's, given to the new one
};

// Opens `path` for writing as above; on failure returns false with an errno
// value in `error` and `why` naming what went wrong when the error alone
// would not ("" otherwise).
bool openOutput(const std::string& path, OutputFile& file, int& error, std::string& why);

// What an output name stands for, so that two names of one file are found
// whatever their spelling: the device and inode of what it names once its
// links are followed, or, for a name that does not exist yet, its folder
// resolved and its name; "-" stands for standard output. "" for a character
// device (the null device, a terminal), which takes any number of outputs.
std::string outputIdentity(const std::string& path);

// Flushes a replacing output's data to the disk (a no-op for the others).
int flushOutputToDisk(const OutputFile& file);

// Renames a closed temporary over its target.
bool replaceTarget(OutputFile& file, int& error);

// Removes a temporary that is not to be used (closed first, if open).
void dropTemporary(OutputFile& file);
