/*
 * Holds the one program-wide tally, which starts with no counts.
 */
#include "units/park_tally.h"

ParkTally park_tally;
