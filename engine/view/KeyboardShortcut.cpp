/*
 * Registers KeyboardShortcut as a component that only holds its settings.
 */
#include "engine/view/KeyboardShortcut.h"

namespace bw {

BW_REGISTER_COMPONENT(KeyboardShortcut)

}  // namespace bw
