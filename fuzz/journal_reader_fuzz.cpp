// The journal reader on arbitrary bytes: it never fails on them, and what it
// reads back is exactly what the bytes hold: the header and the whole
// entries encode to the bytes up to `whole`, and the rest is torn.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/journal.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto contents = journal::decode(bytes);
    if (!contents) return 0;
    FUZZ_CHECK(journal::valid(contents->header));
    std::string again = journal::encode_header(contents->header);
    for (const journal::Entry& e : contents->entries) {
        FUZZ_CHECK(journal::valid(e));
        again += journal::encode_entry(e);
    }
    FUZZ_CHECK(contents->whole == again.size());
    FUZZ_CHECK(bytes.substr(0, contents->whole) == again);
    FUZZ_CHECK(contents->torn == (contents->whole < size));
    // Cut to its whole part, the journal reads the same and is not torn.
    const auto cut = journal::decode(bytes.substr(0, contents->whole));
    FUZZ_CHECK(cut && !cut->torn && cut->entries == contents->entries && cut->header == contents->header);
    return 0;
}
