/*
 * Checks how a notice request turns into a finished notice: button captions and results, default
 * button, picture, window look and the answer of the close box. The tests pass a request, the
 * English messages and platform facts to InitEverything and read the notice it returns. The layout
 * is checked apart from that, from the top and height of the label alone.
 */
#include "ui/Notice.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

// Cancel has no message here, so the caption expected in the cases below does not depend on one
// set by this helper.
CurrentLanguage English() {
    CurrentLanguage l;
    l.english = true;
    l.messages.Set(3, u"Yes");
    l.messages.Set(4, u"No");
    l.messages.Set(7, u"OK");
    l.messages.Set(8, u"Notice");
    return l;
}

TEST(Notice, ButtonsSwapDefaultAndPicture) {
    struct Case {
        NoticeButtons buttons;
        SwapYesNo swap;
        const char16_t* texts[3];
        // Index 0 is the right-most button, and a result of 0 marks a hidden one. A Yes/No notice
        // has no Cancel result to give, so its close box has no answer and closeBox is empty.
        int results[3];
        NoticePicture picture;
        std::optional<int> closeBox;
    };
    const Case cases[] = {
        {NoticeButtons::Ok,
         SwapYesNo::No,
         {u"OK", u"", u""},
         {1, 0, 0},
         NoticePicture::Information,
         1},
        {NoticeButtons::OkCancel,
         SwapYesNo::No,
         {u"OK", u"Cancel", u""},
         {1, 2, 0},
         NoticePicture::Information,
         2},
        {NoticeButtons::YesNo,
         SwapYesNo::No,
         {u"No", u"Yes", u""},
         {7, 6, 0},
         NoticePicture::Question,
         std::nullopt},
        {NoticeButtons::YesNo,
         SwapYesNo::Yes,
         {u"Yes", u"No", u""},
         {6, 7, 0},
         NoticePicture::Question,
         std::nullopt},
        {NoticeButtons::YesNoCancel,
         SwapYesNo::No,
         {u"No", u"Yes", u"Cancel"},
         {7, 6, 2},
         NoticePicture::Question,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.buttons));
        // The empty title makes InitEverything use message 8, which is the "Notice" expected
        // below.
        NoticeRequest request{u"text", u"", c.buttons, c.swap, 1};
        const auto notice = InitEverything(request, English(), {});
        EXPECT_EQ(notice.title, u"Notice");
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(notice.buttons[i].visible, c.results[i] != 0);
            EXPECT_EQ(notice.buttons[i].text, c.texts[i]);
            EXPECT_EQ(notice.buttons[i].result, c.results[i]);
        }
        EXPECT_EQ(notice.picture, c.picture);
        EXPECT_EQ(CloseBoxResult(notice), c.closeBox);
    }
    EXPECT_TRUE(InitEverything(PlainNotice(u"t"), English(), {}).buttons[0].bold);
    // A default of 2 is kept even though an Ok notice shows one button, while 7 is out of range
    // and becomes 0.
    EXPECT_EQ(InitEverything({u"t", u"T", NoticeButtons::Ok, SwapYesNo::No, 2}, English(), {})
                  .defaultButton,
              2);
    EXPECT_EQ(InitEverything({u"t", u"T", NoticeButtons::Ok, SwapYesNo::No, 7}, English(), {})
                  .defaultButton,
              0);
}

TEST(Notice, RightMostButtonOfADefaultYesNoNoticeAnswersNo) {
    const auto notice =
        InitEverything({u"Sure?", u"T", NoticeButtons::YesNo, SwapYesNo::No, 1}, English(), {});
    EXPECT_EQ(notice.buttons[0].result, kResultNo); // cmdBtn1 is the right-most button
}

TEST(Notice, LayoutGrowsWithTheLabel) {
    // A label of 300 is too short to move anything, so the first value stays at its minimum of
    // 1452. A label of 1200 raises it to 1940, and the others follow: 1940 + 120 = 2060 and 2060 +
    // 495 + 600 = 3155.
    EXPECT_EQ(LayoutNotice(kNoticeLabelTop, 300),
              (NoticeLayout{1452, 1452 + 120, 1452 + 120 + 495 + 600}));
    EXPECT_EQ(LayoutNotice(kNoticeLabelTop, 1200), (NoticeLayout{1940, 2060, 3155}));
}

TEST(Notice, ClassicLookBeforeWindows6) {
    // The look changes at version 6.0. The word FONTXP does not bring the classic look back.
    EXPECT_EQ(InitEverything(PlainNotice(u"t"), English(), {{5, 1, 2}, false, u""}).look,
              WindowLook::Classic);
    EXPECT_EQ(InitEverything(PlainNotice(u"t"), English(), {{6, 0, 2}, false, u"FONTXP"}).look,
              WindowLook::Modern);
}

} // namespace
} // namespace ombrix::test
