#pragma once

// Ctrl+C, a hang-up or a termination (ctest's time-out) asks the runner to stop: the case that
// runs ends at its next wait, its wineserver and files are cleaned up, no further case starts.
void InstallStopHandlers();
[[nodiscard]] bool StopRequested();
