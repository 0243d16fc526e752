// The simulator's script words and number parsing, built into this program.
#include "../../tools/sim/Script.cpp"
