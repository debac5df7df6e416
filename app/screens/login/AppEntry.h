#pragma once

#include <data/ConnectionSettings.h>
#include <functional>

// Program start and end of the club app, shared by main.cpp and the flow runner (which starts the
// app in its own process the same way, once per flow file).
namespace AppEntry {
// The rest of the program start, after the GUI application exists: the login screen (main form),
// then the data module DM, then the login screen is shown in the phone window.
void start(ConnectionSettings settings);
// What "ask the application to terminate" does when the login screen closes (the one way the
// program ends): quits the event loop unless replaced.
void setTerminateHandler(std::function<void()> handler);
// Whether the program end ran since the last start.
bool ended();
// Destroys every screen, the window and DM (after the program end, and by the flow runner).
void tearDown();
} // namespace AppEntry
