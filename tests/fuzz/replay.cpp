// Feeds the fuzz target the inputs kept under corpus/ (the seeds and every
// input that once made it fail), as the regression cases of every build.
//   merge_fuzz_replay FILE...
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    int passed = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream file(argv[i], std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        if (!file.good() && !file.eof()) {
            std::printf("FAIL  %s: cannot read it\n", argv[i]);
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        std::printf("ok    %s\n", argv[i]);
        ++passed;
    }
    // A failing input ends the program in the target (a trap or a sanitizer).
    std::printf("%d passed, 0 failed\n", passed);
    return passed > 0 ? 0 : 1;
}
