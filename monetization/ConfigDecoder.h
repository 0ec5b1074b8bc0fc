#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "monetization/ServerDataAds.h"
#include "monetization/data/MonetizationData.h"

// The decoding of the remote monetization configuration, as pure functions:
// no engine, no I/O, no log, no shared state; safe on any thread. Nothing here throws.
//
// The document is one JSON object of text values. Keys are matched to the 68 properties of
// ServerDataAds by name with ASCII letter case ignored (when a key occurs more than once, the
// last one in the document wins); keys that name no property, and everything nested below the
// top-level values, are ignored; a value that is not a string counts as unrecognised text.
// The accepted texts themselves are compared exactly, letter case included.
//
// Faults: a body that is not JSON, the literal null, a document that is not a JSON object, a
// body larger than MaxBodyBytes or nested deeper than MaxDepth levels (refused as soon as the
// limit is crossed, before going deeper) is read as an empty document, so that every field
// takes its fallback, and is reported with one error message for the caller to log: one short
// line, such as "the document is not a JSON object; every setting takes its fallback", that
// quotes none of the body. An empty body (the fetch failed or returned nothing) is an empty
// document and no error.
//
// The component that downloads the document only has to do, on the main loop:
//
//     auto manager = MonetizationCorvane::MonetizationManager::instance;
//     std::string error;
//     if (!ConfigDecoder::DecodeConfig(body, manager->MData, error))
//         bw::Log::Error("monetization configuration ignored: " + error);
//     manager->OnInitialization();  // every field has been written by now
//
// DecodeConfig writes every field of `out` before it returns, in one assignment at the end,
// and never leaves it half written. To decode off the main loop, decode into a local
// MonetizationData and copy it into MData on the main loop before OnInitialization().
class ConfigDecoder {
public:
    static constexpr std::size_t MaxBodyBytes = 1024 * 1024;  // 1 MiB; larger is refused
    static constexpr int MaxDepth = 64;                       // the top-level object is level 1

    // The whole decoding: body text (possibly empty) to every field of `out`, each with its
    // fallback where the document has no recognised value. Returns true for an empty body or
    // a readable JSON object, with `error` cleared; false for a refused body, with one message
    // in `error` and every field of `out` at its fallback. `out` is written in either case.
    static bool DecodeConfig(std::string_view body, CorvaneMonetization::MonetizationData& out,
                             std::string& error) noexcept;

    // Step 1: the body text as a ServerDataAds. An empty body, or a refused one, gives a
    // record with every property absent; returns and reports as DecodeConfig.
    static bool ReadDocument(std::string_view body, ServerDataAds& document,
                             std::string& error) noexcept;

    // Step 2: every field of `out` from the document, in a fixed order: isTesting by
    // the test-flag rule; PI1-PI6 by the priority rule with fallbacks 1-6, PI7 with fallback 0;
    // PB1-PB6 1-6; PR1-PR6 1-6, PR7 0; PBB1-PBB6 1-6; then the 41 switches by the switch rule.
    static void Apply(const ServerDataAds& document,
                      CorvaneMonetization::MonetizationData& out) noexcept;

    // The three decoding rules.
    // "Unity" 0, "UltraHigh" 1, "SuperHigh" 2, "SimpleHigh" 3, "SuperMed" 4, "SimpleMed" 5,
    // "SimpleLow" 6; anything else, or absent, gives `value`.
    static int PrioritySetFromServer(const std::optional<std::string>& ServerData,
                                     int value) noexcept;
    // Only the exact text "true" gives true.
    static bool IsTestingCheckSetFromServer(const std::optional<std::string>& ServerData) noexcept;
    // Only the exact text "false" gives false; anything else, or absent, gives true.
    static bool ChecksSetFromServer(const std::optional<std::string>& ServerData) noexcept;
};
