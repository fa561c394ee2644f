#pragma once

// Kinds of trick the detector reports to the run; stored by number.
enum class TrickTypes : int { FRONTFLIP = 0, BACKFLIP = 1, WHEELIE = 2, STOPPIE = 3 };
