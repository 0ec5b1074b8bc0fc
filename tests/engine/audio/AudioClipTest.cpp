/*
 * Checks WAV decoding on byte buffers built in memory, then the clip cache and the scene field
 * codec on files written to a temporary folder. Decode and TryGet report a failure as a null clip
 * with an error text. Get and the codec turn a missing or broken sound into a logged error and a
 * silent clip, so callers still hold a clip. A name that would leave the sounds folder is refused
 * by TryGet and the codec alike.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClipCache.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/LoadContext.h"
#include "support/TempDir.h"
#include "tests/engine/audio/WavFixture.h"

using namespace bw;
using namespace wavfixture;
using testsupport::TempDir;

namespace {

// Fixes the name to "test.wav", which the clip then reports as its own.
std::shared_ptr<AudioClip> Decode(const std::vector<uint8_t>& bytes, std::string& error) {
    return AudioClip::Decode(bytes, "test.wav", error);
}

// Counts the error lines logged since the last Log::ClearRecent, so a test clears the log before
// the step it wants to measure.
int ErrorLines() {
    int n = 0;
    for (const auto& line : Log::Recent())
        n += line.error;
    return n;
}

// Points the cache at a temporary folder, so the tests choose which sounds exist. The directory in
// force is read before SetDirectory replaces it, because EveryShippedSoundDecodes switches back to
// it.
struct AudioClipCacheTest : ::testing::Test {
    Engine engine;
    void SetUp() override {
        Log::SetEcho(false);
        Log::ClearRecent();
        shipped = AudioClipCache::Directory();
        AudioClipCache::SetDirectory(dir.path().string());
    }
    TempDir dir;
    std::string shipped;
};

}  // namespace

TEST(AudioClipTest, DecodesPcmWavFiles) {
    std::string error;
    // 16-bit mono, with a chunk before the format and an odd-sized one after the data.
    Format mono;
    mono.rate = 22050;
    // The decoder has to step over chunks it does not know to find the format and the data,
    // wherever they stand.
    auto bytes = Riff({Chunk("LIST", {1, 2, 3, 4}), FmtChunk(mono),
                       Chunk("data", Pcm16({0.5f, -0.5f, 0.0f, 1.0f})), Chunk("junk", {9})});
    auto clip = Decode(bytes, error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->sampleRate(), 22050);
    EXPECT_EQ(clip->channels(), 1);
    ASSERT_EQ(clip->frames(), 4u);
    EXPECT_NEAR(clip->samples()[0], 0.5f, 1e-4);
    EXPECT_NEAR(clip->samples()[1], -0.5f, 1e-4);
    EXPECT_NEAR(clip->samples()[3], 1.0f, 1e-4);
    // Length is frames over rate, here 4 / 22050 s.
    EXPECT_NEAR(clip->length(), 4.0 / 22050, 1e-9);
    EXPECT_EQ(clip->name(), "test.wav");

    // 8-bit unsigned stereo; the half frame at the end is dropped.
    Format stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    // Five bytes at two bytes a frame make two whole frames; the trailing 7 has no partner.
    clip = Decode(Riff({FmtChunk(stereo8), Chunk("data", {128, 255, 0, 192, 7})}), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 2);
    ASSERT_EQ(clip->frames(), 2u);
    EXPECT_EQ(clip->samples()[0], 0.0f);
    // Unsigned 8-bit samples are centred on 128 and scaled by 128: 255 gives 127/128, 0 gives -1
    // and 192 gives 64/128 = 0.5.
    EXPECT_NEAR(clip->samples()[1], 127.0f / 128, 1e-6);
    EXPECT_EQ(clip->samples()[2], -1.0f);
    EXPECT_EQ(clip->samples()[3], 0.5f);

    // WAVE_FORMAT_EXTENSIBLE carrying PCM.
    std::vector<uint8_t> ext;
    Put16(ext, 0xFFFE);
    Put16(ext, 1);
    Put32(ext, 8000);
    // Bytes per second: 8000 frames of one 2-byte sample. The block alignment that follows is
    // those same 2 bytes.
    Put32(ext, 16000);
    Put16(ext, 2);
    Put16(ext, 16);
    Put16(ext, 22);  // extension size
    Put16(ext, 16);  // valid bits
    Put32(ext, 4);   // channel mask
    for (uint8_t g : {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00,
                      0x38, 0x9B, 0x71})
        ext.push_back(g);
    clip = Decode(Riff({Chunk("fmt ", ext), Chunk("data", Pcm16({0.25f}))}), error);
    ASSERT_TRUE(clip) << error;
    EXPECT_NEAR(clip->samples()[0], 0.25f, 1e-4);
}

TEST(AudioClipTest, RefusesWhatIsNotAPcmWavWeCanPlay) {
    Format f;
    auto good = Wav16({0.1f, 0.2f, 0.3f, 0.4f});
    // Wraps the same two samples in a given format, so a row of the table differs from a playable
    // file by the one field changed below.
    auto with = [](Format f) { return Riff({FmtChunk(f), Chunk("data", Pcm16({0.1f, 0.2f}))}); };
    Format floatFmt = f, bits24 = f, surround = f, noRate = f;
    floatFmt.code = 3;
    bits24.bits = 24;
    surround.channels = 6;
    noRate.rate = 0;
    // Three bytes short, so the sizes in the headers promise more than the buffer holds.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 3);
    std::vector<uint8_t> badAlign = good;
    // Byte 32 is the low byte of the block alignment: 12 bytes of RIFF header, 8 of chunk header,
    // then 12 into the format body.
    badAlign[32] = 4;  // block alignment
    // A format body of 4 bytes, where the PCM layout needs 16.
    std::vector<uint8_t> shortFmt = Riff({Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", {0, 0})});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"empty", {}},
        {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '?', '?'}},
        {"RIFF but not WAVE", Riff({}) /* fixed below */},
        {"no data chunk", Riff({FmtChunk(f)})},
        {"no format chunk", Riff({Chunk("data", Pcm16({0.1f}))})},
        {"format chunk too short", shortFmt},
        {"float samples", with(floatFmt)},
        {"24-bit samples", with(bits24)},
        {"six channels", with(surround)},
        {"rate 0", with(noRate)},
        {"truncated data", truncated},
        {"inconsistent block alignment", badAlign},
    };
    // Taken by value because one row is patched before use and the table is const.
    for (auto c : cases) {
        // The form type sits at bytes 8 to 11, after "RIFF" and the 4-byte size, so overwriting it
        // leaves a valid container of another kind.
        if (std::string(c.what) == "RIFF but not WAVE") std::copy_n("AVI ", 4, c.bytes.begin() + 8);
        std::string error;
        EXPECT_EQ(Decode(c.bytes, error), nullptr) << c.what;
        // A refusal must also say why: a null clip with an empty error fails here.
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

TEST(AudioClipTest, NoCutOfAFileIsReadPastItsEnd) {
    // Every prefix of a file with several chunks: refused or decoded, never read past the
    // bytes given (the address sanitizer watches the reads).
    Format stereo;
    stereo.channels = 2;
    // The data chunk comes last, so every cut short of the full length loses part of a header or
    // some samples. That is why only the whole file may decode.
    auto bytes = Riff({Chunk("LIST", {1, 2, 3}), FmtChunk(stereo),
                       Chunk("data", Pcm16({0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f}))});
    for (size_t n = 0; n <= bytes.size(); ++n) {
        // Copies exactly n bytes into a vector of their own. Cutting by length inside the full
        // buffer would hide an overrun, as the bytes beyond would still be valid memory.
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
        std::string error;
        auto clip = Decode(cut, error);
        if (n == bytes.size())
            EXPECT_TRUE(clip) << error;
        else
            EXPECT_EQ(clip, nullptr) << "cut at " << n;
    }
}

TEST_F(AudioClipCacheTest, LoadsOnceByNameAndABrokenOrMissingFileIsOneErrorAndSilence) {
    Write(dir.path() / "tone.wav", Silence(0.5));
    Write(dir.path() / "ui" / "tap.wav", Silence(0.25));
    // Ends inside the size field of the RIFF header.
    Write(dir.path() / "broken.wav", {'R', 'I', 'F', 'F', 1, 2});
    std::string error;
    auto tone = AudioClipCache::TryGet("tone.wav", error);
    ASSERT_TRUE(tone) << error;
    // Comparing pointers shows that TryGet and Get share one cache, and that the second request
    // does not decode again.
    EXPECT_EQ(AudioClipCache::Get("tone.wav"), tone) << "cached";
    EXPECT_NEAR(tone->length(), 0.5, 1e-9);
    EXPECT_TRUE(AudioClipCache::TryGet("ui/tap.wav", error)) << error;
    EXPECT_EQ(ErrorLines(), 0);

    for (const char* name : {"missing.wav", "broken.wav"}) {
        // Cleared for each name, so the count below belongs to this name alone.
        Log::ClearRecent();
        auto a = AudioClipCache::Get(name);
        auto b = AudioClipCache::Get(name);
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->empty());
        EXPECT_EQ(a->length(), 0.0);
        EXPECT_EQ(a->name(), name);
        // Two requests, one error line: the silent clip is cached too, so a broken sound played
        // often does not flood the log.
        EXPECT_EQ(ErrorLines(), 1) << name;
        EXPECT_EQ(a, b);
    }
}

