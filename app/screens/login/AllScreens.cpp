#include "AllScreens.h"

#include "screens/booking/BookingScreens.h"
#include "screens/common/MenuScreens.h"
#include "screens/conduct/ConductScreens.h"
#include "screens/ladder/LadderScreens.h"
#include "screens/members/MembersScreens.h"

// Each folder registers its screens in one function of its own; registration is explicit because
// self-registering statics in a static library are dropped by the linker.
void registerAllScreens() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    registerMenuScreens();
    registerBookingScreens();
    registerLadderScreens();
    registerMembersScreens();
    registerConductScreens();
}
