// Decoding a complete 68-key configuration document into the settings.
// Goal: at most 20 us median for BM_DecodeCompleteDocument.
#include <benchmark/benchmark.h>

#include <string>

#include "monetization/ConfigDecoder.h"

namespace {

// The shipped sample (assets/config/monetization.json), compact, as a server sends it.
const std::string kCompleteDocument =
    R"({"isTesting":"false","PI1":"UltraHigh","PI2":"SuperHigh","PI3":"SimpleHigh",)"
    R"("PI4":"SuperMed","PI5":"SimpleMed","PI6":"SimpleLow","PI7":"Unity","PB1":"UltraHigh",)"
    R"("PB2":"SuperHigh","PB3":"SimpleHigh","PB4":"SuperMed","PB5":"SimpleMed",)"
    R"("PB6":"SimpleLow","PR1":"Unity","PR2":"UltraHigh","PR3":"SuperHigh","PR4":"SimpleHigh",)"
    R"("PR5":"SuperMed","PR6":"SimpleMed","PR7":"SimpleLow","PBB1":"UltraHigh",)"
    R"("PBB2":"SuperHigh","PBB3":"SimpleHigh","PBB4":"SuperMed","PBB5":"SimpleMed",)"
    R"("PBB6":"SimpleLow","PlayBtnInt":"true","LevelBtnInt":"true","CompleteInt":"true",)"
    R"("FailInt":"true","PauseBtnInt":"true","HomeBtnInt":"true","ExitBtnInt":"false",)"
    R"("RewardedVideo":"true","AppOpen":"true","FirstSceneB":"true","MainMenuB":"true",)"
    R"("SettingB":"true","InfoB":"true","ExitB":"false","StoreB":"true","LoadingB":"false",)"
    R"("LevelSelectionB":"true","ModeSelectionB":"true","CharacterSelectionB":"true",)"
    R"("GarageSelectionB":"true","GamePlayB":"true","PauseB":"true","CompleteB":"true",)"
    R"("FailB":"true","WatchVideoB":"true","OtherSceneB":"true","FirstSceneBB":"false",)"
    R"("SettingBB":"false","InfoBB":"false","ExitBB":"true","StoreBB":"false",)"
    R"("LoadingBB":"true","LevelSelectionBB":"true","ModeSelectionBB":"false",)"
    R"("CharacterSelectionBB":"false","GarageSelectionBB":"false","PauseBB":"true",)"
    R"("CompleteBB":"true","FailBB":"true","WatchVideoBB":"false","OtherSceneBB":"false"})";

void BM_DecodeCompleteDocument(benchmark::State& state) {
    // Declared outside the timed loop and reused, so constructing the settings and the error
    // string is not part of the measurement.
    CorvaneMonetization::MonetizationData settings;
    std::string error;
    for (auto _ : state) {
        const bool accepted = ConfigDecoder::DecodeConfig(kCompleteDocument, settings, error);
        // Marks the results as used, so the optimiser cannot drop a decode whose outcome nothing
        // reads.
        benchmark::DoNotOptimize(accepted);
        benchmark::DoNotOptimize(settings);
    }
    // Lets the library report throughput in bytes per second next to the time per document.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kCompleteDocument.size()));
}
// No unit is set, so times print in nanoseconds and the 20 us goal reads as 20000. The library
// gives a median only when the benchmark is run with repetitions.
BENCHMARK(BM_DecodeCompleteDocument);

// The same document, pretty-printed with lower-case keys: whitespace and case-folded lookup.
void BM_DecodeLowerCaseKeysPretty(benchmark::State& state) {
    std::string body;
    for (char c : kCompleteDocument) {
        body += c;
        // Puts a space directly before each key's opening quote, while a value's opening quote
        // still follows a colon. The loop below tells keys from values by this. It relies on the
        // compact document having no comma or brace inside a string.
        if (c == ',' || c == '{') body += "\n  ";
    }
    bool inKey = false;
    for (std::size_t i = 0; i < body.size(); ++i) {  // lower-case the keys only
        // For "PI1":"UltraHigh" the first quote follows a space and turns inKey on, and the quote
        // after PI1 turns it off. The value's opening quote follows a colon and leaves it off, so
        // the key becomes pi1 and UltraHigh keeps its capitals.
        if (body[i] == '"' && (i == 0 || body[i - 1] == ' '))
            inKey = true;
        else if (body[i] == '"')
            inKey = false;
        else if (inKey && body[i] >= 'A' && body[i] <= 'Z')
            body[i] = char(body[i] - 'A' + 'a');
    }
    CorvaneMonetization::MonetizationData settings;
    std::string error;
    // Checked once before timing: the document has PR1 as "Unity" and ExitBtnInt as "false", which
    // must come out as 0 and false. Otherwise the benchmark reports an error instead of timing a
    // decode that missed its keys.
    if (!ConfigDecoder::DecodeConfig(body, settings, error) || settings.PR1 != 0 ||
        settings.ExitBtnInt) {
        state.SkipWithError("the lower-case document did not decode");
        return;
    }
    for (auto _ : state) {
        const bool accepted = ConfigDecoder::DecodeConfig(body, settings, error);
        benchmark::DoNotOptimize(accepted);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_DecodeLowerCaseKeysPretty);

// The same document behind a byte-order mark, which keeps it off the fast path for plain
// documents: the cost of the full JSON reader that any other document goes through.
void BM_DecodeCompleteDocumentFullReader(benchmark::State& state) {
    // The three bytes of the mark are added once, before the loop, so the copy is not timed. The
    // rest of the text is identical to the compact document, which makes the two times directly
    // comparable.
    const std::string body = "\xEF\xBB\xBF" + kCompleteDocument;
    CorvaneMonetization::MonetizationData settings;
    std::string error;
    for (auto _ : state) {
        const bool accepted = ConfigDecoder::DecodeConfig(body, settings, error);
        benchmark::DoNotOptimize(accepted);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_DecodeCompleteDocumentFullReader);

// No document: the fetch failed; only the fallbacks are written.
void BM_DecodeEmptyBody(benchmark::State& state) {
    // The same object is written again on every pass, so later passes overwrite the fallbacks with
    // themselves.
    CorvaneMonetization::MonetizationData settings;
    std::string error;
    for (auto _ : state) {
        // The return value is kept only to hold the call in place; whether an empty body is
        // accepted is not checked here.
        const bool accepted = ConfigDecoder::DecodeConfig({}, settings, error);
        benchmark::DoNotOptimize(accepted);
        benchmark::DoNotOptimize(settings);
    }
}
BENCHMARK(BM_DecodeEmptyBody);

}  // namespace