TEST_F(AudioClipCacheTest, NamesMustStayInsideTheSoundsFolder) {
    Write(dir.path() / "tone.wav", Silence(0.1));
    // This file really exists, so refusing "../outside.wav" shows the name check at work and not
    // just a failed open.
    Write(dir.path().parent_path() / "outside.wav", Silence(0.1));
    for (const char* name : {"/etc/passwd", "../outside.wav", "ui/../../outside.wav", "./tone.wav",
                             "ui//tap.wav", "ui\\tap.wav", "", "ui/"}) {
        EXPECT_FALSE(AudioClipCache::IsSafeName(name)) << name;
        std::string error;
        EXPECT_EQ(AudioClipCache::TryGet(name, error), nullptr) << name;
        // The text matters as well as the null, since a missing file would also give a null clip.
        EXPECT_NE(error.find("bad sound name"), std::string::npos) << name;
    }
    // Lies outside the temporary folder, so it is removed by hand.
    std::filesystem::remove(dir.path().parent_path() / "outside.wav");
    EXPECT_TRUE(AudioClipCache::IsSafeName("tone.wav"));
    EXPECT_TRUE(AudioClipCache::IsSafeName("ui/tap.wav"));
    // Leading dots are allowed in a file name; what is refused is a path part that is ".." or ".".
    EXPECT_TRUE(AudioClipCache::IsSafeName("..hidden.wav"));
}

