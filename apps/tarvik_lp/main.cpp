#include "platform/program_start.h"
#include "tool.h"

int main(int argc, char** argv) {
    // Exports go out byte for byte, CR LF lines as the editor writes them.
    dos::binary_standard_output();
    dos::start_console_program();
    dos::ProgramArguments arguments(argc, argv);
    return lp_tool::tarvik_lp(arguments.argc(), arguments.argv());
}
