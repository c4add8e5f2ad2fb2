#pragma once
// The static editor screen, drawn once after loading.

#include <string>

#include "data/mtrx.h"

// After the ready signal and a second's pause: labels, boxes, the game's
// code, the track's name and the file panel with race.lp marked.
void draw_editor_screen(GameCode type, const std::string& trackname);
