#pragma once
// The browser page's side of the SDL host: a wait that hands the browser its
// thread until something happens, the files the program wrote kept in the
// page's lasting storage before the next key, and the audio context at rest.
// (The number pad's Num Lock and characters, which SDL's handler in the
// browser loses, come from page.js into sdl_page.cpp.) Each does nothing in
// a native build.

#include <cstdint>

namespace dos::sdl::page {

// Sleeps until an event reaches the page (a key, the mouse, a resize, the
// focus) or `ms` have passed.
void wait_for_event(std::uint32_t ms);

// Returns once every file the program has written since the last call has
// reached the opened folder or the browser's storage, as the page keeps it.
void keep_files();

// SDL's audio context suspended and resumed.
void suspend_audio();
void resume_audio();

}  // namespace dos::sdl::page
