#pragma once
// The animation's screen: its labels and boxes, the sound label, and one
// frame's read-outs, bars and road view.

#include "animation/road_view.h"
#include "data/mtrx.h"

// Labels and boxes on the cleared right side; the panel's fields that mean
// nothing during the lap are cleared.
void draw_animation_start();
void draw_sound_label(bool on);

// What a frame shows: record i of m at speed mph, lap seconds into a lap
// of lap_time seconds.
struct AnimationFrame {
    const MTRX& m;
    const RoadGeometry& road;
    int N = 0;
    GameCode type = GameCode::INDYCAR2;
    int i = 0;
    float speed = 0;
    float lap = 0;
    float lap_time = 0;
};
void draw_animation_frame(const AnimationFrame& f);
