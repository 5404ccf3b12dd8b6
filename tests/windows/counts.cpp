// What a running program holds, seen from the Windows side as a task manager
// sees it: kernel handles, GDI and USER objects, threads and working set.
//   counts NAME.EXE     prints key=value lines; exit code 1 if no such process
#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>

namespace {

// The first process with that executable name, and its thread count.
DWORD findProcess(const char* name, DWORD* threads) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32 entry;
    std::memset(&entry, 0, sizeof entry);
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more && !found;
         more = Process32Next(snapshot, &entry)) {
        if (lstrcmpiA(entry.szExeFile, name) == 0) {
            found = entry.th32ProcessID;
            *threads = entry.cntThreads;
        }
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: counts NAME.EXE\n");
        return 2;
    }
    DWORD threads = 0;
    const DWORD id = findProcess(argv[1], &threads);
    HANDLE process =
        id ? OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id) : NULL;
    if (!process) {
        std::printf("found=0\n");
        return 1;
    }
    DWORD handles = 0;
    GetProcessHandleCount(process, &handles);
    PROCESS_MEMORY_COUNTERS memory;
    std::memset(&memory, 0, sizeof memory);
    GetProcessMemoryInfo(process, &memory, sizeof memory);
    std::printf("found=1\nhandles=%lu\ngdi=%lu\nuser=%lu\nthreads=%lu\nworkingset_kb=%lu\n",
                static_cast<unsigned long>(handles),
                static_cast<unsigned long>(GetGuiResources(process, GR_GDIOBJECTS)),
                static_cast<unsigned long>(GetGuiResources(process, GR_USEROBJECTS)),
                static_cast<unsigned long>(threads),
                static_cast<unsigned long>(memory.WorkingSetSize / 1024));
    CloseHandle(process);
    return 0;
}
