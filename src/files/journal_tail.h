#pragma once
// A journal's tail: the page, which can only write a folder's file whole,
// grows a long journal through KEY.jnl.tail beside it and folds it in when
// the journal rests. A page cut off before that leaves the tail, so the
// native editor folds it in too before it reads the journal.
//
// The tail is "TVKTAIL1", the length of the journal it follows and the
// CRC-32 of those bytes (4 bytes each, little-endian), then the bytes the
// journal grew by.

#include <optional>
#include <string>
#include <string_view>

namespace files {

// The journal's bytes with the tail after them, or nullopt where the tail
// does not follow these bytes (left behind when the journal was written
// whole again, or by another version of it) or is no tail.
std::optional<std::string> with_tail(std::string_view journal, std::string_view tail);

// Folds journal_path's tail (journal_path + ".tail") into it: the journal
// written whole with the tail's bytes, then the tail removed; a tail that
// does not follow the journal's bytes is removed, one without a readable
// journal kept. False where the folded journal could not be written, the
// tail then kept.
bool fold_journal_tail(const std::string& journal_path);

}  // namespace files
