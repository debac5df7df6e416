#pragma once

#include "ui/NoticeModel.h"
#include "win32/RoleWindow.h"
#include "win32/WindowFont.h"

#include <memory>
#include <vector>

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
    void OnDestroyed() override { done_ = true; }

private:
    void Build(HWND owner);
    int LabelHeight(HWND label, int width) const;

    const NoticeModel& model_;
    std::vector<std::unique_ptr<WindowFont>> fonts_;
    HWND buttons_[3] = {};
    int result_ = 0;
    bool done_ = false;
};

} // namespace ombrix::win32
