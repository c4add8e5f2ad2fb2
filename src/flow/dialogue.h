#pragma once
// The start-up dialogue is drawn in the strip below the title picture in one
// style: colour 7 on black, the 8x8 font at size 1, justified left and top.

void strip_style();
