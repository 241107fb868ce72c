// Windows-1252 <-> Unicode: Latin-1 except the 0x80..0x9F block.
#include "platform/ansi.h"

#include <array>

namespace {

// 0 marks the five codes Windows-1252 leaves undefined; they map to the C1 control.
constexpr std::array<char16_t, 32> kHigh { {
    0x20AC,
    0,
    0x201A,
    0x0192,
    0x201E,
    0x2026,
    0x2020,
    0x2021,
    0x02C6,
    0x2030,
    0x0160,
    0x2039,
    0x0152,
    0,
    0x017D,
    0,
    0,
    0x2018,
    0x2019,
    0x201C,
    0x201D,
    0x2022,
    0x2013,
    0x2014,
    0x02DC,
    0x2122,
    0x0161,
    0x203A,
    0x0153,
    0,
    0x017E,
    0x0178,
} };

} // namespace

// Converts between Windows-1252 bytes and UTF-16 through one table for 0x80 to 0x9F; bytes outside
// that block equal their code points. The undefined codes keep their value in both directions, so
// a byte string comes back unchanged after a round trip through Unicode. Only the conversion to
// bytes can lose characters.
QString AnsiToQString(const AnsiString& text)
{
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (unsigned char c : text) {
        if (c >= 0x80 && c < 0xA0 && kHigh[c - 0x80] != 0)
            out.append(QChar(kHigh[c - 0x80]));
        else
            out.append(QChar(static_cast<char16_t>(c)));
    }
    return out;
}

AnsiString QStringToAnsi(const QString& text, bool* lossy)
{
    AnsiString out;
    out.reserve(static_cast<size_t>(text.size()));
    bool lost = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char16_t u = text.at(i).unicode();
        // A control such as U+0080, whose byte stands for another character, is not let through:
        // it would come back as the euro sign. It ends as '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)
            || (u >= 0x80 && u < 0xA0 && kHigh[u - 0x80] == 0)) {
            out.push_back(static_cast<char>(u));
            continue;
        }
        int found = -1;
        // The index gives the byte: 0x2014 is at 23, so the result is 0x80 + 23 = 0x97.
        for (int k = 0; k < 32; ++k)
            if (kHigh[k] == u && u != 0)
                found = k;
        if (found >= 0) {
            out.push_back(static_cast<char>(0x80 + found));
        } else {
            // A surrogate pair is one character the user typed: one '?'.
            if (text.at(i).isHighSurrogate() && i + 1 < text.size()
                && text.at(i + 1).isLowSurrogate())
                ++i;
            out.push_back('?');
            lost = true;
        }
    }
    if (lossy)
        *lossy = lost;
    return out;
}
