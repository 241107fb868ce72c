// File-system helpers: existence of regular files only, quiet deletion, crash-safe replacing
// (names of temporaries, stale ones, full and read-only file systems).
#include "platform/files.h"

#include "platform/errors.h"
#include "support/mounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// A folder of the test with helpers to put and get whole files and to list what it holds.
class SafeWrite : public ::testing::Test {
protected:
    AnsiString Path(const QString& Name) const { return Dir.filePath(Name).toStdString(); }
    static void Put(const QString& Path, const QByteArray& Bytes)
    {
        QFile f(Path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << Path.toStdString();
        f.write(Bytes);
    }
    static QByteArray Get(const QString& Path)
    {
        QFile f(Path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static QStringList Entries(const QString& Folder)
    {
        return QDir(Folder).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    static void Write(const AnsiString& File, const QByteArray& Bytes)
    {
        WriteFileSafely(File, Bytes.constData(), static_cast<size_t>(Bytes.size()));
    }

    QTemporaryDir Dir;
};

} // namespace

TEST(Files, SaveTemporaryNamesAreRecognisedOnlyInTheirOwnPattern)
{
    const std::pair<const char*, bool> rows[] = {
        { "a.mq.save0123abcd.tmp", true },
        { "a.mq.saveffffffff.tmp", true },
        { "a.mq.save0123ABCD.tmp", false }, // upper-case digits are not ours
        { "a.mq.save0123abc.tmp", false }, // seven digits
        { "a.mq.save0123abcde.tmp", false }, // nine digits
        { "a.mq.save0123abcg.tmp", false }, // not hexadecimal
        { "a.mq.save0123abcd.tmpx", false },
        { "a.mq.save0123abcd", false },
        { "b.mq.save0123abcd.tmp", false }, // another design
        { "xa.mq.save0123abcd.tmp", false },
        { "A.mq.save0123abcd.tmp", false }, // names differ in case on this system
        { "a.mq.AbC123", false }, // a temporary of Qt's save file
        { "a.mq", false },
        { "a.mq.tmp", false },
    };
    for (const auto& [entry, ours] : rows)
        EXPECT_EQ(IsSaveTemporaryOf(entry, "a.mq"), ours) << entry;
    EXPECT_FALSE(IsSaveTemporaryOf(".save0123abcd.tmp", ""));
}

TEST_F(SafeWrite, ReplacesTheFileKeepsItsModeFollowsALinkAndLeavesNothingBeside)
{
    const AnsiString file = Path("a.mq");
    Write(file, "first");
    EXPECT_EQ(Get(Dir.filePath("a.mq")), "first");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    Write(file, "second, longer");
    EXPECT_EQ(Get(Dir.filePath("a.mq")), "second, longer");
    struct stat st { };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    Write(file, "");
    EXPECT_EQ(Get(Dir.filePath("a.mq")), "");

    // A design reached through a link is replaced where it lies; the link stays a link.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("real"));
    Put(Dir.filePath("real/b.mq"), "old");
    ASSERT_TRUE(QFile::link(Dir.filePath("real/b.mq"), Dir.filePath("b.mq")));
    Write(Path("b.mq"), "new");
    EXPECT_TRUE(QFileInfo(Dir.filePath("b.mq")).isSymLink());
    EXPECT_EQ(Get(Dir.filePath("real/b.mq")), "new");
    EXPECT_EQ(Entries(Dir.path()), (QStringList { "a.mq", "b.mq", "real" }));
    EXPECT_EQ(Entries(Dir.filePath("real")), QStringList { "b.mq" });
}

TEST_F(SafeWrite, AFolderThatIsMissingOrAFileGivesCannotCreateAndCreatesNothing)
{
    Put(Dir.filePath("blocker"), "a file, not a folder");
    for (const char* name : { "gone/a.mq", "blocker/a.mq" }) {
        const AnsiString file = Path(name);
        try {
            Write(file, "data");
            ADD_FAILURE() << name << " was written";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(AnsiString(e.what()), "Cannot create file " + file);
        }
    }
    EXPECT_EQ(Entries(Dir.path()), QStringList { "blocker" });
    EXPECT_EQ(Get(Dir.filePath("blocker")), "a file, not a folder");
    // A folder standing where the file should be is not replaced.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("c.mq"));
    EXPECT_THROW(Write(Path("c.mq"), "data"), EFCreateError);
    EXPECT_TRUE(QFileInfo(Dir.filePath("c.mq")).isDir());
}

TEST_F(SafeWrite, StaleTemporariesOfTheNameGoAndEverythingElseStays)
{
    // Left by saves that were killed: two of a.mq, one of b.mq.
    const QStringList stale = { "a.mq.save00000001.tmp", "a.mq.save7fa3c210.tmp" };
    for (const QString& name : stale)
        Put(Dir.filePath(name), "half a design");
    const QStringList others = { "b.mq.save00000002.tmp", "a.mq.AbC123", "a.mq.bak",
        "a.mq.save0000000.tmp", "A.mq.save00000003.tmp", "notes.txt" };
    for (const QString& name : others)
        Put(Dir.filePath(name), "keep me");
    // A folder and a link with names of the pattern are not files a save left.
    ASSERT_TRUE(QDir(Dir.path()).mkdir("a.mq.save00000004.tmp"));
    ASSERT_TRUE(QFile::link(Dir.filePath("notes.txt"), Dir.filePath("a.mq.save00000005.tmp")));
    // A save running in another process holds its temporary locked.
    Put(Dir.filePath("a.mq.save00000006.tmp"), "being written");
    const int held = ::open(Path("a.mq.save00000006.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Write(Path("a.mq"), "design");
    QStringList expected = others;
    expected << "a.mq"
             << "a.mq.save00000004.tmp"
             << "a.mq.save00000005.tmp"
             << "a.mq.save00000006.tmp";
    expected.sort();
    EXPECT_EQ(Entries(Dir.path()), expected);
    for (const QString& name : others)
        EXPECT_EQ(Get(Dir.filePath(name)), "keep me") << name.toStdString();

    // Once the other save has ended, its temporary is stale too.
    ::close(held);
    RemoveStaleSaves(Path("a.mq"));
    expected.removeOne("a.mq.save00000006.tmp");
    EXPECT_EQ(Entries(Dir.path()), expected);
    RemoveStaleSaves(Path("missing/a.mq")); // nothing to look at: nothing happens
}

TEST_F(SafeWrite, AFullFileSystemGivesTheReasonKeepsTheFileAndLeavesNoTemporary)
{
    TScratchMount mount;
    const QString folder = Dir.filePath("small");
    if (const std::string why = mount.MountTmpfs(folder, "64k"); !why.empty())
        GTEST_SKIP() << "full file system not tested: " << why;
    const AnsiString file = (folder + "/a.mq").toStdString();
    Write(file, "the saved design");
    TScratchMount::FillUp(folder);
    try {
        Write(file, QByteArray(32 * 1024, 'x'));
        ADD_FAILURE() << "a write larger than the room left succeeded";
    } catch (const EWriteError& e) {
        EXPECT_EQ(AnsiString(e.what()), "Cannot write file " + file + ": No space left on device");
    }
    EXPECT_EQ(Get(folder + "/a.mq"), "the saved design");
    EXPECT_EQ(Entries(folder), (QStringList { "a.mq", "filler" }));
}

TEST_F(SafeWrite, AReadOnlyFolderGivesCannotCreateAndKeepsEverything)
{
    TScratchMount mount;
    const QString folder = Dir.filePath("ro");
    if (TScratchMount::IsRoot()) {
        if (const std::string why = mount.MountTmpfs(folder, "64k"); !why.empty())
            GTEST_SKIP() << "read-only folder not tested: " << why;
    } else {
        ASSERT_TRUE(QDir(Dir.path()).mkdir("ro"));
    }
    const AnsiString file = (folder + "/a.mq").toStdString();
    Write(file, "the saved design");
    Put(folder + "/a.mq.save00000001.tmp", "left by a killed save");
    ASSERT_EQ(mount.MakeReadOnly(folder), "");

    EXPECT_THROW(Write(file, "new"), EFCreateError);
    RemoveStaleSaves(file); // cannot remove it: no complaint
    EXPECT_EQ(Get(folder + "/a.mq"), "the saved design");
    EXPECT_EQ(Entries(folder), (QStringList { "a.mq", "a.mq.save00000001.tmp" }));
}
