#pragma once
#include <string>
#include <string_view>

namespace bw {

// Outside text made safe for a terminal: control characters (C0, DEL and the C1 range, which
// terminals read as escape sequences) and bytes that are not UTF-8 are shown as \xNN, so a
// file can't move the cursor, retitle the window or hide what came before.
std::string Printable(std::string_view text);

}  // namespace bw
