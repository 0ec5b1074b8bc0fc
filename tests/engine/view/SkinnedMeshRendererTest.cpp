#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/view/SkinnedMeshRenderer.h"

using namespace bw;

namespace {

// FNV-1a over every field of every part, floats by their bits, so any change to a part, a slot
// or the order shows.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    }
    void Int(int v) { Bytes(&v, sizeof v); }
    void Vec(const glm::vec3& v) {
        for (int i = 0; i < 3; ++i) {
            uint32_t bits = std::bit_cast<uint32_t>(v[i]);
            Bytes(&bits, sizeof bits);
        }
    }
};

uint64_t Checksum(const std::vector<BodyPart>& parts) {
    Hash hash;
    for (const BodyPart& p : parts) {
        hash.Bytes(p.name.data(), p.name.size());
        hash.Int(static_cast<int>(p.bone));
        hash.Int(static_cast<int>(p.shape));
        hash.Vec(p.center);
        hash.Vec(p.size);
        hash.Vec(p.rotation);
        hash.Int(p.material);
    }
    return hash.h;
}

std::string Dump(const std::vector<BodyPart>& parts) {
    std::ostringstream out;
    for (const BodyPart& p : parts)
        out << p.name << " bone " << static_cast<int>(p.bone) << " shape "
            << static_cast<int>(p.shape) << " at " << p.center.x << "," << p.center.y << ","
            << p.center.z << " size " << p.size.x << "," << p.size.y << "," << p.size.z << " slot "
            << p.material << "\n";
    return out.str();
}

// The standard body for every hair style, with and without a skirt, pinned part by part. The
// slots are all different so that a region drawn with the wrong one shows.
TEST(SkinnedMeshRendererTest, TheStandardBodyKeepsItsPartsSlotsAndOrder) {
    BodySlots slots;
    slots.skin = 10;
    slots.hair = 11;
    slots.top = 12;
    slots.bottom = 13;
    slots.shoes = 14;
    struct Case {
        HairStyle hair;
        bool skirt;
        size_t count;
        uint64_t checksum;
    };
    const Case cases[] = {
        {HairStyle::None, false, 19, 0xf9d0ddb7d62da4d7ull},
        {HairStyle::None, true, 20, 0x99f24b547bdbbd1full},
        {HairStyle::Short, false, 20, 0x227e830c8fcd111cull},
        {HairStyle::Short, true, 21, 0x2f100ebc4d8c22f4ull},
        {HairStyle::Long, false, 21, 0xecd54d16d24749aaull},
        {HairStyle::Long, true, 22, 0x3a7049ba9c8f6272ull},
        {HairStyle::Bun, false, 21, 0x025cfbf91d994b8eull},
        {HairStyle::Bun, true, 22, 0xa12fcafe47eaf8e6ull},
    };
    for (const Case& c : cases) {
        auto parts = SkinnedMeshRenderer::StandardParts(slots, c.hair, c.skirt);
        SCOPED_TRACE(testing::Message()
                     << "hair " << static_cast<int>(c.hair) << " skirt " << c.skirt << "\n"
                     << Dump(parts));
        EXPECT_EQ(parts.size(), c.count);
        EXPECT_EQ(Checksum(parts), c.checksum) << std::hex << Checksum(parts);
    }
}

// The skeleton at rest: every joint's place and parent, Count included (no joint: the origin,
// no parent).
TEST(SkinnedMeshRendererTest, TheSkeletonKeepsItsRestJointsAndParents) {
    Hash hash;
    std::ostringstream dump;
    for (int b = 0; b <= static_cast<int>(BodyBone::Count); ++b) {
        auto bone = static_cast<BodyBone>(b);
        glm::vec3 rest = SkinnedMeshRenderer::RestJoint(bone);
        int parent = static_cast<int>(SkinnedMeshRenderer::ParentBone(bone));
        hash.Vec(rest);
        hash.Int(parent);
        dump << b << " at " << rest.x << "," << rest.y << "," << rest.z << " from " << parent
             << "\n";
    }
    EXPECT_EQ(SkinnedMeshRenderer::ParentBone(BodyBone::Root), BodyBone::Count);
    EXPECT_EQ(hash.h, 0x0f40bbbcf7d8e3b4ull) << std::hex << hash.h << "\n" << dump.str();
}

}  // namespace
