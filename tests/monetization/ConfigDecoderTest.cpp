/*
 * Checks how ConfigDecoder turns the body of a settings document into MonetizationData. One table
 * of documents drives two tests: the first decodes each row into a record filled with wrong values
 * and compares every field with the fallbacks as that row changes them, the second reads the rows
 * that can take it again behind a byte-order mark. The remaining tests look at the error text, at
 * the intermediate ServerDataAds record of optional strings, and at the shipped sample. Settings
 * are compared field by field through kMonetizationFields, whose entries point to either a number
 * or a flag.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "monetization/ConfigDecoder.h"
#include "monetization/data/MonetizationDataFields.h"

namespace {

using bellwood_test::kMonetizationFields;
using CorvaneMonetization::MonetizationData;

// The settings with no document at all: test mode off; PI and PR 1 to 6 then 0;
// PB and PBB 1 to 6; all 41 switches on.
MonetizationData Fallbacks() {
    // Spelled out by hand instead of decoding an empty body, so that a wrong fallback in the
    // decoder cannot slip into the expected values as well.
    MonetizationData d;
    d.isTesting = false;
    d.PI1 = d.PR1 = d.PB1 = d.PBB1 = 1;
    d.PI2 = d.PR2 = d.PB2 = d.PBB2 = 2;
    d.PI3 = d.PR3 = d.PB3 = d.PBB3 = 3;
    d.PI4 = d.PR4 = d.PB4 = d.PBB4 = 4;
    d.PI5 = d.PR5 = d.PB5 = d.PBB5 = 5;
    d.PI6 = d.PR6 = d.PB6 = d.PBB6 = 6;
    d.PI7 = d.PR7 = 0;
    // isTesting is a flag like the 41 switches but falls back to off, so the loop has to pass over
    // it.
    for (const auto& field : kMonetizationFields) {
        if (field.flag && field.name != "isTesting") d.*field.flag = true;
    }
    return d;
}

// Settings unlike any decoding result, to show that every field is written.
MonetizationData Stale() {
    // 9 lies outside the priorities 0 to 6, and each flag gets the opposite of its fallback:
    // switches off, test mode on. A field the decoder forgets to write therefore fails the
    // comparison even where the fallback is expected.
    MonetizationData d;
    for (const auto& field : kMonetizationFields) {
        if (field.number) d.*field.number = 9;
        if (field.flag) d.*field.flag = field.name == "isTesting";
    }
    return d;
}

void ExpectSettings(const MonetizationData& actual, const MonetizationData& expected) {
    for (const auto& field : kMonetizationFields) {
        if (field.number) {
            EXPECT_EQ(actual.*field.number, expected.*field.number) << field.name;
        } else {
            EXPECT_EQ(actual.*field.flag, expected.*field.flag) << field.name;
        }
    }
}

// The object itself is the first level, so levels - 1 arrays go inside: Nested(64) holds 63 of
// them. It needs at least 2, since with 1 no value follows the colon and with 0 the negative count
// would turn into a huge size.
std::string Nested(int levels) {  // {"deep": [[...]]} with `levels` levels in all
    return "{\"deep\":" + std::string(levels - 1, '[') + std::string(levels - 1, ']') + "}";
}

// Trailing spaces are legal JSON whitespace, so the content keeps its meaning while the body
// reaches an exact size. A size below the document's length would cut it short instead.
std::string Padded(std::string document, std::size_t size) {
    document.resize(size, ' ');
    return document;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const std::string kAssetPath =
    std::string(BELLWOOD_TEST_DIR) + "/../assets/config/monetization.json";

// A row without `expect` gets the one that changes nothing, so its settings must equal the plain
// fallbacks; the refused rows all rely on this.
struct Case {
    const char* what;
    std::string body;
    bool accepted;  // false: refused, reported, every field at its fallback
    std::function<void(MonetizationData&)> expect = [](MonetizationData&) {};
};

// The decoding rules, one document a row; `expect` changes the fallbacks into the
// expected settings.
const std::vector<Case>& Cases() {
    static const std::vector<Case> cases = {
        {"no document (fetch failed or empty body)", "", true},
        {"empty object", "{}", true},
        {"PI1 Unity only: secondary network first and last", R"({"PI1":"Unity"})", true,
         [](MonetizationData& d) { d.PI1 = 0; }},
        {"priority name in lower case is not recognised",
         R"({"PI1":"ultrahigh","PI2":"UltraHigh"})", true, [](MonetizationData& d) { d.PI2 = 1; }},
        {"key names with letter case ignored",
         R"({"pi1":"Unity","MAINMENUB":"false","istesting":"true","Pbb6":"UltraHigh"})", true,
         [](MonetizationData& d) {
             d.PI1 = 0;
             d.MainMenuB = false;
             d.isTesting = true;
             d.PBB6 = 1;
         }},
        {"a key written with a \\u escape", R"({"\u0050I1":"Unity"})", true,
         [](MonetizationData& d) { d.PI1 = 0; }},
        {"MainMenuB \"false\" switches the banner off", R"({"MainMenuB":"false"})", true,
         [](MonetizationData& d) { d.MainMenuB = false; }},
        {"switch \"\", \"False\", JSON false, \"true\", 0 all leave it on",
         R"({"MainMenuB":"","SettingB":"False","InfoB":false,"GamePlayB":"true","AppOpen":0})",
         true},
        {"isTesting \"TRUE\" leaves test mode off", R"({"isTesting":"TRUE"})", true},
        {"isTesting JSON true leaves test mode off", R"({"isTesting":true})", true},
        {"isTesting \"true\" turns test mode on", R"({"isTesting":"true"})", true,
         [](MonetizationData& d) { d.isTesting = true; }},
        {"repeated priorities: PR3 and PR4 both SimpleLow",
         R"({"PR3":"SimpleLow","PR4":"SimpleLow"})", true,
         [](MonetizationData& d) { d.PR3 = d.PR4 = 6; }},
        {"every priority name, reversed over PR1-PR7",
         R"({"PR1":"SimpleLow","PR2":"SimpleMed","PR3":"SuperMed","PR4":"SimpleHigh",)"
         R"("PR5":"SuperHigh","PR6":"UltraHigh","PR7":"Unity"})",
         true,
         [](MonetizationData& d) {
             // Names count from Unity as 0 through UltraHigh 1, SuperHigh 2, SimpleHigh 3,
             // SuperMed 4 and SimpleMed 5 to SimpleLow 6. Reversed this way, PR1 to PR6 all differ
             // from their fallbacks; PR7 alone ends up at the value it would have had anyway, 0.
             d.PR1 = 6, d.PR2 = 5, d.PR3 = 4, d.PR4 = 3, d.PR5 = 2, d.PR6 = 1, d.PR7 = 0;
         }},
        {"banner priorities are stored", R"({"PB1":"Unity","PBB2":"SimpleLow"})", true,
         [](MonetizationData& d) { d.PB1 = 0, d.PBB2 = 6; }},
        {"unknown keys and nested values are ignored",
         R"({"version":"2","PI1":"SuperMed","extra":{"PI2":"Unity","MainMenuB":"false"},)"
         R"("list":[{"PI3":"Unity"}],"PI1x":"Unity","":"false"})",
         true, [](MonetizationData& d) { d.PI1 = 4; }},
        {"non-string values are unrecognised text",
         R"({"PI1":0,"PI7":1,"PR1":null,"PR2":"SimpleLow","PR2":null,"FailB":{"v":"false"},)"
         R"("PauseB":["false"],"PB1":2.5})",
         true},
        {"a repeated key: the last one wins, letter case ignored",
         R"({"PI1":"Unity","pi1":"SimpleLow","MainMenuB":"false","MAINMENUB":"yes"})", true,
         [](MonetizationData& d) { d.PI1 = 6; }},
        {"a byte-order mark before the document", "\xEF\xBB\xBF{\"PI1\":\"Unity\"}", true,
         [](MonetizationData& d) { d.PI1 = 0; }},
        {"JSON whitespace everywhere", " \r\n\t{ \"PI1\" :\t\"Unity\" ,\r\n \"PI2\":\"Unity\" }\n ",
         true, [](MonetizationData& d) { d.PI1 = d.PI2 = 0; }},
        {"non-ASCII text is no name; escapes are decoded",
         R"({"PI1":"Unité","PI2":"Uni\"ty","PI3":"Uni\u0074y"})", true,
         [](MonetizationData& d) { d.PI3 = 0; }},
        {"nesting of 64 levels is read", Nested(64), true},
        {"exactly 1 MiB is read", Padded(R"({"PI1":"Unity"})", 1024 * 1024), true,
         [](MonetizationData& d) { d.PI1 = 0; }},
        // Refused documents: treated as no document, one error.
        {"not JSON", "<html><body>502 Bad Gateway</body></html>", false},
        {"whitespace only", " \n\t ", false},
        {"the literal null", "null", false},
        {"an array", R"([{"PI1":"Unity","MainMenuB":"false"}])", false},
        {"a string", R"("PI1")", false},
        {"a number", "42", false},
        {"JSON true", "true", false},
        {"truncated: nothing of it is kept", R"({"PI1":"Unity","MainMenuB":"false",)", false},
        {"trailing text after the object", R"({"PI1":"Unity"} x)", false},
        {"missing comma", R"({"PI1":"Unity" "PI2":"Unity"})", false},
        {"trailing comma", R"({"PI1":"Unity",})", false},
        {"missing colon", R"({"PI1" "Unity"})", false},
        {"another character for the comma", R"({"PI1":"Unity";"PI2":"Unity"})", false},
        {"another character for the colon", R"({"PI1"="Unity"})", false},
        {"single quotes", R"({'PI1':'Unity'})", false},
        {"a raw tab inside a value", "{\"PI1\":\"Uni\tty\"}", false},
        {"a raw line break inside a key", "{\"P\nI1\":\"Unity\"}", false},
        {"unclosed object", R"({"PI1":"Unity")", false},
        {"two objects", R"({"PI1":"Unity"}{"PI2":"Unity"})", false},
        {"a comment", R"({"PI1":"Unity" /* first */})", false},
        {"invalid UTF-8 in a value", "{\"PI1\":\"Unity\",\"PI2\":\"\xFF\"}", false},
        {"a number too large for a double", R"({"PI1":"Unity","PI2":1e999})", false},
        {"nesting of 65 levels", Nested(65), false},
        {"deep nesting, unterminated", "{\"a\":" + std::string(100000, '['), false},
        {"larger than 1 MiB", Padded(R"({"PI1":"Unity"})", 1024 * 1024 + 1), false},
    };
    return cases;
}

