// A model file (.glb) as the model cache reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/view/Model.h"
#include "tests/support/FuzzInput.h"

using fuzzing::Check;

// Input must either be refused with a reason and an empty model, or give parts that can be drawn.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bw::Model model;
    std::string why;
    if (!bw::Model::Parse(data, size, model, why)) {
        Check(!why.empty() && model.empty());
        return 0;
    }
    Check(!model.empty());
    for (const bw::ModelPart& p : model.parts()) {
        // Normals and texture coordinates are matched to positions by index, so their counts must
        // agree.
        Check(p.normals.size() == p.positions.size() && p.uvs.size() == p.positions.size());
        Check(p.indices.size() % 3 == 0);
        for (uint32_t i : p.indices)
            Check(i < p.positions.size());
    }
    return 0;
}
