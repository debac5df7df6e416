#pragma once

#include "screens/booking/BookingOutcome.h"
#include "screens/ladder/ChallengeService.h"

// Names of the outcomes, for the race tests' figures.
const char* outcomeName(BookingOutcome o);
const char* outcomeName(ChallengeOutcome o);
