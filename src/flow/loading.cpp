// Placeholder.
#include "flow/run_state.h"
void Loading(LoadSource, int, const std::string&, int type, Tables& m) { for (int k = 1; k <= files_of_game(type); ++k) m[k] = new_table(); }
