#pragma once

// Registers the members directory, member sheet, profile and card with the screen registry.
void registerMembersScreens();
