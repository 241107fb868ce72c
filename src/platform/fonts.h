// Font set-up of the platform: the bundled symbol font and how symbol-font text is drawn.
#pragma once

#include "platform/types.h"

#include <QFont>
#include <QGlyphRun>
#include <QString>

#include <optional>
#include <vector>

// Registers the fonts the program draws with that fontconfig does not find by itself (the
// Wingdings-compatible symbol font). Call once after the QApplication exists; later calls do
// nothing. Returns false when the symbol font could not be registered.
bool InitPlatformFonts();

// True for the names of symbol-encoded fonts ("Wingdings", "Webdings", "Symbol", ...),
// compared without regard to case.
bool IsSymbolFontName(const AnsiString& Name);

class QPainter;

// A stretch of text drawn in one font; an empty Text is a blank Width pixels wide.
struct TFontRun {
    QFont Font;
    QString Text;
    qreal Width = 0;
};

// How system Text is drawn in Font. An ordinary font draws the Windows-1252 text as one run.
// In a symbol font each 8-bit code draws the font's own glyph when the font is installed and
// has one; otherwise the code's Unicode equivalent in Symbola at the same pixel size; a code
// without an equivalent is a blank of the font's average width. Neighbouring codes drawn from
// the same source share a run.
std::vector<TFontRun> FontRuns(const QFont& Font, const AnsiString& Text, bool SymbolFont);
// Text in a font, split into runs once: drawing it again (every repaint of a label) neither splits
// nor shapes it again. Raster painters get the glyphs Qt would place for a run, laid out on the
// first draw and kept; a plain font is one run, measured only when its width is asked for.
class TFontText {
public:
    TFontText(const QFont& Font, const AnsiString& Text, bool SymbolFont);

    const QFont& Font() const { return FFont; }
    // The advance of the whole text, in pixels.
    qreal Width() const;
    // Draws the runs one after another from Origin on the base line, in the painter's pen; a
    // painter whose font had to be set for a run is left with Font.
    void Draw(QPainter& P, const QPointF& Origin) const;

private:
    enum class TLayout : uint8_t { Pending, Glyphs, Text };
    struct TRun {
        TFontRun Run;
        // Glyphs once laid out; Text when only drawText draws the run as it must be.
        mutable TLayout Layout = TLayout::Pending;
        mutable QGlyphRun Glyphs;
    };
    QFont FFont;
    std::vector<TRun> FRuns;
    // Known from the start in a symbol font, whose runs are placed by their widths.
    mutable std::optional<qreal> FWidth;
};

// The advance of Text as DrawFontText draws it, in pixels.
qreal FontTextWidth(const QFont& Font, const AnsiString& Text, bool SymbolFont);
// Draws Text's runs one after another from Origin on the base line, in the painter's pen.
void DrawFontText(
    QPainter& P, const QPointF& Origin, const QFont& Font, const AnsiString& Text, bool SymbolFont);

// The pixel size whose em makes a cell (winAscent + winDescent) of CellHeight pixels.
int CellHeightToPixelSize(const QFont& Font, int CellHeight);
