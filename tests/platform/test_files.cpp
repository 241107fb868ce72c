// File-system helpers: existence of regular files only, quiet deletion.
#include "platform/files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Files, ExistsOnlyForRegularFilesAndDeletesQuietly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const AnsiString file = dir.filePath("Clipbrd.tmp").toStdString();
    const AnsiString folder = dir.path().toStdString();
    EXPECT_FALSE(FileExists(file));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(folder)) << "a folder is not a file";
    {
        QFile f(dir.filePath("Clipbrd.tmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(FileExists(file));
    DeleteFileQuietly(file);
    EXPECT_FALSE(FileExists(file));
    DeleteFileQuietly(file); // already gone: nothing happens
    DeleteFileQuietly(folder); // a folder is left alone
    EXPECT_TRUE(QDir(dir.path()).exists());
}
