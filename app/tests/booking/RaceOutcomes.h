#pragma once

#include "screens/booking/rules/BookingOutcome.h"
#include "screens/ladder/rules/ChallengeService.h"

// Names of the outcomes, for the race tests' figures.
const char* outcomeName(BookingOutcome o);
const char* outcomeName(ChallengeOutcome o);
