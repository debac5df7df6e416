#pragma once

// Registers the court schedules and booking screens of the five sports with the screen registry.
void registerBookingScreens();
