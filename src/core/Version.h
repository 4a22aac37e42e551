/*
 * Holds the version text as one constant shared by every includer.
 */
#pragma once

inline constexpr const char* palvoVersion = "0.07.b";
