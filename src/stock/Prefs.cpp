// Prefs: reading and writing the preferences file.
#include "stock/Prefs.h"

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/inifile.h"
#include "surface/Gbasepnl.h"

#include <algorithm>
#include <string>
#include <vector>

// Loads and saves the settings kept in one INI file. The four nudges are shared program state, 0
// until LoadPreferences fills them, while the font and the window placement travel through
// parameters. SavePreferences writes the same sections and keys that LoadPreferences reads, so a
// renamed key must change in both. Saving first gathers the values in a list and then hands them
// over in a single write.
int32_t TopMarginNudge = 0;
int32_t LeftMarginNudge = 0;
int32_t VerticalSpacing = 0;
int32_t HorizontalSpacing = 0;

namespace {

const char* const PrinterSection = "Printer";
const char* const FontSection = "Default Font";
const char* const FormSection = "FormPos";

} // namespace

// Joins the two parts without a separator, so SettingsFolder() has to end with one.
AnsiString PreferencesFileName() { return SettingsFolder() + "MQ2.INI"; }

void LoadPreferences(const AnsiString& IniName, TFont& Font, TFormPos& Pos)
{
    const TIniFile ini(IniName);
    // A hand-edited value outside -8..+8 is brought into the range the fine-tuning dialog shows.
    auto nudge = [&ini](const char* Key) {
        // A stored 12 becomes 8, which is 8/32 or a quarter of an inch.
        return std::clamp<int32_t>(ini.ReadInteger(PrinterSection, Key, 0), -8, 8);
    };
    TopMarginNudge = nudge("TopMarginNudge");
    LeftMarginNudge = nudge("LeftMarginNudge");
    VerticalSpacing = nudge("VerticalSpacing");
    HorizontalSpacing = nudge("HorizontalSpacing");

    Font.SetName(ini.ReadString(FontSection, "Name", "Arial"));
    // A size the font dialog cannot give comes from a damaged file.
    const int size = ini.ReadInteger(FontSection, "Size", 10);
    // A size that is refused becomes 10 and is not moved to the nearest size allowed.
    Font.SetSize(TFont::IsDialogSize(size) ? size : 10);
    TFontStyles style = Font.Style();
    const std::pair<const char*, TFontStyle> flags[]
        = { { "Bold", fsBold }, { "Italic", fsItalic }, { "Underline", fsUnderline } };
    // Both branches are needed: Font may arrive with a style already set, and a missing or false
    // entry has to clear it. Styles outside this table keep their state.
    for (const auto& [key, s] : flags) {
        if (ini.ReadBool(FontSection, key, false))
            style.Include(s);
        else
            style.Exclude(s);
    }
    // The loop changed a copy, so the result has to be put back into the font.
    Font.SetStyle(style);

    // These defaults repeat those of TFormPos; keep the two in step, since SavePreferences stores
    // the TFormPos defaults for a minimised window.
    Pos.LFS = ini.ReadInteger(FormSection, "LFS", 0);
    Pos.LFW = ini.ReadInteger(FormSection, "LFW", 610);
    Pos.LFH = ini.ReadInteger(FormSection, "LFH", 450);
    Pos.LFT = ini.ReadInteger(FormSection, "LFT", 0);
    Pos.LFL = ini.ReadInteger(FormSection, "LFL", 0);
    Pos.DC = ini.ReadBool(FormSection, "DC", true);
}

void SavePreferences(const AnsiString& IniName, const TFont& Font, TFormShowState State, int Width,
    int Height, int Top, int Left)
{
    std::vector<TIniFile::TValue> values;
    auto write = [&values](const char* Section, const char* Key, const AnsiString& Value) {
        values.push_back({ Section, Key, Value });
    };
    auto number = [](int32_t Value) { return std::to_string(Value); };
    // Written as "1" or "0" for ReadBool to read back.
    auto flag = [](bool Value) { return AnsiString(Value ? "1" : "0"); };
    write(PrinterSection, "TopMarginNudge", number(TopMarginNudge));
    write(PrinterSection, "LeftMarginNudge", number(LeftMarginNudge));
    write(PrinterSection, "VerticalSpacing", number(VerticalSpacing));
    write(PrinterSection, "HorizontalSpacing", number(HorizontalSpacing));

    write(FontSection, "Name", Font.Name());
    write(FontSection, "Size", number(Font.Size()));
    write(FontSection, "Bold", flag(Font.Style().Contains(fsBold)));
    write(FontSection, "Italic", flag(Font.Style().Contains(fsItalic)));
    write(FontSection, "Underline", flag(Font.Style().Contains(fsUnderline)));

    TFormPos pos;
    // The position and size of a minimised window are not worth restoring, so the defaults stand,
    // including DC = true. For other states DC is cleared so that the stored position counts.
    if (State != TFormShowState::Minimized) {
        pos.LFS = State == TFormShowState::Maximized ? 2 : 0;
        pos.LFW = Width;
        pos.LFH = Height;
        pos.LFT = Top;
        pos.LFL = Left;
        pos.DC = false;
    }
    write(FormSection, "LFS", number(pos.LFS));
    write(FormSection, "LFW", number(pos.LFW));
    write(FormSection, "LFH", number(pos.LFH));
    write(FormSection, "LFT", number(pos.LFT));
    write(FormSection, "LFL", number(pos.LFL));
    write(FormSection, "DC", flag(pos.DC));

    // One replacement of the file: a kill leaves the old preferences or the new ones.
    TIniFile ini(IniName);
    // A failed write is raised as an exception, so the caller must be ready for one.
    if (!ini.WriteStrings(values))
        throw EWriteError(ini.WriteError());
}
