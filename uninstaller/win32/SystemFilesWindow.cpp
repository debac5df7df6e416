#include "win32/SystemFilesWindow.h"

#include "win32/ControlIds.h"
#include "win32/WideText.h"

#include <algorithm>

namespace ombrix::win32 {

namespace {

// SysBackupFiles at 96 dots per inch, in twips. A translation that needs more room than a label
// has pushes what lies below it down, and the window grows with it.
constexpr int kClientWidth = 8625;
constexpr int kClientHeight = 3045;
constexpr TwipsRect kExplanation{120, 120, 8415, 1695};
constexpr TwipsRect kQuestion{120, 1800, 8355, 660};
constexpr TwipsRect kRestore{5040, 2280, 1575, 615};
constexpr TwipsRect kNoRestore{6840, 2280, 1695, 615};
// Room kept between a text that has grown and the next thing below it.
constexpr int kGap = 120;

} // namespace

SystemFilesWindow::SystemFilesWindow(HINSTANCE instance, const SystemFilesWindowModel& model)
    : RoleWindow(instance, L"SysBackupFiles", WindowLook::Classic), model_(model) {}

bool SystemFilesWindow::Ask(HWND owner) {
    HWND modalOwner = ModalOwner(owner);
    if (!Create(Wide(model_.title), kClientWidth, kClientHeight, modalOwner, InTaskbar::No))
        return false;
    HWND explanation =
        AddLabel(ControlIds::Label1, Wide(model_.explanation), kExplanation, OnBand::No);
    HWND question = AddLabel(ControlIds::Label2, Wide(model_.question), kQuestion, OnBand::No);
    HWND restore = AddButton(ControlIds::cmdRestore, Wide(model_.restoreText), kRestore);
    HWND noRestore = AddButton(ControlIds::cmdNoRestore, Wide(model_.noRestoreText), kNoRestore);
    SetFont(explanation, model_.labelFont);
    SetFont(question, model_.labelFont, FontWeight::Bold);
    SetFont(restore, model_.buttonFont);
    SetFont(noRestore, model_.buttonFont, FontWeight::Bold);

    const int explanationHeight = TextHeight(explanation, kExplanation.width);
    const int explanationRoom = kQuestion.top - kGap - kExplanation.top;
    const int explanationExtra = std::max(0, explanationHeight - explanationRoom);
    // The question may run down to the buttons' top.
    const int questionRoom = kRestore.top - kQuestion.top;
    const int questionHeight = TextHeight(question, kQuestion.width);
    const int extra = explanationExtra + std::max(0, questionHeight - questionRoom);
    if (extra > 0) {
        Move(explanation, {kExplanation.left, kExplanation.top, kExplanation.width,
                           std::max(kExplanation.height, explanationHeight)});
        Move(question, {kQuestion.left, kQuestion.top + explanationExtra, kQuestion.width,
                        std::max(kQuestion.height, questionHeight)});
        Move(restore, {kRestore.left, kRestore.top + extra, kRestore.width, kRestore.height});
        Move(noRestore,
             {kNoRestore.left, kNoRestore.top + extra, kNoRestore.width, kNoRestore.height});
        SetClientHeight(kClientHeight + extra);
    }
    ShowWindow(restore, SW_SHOWNA);
    ShowWindow(noRestore, SW_SHOWNA);
    // "If you are unsure, choose No": Enter answers No.
    SetDefaultButton(noRestore);
    CentreOn(owner);
    RunModal(modalOwner, noRestore);
    return restore_;
}

void SystemFilesWindow::OnCommand(int id) {
    if (id == ControlIds::cmdRestore) {
        restore_ = true;
        EndModal();
    } else if (id == ControlIds::cmdNoRestore) {
        restore_ = false;
        EndModal();
    }
}

void SystemFilesWindow::OnCloseBox() {
    restore_ = false;
    EndModal();
}

} // namespace ombrix::win32
