#pragma once

// Registers the tennis ladder's screens by class name (the tennis menu opens the ladder's home
// screen "TFrmDesafiosTenis").
void registerLadderScreens();
