// tarvik.com (Windows only): tarvik.exe for the command prompt, which finds
// the .com first. It gives the window program this console and returns its
// exit status once it ends.

#include "platform/console_launcher.h"

int main() { return dos::run_window_program_here(); }
