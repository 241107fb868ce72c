// Conversion between the system's Windows-1252 byte strings and Unicode.
#pragma once

#include "platform/types.h"

#include <QString>

QString AnsiToQString(const AnsiString& text);
// Characters Windows-1252 cannot hold become '?'; lossy (when given) tells whether any did.
AnsiString QStringToAnsi(const QString& text, bool* lossy = nullptr);
