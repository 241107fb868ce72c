// Colour name table and the fixed values system colours resolve to.
#include "platform/colors.h"

#include <array>
#include <utility>

namespace {

// One row of the name table, read in both directions: IdentToColor goes from name to value and
// ColorToIdent from value to name.
struct NamedColor {
    TColor value;
    // Views a string literal, so it stays valid for the whole run and ColorToIdent can hand it out
    // without a copy.
    std::string_view name;
};

// Order matters only for value -> name: the first entry with a value wins.
constexpr std::array<NamedColor, 42> kColorNames { {
    { clBlack, "clBlack" },
    { clMaroon, "clMaroon" },
    { clGreen, "clGreen" },
    { clOlive, "clOlive" },
    { clNavy, "clNavy" },
    { clPurple, "clPurple" },
    { clTeal, "clTeal" },
    { clGray, "clGray" },
    { clSilver, "clSilver" },
    { clRed, "clRed" },
    { clLime, "clLime" },
    { clYellow, "clYellow" },
    { clBlue, "clBlue" },
    { clFuchsia, "clFuchsia" },
    { clAqua, "clAqua" },
    { clWhite, "clWhite" },
    { clScrollBar, "clScrollBar" },
    { clBackground, "clBackground" },
    { clActiveCaption, "clActiveCaption" },
    { clInactiveCaption, "clInactiveCaption" },
    { clMenu, "clMenu" },
    { clWindow, "clWindow" },
    { clWindowFrame, "clWindowFrame" },
    { clMenuText, "clMenuText" },
    { clWindowText, "clWindowText" },
    { clCaptionText, "clCaptionText" },
    { clActiveBorder, "clActiveBorder" },
    { clInactiveBorder, "clInactiveBorder" },
    { clAppWorkSpace, "clAppWorkSpace" },
    { clHighlight, "clHighlight" },
    { clHighlightText, "clHighlightText" },
    { clBtnFace, "clBtnFace" },
    { clBtnShadow, "clBtnShadow" },
    { clGrayText, "clGrayText" },
    { clBtnText, "clBtnText" },
    { clInactiveCaptionText, "clInactiveCaptionText" },
    { clBtnHighlight, "clBtnHighlight" },
    { cl3DDkShadow, "cl3DDkShadow" },
    { cl3DLight, "cl3DLight" },
    { clInfoText, "clInfoText" },
    { clInfoBk, "clInfoBk" },
    { clNone, "clNone" },
} };

// Classic desktop scheme, index = system colour number.
constexpr std::array<TColor, 25> kSystemRGB { {
    RGB(0xC0, 0xC0, 0xC0),
    RGB(0x00, 0x80, 0x80),
    RGB(0x00, 0x00, 0x80),
    RGB(0x80, 0x80, 0x80),
    RGB(0xC0, 0xC0, 0xC0),
    RGB(0xFF, 0xFF, 0xFF),
    RGB(0x00, 0x00, 0x00),
    RGB(0x00, 0x00, 0x00),
    RGB(0x00, 0x00, 0x00),
    RGB(0xFF, 0xFF, 0xFF),
    RGB(0xC0, 0xC0, 0xC0),
    RGB(0xC0, 0xC0, 0xC0),
    RGB(0x80, 0x80, 0x80),
    RGB(0x00, 0x00, 0x80),
    RGB(0xFF, 0xFF, 0xFF),
    RGB(0xC0, 0xC0, 0xC0),
    RGB(0x80, 0x80, 0x80),
    RGB(0x80, 0x80, 0x80),
    RGB(0x00, 0x00, 0x00),
    RGB(0xC0, 0xC0, 0xC0),
    RGB(0xFF, 0xFF, 0xFF),
    RGB(0x00, 0x00, 0x00),
    RGB(0xDF, 0xDF, 0xDF),
    RGB(0x00, 0x00, 0x00),
    RGB(0xFF, 0xFF, 0xE1),
} };

} // namespace

// Walks the table and compares whole names without regard to ASCII case, so "CLRED" gives clRed. A
// prefix such as "clBtn" or an empty name gives nullopt.
std::optional<TColor> IdentToColor(std::string_view name)
{
    for (const auto& entry : kColorNames) {
        // Equal lengths are what make entry.name[i] valid in the loop below.
        if (entry.name.size() != name.size())
            continue;
        bool same = true;
        for (size_t i = 0; i < name.size() && same; ++i) {
            auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
            same = lower(entry.name[i]) == lower(name[i]);
        }
        if (same)
            return entry.value;
    }
    return std::nullopt;
}

// Compares the value as it stands: a system colour is not resolved to its RGB value first.
std::optional<std::string_view> ColorToIdent(TColor color)
{
    for (const auto& entry : kColorNames)
        if (entry.value == color)
            return entry.name;
    return std::nullopt;
}

// Resolves a colour to a plain RGB value in three steps: clNone, then system colours, then
// ordinary ones.
TColor ColorToRGB(TColor color)
{
    // Tested before the bits are looked at, so clNone gives black and not its own low 24 bits.
    if (color == clNone)
        return clBlack;
    // The top bit marks a system colour, whose low byte is the index into kSystemRGB. 0x80000005
    // gives entry 5, white; an index of 25 or more is past the table and gives black.
    if (static_cast<uint32_t>(color) & 0x80000000u) {
        uint32_t index = static_cast<uint32_t>(color) & 0xFFu;
        return index < kSystemRGB.size() ? kSystemRGB[index] : clBlack;
    }
    // Drops the top byte: 0x02112233 becomes 0x112233.
    return color & 0xFFFFFF;
}
