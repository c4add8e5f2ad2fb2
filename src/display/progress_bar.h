#pragma once
// The bar the file readers draw while a track's files are read.

// The bar for N records at (35, 430), then the strip from (20, 420) to
// (600, 450) cleared; leaves colour 7 and a solid black fill.
void draw_progress_bar(int N);
