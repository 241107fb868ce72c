// Prefs: reading and writing the preferences file.
#include "stock/Prefs.h"

#include "platform/application.h"
#include "platform/errors.h"
#include "platform/graphics.h"
#include "platform/inifile.h"
#include "surface/Gbasepnl.h"

#include <algorithm>

int32_t TopMarginNudge = 0;
int32_t LeftMarginNudge = 0;
int32_t VerticalSpacing = 0;
int32_t HorizontalSpacing = 0;

namespace {

const char* const PrinterSection = "Printer";
const char* const FontSection = "Default Font";
const char* const FormSection = "FormPos";

} // namespace

AnsiString PreferencesFileName() { return SettingsFolder() + "MQ2.INI"; }

void LoadPreferences(const AnsiString& IniName, TFont& Font, TFormPos& Pos)
{
    const TIniFile ini(IniName);
    // A hand-edited value outside -8..+8 is brought into the range the fine-tuning dialog shows.
    auto nudge = [&ini](const char* Key) {
        return std::clamp<int32_t>(ini.ReadInteger(PrinterSection, Key, 0), -8, 8);
    };
    TopMarginNudge = nudge("TopMarginNudge");
    LeftMarginNudge = nudge("LeftMarginNudge");
    VerticalSpacing = nudge("VerticalSpacing");
    HorizontalSpacing = nudge("HorizontalSpacing");

    Font.SetName(ini.ReadString(FontSection, "Name", "Arial"));
    // A size the font dialog cannot give comes from a damaged file.
    const int size = ini.ReadInteger(FontSection, "Size", 10);
    Font.SetSize(TFont::IsDialogSize(size) ? size : 10);
    TFontStyles style = Font.Style();
    const std::pair<const char*, TFontStyle> flags[]
        = { { "Bold", fsBold }, { "Italic", fsItalic }, { "Underline", fsUnderline } };
    for (const auto& [key, s] : flags) {
        if (ini.ReadBool(FontSection, key, false))
            style.Include(s);
        else
            style.Exclude(s);
    }
    Font.SetStyle(style);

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
    TIniFile ini(IniName);
    // The first write that fails ends the save: the next ones would fail the same way.
    auto write = [&ini](auto Method, const char* Section, const char* Key, auto Value) {
        if (!(ini.*Method)(Section, Key, Value))
            throw EWriteError(ini.WriteError());
    };
    write(&TIniFile::WriteInteger, PrinterSection, "TopMarginNudge", TopMarginNudge);
    write(&TIniFile::WriteInteger, PrinterSection, "LeftMarginNudge", LeftMarginNudge);
    write(&TIniFile::WriteInteger, PrinterSection, "VerticalSpacing", VerticalSpacing);
    write(&TIniFile::WriteInteger, PrinterSection, "HorizontalSpacing", HorizontalSpacing);

    write(&TIniFile::WriteString, FontSection, "Name", Font.Name());
    write(&TIniFile::WriteInteger, FontSection, "Size", Font.Size());
    write(&TIniFile::WriteBool, FontSection, "Bold", Font.Style().Contains(fsBold));
    write(&TIniFile::WriteBool, FontSection, "Italic", Font.Style().Contains(fsItalic));
    write(&TIniFile::WriteBool, FontSection, "Underline", Font.Style().Contains(fsUnderline));

    TFormPos pos;
    if (State != TFormShowState::Minimized) {
        pos.LFS = State == TFormShowState::Maximized ? 2 : 0;
        pos.LFW = Width;
        pos.LFH = Height;
        pos.LFT = Top;
        pos.LFL = Left;
        pos.DC = false;
    }
    write(&TIniFile::WriteInteger, FormSection, "LFS", pos.LFS);
    write(&TIniFile::WriteInteger, FormSection, "LFW", pos.LFW);
    write(&TIniFile::WriteInteger, FormSection, "LFH", pos.LFH);
    write(&TIniFile::WriteInteger, FormSection, "LFT", pos.LFT);
    write(&TIniFile::WriteInteger, FormSection, "LFL", pos.LFL);
    write(&TIniFile::WriteBool, FormSection, "DC", pos.DC);
}
