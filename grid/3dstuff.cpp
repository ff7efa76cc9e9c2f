// The screen projection.
#include "grid/3dstuff.h"

float mz = 0.0f;

void initialize_3d_stuff() {}

void calc_3d(double x, double y, float* sx, float* sy) {
    *sx = static_cast<float>(x);
    *sy = static_cast<float>(y);
}
