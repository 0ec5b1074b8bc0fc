/*
 * Builds sound clips from WAV bytes, from files or from ready samples. FromFile loads the whole
 * file and hands it to Decode, which first walks the chunks, then checks the format and only then
 * allocates and converts the samples. Decode and FromFile report failure with null and a message,
 * while Silent and FromSamples return a clip in every case, possibly an empty one.
 */
#include "engine/audio/AudioClip.h"

#include <cstring>
#include <fstream>

namespace bw {
namespace {

// Bigger than any sound the game ships; stops a bad path from eating the memory.
constexpr uint64_t kMaxFileBytes = 64ull * 1024 * 1024;
constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// KSDATAFORMAT_SUBTYPE_PCM after its first two bytes (which hold the format code).
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Built byte by byte, so neither the host's byte order nor the alignment of `p` matters.
uint16_t Le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name,
                                             std::string& error) {
    const uint8_t* b = bytes.data();
    const uint64_t size = bytes.size();
    // The length test comes first so that the compares stay inside the data. The size stored in
    // bytes 4 to 7 is not used; the real byte count bounds everything below.
    if (size < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) {
        error = "not a RIFF WAVE file";
        return nullptr;
    }
    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    uint64_t dataOffset = 0;
    uint32_t dataSize = 0;
    bool haveData = false;
    // Chunks may come in any order; the sizes are checked against the bytes we really have.
    uint64_t pos = 12;
    // A chunk header needs 8 bytes, and this condition also keeps `avail` from going below zero.
    // Positions are 64-bit, so adding a 32-bit chunk size cannot wrap.
    while (pos + 8 <= size) {
        const uint8_t* id = b + pos;
        uint32_t chunk = Le32(b + pos + 4);
        uint64_t body = pos + 8;
        uint64_t avail = size - body;
        if (std::memcmp(id, "fmt ", 4) == 0) {
            if (chunk > avail) {
                error = "truncated format chunk";
                return nullptr;
            }
            // Points into the caller's bytes, which must stay alive until decoding ends. If a
            // chunk kind appears twice, the last one counts.
            fmt = b + body;
            fmtSize = chunk;
        } else if (std::memcmp(id, "data", 4) == 0) {
            if (chunk > avail) {
                error = "truncated: the data chunk says " + std::to_string(chunk) +
                        " bytes, the file has " + std::to_string(avail);
                return nullptr;
            }
            dataOffset = body;
            dataSize = chunk;
            haveData = true;
        } else if (chunk > avail) {
            break;  // a damaged chunk we don't need; what came before it is enough
        }
        // Chunks are padded to an even length: a chunk of 5 bytes moves the position by 6. If the
        // padding is missing at the end of the file, the loop just ends.
        pos = body + chunk + (chunk & 1u);
    }
    if (!fmt) {
        error = "no format chunk";
        return nullptr;
    }
    if (!haveData) {
        error = "no data chunk";
        return nullptr;
    }
    // The basic fields read below end at byte 16.
    if (fmtSize < 16) {
        error = "format chunk too short";
        return nullptr;
    }
    uint16_t format = Le16(fmt);
    uint16_t channels = Le16(fmt + 2);
    uint32_t rate = Le32(fmt + 4);
    uint16_t blockAlign = Le16(fmt + 12);
    uint16_t bits = Le16(fmt + 14);
    if (format == kFormatExtensible) {
        // The sub-format takes bytes 24 to 39: two for the code, fourteen for the rest. The size
        // test must come first, as a shorter chunk would be read past its end.
        bool pcm = fmtSize >= 40 && Le16(fmt + 24) == kFormatPcm &&
                   std::memcmp(fmt + 26, kPcmGuidTail, sizeof kPcmGuidTail) == 0;
        if (!pcm) {
            error = "not PCM (extensible format with another sub-format)";
            return nullptr;
        }
    } else if (format != kFormatPcm) {
        error = "not PCM (format code " + std::to_string(format) + ")";
        return nullptr;
    }
    if (channels != 1 && channels != 2) {
        error = std::to_string(channels) + " channels (mono or stereo only)";
        return nullptr;
    }
    if (bits != 8 && bits != 16) {
        error = std::to_string(bits) + "-bit samples (8 or 16 only)";
        return nullptr;
    }
    if (rate < 1000 || rate > 384000) {
        error = "sample rate " + std::to_string(rate) + " out of range";
        return nullptr;
    }
    // For 16-bit stereo this must be 2 * 2 = 4. As channels and bits are already checked, passing
    // here also means the value is not zero, which the division below relies on.
    if (blockAlign != channels * (bits / 8)) {
        error = "inconsistent block alignment";
        return nullptr;
    }

    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->sampleRate_ = static_cast<int>(rate);
    clip->channels_ = channels;
    // A partial frame at the end is dropped.
    uint64_t frames = dataSize / blockAlign;
    // Counts single samples, not frames. 10 data bytes with a block of 4 give 2 frames, so 4
    // stereo samples, and the reads below stay within the data chunk.
    uint64_t count = frames * channels;
    clip->samples_.resize(count);
    const uint8_t* d = b + dataOffset;
    // 8-bit samples are unsigned with silence at 128: 0 becomes -1, 128 becomes 0 and 255 about
    // 0.992.
    if (bits == 8) {
        for (uint64_t i = 0; i < count; ++i)
            clip->samples_[i] = (static_cast<float>(d[i]) - 128.0f) / 128.0f;
    } else {
        // The cast to a signed type restores the sign: bytes 00 80 read as 0x8000, then -32768,
        // then -1.0.
        for (uint64_t i = 0; i < count; ++i)
            clip->samples_[i] =
                static_cast<float>(static_cast<int16_t>(Le16(d + 2 * i))) / 32768.0f;
    }
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::string& path, std::string name,
                                               std::string& error) {
    // Opened at the end so that the position gives the file size; the later seek back to 0 is
    // needed before reading.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = "cannot open " + path;
        return nullptr;
    }
    std::streamoff end = in.tellg();
    // Checked before the buffer is allocated. A failed position query gives -1 and is refused here
    // as well.
    if (end < 0 || static_cast<uint64_t>(end) > kMaxFileBytes) {
        error = path + " is too large or unreadable";
        return nullptr;
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(end));
    in.seekg(0);
    // An empty file skips the read and is then refused by Decode as not being a WAVE file.
    if (!bytes.empty() && !in.read(reinterpret_cast<char*>(bytes.data()), end)) {
        error = "cannot read " + path;
        return nullptr;
    }
    auto clip = Decode(bytes, std::move(name), error);
    if (!clip) error = path + ": " + error;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    // Keeps the default rate and channel count with no samples, so its length is 0.
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, int sampleRate, int channels,
                                                  std::vector<float> interleaved) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    // A bad rate or channel count leaves the clip empty but named, and the samples are discarded.
    if (sampleRate > 0 && (channels == 1 || channels == 2)) {
        clip->sampleRate_ = sampleRate;
        clip->channels_ = channels;
        // Cuts an incomplete last frame: 7 stereo samples become 6.
        interleaved.resize(interleaved.size() - interleaved.size() % channels);
        clip->samples_ = std::move(interleaved);
    }
    return clip;
}

}  // namespace bw
