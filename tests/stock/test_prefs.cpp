// Preferences file: defaults, window-state rules, hexadecimal integers, font styles.
#include "stock/Prefs.h"

#include "platform/graphics.h"
#include "platform/inifile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Tests how preferences travel between an INI file and the running program. SavePreferences writes
// the four nudge and spacing globals, a font and the window placement; LoadPreferences reads them
// back into the same globals and into the font and placement passed to it. Tests either save and
// load again, or write the file's text by hand to see how odd values are read. Each test has its
// own temporary folder, so no file exists until the test makes one.
class Prefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        Ini = Dir.filePath("MQ2.INI").toStdString();
        // 99 lies outside the accepted -8 to 8, and the font below is unlike the default too, so a
        // value that loading fails to set shows up in the checks.
        TopMarginNudge = LeftMarginNudge = VerticalSpacing = HorizontalSpacing = 99;
        Font.SetName("Courier New");
        Font.SetSize(30);
        Font.SetStyle({ fsBold, fsUnderline });
    }
    void WriteText(const char* Text)
    {
        QFile f(QString::fromStdString(Ini));
        // WriteOnly truncates, so the text becomes the whole file and nothing from an earlier save
        // remains.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Text);
    }
    QTemporaryDir Dir;
    AnsiString Ini;
    TFont Font;
    TFormPos Pos { 2, 1, 1, 5, 5, false };
};

TEST_F(Prefs, FreshStartGivesTheDefaults)
{
    LoadPreferences(Ini, Font, Pos);
    EXPECT_EQ(Font.Name(), "Arial");
    EXPECT_EQ(Font.Size(), 10);
    EXPECT_TRUE(Font.Style().Empty());
    EXPECT_EQ(TopMarginNudge, 0);
    EXPECT_EQ(LeftMarginNudge, 0);
    EXPECT_EQ(VerticalSpacing, 0);
    EXPECT_EQ(HorizontalSpacing, 0);
    EXPECT_EQ(Pos, TFormPos());
    // Loading only reads; it must not create the file as a side effect.
    EXPECT_FALSE(QFile::exists(QString::fromStdString(Ini)));
}

TEST_F(Prefs, WindowStateRules)
{
    struct Row {
        const char* what;
        TFormShowState state;
        TFormPos stored;
    };
    const Row rows[] = {
        { "minimised is stored as normal, centred", TFormShowState::Minimized,
            { 0, 610, 450, 0, 0, true } },
        { "maximised", TFormShowState::Maximized, { 2, 800, 600, 10, 20, false } },
        { "normal", TFormShowState::Normal, { 0, 800, 600, 10, 20, false } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Every row passes the same 800 x 600 at 10, 20. Only the minimised one ignores them and
        // stores 610 x 450 at 0, 0 with the last flag set. The file is reused, so each save must
        // replace the values of the one before.
        SavePreferences(Ini, Font, row.state, 800, 600, 10, 20);
        // Filled with nines so that a field loading leaves untouched cannot pass for a stored one.
        TFormPos back { 9, 9, 9, 9, 9, true };
        LoadPreferences(Ini, Font, back);
        EXPECT_EQ(back, row.stored);
    }
    // Keys in their order, with the documented text forms.
    const TIniFile ini(Ini);
    const auto keys = ini.ReadSectionValues("FormPos");
    ASSERT_EQ(keys.size(), 6u);
    const char* names[] = { "LFS", "LFW", "LFH", "LFT", "LFL", "DC" };
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(keys[i].first, names[i]);
    // The file now holds the last row, the normal window, whose false flag is written as 0.
    EXPECT_EQ(keys[5].second, "0");
}

TEST_F(Prefs, NudgesRoundTripAndAcceptHexadecimal)
{
    TopMarginNudge = -3;
    LeftMarginNudge = 8;
    VerticalSpacing = -8;
    HorizontalSpacing = 1;
    SavePreferences(Ini, Font, TFormShowState::Normal, 610, 450, 0, 0);
    // Cleared so that the values checked below can only have come from the file.
    TopMarginNudge = LeftMarginNudge = VerticalSpacing = HorizontalSpacing = 0;
    LoadPreferences(Ini, Font, Pos);
    EXPECT_EQ(TopMarginNudge, -3);
    EXPECT_EQ(LeftMarginNudge, 8);
    EXPECT_EQ(VerticalSpacing, -8);
    EXPECT_EQ(HorizontalSpacing, 1);

    // Values outside -8..+8 (a hand-edited file) are clamped to the range.
    WriteText("[Printer]\nTopMarginNudge=0x7\nLeftMarginNudge=abc\nVerticalSpacing=0x10\n"
              "HorizontalSpacing=-20\n[Default Font]\nBold=7\n");
    // 0x7 is read as 7, text that is no number as 0, 0x10 as 16 and then limited to 8, and -20
    // limited to -8.
    LoadPreferences(Ini, Font, Pos);
    EXPECT_EQ(TopMarginNudge, 7);
    EXPECT_EQ(LeftMarginNudge, 0);
    EXPECT_EQ(VerticalSpacing, 8);
    EXPECT_EQ(HorizontalSpacing, -8);
    EXPECT_TRUE(Font.Style().Contains(fsBold)); // any non-zero integer
}

TEST_F(Prefs, FontStylesKeepBoldItalicUnderlineButNotStrikeOut)
{
    Font.SetName("Times New Roman");
    Font.SetSize(12);
    Font.SetStyle({ fsBold, fsItalic, fsStrikeOut });
    SavePreferences(Ini, Font, TFormShowState::Normal, 610, 450, 0, 0);
    const TIniFile ini(Ini);
    EXPECT_EQ(ini.ReadString("Default Font", "Name", ""), "Times New Roman");
    EXPECT_EQ(ini.ReadString("Default Font", "Size", ""), "12");
    EXPECT_EQ(ini.ReadString("Default Font", "Bold", ""), "1");
    EXPECT_EQ(ini.ReadString("Default Font", "Italic", ""), "1");
    // A style that is off is written as 0, not left out. Strike-out was set above but does not
    // come back on loading.
    EXPECT_EQ(ini.ReadString("Default Font", "Underline", ""), "0");

    TFont next; // a new start's panel font
    LoadPreferences(Ini, next, Pos);
    EXPECT_EQ(next.Name(), "Times New Roman");
    EXPECT_EQ(next.Size(), 12);
    EXPECT_EQ(next.Style(), TFontStyles({ fsBold, fsItalic }));
}

} // namespace

namespace {

// A size the font dialog cannot give (a damaged file) crashed the first text label placed.
TEST_F(Prefs, DefaultFontSizeOutsideTheFontDialogsSizesGivesTheDefault)
{
    // Sizes from 1 to 512 are kept. Anything outside falls back to 10 instead of moving to the
    // nearest limit as the nudges do, so 513 gives 10 and not 512. The row for 1 comes just before
    // 513, so that 10 cannot be left over from an earlier row.
    const std::pair<const char*, int> rows[] = { { "512", 512 }, { "1", 1 }, { "513", 10 },
        { "0", 10 }, { "-12", 10 }, { "100000", 10 }, { "2147483647", 10 } };
    for (const auto& [text, size] : rows) {
        SCOPED_TRACE(text);
        WriteText((std::string("[Default Font]\nName=Arial\nSize=") + text + "\n").c_str());
        LoadPreferences(Ini, Font, Pos);
        EXPECT_EQ(Font.Size(), size);
    }
}

} // namespace
