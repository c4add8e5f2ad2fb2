/*
 * Passes the bytes through unchanged; a short write counts as failure.
 */
#include "platform/standard_output.h"

namespace dos {

bool print_text(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace dos
