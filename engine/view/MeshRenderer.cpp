#include "engine/view/MeshRenderer.h"

namespace bw {

BW_REGISTER_COMPONENT(MeshRenderer)

}  // namespace bw