TEST_F(AudioClipCacheTest, SceneFieldsNameClipsAsClipColonFile) {
    Write(dir.path() / "click.wav", Silence(0.1));
    Write(dir.path() / "broken.wav", {1, 2, 3});
    std::shared_ptr<AudioClip> clip;
    LoadContext ctx;
    using Codec = FieldCodec<std::shared_ptr<AudioClip>>;
    ASSERT_TRUE(Codec::Read("clip:click.wav", clip, nullptr, ctx)) << ctx.error;
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "click.wav");
    // A JSON null is a valid value and clears the field, dropping the clip read just above.
    ASSERT_TRUE(Codec::Read(nullptr, clip, nullptr, ctx));
    EXPECT_EQ(clip, nullptr);

    struct Case {
        Json value;
        const char* says;
    };
    // The first two fail on form, one lacking the prefix and one not being a string; the other two
    // have the prefix but name a file outside the sounds folder.
    const Case bad[] = {{"click.wav", "clip:"},
                        {3, "clip:"},
                        {"clip:../click.wav", "bad clip name"},
                        {"clip:/etc/passwd", "bad clip name"}};
    for (const Case& c : bad) {
        // A new context for each row, so a message left by an earlier one cannot satisfy the
        // check.
        LoadContext fresh;
        EXPECT_FALSE(Codec::Read(c.value, clip, nullptr, fresh)) << c.value;
        EXPECT_NE(fresh.error.find(c.says), std::string::npos) << fresh.error;
    }
    // A sound file that is missing or broken costs an error line and silence, not the scene.
    for (const char* name : {"clip:missing.wav", "clip:broken.wav"}) {
        LoadContext fresh;
        Log::ClearRecent();
        // Read succeeds here, unlike for a bad name above.
        EXPECT_TRUE(Codec::Read(name, clip, nullptr, fresh)) << fresh.error;
        ASSERT_TRUE(clip);
        EXPECT_EQ(clip->length(), 0.0);
        EXPECT_FALSE(Log::Recent().empty());
    }
}

TEST_F(AudioClipCacheTest, EveryShippedSoundDecodes) {
    AudioClipCache::SetDirectory(shipped);
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().extension() != ".wav") continue;
        ++found;
        std::string error;
        // The iterator does not descend into subfolders, so the bare file name is the whole sound
        // name.
        auto clip = AudioClipCache::TryGet(entry.path().filename().string(), error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GT(clip->length(), 0.0) << entry.path();
    }
    // Without this, a folder with no .wav files would pass with nothing decoded.
    EXPECT_GT(found, 0);
}
