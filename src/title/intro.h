#pragma once
// The title screen, drawn once at start; it stays as the dialogue's backdrop.

void Intro();
