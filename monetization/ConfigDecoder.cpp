/*
 * Turns a JSON body into monetization settings in two steps: text into a ServerDataAds record,
 * then that record into a MonetizationData. The kFields table drives both ends, since its names
 * feed the hash table that matches keys and its rows tell Apply which rule writes which setting.
 * ReadDocument tries a quick scanner first and falls back to a SAX reader for whatever the scanner
 * declines. A refused body is reduced to an empty record, so Apply needs no error path of its own.
 * The only state kept between calls is the name table, which is built once and then only read.
 */
#include "monetization/ConfigDecoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include <nlohmann/json.hpp>

using CorvaneMonetization::MonetizationData;

namespace {

// ---------------------------------------------------------------------------------------------
// The 68 fields: document property, decoding rule, fallback and settings field, in the order
// in which the settings are written.

enum class Rule { TestFlag, Priority, Switch };

// One row ties a text property to the setting it decodes into. Exactly one of `number` and `flag`
// is set, matching `rule`; Apply dereferences the one its rule selects without a null check, so a
// row with the wrong pairing would be undefined behaviour.
struct Field {
    std::string_view name;
    ServerDataAds::Text ServerDataAds::*text;
    Rule rule;
    int fallback;                   // Priority only
    int MonetizationData::*number;  // Priority only
    bool MonetizationData::*flag;   // TestFlag and Switch
};

// clang-format off
#define BW_TEST_FLAG(F) \
    Field{#F, &ServerDataAds::F, Rule::TestFlag, 0, nullptr, &MonetizationData::F}
// The macros build the key text and both member pointers from one identifier, so the key, the
// ServerDataAds property and the MonetizationData field must share a spelling. A rename in only
// one of the two structs stops compiling instead of silently missing the key.
#define BW_PRIORITY(F, FALLBACK) \
    Field{#F, &ServerDataAds::F, Rule::Priority, FALLBACK, &MonetizationData::F, nullptr}
#define BW_SWITCH(F) Field{#F, &ServerDataAds::F, Rule::Switch, 0, nullptr, &MonetizationData::F}

constexpr std::array kFields{
    BW_TEST_FLAG(isTesting),
    BW_PRIORITY(PI1, 1), BW_PRIORITY(PI2, 2), BW_PRIORITY(PI3, 3), BW_PRIORITY(PI4, 4),
    BW_PRIORITY(PI5, 5), BW_PRIORITY(PI6, 6), BW_PRIORITY(PI7, 0),
    BW_PRIORITY(PB1, 1), BW_PRIORITY(PB2, 2), BW_PRIORITY(PB3, 3), BW_PRIORITY(PB4, 4),
    BW_PRIORITY(PB5, 5), BW_PRIORITY(PB6, 6),
    BW_PRIORITY(PR1, 1), BW_PRIORITY(PR2, 2), BW_PRIORITY(PR3, 3), BW_PRIORITY(PR4, 4),
    BW_PRIORITY(PR5, 5), BW_PRIORITY(PR6, 6), BW_PRIORITY(PR7, 0),
    BW_PRIORITY(PBB1, 1), BW_PRIORITY(PBB2, 2), BW_PRIORITY(PBB3, 3), BW_PRIORITY(PBB4, 4),
    BW_PRIORITY(PBB5, 5), BW_PRIORITY(PBB6, 6),
    // Interstitial checks, then the rewarded and app-open checks.
    BW_SWITCH(PlayBtnInt), BW_SWITCH(LevelBtnInt), BW_SWITCH(CompleteInt), BW_SWITCH(FailInt),
    BW_SWITCH(PauseBtnInt), BW_SWITCH(HomeBtnInt), BW_SWITCH(ExitBtnInt),
    BW_SWITCH(RewardedVideo), BW_SWITCH(AppOpen),
    // Banner checks.
    BW_SWITCH(FirstSceneB), BW_SWITCH(MainMenuB), BW_SWITCH(SettingB), BW_SWITCH(InfoB),
    BW_SWITCH(ExitB), BW_SWITCH(StoreB), BW_SWITCH(LoadingB), BW_SWITCH(LevelSelectionB),
    BW_SWITCH(ModeSelectionB), BW_SWITCH(CharacterSelectionB), BW_SWITCH(GarageSelectionB),
    BW_SWITCH(GamePlayB), BW_SWITCH(PauseB), BW_SWITCH(CompleteB), BW_SWITCH(FailB),
    BW_SWITCH(WatchVideoB), BW_SWITCH(OtherSceneB),
    // Big-banner checks.
    BW_SWITCH(FirstSceneBB), BW_SWITCH(SettingBB), BW_SWITCH(InfoBB), BW_SWITCH(ExitBB),
    BW_SWITCH(StoreBB), BW_SWITCH(LoadingBB), BW_SWITCH(LevelSelectionBB),
    BW_SWITCH(ModeSelectionBB), BW_SWITCH(CharacterSelectionBB), BW_SWITCH(GarageSelectionBB),
    BW_SWITCH(PauseBB), BW_SWITCH(CompleteBB), BW_SWITCH(FailBB), BW_SWITCH(WatchVideoBB),
    BW_SWITCH(OtherSceneBB),
};

#undef BW_TEST_FLAG
#undef BW_PRIORITY
#undef BW_SWITCH
// clang-format on

static_assert(kFields.size() == 68, "the configuration has 68 keys, one per settings field");

// Sizes the character buffers of LowerName and FindProperty. The check below fails the build when
// a longer name is added to kFields, which would otherwise write past those buffers.
constexpr std::size_t kLongestName = 20;  // "CharacterSelectionBB"
static_assert(std::max_element(kFields.begin(), kFields.end(), [](const Field& a, const Field& b) {
                  return a.name.size() < b.name.size();
              })->name.size() == kLongestName);

// Independent of the locale: 'P' becomes 'p', while digits and bytes outside A-Z pass through
// unchanged. The table and the lookup must both fold this way or their hashes would differ.
constexpr char AsciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// The property names in lower case in an open-addressing hash table, for the lookup of a key
// with letter case ignored (ASCII letters).
struct LowerName {
    std::array<char, kLongestName> text{};
    std::size_t size = 0;  // 0: a free slot
    ServerDataAds::Text ServerDataAds::*property = nullptr;

    std::string_view view() const { return {text.data(), size}; }
};

// The power of two lets `hash & (kSlots - 1)` stand in for a modulo. With 68 of 256 slots filled
// there are always free ones, and the probe loops rely on that to end.
constexpr std::size_t kSlots = 256;  // a power of two, well above 68

// The cast keeps a byte above 0x7f from being sign-extended into the upper bits where char is
// signed. The multiplication is meant to wrap at 32 bits.
std::uint32_t Step(std::uint32_t hash, char c) {  // FNV-1a
    return (hash ^ static_cast<unsigned char>(c)) * 16777619u;
}
constexpr std::uint32_t kHashStart = 2166136261u;

const std::array<LowerName, kSlots>& PropertyTable() {
    // A function-local static: the first call builds it, and the language makes that safe when
    // several threads arrive at once.
    static const auto table = [] {
        std::array<LowerName, kSlots> slots{};
        for (const Field& field : kFields) {
            LowerName name;
            std::uint32_t hash = kHashStart;
            for (char c : field.name) {
                name.text[name.size++] = AsciiLower(c);
                hash = Step(hash, AsciiLower(c));
            }
            name.property = field.text;
            std::size_t slot = hash & (kSlots - 1);
            // Linear probing: a taken slot sends the name to the next one, and the mask wraps the
            // end, so after slot 255 comes (255 + 1) & 255 = 0.
            while (slots[slot].size != 0)
                slot = (slot + 1) & (kSlots - 1);
            slots[slot] = name;
        }
        return slots;
    }();
    return table;
}

// The property a key names, letter case ignored, or null.
ServerDataAds::Text ServerDataAds::*FindProperty(std::string_view key) {
    // The length test must come before the copy, because `lower` holds only kLongestName
    // characters. A longer key cannot match a property anyway.
    if (key.empty() || key.size() > kLongestName) return nullptr;
    std::array<char, kLongestName> lower;
    std::uint32_t hash = kHashStart;
    for (std::size_t i = 0; i < key.size(); ++i) {
        lower[i] = AsciiLower(key[i]);
        hash = Step(hash, lower[i]);
    }
    const std::string_view wanted(lower.data(), key.size());
    const auto& table = PropertyTable();
    // Follows the same probe path as the build. Entries are never removed, so the first free slot
    // proves that the name is not in the table.
    for (std::size_t slot = hash & (kSlots - 1); table[slot].size != 0;
         slot = (slot + 1) & (kSlots - 1)) {
        // The full text is compared because different names can land on the same slot.
        if (table[slot].view() == wanted) return table[slot].property;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading the body, fast path: the shape a configuration server sends, one object of plain
// strings (printable ASCII, no escape) under plain keys, with JSON whitespace. Such a body is
// valid JSON and means exactly what the full reader below would make of it. Anything else,
// valid or not, returns false and goes to the full reader, which also words every fault.

void Store(ServerDataAds::Text& slot, std::string_view value) {
    // A repeated key overwrites the earlier value and can reuse the string's storage.
    if (slot) {
        slot->assign(value);
    } else {
        slot.emplace(value);
    }
}

// Scans the body once, with `p` as the shared cursor of the lambdas. For `{"pi1":"Unity"}` it
// finds property PI1, stores "Unity" and ends at the brace. On false, `document` may already hold
// some values, so the caller has to reset it.
bool ReadPlainDocument(std::string_view body, ServerDataAds& document) {
    const char* p = body.data();
    const char* const end = p + body.size();
    const auto skipWhitespace = [&] {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    };
    // On success `out` views the characters between the quotes, inside the body itself, and `p`
    // stands just past the closing quote.
    const auto plainString = [&](std::string_view& out) {
        if (p == end || *p != '"') return false;
        const char* const start = ++p;
        for (; p != end; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c == '"') {
                out = std::string_view(start, static_cast<std::size_t>(p - start));
                ++p;
                return true;
            }
            // A backslash would need decoding, and bytes above 0x7e would need UTF-8 validation;
            // both are left to the full reader.
            if (c < 0x20 || c > 0x7e || c == '\\') return false;
        }
        return false;
    };
    const auto closes = [&] {  // at '}': the object, and the body, end here
        ++p;
        skipWhitespace();
        // Anything but whitespace after the brace, as in `{} x`, is declined here.
        return p == end;
    };

    skipWhitespace();
    if (p == end || *p != '{') return false;
    ++p;
    skipWhitespace();
    // The empty object is accepted only at this point. After a comma the loop demands another key,
    // so `{"a":"b",}` is declined.
    if (p != end && *p == '}') return closes();
    for (;;) {
        std::string_view key, value;
        if (!plainString(key)) return false;
        skipWhitespace();
        if (p == end || *p != ':') return false;
        ++p;
        skipWhitespace();
        if (!plainString(value)) return false;
        skipWhitespace();
        if (auto property = FindProperty(key)) Store(document.*property, value);
        if (p == end) return false;
        if (*p == '}') return closes();
        if (*p != ',') return false;
        ++p;
        skipWhitespace();
    }
}

// ---------------------------------------------------------------------------------------------
// Reading the body, full path: a SAX pass of nlohmann-json that stores the top-level values
// of the matched keys and stops at the first fault. No tree is built; the parser itself keeps no
// recursion, and the depth limit stops it as soon as a 65th level opens.

constexpr std::string_view kConsequence = "; every setting takes its fallback";

// Event handler for sax_parse, where returning false from a handler stops the parse. `depth_`
// counts the open containers and `pending_` is the property named by the latest top-level key
// while it waits for its value. As a top-level array is refused, depth 1 always means directly
// inside the main object.
class DocumentReader {
public:
    using json = nlohmann::json;

    explicit DocumentReader(ServerDataAds& document) : document_(document) {}

    const std::string& fault() const { return fault_; }

    // Null makes the property absent, even after an earlier duplicate:
    // `{"PI1":"Unity","PI1":null}` leaves PI1 to its fallback.
    bool null() { return Scalar(std::nullopt); }
    // The capitalised texts match no accepted text, so an unquoted `true` does not turn on
    // isTesting and an unquoted `false` does not turn off a switch.
    bool boolean(bool value) { return Scalar(std::string(value ? "True" : "False")); }
    bool number_integer(json::number_integer_t value) { return Scalar(std::to_string(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Scalar(std::to_string(value)); }
    bool number_float(json::number_float_t, const json::string_t& raw) { return Scalar(raw); }
    bool string(json::string_t& value) {
        if (depth_ == 0) return Fail("the document is not a JSON object");
        if (depth_ == 1 && pending_ != nullptr) {
            document_.*pending_ = std::move(value);
            pending_ = nullptr;
        }
        return true;
    }
    bool binary(json::binary_t&) { return true; }  // not produced by the JSON format

    bool start_object(std::size_t) { return Open(); }
    bool start_array(std::size_t) {
        if (depth_ == 0) return Fail("the document is not a JSON object");
        return Open();
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    bool key(json::string_t& name) {
        // Keys of nested objects must leave `pending_` alone. At the top level an unknown key sets
        // it to null, and its value is then skipped.
        if (depth_ == 1) pending_ = FindProperty(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        std::string reason = e.what();
        // Keep the parser's reason but none of the body's own bytes ("last read: ...").
        if (auto cut = reason.find("; last read"); cut != std::string::npos) reason.resize(cut);
        if (auto cut = reason.find("number overflow"); cut != std::string::npos) {
            // 15 is the length of "number overflow", so the text after it, which quotes the
            // number, is dropped.
            reason.resize(cut + 15);  // drop " parsing '<the number>'"
        }
        // Strips the library's bracketed exception tag from the front of the message.
        if (auto open = reason.find("] "); open != std::string::npos) reason.erase(0, open + 2);
        if (reason.size() > 160) reason.resize(160);
        for (char& c : reason) {
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7e)
                c = '?';
        }
        return Fail("the document is not valid JSON (" + reason + ")");
    }

private:
    bool Scalar(std::optional<std::string> value) {
        if (depth_ == 0) {
            // An empty optional comes only from null(), which is how the bare literal null gets
            // its own message.
            return Fail(value ? "the document is not a JSON object"
                              : "the document is the JSON literal null");
        }
        if (depth_ == 1 && pending_ != nullptr) {
            document_.*pending_ = std::move(value);
            pending_ = nullptr;
        }
        return true;
    }

    bool Open() {
        // Runs before the depth rises, so a container that is itself the value of a top-level key
        // is still judged at depth 1.
        if (depth_ == 1 && pending_ != nullptr) {
            document_.*pending_ = std::string();  // an object or array is no accepted text
            pending_ = nullptr;
        }
        // The main object brings the depth to 1. Level 64 still passes; opening the next gives 65
        // > 64 and stops the parse.
        if (++depth_ > ConfigDecoder::MaxDepth) {
            return Fail("the document is nested deeper than " +
                        std::to_string(ConfigDecoder::MaxDepth) + " levels");
        }
        return true;
    }

    bool Close() {
        --depth_;
        return true;
    }

    bool Fail(std::string reason) {
        fault_ = std::move(reason);
        return false;
    }

    // Held by reference: the record must outlive the reader and is filled while the parse runs.
    ServerDataAds& document_;
    ServerDataAds::Text ServerDataAds::*pending_ = nullptr;
    int depth_ = 0;
    std::string fault_;
};

// Joining the text can itself run out of memory. The exception is swallowed because the callers
// are noexcept, and one call sits inside a catch block; `error` is then empty and only the false
// result tells of the fault.
void Report(std::string& error, std::string_view reason) noexcept {
    try {
        error.assign(reason);
        error.append(kConsequence);
    } catch (...) {
        error.clear();
    }
}

bool Is(const std::optional<std::string>& text, std::string_view accepted) {
    return text.has_value() && *text == accepted;
}

}  // namespace

bool ConfigDecoder::ReadDocument(std::string_view body, ServerDataAds& document,
                                 std::string& error) noexcept {
    error.clear();
    document = ServerDataAds();
    if (body.empty()) return true;
    try {
        // Checked before any byte is scanned, so an oversized body costs no parsing.
        if (body.size() > MaxBodyBytes) {
            Report(error,
                   "the document is larger than 1 MiB (" + std::to_string(body.size()) + " bytes)");
        } else {
            if (ReadPlainDocument(body, document)) return true;
            // Drops whatever the quick scanner stored before it gave up; otherwise those values
            // could survive into the full read.
            document = ServerDataAds();
            DocumentReader reader(document);
            const bool read =
                nlohmann::json::sax_parse(body.data(), body.data() + body.size(), &reader);
            if (read && reader.fault().empty()) return true;
            Report(error, reader.fault().empty()
                              ? std::string_view("the document could not be read")
                              : std::string_view(reader.fault()));
        }
    } catch (...) {  // out of memory: nothing else in here throws
        Report(error, "the document could not be read");
    }
    // A fault near the end of the body comes after earlier keys were already stored, so the record
    // is emptied here.
    document = ServerDataAds();  // nothing of a refused document is kept
    return false;
}

// Every field gets a value even from an empty record: isTesting becomes false, PI3 becomes 3 and
// PlayBtnInt becomes true. Working on a local copy means `out` changes only in the final
// assignment.
void ConfigDecoder::Apply(const ServerDataAds& document, MonetizationData& out) noexcept {
    MonetizationData settings;
    for (const Field& field : kFields) {
        const auto& text = document.*field.text;
        switch (field.rule) {
            case Rule::TestFlag:
                settings.*field.flag = IsTestingCheckSetFromServer(text);
                break;
            case Rule::Priority:
                settings.*field.number = PrioritySetFromServer(text, field.fallback);
                break;
            case Rule::Switch:
                settings.*field.flag = ChecksSetFromServer(text);
                break;
        }
    }
    out = settings;
}

bool ConfigDecoder::DecodeConfig(std::string_view body, MonetizationData& out,
                                 std::string& error) noexcept {
    ServerDataAds document;
    // The result is not tested before Apply, because a refused body leaves an empty record that
    // decodes to the fallbacks.
    const bool read = ReadDocument(body, document, error);  // absent properties on a fault
    Apply(document, out);
    return read;
}

int ConfigDecoder::PrioritySetFromServer(const std::optional<std::string>& ServerData,
                                         int value) noexcept {
    // The position in this array is the number returned, so reordering it changes what the
    // server's texts mean. "SuperMed" sits at index 4 and gives 4; "supermed" matches nothing and
    // gives `value`.
    static constexpr std::array<std::string_view, 7> kNames{
        "Unity", "UltraHigh", "SuperHigh", "SimpleHigh", "SuperMed", "SimpleMed", "SimpleLow"};
    if (!ServerData) return value;
    for (std::size_t number = 0; number < kNames.size(); ++number) {
        if (*ServerData == kNames[number]) return static_cast<int>(number);
    }
    return value;
}

bool ConfigDecoder::IsTestingCheckSetFromServer(
    const std::optional<std::string>& ServerData) noexcept {
    return Is(ServerData, "true");
}

bool ConfigDecoder::ChecksSetFromServer(const std::optional<std::string>& ServerData) noexcept {
    // The opposite default of the test flag: absent or misspelt text leaves a switch on, while it
    // leaves testing off.
    return !Is(ServerData, "false");
}
