// Font set-up of the platform: the bundled symbol font and the symbol-font text rule.
#include "platform/fonts.h"

#include "platform/ansi.h"

#include <QFontDatabase>
#include <QRawFont>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

// Debian's fonts-wine ships a Wingdings-compatible font outside fontconfig's folders.
constexpr const char* kSymbolFontFile = "/usr/share/wine/fonts/wingding.ttf";

constexpr std::array<std::string_view, 6> kSymbolFonts{
    "wingdings", "wingdings 2", "wingdings 3", "webdings", "symbol", "marlett"};

uint16_t BigEndian16(const QByteArray& Table, int Offset)
{
    if (Offset + 1 >= Table.size())
        return 0;
    return static_cast<uint16_t>((uint8_t(Table[Offset]) << 8) | uint8_t(Table[Offset + 1]));
}

} // namespace

bool InitPlatformFonts()
{
    static int registered = -2;
    if (registered == -2)
        registered = QFontDatabase::addApplicationFont(QString::fromLatin1(kSymbolFontFile));
    return registered >= 0;
}

bool IsSymbolFontName(const AnsiString& Name)
{
    AnsiString lower(Name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kSymbolFonts.begin(), kSymbolFonts.end(), lower) != kSymbolFonts.end();
}

QString FontText(const AnsiString& Text, bool SymbolFont)
{
    if (!SymbolFont)
        return AnsiToQString(Text);
    QString out;
    out.reserve(qsizetype(Text.size()));
    for (char c : Text)
        out += QChar(char16_t(uint8_t(c)));
    return out;
}

int CellHeightToPixelSize(const QFont& Font, int CellHeight)
{
    QFont probe(Font);
    probe.setPixelSize(2048);
    QRawFont raw = QRawFont::fromFont(probe);
    if (raw.isValid()) {
        QByteArray os2 = raw.fontTable("OS/2");
        int winAscent = BigEndian16(os2, 74), winDescent = BigEndian16(os2, 76);
        qreal em = raw.unitsPerEm();
        if (winAscent + winDescent > 0 && em > 0)
            return std::max(1, int(std::lround(CellHeight * em / (winAscent + winDescent))));
    }
    return CellHeight;
}