TEST(ConfigDecoder, EachDocumentIsAcceptedOrRefusedAsItsCaseSays) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        // Both outputs start out wrong, so the checks below prove that the call writes each
        // setting and clears the error text on success.
        MonetizationData settings = Stale();
        std::string error = "stale";
        const bool accepted = ConfigDecoder::DecodeConfig(c.body, settings, error);
        EXPECT_EQ(accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(error, "");
        } else {
            EXPECT_NE(error, "");
            EXPECT_EQ(error.find('\n'), std::string::npos) << error;
            EXPECT_LT(error.size(), 300u) << error;
        }
        // A refused row expects the bare fallbacks. In the truncated document PI1 can already be
        // read as Unity, yet it must come out as 1 and not as 0.
        MonetizationData expected = Fallbacks();
        c.expect(expected);
        ExpectSettings(settings, expected);
    }
}

// A byte-order mark keeps a body off the decoder's fast path for plain documents, so every
// row read once more that way must come out the same through the full JSON reader.
TEST(ConfigDecoder, FastPathAndFullReaderAgree) {
    for (const Case& c : Cases()) {
        // An empty body stands for no document, which it no longer would with a mark in front. The
        // mark also adds three bytes, so the row of exactly 1 MiB would pass the limit and be
        // refused for its size alone.
        if (c.body.empty() || c.body.size() + 3 > ConfigDecoder::MaxBodyBytes) continue;
        if (c.body.rfind("\xEF\xBB\xBF", 0) == 0) continue;  // only one mark is skipped
        SCOPED_TRACE(c.what);
        ServerDataAds plain, marked;
        std::string error;
        const bool accepted = ConfigDecoder::ReadDocument(c.body, plain, error);
        EXPECT_EQ(ConfigDecoder::ReadDocument("\xEF\xBB\xBF" + c.body, marked, error), accepted);
        // Agreeing on acceptance is not enough: both records are turned into settings and
        // compared, with the unmarked reading as the expected side. Refused rows go through this
        // too, where neither record may have kept anything.
        MonetizationData fromPlain, fromMarked;
        ConfigDecoder::Apply(plain, fromPlain);
        ConfigDecoder::Apply(marked, fromMarked);
        ExpectSettings(fromMarked, fromPlain);
    }
    const std::string sample = ReadFile(kAssetPath);
    ServerDataAds plain, marked;
    std::string error;
    ASSERT_TRUE(ConfigDecoder::ReadDocument(sample, plain, error));
    ASSERT_TRUE(ConfigDecoder::ReadDocument("\xEF\xBB\xBF" + sample, marked, error));
    EXPECT_EQ(plain.PI7, marked.PI7);
    EXPECT_EQ(plain.CharacterSelectionBB, marked.CharacterSelectionBB);
}

