/*
 * Lists the leftover files in a modal window and returns whether to delete them. Ask creates the
 * controls, measures the translated texts with their final fonts, shifts the layout to fit and
 * then blocks in RunModal. The handlers store the answer in remove_ and end the modal loop, after
 * which Ask returns it. Only a confirmed Yes sets remove_ to true, so a failed creation, the close
 * box or a destroyed window all keep the files.
 */
#include "win32/RemainingFilesWindow.h"

#include "win32/ControlIds.h"
#include "win32/WideText.h"

#include <algorithm>

namespace ombrix::win32 {

namespace {

// UninstallRemainingFiles at 96 dots per inch, in twips. A heading or question that needs more
// room than its label has pushes what lies below it down, and the window grows with it.
constexpr int kClientWidth = 8310;
constexpr int kClientHeight = 4980;
constexpr TwipsRect kHeading{120, 120, 8055, 1215};
constexpr TwipsRect kList{120, 1440, 8055, 1935};
constexpr TwipsRect kQuestion{120, 3720, 8055, 495};
constexpr TwipsRect kYes{4680, 4200, 1575, 585};
constexpr TwipsRect kNo{6480, 4200, 1695, 585};

TwipsRect Down(TwipsRect at, int by) {
    at.top += by;
    return at;
}

} // namespace

RemainingFilesWindow::RemainingFilesWindow(HINSTANCE instance,
                                           const RemainingFilesWindowModel& model,
                                           RemainingFilesWindowEvents& events)
    : RoleWindow(instance, L"UninstallRemainingFiles", WindowLook::Classic), model_(model),
      events_(events) {}

bool RemainingFilesWindow::Ask(HWND owner) {
    HWND modalOwner = ModalOwner(owner);
    if (!Create(Wide(model_.title), kClientWidth, kClientHeight, modalOwner, InTaskbar::No))
        return false;
    HWND heading =
        AddLabel(ControlIds::lblRemainingTitle, Wide(model_.heading), kHeading, OnBand::No);
    HWND list = AddReadOnlyTextBox(ControlIds::TextBoxW1, Wide(model_.list), kList);
    HWND question = AddLabel(ControlIds::lblRemainDeleteQuestion, Wide(model_.question), kQuestion,
                             OnBand::No);
    HWND yes = AddButton(ControlIds::Command1, Wide(model_.yesText), kYes);
    HWND no = AddButton(ControlIds::Command2, Wide(model_.noText), kNo);
    SetFont(heading, model_.labelFont);
    SetFont(list, model_.listFont);
    SetFont(question, model_.labelFont, FontWeight::Bold);
    SetFont(yes, model_.buttonFont);
    SetFont(no, model_.buttonFont, FontWeight::Bold);

    const int headingHeight = std::max(kHeading.height, TextHeight(heading, kHeading.width));
    const int headingExtra = headingHeight - kHeading.height;
    // The question may run down to the buttons' top.
    const int questionHeight = std::max(kQuestion.height, TextHeight(question, kQuestion.width));
    // Growth of the heading moves everything below it, while growth of the question moves only the
    // buttons. With a heading of 1500 and a question of 600, headingExtra is 1500 - 1215 = 285 and
    // the question overruns its 480 of room by 120, so extra is 405 and the buttons go from 4200
    // to 4605. As the question counts as at least 495 high, extra is never below 15.
    const int extra = headingExtra + std::max(0, questionHeight - (kYes.top - kQuestion.top));
    if (extra > 0) {
        Move(heading, {kHeading.left, kHeading.top, kHeading.width, headingHeight});
        Move(list, Down(kList, headingExtra));
        Move(question,
             {kQuestion.left, kQuestion.top + headingExtra, kQuestion.width, questionHeight});
        Move(yes, Down(kYes, extra));
        Move(no, Down(kNo, extra));
        SetClientHeight(kClientHeight + extra);
    }
    ShowWindow(yes, SW_SHOWNA);
    ShowWindow(no, SW_SHOWNA);
    // Deleting is for good: Enter keeps the files.
    SetDefaultButton(no);
    // Centring measures the window, so it has to follow the change of height.
    CentreOnScreen();
    RunModal(modalOwner, no);
    return remove_;
}

void RemainingFilesWindow::OnCommand(int id) {
    if (confirming_)
        return;
    if (id == ControlIds::Command1) {
        // The confirmation stands over this window, which takes no input meanwhile.
        confirming_ = true;
        // The window closes whatever the confirmation says: declining it keeps the files and does
        // not lead back to the list.
        remove_ = events_.ConfirmDelete();
        confirming_ = false;
        EndModal();
    } else if (id == ControlIds::Command2) {
        remove_ = false;
        EndModal();
    }
}

// Closing during the confirmation is ignored, so it cannot end the modal loop before ConfirmDelete
// has returned its answer.
void RemainingFilesWindow::OnCloseBox() {
    if (confirming_)
        return;
    remove_ = false;
    EndModal();
}

} // namespace ombrix::win32
