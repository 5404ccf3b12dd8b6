// The backend contract as cases: one per step of platform/README.md, written
// against windows.h and the shared test controls only, so that every backend
// runs the same cases (null with no display, SDL under Xvfb, the browser's in
// headless Chromium). No test framework: the browser's page runs them too.
#pragma once

#include <string>

struct ContractCheck {
    std::string failures; // one line per failed expectation; empty when the case passed
    void expect(bool holds, const std::string& what);
};

struct ContractCase {
    const char* name;
    void (*run)(ContractCheck& check);
};

extern const ContractCase ContractCases[];
extern const int ContractCaseCount;

// Runs one case and then checks that it left nothing open; its failures.
std::string runContractCase(const ContractCase& contractCase);
