// File-system helpers for names held as Windows-1252 text, as designs and settings spell them.
#pragma once

#include "platform/types.h"

#include <cstddef>

// True when Name is an existing regular file (not a folder); false for an empty name.
bool FileExists(const AnsiString& Name);
// Removes the file when it is there; a file that cannot be removed is left without complaint.
void DeleteFileQuietly(const AnsiString& Name);

// Replaces FileName with Size bytes of Data so that a crash, a kill or a full disk at any moment
// leaves either the old file or the new one whole. The bytes go to a temporary file beside it,
// named FileName + ".save" + 8 hex digits + ".tmp" and locked while it is written; it is synced,
// renamed over FileName and the folder synced. A symbolic link is followed, and an existing
// file's permissions are kept. Temporaries of FileName that a killed save left behind are
// removed first. Raises EFCreateError "Cannot create file %s" when the temporary cannot be made
// (missing or read-only folder, a target that may not be written) and EWriteError "Cannot write
// file %s: <reason>" when writing, syncing or renaming fails; the temporary is removed then.
void WriteFileSafely(const AnsiString& FileName, const void* Data, size_t Size);
// Removes the temporaries of FileName that WriteFileSafely left when its process was killed:
// only names of that pattern, and only those no running save holds locked. What cannot be
// removed (a read-only folder) is left without complaint.
void RemoveStaleSaves(const AnsiString& FileName);
// True when Entry (a bare file name) is a name WriteFileSafely gives the temporary of a file
// named Target (a bare file name, compared exactly).
bool IsSaveTemporaryOf(const AnsiString& Entry, const AnsiString& Target);
