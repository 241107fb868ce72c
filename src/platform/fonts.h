// Font set-up of the platform: the bundled symbol font and the symbol-font text rule.
#pragma once

#include "platform/types.h"

#include <QFont>
#include <QString>

// Registers the fonts the program draws with that fontconfig does not find by itself (the
// Wingdings-compatible symbol font). Call once after the QApplication exists; later calls do
// nothing. Returns false when the symbol font could not be registered.
bool InitPlatformFonts();

// True for the names of symbol-encoded fonts ("Wingdings", "Webdings", "Symbol", ...),
// compared without regard to case.
bool IsSymbolFontName(const AnsiString& Name);

// The text Qt draws for a system string in a font: Windows-1252 for ordinary fonts; for a
// symbol font each 8-bit code c becomes U+00c, which the font's symbol cmap maps to its glyph.
QString FontText(const AnsiString& Text, bool SymbolFont);

// The pixel size whose em makes a cell (winAscent + winDescent) of CellHeight pixels.
int CellHeightToPixelSize(const QFont& Font, int CellHeight);
