#pragma once
// Assertions on the results of the transfer client, naming the kind and the server's words when
// they fail.

#include "publish/TransferResult.h"

#include <gtest/gtest.h>

namespace vantor::test {

inline ::testing::AssertionResult Done(const TransferResult& result)
{
    if (result) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << TransferFailureName(result.failure) << ": " << result.text;
}

inline ::testing::AssertionResult FailedWith(const TransferResult& result, TransferFailure kind)
{
    if (result.Is(kind) && !result.text.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << TransferFailureName(kind) << ", got "
                                         << TransferFailureName(result.failure) << ": " << result.text;
}

} // namespace vantor::test
