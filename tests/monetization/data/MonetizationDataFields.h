#pragma once
// The 68 fields of MonetizationData as the record lists them, in declaration order, for tests
// that check every field. Written by hand, independently of the decoder's own table.
#include <array>
#include <cstddef>
#include <string_view>

#include "monetization/data/MonetizationData.h"

namespace bellwood_test {

using CorvaneMonetization::MonetizationData;

struct MonetizationField {
    std::string_view name;
    std::size_t offset;
    int MonetizationData::*number;  // the test flag and the switches: null
    bool MonetizationData::*flag;   // the priorities: null
};

// clang-format off
#define BW_NUMBER(F) \
    MonetizationField{#F, offsetof(MonetizationData, F), &MonetizationData::F, nullptr}
#define BW_FLAG(F) \
    MonetizationField{#F, offsetof(MonetizationData, F), nullptr, &MonetizationData::F}

inline const std::array<MonetizationField, 68> kMonetizationFields{
    BW_FLAG(isTesting),
    BW_NUMBER(PI1), BW_NUMBER(PI2), BW_NUMBER(PI3), BW_NUMBER(PI4), BW_NUMBER(PI5),
    BW_NUMBER(PI6), BW_NUMBER(PI7),
    BW_NUMBER(PB1), BW_NUMBER(PB2), BW_NUMBER(PB3), BW_NUMBER(PB4), BW_NUMBER(PB5),
    BW_NUMBER(PB6),
    BW_NUMBER(PR1), BW_NUMBER(PR2), BW_NUMBER(PR3), BW_NUMBER(PR4), BW_NUMBER(PR5),
    BW_NUMBER(PR6), BW_NUMBER(PR7),
    BW_NUMBER(PBB1), BW_NUMBER(PBB2), BW_NUMBER(PBB3), BW_NUMBER(PBB4), BW_NUMBER(PBB5),
    BW_NUMBER(PBB6),
    BW_FLAG(PlayBtnInt), BW_FLAG(LevelBtnInt), BW_FLAG(CompleteInt), BW_FLAG(FailInt),
    BW_FLAG(PauseBtnInt), BW_FLAG(HomeBtnInt), BW_FLAG(ExitBtnInt),
    BW_FLAG(FirstSceneB), BW_FLAG(MainMenuB), BW_FLAG(SettingB), BW_FLAG(InfoB), BW_FLAG(ExitB),
    BW_FLAG(StoreB), BW_FLAG(LoadingB), BW_FLAG(LevelSelectionB), BW_FLAG(ModeSelectionB),
    BW_FLAG(CharacterSelectionB), BW_FLAG(GarageSelectionB), BW_FLAG(GamePlayB), BW_FLAG(PauseB),
    BW_FLAG(CompleteB), BW_FLAG(FailB), BW_FLAG(WatchVideoB), BW_FLAG(OtherSceneB),
    BW_FLAG(RewardedVideo),
    BW_FLAG(AppOpen),
    BW_FLAG(FirstSceneBB), BW_FLAG(SettingBB), BW_FLAG(InfoBB), BW_FLAG(ExitBB), BW_FLAG(StoreBB),
    BW_FLAG(LoadingBB), BW_FLAG(LevelSelectionBB), BW_FLAG(ModeSelectionBB),
    BW_FLAG(CharacterSelectionBB), BW_FLAG(GarageSelectionBB), BW_FLAG(PauseBB),
    BW_FLAG(CompleteBB), BW_FLAG(FailBB), BW_FLAG(WatchVideoBB), BW_FLAG(OtherSceneBB),
};

#undef BW_NUMBER
#undef BW_FLAG
// clang-format on

}  // namespace bellwood_test
