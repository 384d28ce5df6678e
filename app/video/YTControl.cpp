#include "app/video/YTControl.h"

void YTControl::SetYTtoCameraX(double val) {
    cameraX = val;
    ++cameraXCalls;
}
