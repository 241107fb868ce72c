// File-system helpers for names held as Windows-1252 text, as designs and settings spell them.
#pragma once

#include "platform/types.h"

// True when Name is an existing regular file (not a folder); false for an empty name.
bool FileExists(const AnsiString& Name);
// Removes the file when it is there; a file that cannot be removed is left without complaint.
void DeleteFileQuietly(const AnsiString& Name);
