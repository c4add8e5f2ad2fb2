#include "fuzz/session/session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "data/demo_game.h"
#include "data/lp_codec.h"
#include "data/mtrx.h"
#include "data/txt_format.h"
#include "flow/direct_start.h"
#include "flow/run.h"
#include "platform/dosfile.h"
#include "platform/host.h"
#include "platform/program_exit.h"
#include "platform/script_host.h"

namespace fs = std::filesystem;

namespace session {

const std::vector<std::string> TOKENS = {
    // Menus, dialogues and the exit menu.
    "ENTER", "ESC", "SPACE", "TAB", "BS", "y", "n", "l", "t",
    // The editor's commands.
    "LEFT", "RIGHT", "UP", "DOWN", "HOME", "END", "PGUP", "PGDN", "INS", "DEL",
    "ALT-P", "ALT-S", "ALT-C", "+", "-", "[", "]", "s", "p", "c",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    // Undo, redo and the journal's restore.
    "CTRL-Z", "CTRL-Y", "CTRL-R",
    // The reference curves and the findings.
    "SHIFT-F1", "SHIFT-F2", "SHIFT-F3", "SHIFT-F5", "SHIFT-F9", "SHIFT-F10", "o", "r", "N", "k",  // and n, above
    // Typed values and names: the track menu's letters, digits, a point.
    "a", "b", "d", "e", "f", "g", "h", "i", "j", "m", "q", "u", "v", "w", "x", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ".",
    // Shaping a line: scale and smooth (b, l and d are above).
    "%", "~",
};

namespace {

// The events of each token.
const std::vector<std::vector<dos::ScriptEvent>>& token_events() {
    static const auto events = [] {
        std::vector<std::vector<dos::ScriptEvent>> out;
        for (const auto& token : TOKENS) {
            std::string error;
            out.push_back(dos::parse_key_script(token, error).value());
        }
        return out;
    }();
    return events;
}

bool same(const dos::ScriptEvent& a, const dos::ScriptEvent& b) { return a.kind == b.kind && a.value == b.value; }

// The track of the NASCAR games' menus and IndyCar Racing II's alike.
constexpr const char* SMALL_TRACK = "indy";
constexpr int SMALL_N = 40;

void write_file(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return {};
    std::string bytes(static_cast<std::size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

// Game directories g0 to g2: IndyCar Racing II and NASCAR Racing with the
// small track, NASCAR Racing 2 as the sample game with the small track beside
// its own.
void make_games(const fs::path& root) {
    const char* exe[] = {"indycar.exe", "nascar.exe", "nascar2.exe"};
    DemoTrack track = demo_tracks().front();
    const Tables lines = demo_lines(track);
    for (int type = 0; type < 3; ++type) {
        const fs::path game = root / ("g" + std::to_string(type));
        fs::create_directories(game / "tarvik");
        if (game_of_code(type) == GameCode::NASCAR2) {
            const DemoGame demo = demo_game();
            for (const auto& d : demo.directories) fs::create_directories(game / d);
            for (const auto& f : demo.files) write_file(game / f.path, f.bytes);
        }
        write_file(game / exe[type], "MZ");
        const fs::path dir = game / "tracks" / SMALL_TRACK;
        write_file(dir / (std::string(SMALL_TRACK) + ".txt"), "track\r\n");
        for (int slot = 1; slot <= files_of_game(game_of_code(type)); ++slot) {
            write_file(dir / filenames[slot], encode_lp(*lines[slot], SMALL_N));
            write_file(dir / "tarvik" / filenames2[slot], to_crlf(format_txt(*lines[slot], SMALL_N)));
        }
    }
}

// Every regular file under dir, by its path, with its bytes.
std::map<std::string, std::string> files_under(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().string()] = read_file(e.path());
    return out;
}

bool is_under(const std::string& path, const fs::path& dir) {
    const std::string d = dir.string() + "/";
    return path.compare(0, d.size(), d) == 0;
}

// The LP files of a track as they were or saved whole, its exports as they
// were or the text of what was saved.
bool check_track(const fs::path& track, GameCode type, const std::map<std::string, std::string>& before,
                 std::vector<std::string>& failures) {
    const auto race = before.find((track / filenames[RACE_SLOT]).string());
    if (race == before.end()) return false;
    bool saved = false;
    const int N = static_cast<int>(lp_count_field(race->second));
    for (int slot = 1; slot <= files_of_game(type); ++slot) {
        const std::string lp_path = (track / filenames[slot]).string();
        const std::string lp = read_file(lp_path);
        const bool lp_saved = lp != before.at(lp_path);
        saved = saved || lp_saved;
        if (lp_saved && (lp_count_field(lp) != N || lp.size() != lp_file_size(N)))
            failures.push_back(lp_path + ": saved, but not an LP file of " + std::to_string(N) + " records");
        const std::string txt_path = (track / "tarvik" / filenames2[slot]).string();
        if (!fs::exists(txt_path)) continue;
        const std::string txt = read_file(txt_path);
        if (const auto old_txt = before.find(txt_path); old_txt != before.end() && txt == old_txt->second) continue;
        saved = true;
        // An export saved with the LP files is the text of their table. One
        // saved alone holds a table the disk does not: it has the head and
        // record lines of its N records, and what they read as is what the
        // export of that reads as (a tiny negative value shows as -0.0 and
        // reads as 0, so the texts themselves may differ).
        auto table = new_table(), again = new_table();
        decode_lp(lp, N, *table);
        if (txt == to_crlf(format_txt(*table, N))) continue;
        parse_txt(txt, N, *table);
        const std::string text = to_crlf(format_txt(*table, N));
        parse_txt(text, N, *again);
        if (txt.rfind(text.substr(0, text.find('\n') + 1), 0) != 0 || txt_record_lines(txt) != N ||
            !std::equal(table->begin(), table->begin() + N, again->begin()))
            failures.push_back(txt_path + ": saved, but not the text of a table");
    }
    return saved;
}

// How a session's editing ended.
struct Ended {
    Tables tables;
    int N;
    Track track;
    LoadSource source;
};

// The track of a session cut off opened again directly, and Ctrl-R pressed
// when a journal is there: the tables must be the session's at its end.
void check_restore(const fs::path& work, GameCode type, const Ended& ended, std::vector<std::string>& failures) {
    const bool journal = fs::exists(work / "tarvik" / "journal");
    std::string error;
    dos::ScriptHost host(dos::parse_key_script(journal ? "CTRL-R" : "", error).value());
    dos::bind_host(&host);
    dos::set_current_directory((work / "tarvik").string());
    std::optional<Ended> again;
    try {
        run(DirectStart{type, ended.track, ended.source},
            [&](const SessionEnd& e) { again = Ended{copy_of(e.tables), e.N, e.track, e.source}; });
    } catch (const dos::ProgramExit&) {
    }
    dos::bind_host(nullptr);
    if (!again) {
        failures.push_back("the track of the session cut off did not open again");
        return;
    }
    for (int slot = 1; slot <= files_of_game(type); ++slot)
        if (!std::equal(ended.tables[slot]->begin(), ended.tables[slot]->begin() + ended.N, again->tables[slot]->begin()))
            failures.push_back(std::string(filenames[slot]) + ": opened again" + (journal ? " and restored" : "") +
                               ", not as the session left it");
}

}  // namespace

Input decode(const std::uint8_t* data, std::size_t size) {
    Input in;
    if (size == 0) return in;
    in.type = data[0] % 3;
    const auto& events = token_events();
    // A mouse action's byte i of those after it, 0 past the end.
    const auto after = [&](std::size_t i, std::size_t k) { return i + k < size ? data[i + k] : 0; };
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] >= WAIT_BYTES) {
            in.events.push_back({dos::ScriptEvent::WAIT, (data[i] - WAIT_BYTES + 1) * WAIT_STEP_MS});
            continue;
        }
        if (data[i] >= MOUSE_BYTES) {
            dos::Input mouse;
            if (const int kind = (data[i] - MOUSE_BYTES) % 3; kind == 0) {
                mouse = {dos::Input::CLICK, 0, after(i, 1) * 640 / 256, after(i, 2) * 480 / 256, 0};
                i += 2;
            } else {
                const int notches = static_cast<std::int8_t>(after(i, 1)) / 16;
                mouse = {kind == 1 ? dos::Input::WHEEL : dos::Input::CTRL_WHEEL, 0, 0, 0, notches};
                i += 1;
            }
            in.events.push_back({dos::ScriptEvent::MOUSE, 0, mouse});
            continue;
        }
        const auto& token = events[data[i] % events.size()];
        in.events.insert(in.events.end(), token.begin(), token.end());
    }
    return in;
}

