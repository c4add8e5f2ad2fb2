// Placeholder.
#include "data/lp_codec.h"
void decode_lp(std::string_view, int, MTRX&) {}
std::string encode_lp(const MTRX&, int) { return {}; }
long long lp_count_field(std::string_view) { return -1; }
std::unique_ptr<MTRX> Inputing(const char*, int) { return new_table(); }
bool Updating(const char*, int, const MTRX&) { return false; }
