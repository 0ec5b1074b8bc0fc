/*
 * Checks how the GameData and GA records travel between memory and the preferences store through
 * PersistantData. The component loads both on its first frame and writes them when asked or when
 * the quit callbacks run. A test therefore puts its stored text in place first, then fills GData
 * and _GA, and runs a frame last. Counters out of range are clamped, while text that can't be read
 * is moved to a separate key and the record keeps its asset values. The GameDataTest cases work on
 * the records alone, without an engine.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/PersistantData.h"
#include "support/TempDir.h"

using bw::Log;
using bw::PlayerPrefs;

namespace {

// The exact text expected for the record built in the save test. Both the member order and the
// lack of spaces count, as the comparison is by string.
constexpr const char* kSaved =
    R"({"TotalCoins":350,"LevelsCompleted":4,"Check":0,"TeacherNo":2,"RemoveAds":false,)"
    R"("FirstTime":false,"TeachersUnlock":[true,true,false,false,false]})";
// Serves in both directions: as the text a save must produce and as stored text that must come
// back unchanged after a load.
constexpr const char* kSavedGA =
    R"({"FirstLoading":true,"MainMenu":true,"LevelSelection":false,)"
    R"("CharacterSelection":false,"GarageSelection":false,"ModeSelection":true})";

// The record as it stands before anything is loaded. Comparing against it shows that a missing or
// rejected text changed nothing.
GameData AssetValues() {
    GameData d;
    d.TeacherNo = 1;
    d.FirstTime = true;
    d.TeachersUnlock = {true, false, false, false, false};
    return d;
}

struct PersistantDataTest : ::testing::Test {
    bw::Engine engine;
    std::shared_ptr<GameData> data = std::make_shared<GameData>(AssetValues());
    std::shared_ptr<GA> ga = std::make_shared<GA>();
    // Null until Boot runs; tests that build their own component in a loop leave it unused.
    PersistantData* pd = nullptr;

    void SetUp() override {
        Log::SetEcho(false);
        // The log is shared by the whole process, so lines from an earlier test would otherwise be
        // counted by Errors or found by Contains.
        Log::ClearRecent();
    }
    // Creates the component and runs its start, as the boot scene does.
    void Boot() {
        // The two records have to be assigned between AddComponent and Frame, because the first
        // frame runs the start that loads into them.
        auto* obj = engine.CreateObject("Game");
        pd = obj->AddComponent<PersistantData>();
        pd->GData = data;
        pd->_GA = ga;
        engine.Frame(1.0 / 60);
    }
    // Adds one for each line flagged as an error. Plain notices such as "No GameData Found" don't
    // count, so a first launch gives 0.
    int Errors() {
        int n = 0;
        for (const auto& l : Log::Recent())
            n += l.error;
        return n;
    }
};

TEST_F(PersistantDataTest, NothingStoredKeepsTheAssetValues) {
    Boot();
    EXPECT_EQ(PersistantData::instance.get(), pd);
    EXPECT_TRUE(Log::Contains("No GameData Found"));
    EXPECT_TRUE(Log::Contains("No GameAnalyticsData Found"));
    EXPECT_EQ(data->ToJson(), AssetValues().ToJson());
    EXPECT_EQ(Errors(), 0);
}

TEST_F(PersistantDataTest, SavesTheRecordsAsCompactTextInFieldOrder) {
    Boot();
    *data = {350, 4, 0, 2, false, false, {true, true, false, false, false}};
    // The remaining three flags keep their default of false, which gives kSavedGA.
    ga->FirstLoading = ga->MainMenu = ga->ModeSelection = true;
    pd->SaveGameData();
    pd->SaveGameAnalyticsData();
    EXPECT_EQ(PlayerPrefs::GetString("GameData"), kSaved);
    EXPECT_EQ(PlayerPrefs::GetString("GameAnalytics"), kSavedGA);
    // The component also keeps the text it last wrote in its own fields, equal to what went into
    // the store.
    EXPECT_EQ(pd->gameDataString, kSaved);
    EXPECT_EQ(pd->GAString, kSavedGA);
    EXPECT_TRUE(Log::Contains(std::string("GameData saved in the preferences store: ") + kSaved));
    EXPECT_TRUE(Log::Contains(std::string("GameAnalyticsData saved in the preferences store: ") +
                              kSavedGA));

    // Saving again without a change replaces the value with the same text.
    pd->SaveGameData();
    EXPECT_EQ(PlayerPrefs::GetString("GameData"), kSaved);
}

TEST_F(PersistantDataTest, LoadsStoredTextButNotCheckAndIgnoresOtherMembers) {
    // A value unlike the stored 99, so that 7 after the load proves Check was left alone and not
    // read.
    data->Check = 7;
    PlayerPrefs::SetString("GameData",
                           R"({"name":"GameData","TotalCoins":350,"LevelsCompleted":4,"Check":99,)"
                           R"("TeacherNo":2,"RemoveAds":true,"FirstTime":false,)"
                           R"("TeachersUnlock":[true,true,false],"Extra":{"a":1}})");
    PlayerPrefs::SetString("GameAnalytics", kSavedGA);
    Boot();
    EXPECT_TRUE(Log::Contains("GameData loaded from the preferences store"));
    EXPECT_TRUE(Log::Contains("GameAnalyticsData loaded from the preferences store"));
    EXPECT_EQ(data->TotalCoins, 350);
    EXPECT_EQ(data->LevelsCompleted, 4);
    EXPECT_EQ(data->Check, 7);
    EXPECT_EQ(data->TeacherNo, 2);
    EXPECT_TRUE(data->RemoveAds);
    EXPECT_FALSE(data->FirstTime);
    // The stored list of three replaces the list of five; it isn't merged into it or padded.
    EXPECT_EQ(data->TeachersUnlock, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(ga->ToJson(), kSavedGA);

    // The next save writes what is in memory: Check is 7 again, and the "name" and "Extra" members
    // of the old text are gone.
    pd->SaveGameData();
    EXPECT_EQ(PlayerPrefs::GetString("GameData"),
              R"({"TotalCoins":350,"LevelsCompleted":4,"Check":7,"TeacherNo":2,)"
              R"("RemoveAds":true,"FirstTime":false,"TeachersUnlock":[true,true,false]})");
}

// A stored counter outside its meaningful range (a wrapped balance saved by an older build, a
// hand-edited file) is brought into range on load, with one line saying what was changed.
TEST_F(PersistantDataTest, StoredCountersAreBroughtIntoRangeWithOneLine) {
    // The three numbers are the values expected after the load; outOfRange says whether an error
    // line is due.
    struct Case {
        const char* stored;
        int coins, levels, teachers;
        bool outOfRange;
    };
    // Coins are held to 0 to 2147483647, levels to 0 to 15 and teachers to 1 to 5. The first two
    // rows sit on or inside these limits and stay as they are. In the fifth, levels 2147483647
    // become 15 and teacher 0 becomes 1: two corrections that still give a single line.
    const Case cases[] = {
        {R"({"TotalCoins":350,"LevelsCompleted":15,"TeacherNo":5})", 350, 15, 5, false},
        {R"({"TotalCoins":0,"LevelsCompleted":0,"TeacherNo":1})", 0, 0, 1, false},
        {R"({"TotalCoins":-2147483498,"LevelsCompleted":4,"TeacherNo":2})", 0, 4, 2, true},
        {R"({"TotalCoins":2147483647,"LevelsCompleted":-1,"TeacherNo":2})", 2147483647, 0, 2, true},
        {R"({"TotalCoins":10,"LevelsCompleted":2147483647,"TeacherNo":0})", 10, 15, 1, true},
        {R"({"TotalCoins":10,"LevelsCompleted":16,"TeacherNo":2147483647})", 10, 15, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new engine, record and component per row make each one a launch of its own, so no
        // clamped value carries over to the next.
        bw::Engine run;
        Log::ClearRecent();
        auto fresh = std::make_shared<GameData>(AssetValues());
        PlayerPrefs::SetString("GameData", c.stored);
        auto* p = run.CreateObject("Game")->AddComponent<PersistantData>();
        p->GData = fresh;
        p->_GA = std::make_shared<GA>();
        run.Frame(1.0 / 60);
        EXPECT_EQ(fresh->TotalCoins, c.coins);
        EXPECT_EQ(fresh->LevelsCompleted, c.levels);
        EXPECT_EQ(fresh->TeacherNo, c.teachers);
        int lines = 0;
        for (const auto& l : Log::Recent())
            lines += l.error && l.text.starts_with("The stored GameData held values out of range");
        EXPECT_EQ(lines, c.outOfRange ? 1 : 0);
        // The total has to agree as well, so the correction brings no second error with it under
        // another text.
        EXPECT_EQ(Errors(), c.outOfRange ? 1 : 0);
    }
}

// 2147483500 + 350 is 2147483850, past the 32-bit limit, and stops at 2147483647; 100 - 300 is
// below zero and stops at 0. The row with 5 and INT64_MAX would overflow even a 64-bit sum, so
// AddCoins can't simply add and then clamp.
TEST(GameDataTest, CountersSaturateAtTheEndsOfTheirRanges) {
    struct Case {
        int32_t coins;
        int64_t delta;
        int32_t want;
    };
    for (const Case& c :
         {Case{2147483500, 350, 2147483647}, Case{100, -300, 0}, Case{0, INT64_MIN, 0},
          Case{5, INT64_MAX, 2147483647}, Case{250, 120, 370}}) {
        GameData d;
        d.TotalCoins = c.coins;
        d.AddCoins(c.delta);
        EXPECT_EQ(d.TotalCoins, c.want) << c.coins << " + " << c.delta;
    }
    GameData d;
    // The first call reaches the top value 5, and the second has to leave it there.
    d.TeacherNo = 4;
    d.AddTeacher();
    d.AddTeacher();
    EXPECT_EQ(d.TeacherNo, 5);
    // 2147483648 doesn't fit 32 bits. Narrowed first it would turn negative and end at 0, so the
    // result 15 shows that the range is applied to the wide value.
    d.SetLevelsCompleted(int64_t{INT32_MAX} + 1);
    EXPECT_EQ(d.LevelsCompleted, 15);
}

// A record from an older writer without FirstTime is a returning player's: the first-run
// reset must not wipe its coins and levels.
TEST_F(PersistantDataTest, ARecordWithoutFirstTimeIsAReturningPlayers) {
    // Without this precondition the false expected below could simply be the value the record had
    // from the start.
    ASSERT_TRUE(data->FirstTime) << "the asset says first time";
    PlayerPrefs::SetString("GameData", R"({"TotalCoins":42,"LevelsCompleted":3})");
    Boot();
    EXPECT_FALSE(data->FirstTime);
    EXPECT_EQ(data->TotalCoins, 42);
    EXPECT_EQ(data->LevelsCompleted, 3);
}

// A second unreadable text is kept beside the first, never over it; a text kept already is
// not kept twice, and the number of copies is bounded.
TEST_F(PersistantDataTest, EveryUnreadableTextIsKeptBesideTheEarlierOnes) {
    // Ends up as nine texts: "{broken 0", "{broken 1" twice, then "{broken 2" to "{broken 7".
    // After the insertion texts[3] is therefore "{broken 2".
    std::vector<std::string> texts;
    for (int i = 0; i < 8; ++i)
        texts.push_back("{broken " + std::to_string(i));
    texts.insert(texts.begin() + 2, texts[1]);  // the same text on two launches
    testsupport::TempDir dir;
    const std::string path = (dir.path() / "prefs.sqlite").string();
    for (const auto& text : texts) {
        bw::Engine run;
        // Every round opens the same file, so the kept copies add up from launch to launch. It is
        // opened before the text is set, so that the text lands in that file.
        PlayerPrefs::Get().store().Open(path);
        PlayerPrefs::SetString("GameData", text);
        auto* p = run.CreateObject("Game")->AddComponent<PersistantData>();
        p->GData = std::make_shared<GameData>(AssetValues());
        p->_GA = std::make_shared<GA>();
        run.Frame(1.0 / 60);
    }
    // Reads the file through a store of its own after the last engine is gone, so the checks see
    // what was written and not what a component remembers.
    bw::PreferencesStore stored(path);
    // The first copy has the plain name and the next ones the suffixes .2 to .5. The repeated text
    // takes no place, hence .3 holds texts[3]. From the fifth copy on, a newer text replaces the
    // one in .5, which ends with "{broken 7".
    EXPECT_EQ(stored.Get("GameData.unreadable"), texts[0]);
    EXPECT_EQ(stored.Get("GameData.unreadable.2"), texts[1]);
    EXPECT_EQ(stored.Get("GameData.unreadable.3"), texts[3]);
    EXPECT_EQ(stored.Get("GameData.unreadable.4"), texts[4]);
    EXPECT_EQ(stored.Get("GameData.unreadable.5"), texts.back()) << "the latest";
    EXPECT_FALSE(stored.Has("GameData.unreadable.6"));
}

// Nothing was stored and nothing changed, yet both keys exist after quitting, with the asset
// values and the default GA record.
TEST_F(PersistantDataTest, QuittingWritesBothKeysEvenWithoutChanges) {
    Boot();
    engine.RunQuitCallbacks();
    EXPECT_EQ(PlayerPrefs::GetString("GameData"), AssetValues().ToJson());
    EXPECT_EQ(PlayerPrefs::GetString("GameAnalytics"), GA{}.ToJson());
}

// Stored progress that can't be read is moved aside, reported once, and the game goes on from
// the asset values; the next save can then no longer overwrite the only copy.
TEST_F(PersistantDataTest, UnreadableStoredTextIsKeptAsideAndReported) {
    // The second member says whether the text is no record at all, so that the milestones
    // can't be read from it either (a record with wrong progress members is a fine GA record).
    const std::pair<std::string, bool> cases[] = {
        {"{\"TotalCoins\":350,", true},  // cut short
        {"not json at all", true},
        {"[1,2,3]", true},  // not an object
        {"null", true},
        {std::string(100, '[') + std::string(100, ']'), true},  // nested too deep
        {R"({"TotalCoins":"350"})", false},                     // number as text
        {R"({"TotalCoins":3.5})", false},
        {R"({"TotalCoins":4294967296})", false},  // past 32 bits
        {R"({"LevelsCompleted":-2147483649})", false},
        {R"({"RemoveAds":1})", false},  // number for a flag
        {R"({"TeachersUnlock":true})", false},
        {R"({"TeachersUnlock":[true,0,false]})", false},
        {std::string(R"({"TotalCoins":350})") + '\0' + "{garbage", true},  // a NUL, then more
    };
    for (const auto& [text, notARecord] : cases) {
        SCOPED_TRACE(text);
        // The checks below need preferences that start empty for each engine: a text kept by the
        // case before would push this one on to the .2 key.
        bw::Engine run;
        Log::ClearRecent();
        auto fresh = std::make_shared<GameData>(AssetValues());
        auto freshGA = std::make_shared<GA>();
        // The same text goes under both keys, since the two records judge it separately.
        // {"TotalCoins":"350"} fails for GameData, while GA doesn't use that member and accepts
        // it.
        PlayerPrefs::SetString("GameData", text);
        PlayerPrefs::SetString("GameAnalytics", text);
        auto* p = run.CreateObject("Game")->AddComponent<PersistantData>();
        p->GData = fresh;
        p->_GA = freshGA;
        run.Frame(1.0 / 60);

        EXPECT_EQ(fresh->ToJson(), AssetValues().ToJson());
        // Compared as a whole string, so the case with the NUL inside also proves that the text
        // isn't cut at that character.
        EXPECT_EQ(PlayerPrefs::GetString("GameData.unreadable"), text);
        EXPECT_TRUE(Log::Contains("No GameData Found"));
        EXPECT_EQ(PlayerPrefs::HasKey("GameAnalytics.unreadable"), notARecord);
        // One error for each record that refuses the text: two when it is no object at all, one
        // when only a GameData member is wrong.
        EXPECT_EQ(Errors(), notARecord ? 2 : 1);
        // The next save writes good text and leaves the kept copy alone.
        p->SaveGameData();
        EXPECT_EQ(PlayerPrefs::GetString("GameData"), AssetValues().ToJson());
        EXPECT_EQ(PlayerPrefs::GetString("GameData.unreadable"), text);
    }
}

TEST_F(PersistantDataTest, WrongTypedMilestonesAreKeptAside) {
    PlayerPrefs::SetString("GameAnalytics", R"({"FirstLoading":"yes","MainMenu":true})");
    Boot();
    // MainMenu is true in the stored text and fits, but the wrong FirstLoading rejects the record
    // as a whole.
    EXPECT_FALSE(ga->MainMenu);
    EXPECT_EQ(PlayerPrefs::GetString("GameAnalytics.unreadable"),
              R"({"FirstLoading":"yes","MainMenu":true})");
    EXPECT_TRUE(Log::Contains("No GameAnalyticsData Found"));
    // Just the milestones count here; GameData is absent rather than unreadable, which is no
    // error.
    EXPECT_EQ(Errors(), 1);
}

// An index past the end or below zero reads as not owned and never touches the list. Buying
// teacher 4 on a list of two grows it to five entries, with false for 2 and 3 in between.
TEST(GameDataTest, OwnershipPastTheEndOfAShortListReadsFalseAndAPurchaseExtendsIt) {
    GameData d;
    d.TeachersUnlock = {true, false};
    EXPECT_TRUE(d.IsTeacherOwned(0));
    EXPECT_FALSE(d.IsTeacherOwned(1));
    EXPECT_FALSE(d.IsTeacherOwned(4));
    EXPECT_FALSE(d.IsTeacherOwned(-1));
    d.SetTeacherOwned(4);
    EXPECT_EQ(d.TeachersUnlock, (std::vector<bool>{true, false, false, false, true}));
}

// The first member in field order that doesn't fit is named, whatever the text's own order,
// and a record that can't be read is left exactly as it was.
TEST(GameDataTest, AnUnreadableMemberIsNamedAndLeavesTheRecordAlone) {
    struct Case {
        const char* text;
        const char* gameDataWhy;  // "" when GameData reads it
        const char* gaWhy;        // "" when GA reads it
    };
    // In the first row three members are wrong and TeachersUnlock comes first in the text, but
    // TotalCoins is named because it is the first field. In the second row TotalCoins 5 is valid
    // and precedes the bad Check, so it tests that a good member isn't kept from a failed read.
    const Case cases[] = {
        {R"({"TeachersUnlock":[1],"RemoveAds":0,"TotalCoins":"x"})",
         "TotalCoins is not a 32-bit whole number", ""},
        {R"({"TotalCoins":5,"Check":2147483648})", "Check is not a 32-bit whole number", ""},
        {R"({"TotalCoins":5,"FirstTime":"no"})", "FirstTime is not true or false", ""},
        {R"({"TeachersUnlock":{}})", "TeachersUnlock is not an array", ""},
        {R"({"TeachersUnlock":[true,null]})",
         "TeachersUnlock holds something other than true or false", ""},
        {R"({"MainMenu":true,"ModeSelection":0,"FirstLoading":"yes"})", "",
         "FirstLoading is not true or false"},
        {"[true]", "not a JSON object", "not a JSON object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto j = nlohmann::json::parse(c.text);
        // Starts from values that differ from a default record, so a reader that reset the record
        // on failure would be noticed.
        GameData d = AssetValues();
        std::string why;
        // An empty reason in the table means that the read succeeds, so its first character
        // decides the expected result.
        EXPECT_EQ(GameData::FromJson(j, d, why), *c.gameDataWhy == '\0');
        EXPECT_EQ(why, c.gameDataWhy);
        if (*c.gameDataWhy) {
            EXPECT_EQ(d.ToJson(), AssetValues().ToJson());
        }
        GA g;
        // The string is used for both reads; left as it was, the reason from GameData would still
        // stand there when GA accepts the text.
        why.clear();
        EXPECT_EQ(GA::FromJson(j, g, why), *c.gaWhy == '\0');
        EXPECT_EQ(why, c.gaWhy);
        if (*c.gaWhy) {
            EXPECT_EQ(g.ToJson(), GA{}.ToJson());
        }
    }
}

// Two launches on the same data directory: what the first one saved at quit is what the second
// one starts from.
TEST(PersistenceAcrossLaunches, ASecondLaunchOnTheSameStoreKeepsTheProgress) {
    Log::SetEcho(false);
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory.
    auto dir =
        std::filesystem::temp_directory_path() / ("bw_persist_" + std::to_string(::getpid()));
    // Clears leftovers of an earlier run that had the same id, which would give the first launch a
    // stored record.
    std::filesystem::remove_all(dir);
    // One whole run of the game: open the store, load on the first frame, play, save at quit. The
    // record starts from the asset values each time, so progress seen by the second launch can
    // have come only from the file.
    auto launch = [&](auto&& play) {
        bw::Engine engine;
        PlayerPrefs::Get().store().Open((dir / "prefs.sqlite").string());
        auto data = std::make_shared<GameData>(AssetValues());
        auto* p = engine.CreateObject("Game")->AddComponent<PersistantData>();
        p->GData = data;
        p->_GA = std::make_shared<GA>();
        engine.Frame(1.0 / 60);
        play(*data);
        engine.RunQuitCallbacks();
    };
    launch([](GameData& d) {
        d.FirstTime = false;
        d.TotalCoins = 200;
        d.SetTeacherOwned(1);
    });
    // The asset values are 0 coins, teacher 1 not owned and FirstTime true, so each of these
    // checks would fail if nothing had been loaded.
    launch([](GameData& d) {
        EXPECT_EQ(d.TotalCoins, 200);
        EXPECT_TRUE(d.IsTeacherOwned(1));
        EXPECT_FALSE(d.FirstTime);
    });
    std::filesystem::remove_all(dir);
}

}  // namespace
