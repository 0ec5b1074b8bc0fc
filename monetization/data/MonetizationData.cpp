#include "monetization/data/MonetizationData.h"

namespace CorvaneMonetization {

// Every field starts at its in-class value: zero or false.
MonetizationData::MonetizationData() = default;

}  // namespace CorvaneMonetization
