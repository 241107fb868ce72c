// The symbol selector of a symbol label: a grid of the 224 characters of a font.
#pragma once

#include "platform/types.h"

class TFont;
class QImage;

// Help context of the dialog's "Help" button.
constexpr int GetSymbolHelpContext = 40005;
// Codes 32 .. 255: grid entry i is the character with code i + 32.
constexpr int SymbolFirstCode = 32;
constexpr int SymbolCount = 224;
// The grid's own font size, which the dialog never changes, and the height of a cell.
constexpr int SymbolListPoints = 20;
constexpr int SymbolItemHeight = 30;

// Grid columns for a grid font of Points points.
int SymbolListColumns(int Points);
// The font button's caption for the grid font: "Wingdings, 20pt " and "Bold " or "Italic ".
AnsiString SymbolFontButtonCaption(const TFont& GridFont);
// One grid cell, Width x SymbolItemHeight, of the character with Code in GridFont, drawn by
// the canvas's symbol-font drawing (a code the font lacks shows its Unicode stand-in).
QImage DrawSymbolCell(const TFont& GridFont, int Code, int Width, bool Selected);

// Shows TGetSymbol (through Application's modal seam). Font is the label's font, carried by the
// dialog and changed by its font button; Index is the preselected grid entry (-1: none). On
// "Ok" with an entry selected, Font and Index take the choice and the result is true; Cancel,
// or Ok with nothing selected, leaves both alone and returns false.
bool ChooseSymbolChar(TFont& Font, int& Index);
