/*
 * Gives every includer the same version string, defined once inline.
 */
#pragma once

inline constexpr const char* kBellwoodVersion = "0.1.0";
