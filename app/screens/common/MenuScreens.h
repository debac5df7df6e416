#pragma once

// Registers the main menu and the five sport menus by class name.
void registerMenuScreens();
