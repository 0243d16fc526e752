// The simulator's trace writing, built into this program.
#include "../../tools/sim/Json.cpp"
