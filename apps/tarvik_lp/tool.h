#pragma once
// tarvik-lp: the racing-line files without the editor, for batch work and
// scripts. It reads and writes with the editor's own codec and text format
// and draws nothing. Each command lives in its own file; tool.cpp lists
// them.

namespace lp_tool {

// The whole program: its exit status for the command line.
int tarvik_lp(int argc, char** argv);

}  // namespace lp_tool
