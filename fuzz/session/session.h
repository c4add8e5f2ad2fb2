#pragma once
// Whole sessions of the program on the script host, for the session fuzz
// target and its tests: a small game of each kind made once, a fresh copy of
// it for every session, keys decoded from bytes, and the properties every
// session must keep.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "flow/run.h"
#include "platform/key_script.h"

namespace session {

// The keys a session is made of, as key-script tokens. A byte below
// MOUSE_BYTES picks the token of its value modulo their number. From
// MOUSE_BYTES on, a byte is a mouse action, (byte - MOUSE_BYTES) modulo 3:
// a click at the picture's point (x, y) = (b1 * 640 / 256, b2 * 480 / 256)
// of the next two bytes, a wheel turn or a Ctrl+wheel turn of the next
// byte, read as signed, divided by 16 notches. From WAIT_BYTES on, a byte
// waits (byte - WAIT_BYTES + 1) * WAIT_STEP_MS on the virtual clock, so
// that the lap animation plays.
extern const std::vector<std::string> TOKENS;
constexpr int MOUSE_BYTES = 0xF0;
constexpr int WAIT_BYTES = 0xF8;
constexpr int WAIT_STEP_MS = 100;

// The first byte picks the game (modulo 3); the rest are keys and waits.
struct Input {
    int type = 0;
    std::vector<dos::ScriptEvent> events;
};
Input decode(const std::uint8_t* data, std::size_t size);

// The bytes that decode to a key script's events, for seed sessions written
// as key scripts: waits round up to whole steps, clicks to the nearest point
// the bytes give, SHOT is left out; false when a key is not one of TOKENS.
bool encode(int type, const std::string& script, std::vector<std::uint8_t>& bytes, std::string& error);

// The program a session runs: run() of the program, or a test's stand-in,
// given the watch on its editing session.
using Program = std::function<int(const SessionWatch&)>;

struct Outcome {
    int exit_code = 0;
    std::vector<std::string> failures;  // broken properties, empty when all held
};

// A temporary directory holding a pristine game of each kind (one track of
// a few dozen records, its nine or ten LP files and their exports) and the
// place where a session's copy of one lives. Removed with the object.
class Games {
public:
    Games();
    ~Games();
    Games(const Games&) = delete;
    Games& operator=(const Games&) = delete;

    // Runs the session on a fresh copy of its game and checks what it did.
    Outcome play(const Input& input, const Program& program);
    Outcome play(const Input& input);

    const std::string& root() const { return root_; }

private:
    std::string root_;
    std::map<std::string, std::string> pristine_;  // every file under root, by path
};

}  // namespace session
