/*
 * Builds WAV files byte by byte in memory, so tests need no binary files of their own. Pcm16 turns
 * samples into bytes, FmtChunk and Chunk wrap them with a tag and size, and Riff joins the chunks
 * under one header; Wav16 and Silence do all of this in one call. The pieces can also be combined
 * by hand to make unusual or broken files.
 */
#pragma once
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Small WAV images made by the tests themselves.
namespace wavfixture {

// Low byte first, as RIFF wants: 0x1234 becomes 34 12.
inline void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v & 0xFF));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Copies exactly four bytes, so shorter names need padding, as in "fmt " with its space.
inline void PutTag(std::vector<uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// The defaults describe mono 16-bit PCM; code 1 is the format tag for PCM.
struct Format {
    uint16_t code = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
};

inline std::vector<uint8_t> FmtChunk(const Format& f) {
    std::vector<uint8_t> b;
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, f.code);
    Put16(b, f.channels);
    Put32(b, f.rate);
    // Bytes per second, then bytes per frame: with the defaults 8000 * 1 * 2 = 16000 and 2.
    Put32(b, f.rate * f.channels * (f.bits / 8));
    Put16(b, static_cast<uint16_t>(f.channels * (f.bits / 8)));
    Put16(b, f.bits);
    return b;
}

inline std::vector<uint8_t> Chunk(const char* tag, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> b;
    PutTag(b, tag);
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    // Chunks start at even offsets. The pad byte is not counted in the size: a 3-byte body says 3
    // but takes 4.
    if (body.size() % 2) b.push_back(0);
    return b;
}

inline std::vector<uint8_t> Riff(const std::vector<std::vector<uint8_t>>& chunks) {
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Counts "WAVE" and the chunks but not the 8 bytes of tag and size before them.
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// 16-bit PCM from samples in -1..1.
inline std::vector<uint8_t> Pcm16(const std::vector<float>& samples) {
    // Nothing clamps here, so samples must stay in range. 1.0 gives 32767, -1.0 gives -32767, and
    // 0.5 is cut to 16383.
    std::vector<uint8_t> b;
    for (float s : samples)
        Put16(b, static_cast<uint16_t>(static_cast<int16_t>(s * 32767.0f)));
    return b;
}

inline std::vector<uint8_t> Wav16(const std::vector<float>& samples, uint16_t channels = 1,
                                  uint32_t rate = 8000) {
    // The channel count goes only into the header: samples for several channels must already be
    // interleaved.
    Format f;
    f.channels = channels;
    f.rate = rate;
    return Riff({FmtChunk(f), Chunk("data", Pcm16(samples))});
}

// A mono 16-bit file of `seconds` of silence.
inline std::vector<uint8_t> Silence(double seconds, uint32_t rate = 8000) {
    return Wav16(std::vector<float>(static_cast<size_t>(seconds * rate), 0.0f), 1, rate);
}

inline void Write(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
    // Makes missing folders first, since ofstream creates only the file. The temporary stream
    // closes at the end of its statement, so the file is complete on return.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wavfixture
