#pragma once

// Registers the complaints screen and the booking ranking with the screen registry.
void registerConductScreens();
