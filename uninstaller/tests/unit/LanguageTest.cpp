/*
 * Checks how an interface language is chosen from a table of text lines, and how a font is chosen
 * and applied for it. Load runs LoadLanguage over the built-in table with a given name, system
 * language id and set of missing fonts, so these results do not depend on the machine. The series
 * test passes small tables of its own to reach the parsing rules and the error texts. The font
 * tests fill a CurrentLanguage by hand, pass it to ChooseFont, and hand finished choices to a
 * recording control.
 */
#include "TestSupport.h"
#include "core/TextFile.h"
#include "ui/FontSelection.h"
#include "ui/LanguageSupport.h"

#include <gtest/gtest.h>

namespace ombrix::test {
namespace {

std::vector<std::u16string> BuiltInTable() {
    return ParseTextFile(TranslationResource()).lines;
}

// A failed load is reported but does not stop the test, so the caller still gets the language
// object. Fonts count as installed unless named in missing. That comparison is exact, so a face
// must be spelled there as LoadLanguage passes it.
CurrentLanguage Load(std::u16string_view name, std::uint16_t langId,
                     std::set<std::u16string> missing = {}) {
    CurrentLanguage language;
    const auto loaded = LoadLanguage(language, name, BuiltInTable(), langId,
                                     [&](const std::u16string& f) { return !missing.count(f); });
    EXPECT_TRUE(loaded) << ToUtf8(loaded.errorText());
    return language;
}

// A Windows language id holds the primary language in its low ten bits and the sub language above
// them: LangId(4, 2) is 4 | 2048, or 0x0804, and LangId(9, 1) is the 0x0409 used in the other
// tests.
std::uint16_t LangId(int primary, int sub) {
    return static_cast<std::uint16_t>(primary | sub << 10);
}

TEST(Language, BuiltInTableHasTwelveLanguagesWithAllMessages) {
    const auto list = ReadLanguageLines(BuiltInTable());
    ASSERT_FALSE(list.error);
    ASSERT_EQ(list.entries.size(), 12u);
    for (const auto& entry : list.entries) {
        SCOPED_TRACE(ToUtf8(entry.name));
        // The id is English throughout, so a language that comes back under its own name was found
        // by name and not by id.
        const auto language = Load(entry.name, 0x0409);
        EXPECT_EQ(language.name, entry.name);
        for (int n = 1; n <= kMessageCount; ++n) {
            EXPECT_FALSE(language.messages.Message(n).empty()) << n;
        }
        // Message 27 takes two inserted values, and a translation that lost %2 would drop the
        // second one without any error.
        EXPECT_NE(language.messages.Message(27).find(u"%2"), std::u16string::npos);
    }
    const auto english = Load(u"ENGLISH", 0x0409);
    EXPECT_EQ(english.messages.Message(14),
              u"Are you sure that you want to delete these files?  They cannot be restored once "
              u"they have been deleted.");
    EXPECT_EQ(Load(u"CHINESE (TRADITIONAL)", 0x0409).messages.Message(5), u"%1以中刪除。");
    EXPECT_EQ(Load(u"SPANISH", 0x0409).messages.Message(3), u"Si");
}

TEST(Language, ChoiceBySystemIds) {
    struct Case {
        std::uint16_t id;
        const char16_t* name;
        bool english;
    };
    // Language 4 needs its sub id to tell the two Chinese entries apart. Sub id 6 fits neither,
    // and the result is then English and not one of the two.
    const Case cases[] = {
        {LangId(4, 2), u"CHINESE (SIMPLIFIED)", false},
        {LangId(4, 3), u"CHINESE (TRADITIONAL)", false},
        {LangId(4, 6), u"ENGLISH", true}, // no sub id fits
        {LangId(0x15, 1), u"ENGLISH", true},
        {LangId(7, 1), u"GERMAN", false},
        {LangId(9, 2), u"ENGLISH", true},
        {LangId(0x19, 1), u"RUSSIAN", false},
    };
    for (const auto& c : cases) {
        // A failure shows the id in decimal, so LangId(4, 2) appears as 2052.
        SCOPED_TRACE(c.id);
        const auto language = Load(u"", c.id);
        EXPECT_EQ(language.name, c.name);
        EXPECT_EQ(language.english, c.english);
    }
}

TEST(Language, ChoiceByName) {
    // A name matches in any letter case and wins over the French id. An unknown name, or AUTO,
    // leaves the choice to the id.
    EXPECT_EQ(Load(u"german", LangId(0x0C, 1)).name, u"GERMAN");
    EXPECT_EQ(Load(u"KLINGON", LangId(0x0C, 1)).name, u"FRENCH");
    EXPECT_EQ(Load(u"AUTO", LangId(0x0C, 1)).name, u"FRENCH");
    const auto japanese = Load(u"JAPANESE", 0x0409);
    EXPECT_EQ(japanese.charset, 128);
    EXPECT_EQ(japanese.fontClass, 1);
    // A missing font costs Japanese the choice, while French stays chosen without its listed face.
    EXPECT_EQ(Load(u"JAPANESE", 0x0409, {u"ＭＳ Ｐゴシック"}).name, u"ENGLISH");
    EXPECT_EQ(Load(u"FRENCH", 0x0409, {u"SEGOE UI"}).name, u"FRENCH");
}

TEST(Language, SeriesLinesAndErrors) {
    // The last field, 77, ties the language line to its series block. Keywords match in lower case
    // too, and "Face,Alt" splits into the font and its alternative. Lines with no number or with
    // one out of range are passed over.
    auto table = Lines({u"", u"addlanguage:TEST;09;;Face,Alt;1;;77", u"", u"[BEGINSERIES:77]",
                        u"7=", u"=ignored", u"8 =  Hi  ", u"99=out of range", u"[ENDSERIES:77]"});
    CurrentLanguage language;
    // The two presets tell an empty line from an absent one: "7=" clears message 7, while message
    // 3 is not in the series and keeps its text.
    language.messages.Set(3, u"kept");
    language.messages.Set(7, u"old");
    ASSERT_TRUE(LoadLanguage(language, u"", table, 0x0409, {}));
    EXPECT_EQ(language.messages.Message(7), u"");
    EXPECT_EQ(language.messages.Message(8), u"Hi");
    EXPECT_EQ(language.messages.Message(3), u"kept");
    EXPECT_EQ(language.font, u"Face");
    EXPECT_EQ(language.alternativeFont, u"Alt");
    EXPECT_EQ(language.charset, 1);

    CurrentLanguage other;
    const auto error = [&other](const std::vector<std::u16string>& lines) {
        const auto loaded = LoadLanguage(other, u"", lines, 0x0409, {});
        EXPECT_FALSE(loaded);
        return loaded.errorText();
    };
    // Three separate failures: an entry without a series number, a table without any language
    // entry, and an entry whose series 5 has no block.
    EXPECT_EQ(error(Lines({u"ADDLANGUAGE:A;09;;F;0;1;"})), kLanguageNoSeriesText);
    EXPECT_EQ(error(Lines({u"nothing"})), kLanguageNoneText);
    EXPECT_EQ(error(Lines({u"ADDLANGUAGE:A;09;;F;0;1;5"})),
              u"Error: Language support for language: A is corrupted. This will end.");
}

TEST(FontChoice, FaceByWindowsVersionClearTypeAndDiagnosticWords) {
    CurrentLanguage western;
    western.font = u"SEGOE UI";
    western.english = true;
    struct Case {
        WindowsVersion version;
        bool clearType;
        const char16_t* diag;
        Emphasis emphasis;
        const char16_t* face;
        const char16_t* alternative;
    };
    // Without ClearType even 6.1 gets ARIAL, and the semibold face starts at 6.1, not at 6.0. In
    // the last two rows the diagnostic word decides the face against the version and ClearType.
    const Case cases[] = {
        {{5, 1, 2}, true, u"", Emphasis::Normal, u"ARIAL", u"TAHOMA"},
        {{6, 1, 2}, false, u"", Emphasis::Normal, u"ARIAL", u"TAHOMA"},
        {{6, 0, 2}, true, u"", Emphasis::Emphasised, u"Segoe UI", u"ARIAL"},
        {{6, 1, 2}, true, u"", Emphasis::Emphasised, u"Segoe UI Semibold", u"Segoe UI"},
        {{10, 0, 2}, true, u"", Emphasis::Normal, u"Segoe UI", u"ARIAL"},
        {{10, 0, 2}, true, u"fontxp", Emphasis::Emphasised, u"ARIAL", u"Segoe UI"},
        {{5, 1, 2}, false, u"FONT7", Emphasis::Emphasised, u"Segoe UI Semibold", u"TAHOMA"},
    };
    for (const auto& c : cases) {
        const auto choice = ChooseFont(western, {c.version, c.clearType, c.diag}, 10, c.emphasis);
        EXPECT_EQ(choice.face, c.face);
        EXPECT_EQ(choice.alternative, c.alternative);
    }
    CurrentLanguage korean;
    korean.font = u"굴림";
    korean.charset = 129;
    const auto choice = ChooseFont(korean, {{10, 0, 2}, true, u""}, 12, Emphasis::Normal);
    EXPECT_EQ(choice, (FontChoice{u"굴림", u"ARIAL", 129, 12, false}));
}

// Plays a control that answers each request with the face it really holds. Names in installed must
// be in upper case, because SetFont converts the requested face before looking it up.
class RecordingControl : public FontTarget {
public:
    std::set<std::u16string> installed;
    std::vector<std::u16string> requested;
    std::u16string SetFont(std::uint16_t, const std::u16string& face, int) override {
        requested.push_back(face);
        return installed.count(ToUpper(face)) ? face : u"MS Sans Serif";
    }
};

TEST(FontChoice, ApplyFallsBackWhenTheControlDoesNotKeepTheFace) {
    RecordingControl control;
    control.installed = {u"ARIAL"};
    // Each answer of MS Sans Serif differs from the request, so ApplyFont goes on from the face to
    // the alternative and then to ARIAL, which the control keeps.
    ApplyFont(control, {u"Segoe UI Semibold", u"SEGOE UI", 1, 10, true});
    EXPECT_EQ(control.requested, Lines({u"Segoe UI Semibold", u"SEGOE UI", u"ARIAL"}));
    RecordingControl cjk;
    // With charset 129 there is one request and no fallback, although the control answers with
    // another face.
    ApplyFont(cjk, {u"굴림", u"ARIAL", 129, 12, false});
    EXPECT_EQ(cjk.requested, Lines({u"굴림"}));
}

} // namespace
} // namespace ombrix::test
