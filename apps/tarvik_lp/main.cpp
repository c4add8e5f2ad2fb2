#include "tool.h"

int main(int argc, char** argv) { return lp_tool::tarvik_lp(argc, argv); }
