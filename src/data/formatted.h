#pragma once
// printf-style formatting into a string, for the texts data/ makes
// (findings, report pages).

#include <string>

std::string formatted(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
