// The screen projection: chart world coordinates (10 x position units) to screen pixels.
// It is written as a small perspective projection with three rotation angles and a
// viewer depth, but the angles stay zero and the depth never changes, so in practice it
// is a fixed affine map moved only by the pan offset (mx, my).
#pragma once

// ---- projection state ----
extern float mz; // depth offset, always 0

// ---- operations ----
// Sets the pan and depth offsets to 0, the viewer depth to -70 and the three rotation
// angles to 0. Called once at start-up before anything is drawn.
void initialize_3d_stuff();
// The screen point (*sx, *sy) of world point (x, y). x and y are rounded to float on
// entry and all the arithmetic is float; callers truncate the results to whole pixels.
void calc_3d(double x, double y, float* sx, float* sy);
