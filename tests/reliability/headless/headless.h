// The simulator's sources include the headless back end by its back-end path; the reliability
// program builds them in process, so that path leads here.
#pragma once

#include "../../../engine/backends/headless/headless.h"
