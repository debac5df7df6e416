#pragma once

// Registers every screen the app can open by class name (menus, booking, ladder, members,
// conduct). Called once by the program entry and by the flow runner before the first screen.
void registerAllScreens();
