#pragma once
#include <optional>
#include <string>

// The remote configuration document as it is read: 68 text properties, one for
// each field of CorvaneMonetization::MonetizationData, with the same names, in the record's
// declaration order. A property whose key is absent from the document stays absent
// (std::nullopt). ConfigDecoder::ReadDocument fills it; ConfigDecoder::Apply decodes it.
//
// A JSON value that is not a string is kept as a text that no decoding rule accepts, so it
// takes its field's fallback like any unrecognised text: true and false become "True" and
// "False" (as the game's original serializer wrote them), a number the text of the number, an
// object or an array the empty text; null leaves the property absent.
struct ServerDataAds {
    using Text = std::optional<std::string>;

    Text isTesting;

    Text PI1, PI2, PI3, PI4, PI5, PI6, PI7;
    Text PB1, PB2, PB3, PB4, PB5, PB6;
    Text PR1, PR2, PR3, PR4, PR5, PR6, PR7;
    Text PBB1, PBB2, PBB3, PBB4, PBB5, PBB6;

    // Interstitial checks.
    Text PlayBtnInt, LevelBtnInt, CompleteInt, FailInt, PauseBtnInt, HomeBtnInt, ExitBtnInt;

    Text RewardedVideo;
    Text AppOpen;

    // Banner checks.
    Text FirstSceneB, MainMenuB, SettingB, InfoB, ExitB, StoreB, LoadingB, LevelSelectionB,
        ModeSelectionB, CharacterSelectionB, GarageSelectionB, GamePlayB, PauseB, CompleteB, FailB,
        WatchVideoB, OtherSceneB;

    // Big-banner checks.
    Text FirstSceneBB, SettingBB, InfoBB, ExitBB, StoreBB, LoadingBB, LevelSelectionBB,
        ModeSelectionBB, CharacterSelectionBB, GarageSelectionBB, PauseBB, CompleteBB, FailBB,
        WatchVideoBB, OtherSceneBB;

    // Every property absent.
    ServerDataAds();
};
