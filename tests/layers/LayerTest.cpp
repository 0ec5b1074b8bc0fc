// The layers of the source tree, read from its #include lines: the engine knows no game, the
// platform libraries stay in the platform and renderer folders, and the settings records
// depend on the standard library alone.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "LayerCheck.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

// Runs the check over the real tree and passes only when no include breaks a rule.
TEST(Layers, TheSourceTreeKeepsItsLayers) {
    const auto offences = layers::CheckTree(BELLWOOD_SOURCE_DIR);
    // ADD_FAILURE does not end the test, so one run lists every offence with its file and line.
    for (const auto& o : offences)
        ADD_FAILURE() << o.Describe();
    EXPECT_TRUE(offences.empty());
}

// Gives each case a tree of one file with one include in question, so the result must be either
// empty or exactly one offence. Allowed cases sit beside refused ones to show that a rule does not
// reach too far.
TEST(Layers, EveryCrossingTheWrongWayIsNamedWithItsFileAndLine) {
    struct Case {
        const char* file;
        // Carries its own <> or quotes, since it is written to the file verbatim and later
        // compared with Offence::include.
        const char* include;
        bool allowed;
    } cases[] = {
        {"engine/core/A.cpp", "\"game/GameManager.h\"", false},
        {"engine/ui/A.h", "\"sdks/ads_primary/PrimaryAds.h\"", false},
        {"engine/platform/sdl/A.cpp", "\"app/GameApp.h\"", false},
        {"engine/gl/A.cpp", "\"monetization/MonetizationManager.h\"", false},
        {"engine/core/A.cpp", "\"engine/gl/Renderer.h\"", false},
        {"engine/core/A.cpp", "\"engine/platform/sdl/Window.h\"", false},
        {"engine/core/A.cpp", "\"engine/platform/Platform.h\"", true},
        {"engine/gl/A.cpp", "\"engine/platform/sdl/Window.h\"", false},
        {"engine/platform/sdl/A.cpp", "\"engine/gl/Renderer.h\"", true},
        {"engine/platform/sdl/A.cpp", "<SDL2/SDL.h>", true},
        {"engine/platform/web/A.cpp", "<SDL2/SDL_events.h>", true},
        {"engine/gl/A.h", "<GL/glcorearb.h>", true},
        {"engine/input/A.cpp", "<SDL2/SDL.h>", false},
        {"engine/core/A.cpp", "<GL/gl.h>", false},
        {"app/A.cpp", "<SDL2/SDL.h>", false},
        {"game/A.cpp", "<GLES3/gl3.h>", false},
        {"sdks/ads_primary/A.cpp", "\"game/GameData.h\"", false},
        {"sdks/analytics/A.cpp", "\"tasks/Bag.h\"", false},
        {"sdks/A.cpp", "\"world/TPPController.h\"", false},
        {"sdks/A.cpp", "\"monetization/data/AdsData.h\"", false},
        {"sdks/A.cpp", "\"engine/core/Engine.h\"", true},
        {"game/A.cpp", "\"app/Autoplay.h\"", false},
        {"world/A.h", "\"app/WalkTo.h\"", false},
        {"tasks/A.cpp", "<btBulletDynamicsCommon.h>", false},
        {"monetization/A.cpp", "<curl/curl.h>", false},
        {"game/A.cpp", "<sqlite3.h>", false},
        {"world/A.cpp", "\"engine/platform/sdl/SdlEvents.h\"", false},
        {"game/A.cpp", "\"sdks/ads_primary/PrimaryAds.h\"", true},
        {"app/A.cpp", "\"game/GameManager.h\"", true},
        {"monetization/data/A.cpp", "<vector>", true},
        {"monetization/data/A.cpp", "\"monetization/data/AdsData.h\"", true},
        {"monetization/data/A.cpp", "<nlohmann/json.hpp>", false},
        {"monetization/data/A.cpp", "\"engine/core/Log.h\"", false},
        {"monetization/data/A.h", "\"monetization/ConfigDecoder.h\"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " includes " + c.include);
        // Declared inside the loop so that no file of an earlier case is counted in this one.
        testsupport::TempDir root;
        // An ofstream creates the file but not its folders.
        fs::create_directories((root.path() / c.file).parent_path());
        // The include on line 3, after a comment and a standard header.
        std::ofstream(root.path() / c.file)
            << "// a file\n#include <string>\n  #  include " << c.include << "\n";
        // The ofstream above was a temporary, closed at the end of its statement, so the text is
        // written out before it is read here.
        const auto offences = layers::CheckTree(root.path());
        if (c.allowed) {
            // The message is evaluated only when the expectation fails, and then the list has a
            // front().
            EXPECT_TRUE(offences.empty()) << offences.front().Describe();
        } else {
            // Fatal, because the lines below index the first element.
            ASSERT_EQ(offences.size(), 1u);
            EXPECT_EQ(offences[0].file, c.file);
            EXPECT_EQ(offences[0].line, 3);
            EXPECT_EQ(offences[0].include, c.include);
            EXPECT_FALSE(offences[0].rule.empty());
        }
    }
}
