#pragma once
// The browser page's side of the SDL host: a wait that hands the browser its
// thread until something happens, and the files the program wrote kept in
// the page's lasting storage before the next key. Each does nothing in a
// native build.

#include <cstdint>

namespace dos::sdl::page {

// Sleeps until an event reaches the page (a key, the mouse, a resize, the
// focus) or `ms` have passed.
void wait_for_event(std::uint32_t ms);

// Returns once every file the program has written since the last call has
// reached the opened folder or the browser's storage, as the page keeps it.
void keep_files();

// Whether the page's audio can rest (natively it never does), and its
// audio context suspended and resumed.
bool audio_rests();
void suspend_audio();
void resume_audio();

}  // namespace dos::sdl::page
