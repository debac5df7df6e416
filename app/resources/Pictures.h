#pragma once

#include <QImage>
#include <QPixmap>

// The app's pictures, drawn by the app itself (no picture files): one per sport, the tiles of
// the menus, the top-bar icons, the default member photo and the app's logo.
namespace Pictures {
enum class Kind {
    Tenis,
    Beach,
    Volei,
    FuteVolei,
    Paddle,
    Card,
    Profile,
    Kiosk,
    Bookings,
    Members,
    Complaints,
    Challenges,
    Ranking,
    Scoreboard,
    Calendar,
    DefaultPhoto,
    AppLogo,
    MakerLogo,
    Clubs,
    Back,
    Close,
    Menu,
    Eye,
};
// Square picture of the given side in pixels (cached).
QPixmap pixmap(Kind kind, int size);
QImage image(Kind kind, int size);
} // namespace Pictures
