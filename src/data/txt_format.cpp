// Placeholder.
#include "data/txt_format.h"
std::string format_txt(const MTRX&, int) { return {}; }
void parse_txt(std::string_view, int, MTRX&) {}
bool Writing(const MTRX&, const char*, int) { return false; }
std::unique_ptr<MTRX> TXTInputing(const char*, int) { return new_table(); }
