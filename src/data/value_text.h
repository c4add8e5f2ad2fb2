#pragma once
// Raw values as exact decimals in display units, for the command-line
// tool's outputs, where a difference of one raw unit must not round away.

#include <cstdint>
#include <string>

// raw x factor written exactly: speed with 4 decimals (raw x 17 / 10^4),
// coriolis with 3 (raw / 10^3), position with 5 (raw x 17 / 10^5):
// "170.0000", "-0.250", "-12.30001". `field` is SPEED, CORIOLIS or POSITION.
std::string exact_value_text(std::int64_t raw, int field);
// The same without trailing zeros or a bare point: "170", "-0.25", "0.0017".
std::string short_value_text(std::int64_t raw, int field);
