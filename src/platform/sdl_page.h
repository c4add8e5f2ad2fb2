#pragma once
// The browser page's side of the SDL host: a wait that hands the browser its
// thread until something happens, the files the program wrote kept in the
// page's lasting storage before the next key, the window's changed pixels
// put on the canvas, and the audio context at rest.
// (The number pad's Num Lock and characters, and Caps Lock, which SDL's
// handler in the browser loses, come from page.js into sdl_page.cpp.) Each
// does nothing in a native build.

#include <SDL.h>

#include <cstdint>
#include <string>

#include "platform/host.h"

namespace dos::sdl::page {

// Sleeps until an event reaches the page (a key, the mouse, a resize, the
// focus) or `ms` have passed.
void wait_for_event(std::uint32_t ms);

// Returns once every file the program has written since the last call has
// reached the opened folder or the browser's storage, as the page keeps it.
void keep_files();

// Puts the rectangles of the window's surface on the page's canvas, only
// their pixels converted and uploaded (SDL's own update does the whole
// window at every call). False in a native build: SDL shows them.
bool show_surface(const SDL_Surface& surface, const SDL_Rect* rects, int count);

// The page's audio context (its worklet's, or SDL's) suspended and resumed.
void suspend_audio();
void resume_audio();

// The page's own speaker (web/tone.js), where an audio worklet can run: its
// sample rate, or 0 where there is none and SDL's audio plays instead.
int tone_rate();
// The frame its audio is at.
std::uint64_t tone_frame();
// From frame `at` on, `hz` (0: silence).
void tone_change(std::uint64_t at, int hz);

// The track's lock among the page's tabs, a Web Lock named by its lock
// file (page.js), taken where no other tab has it.
TabLock take_tab_lock(const std::string& lock_file);
void release_tab_lock(const std::string& lock_file);

}  // namespace dos::sdl::page
