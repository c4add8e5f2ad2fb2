// The program on the script host: keys from a key script, a virtual clock,
// screenshots and a tone log, for tests and for reproducing a session.

#include <cstdio>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/calendar.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/program_start.h"
#include "platform/script_host.h"
#include "platform/shown_path.h"
#include "platform/standard_output.h"
#include "start_options.h"

namespace {

constexpr const char* USAGE =
    "usage: tarvik-headless [--keys FILE] [--shots DIR] [--tones FILE] [--realtime]\n"
    "                       [--now YYYYMMDD-HHMMSS] [--game DIR] [--track TRKID]\n"
    "                       [--lp | --txt]";

constexpr const char* HELP =
    "The editor on a script host: keys from a key script, a virtual clock, PNG screenshots\n"
    "and a log of tones; the console text goes to standard output. Exit status: the\n"
    "program's, 2 on a usage error or a bad value, 3 when the keys ran out first.\n"
    "\n"
    "  --keys FILE         the key script (- reads standard input); without it, no keys\n"
    "  --shots DIR         each SHOT writes DIR/shot-001.png, ...; the end writes DIR/last.png\n"
    "  --tones FILE        one line per tone change: milliseconds and frequency (0: silence)\n"
    "  --realtime          real time instead of the virtual clock\n"
    "  --now TIME          the calendar's time all through the run, YYYYMMDD-HHMMSS\n"
    "                      (2000-01-01 00:00:00 unless given): backups and journals\n";

constexpr const char* KEY_SCRIPT_HELP =
    "\n"
    "Key script: tokens between white space; # comments to the end of the line.\n"
    "  a 5 + [ .             that character's key\n"
    "  \"text\"                each character of the text (\\\" and \\\\ inside)\n"
    "  ESC ENTER TAB BS SPACE\n"
    "  UP DOWN LEFT RIGHT HOME END PGUP PGDN INS DEL F1 ... F10\n"
    "  ALT-A ... ALT-Z  CTRL-A ... CTRL-Z\n"
    "  BYTE n                the byte n, 0 to 255\n"
    "  T*n                   token T, n times (RIGHT*10)\n"
    "  WAIT ms               nothing happens until the clock has advanced ms\n"
    "  SHOT                  a screenshot when the program next asks for a key\n"
    "  CLOSE                 a request to close the window (one ESC)\n"
    "  CAPSLOCK              Caps Lock toggled: only the state reported, letters stay as written\n"
    "  CLICK x y             a click of the mouse at that point of the picture\n"
    "  WHEEL n  CTRL-WHEEL n the wheel turned n notches (n > 0: away from you)\n";

// USAGE ends without a line break, so one is added here; the other parts bring their own.
std::string help() {
    return std::string(USAGE) + "\n" + HELP + START_OPTIONS_HELP + COMMON_OPTIONS_HELP + KEY_SCRIPT_HELP;
}

// Inside this namespace the name hides the global two-argument fail, hence the `::`. It prints the
// message and returns 2, which main either returns at once or drops when it has more to report.
int fail(const std::string& message) { return ::fail("tarvik-headless", message); }

}  // namespace

int main(int argc, char** argv) {
    dos::start_console_program();
    CommandLine line;
    ProgramLines lines;
    if (auto done = read_command_line({"tarvik-headless", {"--keys", "--shots", "--tones", "--now"}, {"--realtime"},
                                       help},
                                      argc, argv, line, lines))
        return *done;
    // Looking up an option that was not given yields an empty string. That is unambiguous, since
    // the parser refuses empty values.
    const std::string keys = line.values["--keys"];  // empty: no keys
    const std::string shots = line.values["--shots"];
    const std::string tones = line.values["--tones"];
    std::optional<dos::CalendarTime> now;
    if (line.values.count("--now")) {
        // Parsed before anything is read or made, so a malformed time ends the program with status
        // 2 at once.
        now = dos::parse_calendar_stamp(line.values["--now"]);
        if (!now) return fail("--now needs a time as YYYYMMDD-HHMMSS, not " + line.values["--now"]);
    }

    std::string script;
    // Standard input is read to its end before the run starts, so the script cannot be fed step by
    // step while the program is running.
    if (keys == "-") {
        script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) return fail("cannot read the key script from standard input");
    } else if (!keys.empty()) {
        auto text = dos::read_host_file(keys);
        if (!text) return fail("cannot read the key script " + dos::shown_path(keys));
        script = std::move(*text);
    }
    std::string error;
    // Without --keys the empty script is parsed like any other, and the run gets whatever events
    // that yields. A script that does not parse ends the program before any directory is made.
    auto events = dos::parse_key_script(script, error);
    if (!events) return fail((keys == "-" ? std::string("standard input") : dos::shown_path(keys)) + ": " + error);

    // A bad value of the direct start is found before any output is made.
    DirectStart start;
    StartPlace place;
    // This may itself make the program directory, so it comes after the checks of --now and of the
    // key script.
    if (!settle_command_line("tarvik-headless", line, start, place, error)) return fail(error);

    // Made before the run, so that a directory that cannot be created is reported before the
    // session rather than after it.
    if (!shots.empty() && !dos::make_host_directories(shots))
        return fail("cannot create the directory " + dos::shown_path(shots));

    dos::ScriptOptions host_options;
    host_options.shots_dir = shots;
    host_options.realtime = line.flags.count("--realtime") > 0;
    host_options.console_out = stdout;
    // Without --now the field keeps the default that ScriptOptions gives it.
    if (now) host_options.now = *now;
    // The events are moved into the host; `events` must not be read after this.
    dos::ScriptHost host(std::move(*events), host_options);
    // run_on unbinds the host but does not destroy it, so its errors, last picture and tone log
    // can still be asked for below.
    const int code = run_on(host, start);
    // Flushed before the messages below, so that the console text comes ahead of them when both
    // streams go to the same place.
    std::fflush(stdout);

    // From here on a failure does not return at once: each output is still tried and each problem
    // gets its own line, and the flag turns the status into 2 at the end.
    bool outputs_ok = true;
    if (!host.write_error().empty()) {
        fail(host.write_error());
        outputs_ok = false;
    }
    // last.png is attempted only with --shots, as there is no directory for it otherwise.
    if (!shots.empty() && !host.write_last_shot()) {
        fail("cannot write " + dos::shown_path(shots + "/last.png"));
        outputs_ok = false;
    }
    // The tone log is written in one piece after the run, so the file named by --tones is not
    // touched while the session lasts.
    if (!tones.empty() && !dos::replace_host_file(tones, host.tone_log())) {
        fail("cannot write " + dos::shown_path(tones));
        outputs_ok = false;
    }
    if (host.keys_ended()) dos::print_text(stderr, "tarvik-headless: key script ended\n");
    // An output that could not be written outranks the end of the keys, and both outrank the
    // program's own status. When the keys ran out and the tone log failed, both messages appear
    // and the status is 2.
    if (!outputs_ok) return 2;
    if (host.keys_ended()) return 3;
    return code;
}
