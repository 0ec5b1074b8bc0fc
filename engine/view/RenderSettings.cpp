/*
 * Registers the RenderSettings component; its fields and defaults are in the header.
 */
#include "engine/view/RenderSettings.h"

namespace bw {

BW_REGISTER_COMPONENT(RenderSettings)

}  // namespace bw
