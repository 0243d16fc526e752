// The simulator's engine room, built into this program so scripts run in process.
#include "../../tools/sim/Simulator.cpp"
