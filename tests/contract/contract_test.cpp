// The contract's cases as GoogleTest cases, one binary per native backend.
#include "cases.h"

#include <gtest/gtest.h>

namespace {

class Contract : public ::testing::TestWithParam<int> {};

TEST_P(Contract, Holds) {
    const std::string failures = runContractCase(ContractCases[GetParam()]);
    EXPECT_TRUE(failures.empty()) << failures;
}

INSTANTIATE_TEST_SUITE_P(Steps, Contract, ::testing::Range(0, ContractCaseCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(ContractCases[info.param].name);
                         });

} // namespace
