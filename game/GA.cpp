/*
 * Hands the record's JSON writing and reading to the savedrecord helpers.
 */
#include "game/GA.h"

#include "game/SavedRecord.h"

std::string GA::ToJson() const {
    return savedrecord::ToJson(*this);
}

bool GA::FromJson(const nlohmann::json& j, GA& out, std::string& why) {
    return savedrecord::FromJson(j, out, why);
}
