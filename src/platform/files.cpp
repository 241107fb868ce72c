// FileExists and DeleteFileQuietly on Qt's file classes.
#include "platform/files.h"

#include "platform/ansi.h"

#include <QFile>
#include <QFileInfo>

bool FileExists(const AnsiString& Name)
{
    return !Name.empty() && QFileInfo(AnsiToQString(Name)).isFile();
}

void DeleteFileQuietly(const AnsiString& Name)
{
    if (FileExists(Name))
        QFile::remove(AnsiToQString(Name));
}
