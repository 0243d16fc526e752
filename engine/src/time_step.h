// Frame steps arrive as floats; 1/60 s is not exact in a float.
#pragma once

namespace pe {

// A step that is 1/n s to float precision (n up to 1000) is taken as exactly 1/n s, so time
// summed over many frames does not drift. Negative or non-finite steps count as 0.
double snapStep(float dt);

}  // namespace pe
