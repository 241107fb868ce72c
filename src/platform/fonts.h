// Font set-up of the platform: the bundled symbol font and how symbol-font text is drawn.
#pragma once

#include "platform/types.h"

#include <QFont>
#include <QString>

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
// The advance of Text as DrawFontText draws it, in pixels.
qreal FontTextWidth(const QFont& Font, const AnsiString& Text, bool SymbolFont);
// Draws Text's runs one after another from Origin on the base line, in the painter's pen.
void DrawFontText(
    QPainter& P, const QPointF& Origin, const QFont& Font, const AnsiString& Text, bool SymbolFont);

// The pixel size whose em makes a cell (winAscent + winDescent) of CellHeight pixels.
int CellHeightToPixelSize(const QFont& Font, int CellHeight);
