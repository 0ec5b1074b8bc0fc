#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "monetization/data/MonetizationData.h"
#include "monetization/data/MonetizationDataFields.h"

namespace {

using bellwood_test::kMonetizationFields;
using CorvaneMonetization::MonetizationData;

// The field list covers the record exactly: 1 test flag, 26 priorities, 41 switches, in
// declaration order, with no other member hidden between or after them.
TEST(MonetizationData, HasItsSixtyEightFieldsInDeclarationOrder) {
    int flags = 0, numbers = 0;
    std::size_t end = 0;  // first byte after the previous field
    for (const auto& field : kMonetizationFields) {
        SCOPED_TRACE(std::string(field.name));
        const std::size_t size = field.number ? sizeof(int) : sizeof(bool);
        const std::size_t align = field.number ? alignof(int) : alignof(bool);
        EXPECT_EQ(field.offset, (end + align - 1) / align * align) << "out of order or a gap";
        end = field.offset + size;
        (field.number ? numbers : flags)++;
    }
    EXPECT_EQ(numbers, 26);
    EXPECT_EQ(flags, 1 + 41);
    constexpr std::size_t align = alignof(MonetizationData);
    EXPECT_EQ(sizeof(MonetizationData), (end + align - 1) / align * align) << "an unlisted field";
}

// Edge case: a fresh record reads isTesting false, every priority 0 and every
// switch false. Built over dirty memory, so that the zeros come from the constructor.
TEST(MonetizationData, FreshRecordIsAllZeroAndFalse) {
    alignas(MonetizationData) unsigned char storage[sizeof(MonetizationData)];
    std::memset(storage, 0x5A, sizeof storage);
    auto* data = new (storage) MonetizationData();
    for (const auto& field : kMonetizationFields) {
        SCOPED_TRACE(std::string(field.name));
        if (field.number) {
            EXPECT_EQ(data->*field.number, 0);
        } else {
            EXPECT_FALSE(data->*field.flag);
        }
    }
    data->~MonetizationData();
}

}  // namespace
