// A result holds either its value or the failure with both of its texts, never a mix, and
// reading the wrong side throws instead of handing out an empty value.
#include "result/Result.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using zendarc::Failure;
using zendarc::Result;

Result<std::unique_ptr<int>> openNumber(bool works) {
    if (!works)
        return Failure{"Het getal kan niet worden gelezen.", "read: No such file or directory"};
    return std::make_unique<int>(7);
}

TEST(Result, holdsTheValueOrTheFailureWithBothTexts) {
    auto good = openNumber(true);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(**good, 7);
    const std::unique_ptr<int> taken = std::move(good).value();
    EXPECT_EQ(*taken, 7);
    EXPECT_THROW((void)good.failure(), std::bad_variant_access);

    const auto bad = openNumber(false);
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.message(), "Het getal kan niet worden gelezen.");
    EXPECT_EQ(bad.failure().detail, "read: No such file or directory");
    EXPECT_THROW((void)bad.value(), std::bad_variant_access);
}

TEST(Result, ofNothingIsGoodUnlessItCarriesAFailure) {
    const Result<void> done;
    EXPECT_TRUE(done.ok());
    EXPECT_THROW((void)done.failure(), std::bad_optional_access);

    const Result<void> failed = Failure{"De schijf is vol.", "write: No space left on device"};
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.message(), "De schijf is vol.");
    EXPECT_EQ(failed.failure().detail, "write: No space left on device");
}

} // namespace