bool encode(int type, const std::string& script, std::vector<std::uint8_t>& bytes, std::string& error) {
    const auto events = dos::parse_key_script(script, error);
    if (!events) return false;
    bytes.assign(1, static_cast<std::uint8_t>(type));
    const auto& tokens = token_events();
    for (std::size_t i = 0; i < events->size();) {
        const dos::ScriptEvent& e = (*events)[i];
        if (e.kind == dos::ScriptEvent::SHOT || e.kind == dos::ScriptEvent::CAPS_LOCK) {
            ++i;
            continue;
        }
        if (e.kind == dos::ScriptEvent::MOUSE) {
            const dos::Input& m = e.mouse;
            if (m.kind == dos::Input::CLICK) {
                bytes.push_back(MOUSE_BYTES);
                bytes.push_back(static_cast<std::uint8_t>(std::min((m.x * 256 + 320) / 640, 255)));
                bytes.push_back(static_cast<std::uint8_t>(std::min((m.y * 256 + 240) / 480, 255)));
            } else {
                bytes.push_back(static_cast<std::uint8_t>(MOUSE_BYTES + (m.kind == dos::Input::WHEEL ? 1 : 2)));
                bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(std::clamp(m.notches, -8, 7) * 16)));
            }
            ++i;
            continue;
        }
        if (e.kind == dos::ScriptEvent::WAIT) {
            constexpr int MOST_STEPS = 0xFF - WAIT_BYTES + 1;
            for (int left = e.value; left > 0;) {
                const int steps = std::min((left + WAIT_STEP_MS - 1) / WAIT_STEP_MS, MOST_STEPS);
                bytes.push_back(static_cast<std::uint8_t>(WAIT_BYTES + steps - 1));
                left -= steps * WAIT_STEP_MS;
            }
            ++i;
            continue;
        }
        // The longest token whose keys come next.
        std::size_t best = tokens.size();
        for (std::size_t t = 0; t < tokens.size(); ++t) {
            const auto& keys = tokens[t];
            if (i + keys.size() > events->size()) continue;
            if (!std::equal(keys.begin(), keys.end(), events->begin() + static_cast<long>(i), same)) continue;
            if (best == tokens.size() || keys.size() > tokens[best].size()) best = t;
        }
        if (best == tokens.size()) {
            error = "key " + std::to_string(e.value) + " is not one a session is made of";
            return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(best));
        i += tokens[best].size();
    }
    return true;
}