// The error is one short line that carries the reason but none of the body's own text.
TEST(ConfigDecoder, ErrorMessages) {
    struct Row {
        std::string body;
        std::string mentions;
    };
    // nlohmann::json quotes the text it last read in its parse errors, so passing such a message
    // on unchanged would repeat the body. The rows plant recognisable text to catch that, and the
    // one with 100000 letters would break the length limit as well. The row of blanks must be
    // refused for its size, although whitespace alone is no valid JSON either: the size is judged
    // first.
    const std::vector<Row> rows = {
        {"<html>secret</html>", "not valid JSON"},
        {"{\"PI1\":\"" + std::string(100000, 'A'), "not valid JSON"},
        {"null", "null"},
        {"[1]", "not a JSON object"},
        {Nested(65), "deeper than 64"},
        {std::string(1024 * 1024 + 1, ' '), "larger than 1 MiB"},
        {R"({"PI1":123456789e999999})", "number overflow"},
    };
    for (const Row& row : rows) {
        MonetizationData settings;
        std::string error;
        EXPECT_FALSE(ConfigDecoder::DecodeConfig(row.body, settings, error));
        EXPECT_NE(error.find(row.mentions), std::string::npos) << error;
        EXPECT_EQ(error.find("secret"), std::string::npos) << error;
        EXPECT_EQ(error.find("AAAA"), std::string::npos) << error;
        EXPECT_EQ(error.find("123456789"), std::string::npos) << error;
        EXPECT_LT(error.size(), 300u) << error;
    }
}

