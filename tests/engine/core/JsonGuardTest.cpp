/*
 * Checks bw::ParseJsonSafely mostly by comparison: each text goes through it and through
 * nlohmann's own parser, and the two must agree on refusal, on the tree and on the kinds of
 * numbers in it. The first test feeds a fixed table, the second thousands of damaged copies of one
 * document. The third has no reference parser to lean on, since it covers the limits
 * ParseJsonSafely adds itself: size, nesting depth and raw NUL bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/core/JsonGuard.h"

using nlohmann::json;

namespace {

// What the tree library's own parser makes of `text`, or discarded where it refuses it.
json Reference(const std::string& text) {
    // With exceptions off, refused text comes back as a discarded value instead of a throw, so
    // refusal looks the same from both parsers. The nullptr fills the parser callback's place.
    return json::parse(text, nullptr, /*allow_exceptions=*/false);
}

// Same tree, same kinds of numbers (dump tells 1 from 1.0, and -1 from 18446744073709551615).
void ExpectSameAsReference(const std::string& text) {
    std::string why;
    json ours = bw::ParseJsonSafely(text, why);
    json theirs = Reference(text);
    // A failed ASSERT returns from this helper only, not from the test that called it; a caller
    // that loops has to ask HasFatalFailure itself.
    ASSERT_EQ(ours.is_discarded(), theirs.is_discarded()) << "text: " << text << "\nwhy: " << why;
    if (ours.is_discarded()) {
        // A refusal has to come with a reason, though its wording is left open here.
        EXPECT_FALSE(why.empty()) << text;
        return;
    }
    EXPECT_EQ(ours, theirs) << text;
    EXPECT_EQ(ours.dump(), theirs.dump()) << text;
}

TEST(JsonGuardTest, ReadsWhatTheTreeLibraryReadsAndRefusesWhatItRefuses) {
    const char* cases[] = {
        // values and the kinds of numbers
        R"({"a": 1, "b": -1, "c": 1.5, "d": -0, "e": 0.0, "f": 1e2, "g": -2.5E-3})",
        R"([18446744073709551615, 18446744073709551616, -9223372036854775808,
            -9223372036854775809, 4294967296, 2147483648, -2147483649])",
        R"([0.1, 0.30000000000000004, 1.7976931348623157e308, 5e-324, 123456789012345678901234])",
        R"([184467440737095516158, -184467440737095516158, 1e400, -1e400, 1e-400, 2.5e+3])",
        R"({"s": "plain", "e": "\"\\\/\b\f\n\r\t", "u": "\u00e9\u4e2d\ud83d\ude00", "z": "a\u0000b"})",
        "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\"",
        R"({"k": 1, "k": 2, "k": {"deep": [true, false, null]}})",  // the last of repeated keys
        " \t\r\n[ {} , [] , \"\" ] \n",
        "true",
        "null",
        "0",
        "-1",
        "\"\"",
        // refused by both
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\":1,}",
        "[1 2]",
        "{\"a\" 1}",
        "{1: 2}",
        "[01]",
        "[1.]",
        "[.5]",
        "[+1]",
        "[NaN]",
        "[Infinity]",
        "[1e]",
        "// c\n{}",
        "{} {}",
        "{}x",
        "[tru]",
        "\"\\ud800\"",
        "\"\\udc00\"",
        "\"\\ud800\\u0041\"",
        "\"\\x41\"",
        "\"tab\there\"",
        "\"unterminated",
        "\"\xc0\x80\"",
        "\"\xed\xa0\x80\"",
        "\"\xf5\x80\x80\x80\"",
        "\"\xe4\xb8\"",
        "\"\x80\"",
        "[\"\xff\"]",
        "\xef\xbb\xbf{}",
    };
    for (const char* text : cases)
        ExpectSameAsReference(text);
}

// The generator has a fixed seed and std::mt19937 gives the same sequence everywhere, so a failing
// text turns up again on the next run.
TEST(JsonGuardTest, AgreesWithTheTreeLibraryOnMangledDocuments) {
    const std::string seed =
        R"({"objects": [{"name": "Desk", "position": [1.5, -2, 3e1], "components": [)"
        R"({"type": "MeshRenderer", "model": "model:desk.glb", "color": [0.2, 1, 0.25, 1]},)"
        R"({"type": "BoxCollider", "size": [1, 0.75, 0.5], "layer": 18446744073709551615}]}],)"
        R"("comment": "caf\u00e9 \ud83d\ude00 \"quoted\"", "flags": [true, false, null]})";
    ExpectSameAsReference(seed);
    // Bytes are drawn one at a time, so the last five can land singly or out of order and break
    // the UTF-8, while the punctuation and digits mostly break the grammar.
    const std::string alphabet = "{}[]\":,.-+eE0123456789 \\utrfalsn\x80\xc3\xa9\xed\xa0";
    std::mt19937 rng(11);
    for (int round = 0; round < 4000; ++round) {
        std::string text = seed;
        // One to four edits a round: round 0 makes 1, round 3 makes 4, round 4 makes 1 again.
        for (int k = 0; k < 1 + round % 4; ++k) {
            // The modulus can't be zero: four edits take out at most 12 bytes, far fewer than the
            // seed has.
            size_t at = rng() % text.size();
            switch (rng() % 3) {
                case 0:
                    text[at] = alphabet[rng() % alphabet.size()];
                    break;
                case 1:
                    text.erase(at, 1 + rng() % 3);
                    break;
                default:
                    text.insert(at, 1, alphabet[rng() % alphabet.size()]);
                    break;
            }
        }
        ExpectSameAsReference(text);
        // Stops at the first text the parsers disagree about, rather than reporting thousands.
        if (HasFatalFailure()) return;
    }
}

TEST(JsonGuardTest, KeepsItsOwnLimits) {
    struct Case {
        std::string text;
        bw::JsonLimits limits;
        const char* why;  // part of the reason, or null where the text is read
    };
    // Texts with a NUL give their length, because building from the bare literal would stop at the
    // NUL: "[1]\0" is passed as 4 bytes. In the size case, 100 spaces and "[]" make 102 bytes
    // against a limit of 50.
    const Case cases[] = {
        {std::string(64, '[') + std::string(64, ']'), {}, nullptr},
        {std::string(65, '[') + std::string(65, ']'), {}, "nested deeper than 64"},
        {std::string(100, ' ').append("[]"), {50, 64}, "larger than 50 bytes"},
        {std::string("{}\0{\"more\": 1}", 14), {}, "NUL"},
        {std::string("[1]\0", 4), {}, "NUL"},
        {std::string("[\"a\0b\"]", 7), {}, nullptr},  // refused as a control character
    };
    for (const Case& c : cases) {
        std::string why;
        json j = bw::ParseJsonSafely(c.text, why, c.limits);
        if (c.why) {
            EXPECT_TRUE(j.is_discarded()) << c.text.size();
            EXPECT_NE(why.find(c.why), std::string::npos) << why;
        } else if (c.text.find('\0') == std::string::npos) {
            // A null reason covers two outcomes. Text without a NUL has to be read; text with one
            // has to be refused, with the reason left unchecked.
            EXPECT_FALSE(j.is_discarded()) << why;
        } else {
            EXPECT_TRUE(j.is_discarded());
        }
    }
}

}  // namespace
