// The contract page: the backend contract's cases (tests/contract) run by the
// browser backend in the page, each said in a line on the console, then a
// closing line; the page's end carries the number of failed cases.
#include "cases.h"
#include "pageprotocol.h"

#include <cstdio>

int main() {
    int failed = 0;
    for (int i = 0; i < ContractCaseCount; ++i) {
        const std::string failures = runContractCase(ContractCases[i]);
        if (failures.empty()) {
            std::printf("contract: %s: passed\n", ContractCases[i].name);
        } else {
            ++failed;
            std::printf("contract: %s: FAILED\n", ContractCases[i].name);
            for (size_t at = 0, end; (end = failures.find('\n', at)) != std::string::npos;
                 at = end + 1) {
                std::printf("contract:   %s\n", failures.substr(at, end - at).c_str());
            }
        }
    }
    std::printf("contract: %d cases, %d passed, %d failed\n", ContractCaseCount,
                ContractCaseCount - failed, failed);
    std::fflush(stdout);
    webProgramEnded(failed);
    return failed;
}