Games::Games() {
    // In memory where the system has it: a session copies a game and saves
    // files, and a disk's inodes and syncs would cost most of its time.
    std::string name = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/tarvik-session-XXXXXX");
    root_ = mkdtemp(name.data());
    make_games(root_);
    fs::create_directories(fs::path(root_) / "outside");
    pristine_ = files_under(root_);
}

Games::~Games() {
    std::error_code ec;
    fs::remove_all(root_, ec);
}

Outcome Games::play(const Input& input) {
    return play(input, [](const SessionWatch& watch) { return run({}, watch); });
}

Outcome Games::play(const Input& input, const Program& program) {
    const fs::path root(root_), work = root / "work";
    const fs::path game = root / ("g" + std::to_string(input.type));
    // The fuzzer's timer interrupts system calls now and then: a copy cut
    // short by it is made again.
    for (;;) {
        std::error_code ec;
        fs::remove_all(work);
        fs::copy(game, work, fs::copy_options::recursive, ec);
        if (!ec) break;
        if (ec != std::errc::interrupted) throw fs::filesystem_error("cannot copy the game", game, work, ec);
    }

    // Time a session may take: its waits, and a minute a key for the
    // program's own pauses. A loop that pauses without reading keys runs past it.
    std::uint64_t bound = 60'000;
    for (const auto& e : input.events) bound += e.kind == dos::ScriptEvent::WAIT ? e.value : 60'000;
    dos::ScriptOptions options;
    options.time_limit_ms = bound;
    dos::ScriptHost host(input.events, options);
    dos::bind_host(&host);
    dos::set_current_directory((work / "tarvik").string());
    Outcome out;
    std::optional<Ended> ended;
    try {
        out.exit_code = program([&](const SessionEnd& e) { ended = Ended{copy_of(e.tables), e.N, e.track, e.source}; });
    } catch (const dos::ProgramExit& e) {
        out.exit_code = e.code;
    }
    dos::bind_host(nullptr);
    if (host.time_ran_out())
        out.failures.push_back("the session ran past " + std::to_string(bound) + " ms of virtual time");

    // Nothing outside the session's game directory changes.
    const auto now = files_under(root);
    for (const auto& [path, bytes] : now) {
        if (is_under(path, work)) continue;
        const auto it = pristine_.find(path);
        if (it == pristine_.end()) out.failures.push_back(path + ": created outside the game");
        else if (it->second != bytes) out.failures.push_back(path + ": changed outside the game");
    }
    for (const auto& [path, bytes] : pristine_)
        if (!is_under(path, work) && !now.count(path)) out.failures.push_back(path + ": removed outside the game");

    // The game's own files.
    std::map<std::string, std::string> before;
    for (const auto& [path, bytes] : pristine_)
        if (is_under(path, game)) before[(work / fs::relative(path, game)).string()] = bytes;
    bool saved = false;
    for (const auto& e : fs::directory_iterator(work / "tracks"))
        saved = check_track(e.path(), game_of_code(input.type), before, out.failures) || saved;

    // Cut off with nothing saved, the session's work is still there: the
    // track opened again and its journal restored gives the tables of the
    // last key.
    if (host.keys_ended() && ended && !saved) check_restore(work, game_of_code(input.type), *ended, out.failures);
    return out;
}

}  // namespace session
