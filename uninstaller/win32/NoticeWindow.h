#pragma once

#include "ui/NoticeModel.h"
#include "win32/RoleWindow.h"

namespace ombrix::win32 {

// Notice2: the uninstaller's own message box, shown modally as its model says.
class NoticeWindow final : public RoleWindow {
public:
    NoticeWindow(HINSTANCE instance, const NoticeModel& model);

    // Shows the notice over the owner (which is disabled meanwhile) and returns the result of
    // the button pressed (ReturnedMsgBoxResult).
    [[nodiscard]] int ShowModal(HWND owner);

protected:
    void OnCommand(int id) override;
    void OnCloseBox() override;

private:
    void Build(HWND owner);

    const NoticeModel& model_;
    HWND buttons_[3] = {};
    int result_ = 0;
};

} // namespace ombrix::win32
