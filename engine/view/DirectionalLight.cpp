/*
 * Registers DirectionalLight as a component that only holds its settings.
 */
#include "engine/view/DirectionalLight.h"

namespace bw {

BW_REGISTER_COMPONENT(DirectionalLight)

}  // namespace bw