// ServerDataAds keeps absent keys absent and non-string values as text no rule accepts.
TEST(ConfigDecoder, ReadDocumentFillsServerDataAds) {
    ServerDataAds doc;
    doc.PI3 = "stale";
    std::string error;
    ASSERT_TRUE(ConfigDecoder::ReadDocument(
        R"({"isTesting":"true","mainmenub":false,"PI1":3,"PI2":2.5,"PR1":-4,"AppOpen":null,)"
        R"("InfoB":{"a":"false"},"PauseB":[],"unknown":"x","PI4":""})",
        doc, error));
    EXPECT_EQ(error, "");
    EXPECT_EQ(doc.isTesting, "true");
    // JSON false becomes "False" with a capital, while only the exact text "false" turns a switch
    // off, so MainMenuB would stay on.
    EXPECT_EQ(doc.MainMenuB, "False");
    EXPECT_EQ(doc.PI1, "3");
    EXPECT_EQ(doc.PI2, "2.5");
    EXPECT_EQ(doc.PR1, "-4");
    // Objects and arrays leave the field present but without text, whereas null leaves it absent.
    // That is why, in the table's row with PR2 given twice, the later null undoes the earlier
    // SimpleLow.
    EXPECT_EQ(doc.InfoB, "");
    EXPECT_EQ(doc.PauseB, "");
    EXPECT_EQ(doc.PI4, "");
    EXPECT_FALSE(doc.AppOpen.has_value());
    EXPECT_FALSE(doc.PI3.has_value()) << "the record starts anew";
    EXPECT_FALSE(doc.OtherSceneBB.has_value());

    // PI1 stands complete before the text breaks off, and the record still holds "3" from the
    // document before; neither may survive.
    EXPECT_FALSE(ConfigDecoder::ReadDocument(R"({"PI1":"Unity",)", doc, error));
    EXPECT_FALSE(doc.PI1.has_value()) << "nothing of a refused document is kept";
}

// The shipped sample is a complete document: 68 text values under the exact field names, and
// it decodes to the values it spells out.
TEST(ConfigDecoder, ShippedSampleIsCompleteDocument) {
    const std::string body = ReadFile(kAssetPath);
    ASSERT_FALSE(body.empty()) << kAssetPath;
    const auto json = nlohmann::json::parse(body);
    ASSERT_TRUE(json.is_object());
    // Equal counts together with every name being found mean that the file has no key beyond the
    // known fields. The lookup below is exact in letter case, which is stricter than the decoder.
    EXPECT_EQ(json.size(), kMonetizationFields.size());
    for (const auto& field : kMonetizationFields) {
        const std::string name(field.name);
        ASSERT_TRUE(json.contains(name)) << name;
        ASSERT_TRUE(json[name].is_string()) << name;
    }

    MonetizationData settings = Stale();
    std::string error;
    ASSERT_TRUE(ConfigDecoder::DecodeConfig(body, settings, error)) << error;
    // A name's place in this list is its number: SimpleMed is found at index 5, so the setting
    // must be 5.
    const std::vector<std::string> names = {"Unity",    "UltraHigh", "SuperHigh", "SimpleHigh",
                                            "SuperMed", "SimpleMed", "SimpleLow"};
    for (const auto& field : kMonetizationFields) {
        const std::string text = json[std::string(field.name)].get<std::string>();
        if (field.number) {
            const auto found = std::find(names.begin(), names.end(), text);
            ASSERT_NE(found, names.end()) << field.name << ": " << text;
            EXPECT_EQ(settings.*field.number, found - names.begin()) << field.name;
        } else {
            // With just these two texts allowed, one comparison covers both kinds of flag: a
            // switch goes off on "false", isTesting goes on with "true", and either way the result
            // equals text == "true".
            ASSERT_TRUE(text == "true" || text == "false") << field.name << ": " << text;
            EXPECT_EQ(settings.*field.flag, text == "true") << field.name;
        }
    }
}

}  // namespace
