// Profile file: defaults, number forms, case-insensitive names, and writes that keep the rest.
#include "platform/inifile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Root reads and writes any file through two capabilities. Taken out of this thread's effective
// set (they stay permitted, so the guard can give them back), root meets file permissions like
// any other user.
class TFilePermissionsApply {
public:
    TFilePermissionsApply()
    {
        // For a user other than root, or if the capabilities cannot be read, nothing is changed
        // and FReduced stays false.
        if (::geteuid() != 0 || !Caps(SYS_capget, FSaved))
            return;
        // Version 3 of the interface uses two structures, the first for capabilities 0 to 31. Both
        // capabilities removed here are in that range, so only the first is altered. Working on a
        // copy keeps FSaved for the destructor.
        __user_cap_data_struct reduced[2] = { FSaved[0], FSaved[1] };
        reduced[0].effective &= ~(CAP_TO_MASK(CAP_DAC_OVERRIDE) | CAP_TO_MASK(CAP_DAC_READ_SEARCH));
        FReduced = Caps(SYS_capset, reduced);
    }
    ~TFilePermissionsApply()
    {
        // Only a set that was really reduced is put back; otherwise FSaved may hold nothing but
        // zeros.
        if (FReduced)
            Caps(SYS_capset, FSaved);
    }
    // A copy would restore the capabilities a second time, possibly while the original is still
    // meant to hold them back.
    TFilePermissionsApply(const TFilePermissionsApply&) = delete;
    TFilePermissionsApply& operator=(const TFilePermissionsApply&) = delete;
    // True when file permissions count for this thread: either it does not run as root or the
    // reduction worked.
    bool Applied() const { return ::geteuid() != 0 || FReduced; }

private:
    static bool Caps(long Call, __user_cap_data_struct* Data)
    {
        // Process id 0 means the calling thread. The same header and data layout serves reading
        // and setting, so Call alone decides which is done.
        __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
        return ::syscall(Call, &header, Data) == 0;
    }
    __user_cap_data_struct FSaved[2] {};
    bool FReduced = false;
};

class IniFile : public ::testing::Test {
protected:
    AnsiString Path(const char* name) const { return dir.filePath(name).toStdString(); }
    void Put(const char* name, const AnsiString& text) const
    {
        QFile f(QString::fromStdString(Path(name)));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    }
    AnsiString Get(const char* name) const
    {
        // Opened without text conversion, so a carriage return in the file is seen by the
        // comparison.
        QFile f(QString::fromStdString(Path(name)));
        if (!f.open(QIODevice::ReadOnly))
            return "<missing>";
        QByteArray all = f.readAll();
        return AnsiString(all.constData(), static_cast<size_t>(all.size()));
    }
    // Hidden files are listed too, so a temporary file left behind under a dotted name would be
    // noticed.
    QStringList Entries() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Each test gets a new fixture and with it an empty folder of its own, which is deleted at the
    // end.
    QTemporaryDir dir;
};

} // namespace

TEST_F(IniFile, MissingFileGivesDefaultsAndReadingCreatesNothing)
{
    TIniFile ini(Path("mq2.ini"));
    EXPECT_EQ(ini.ReadString("Default Font", "Name", "Arial"), "Arial");
    EXPECT_EQ(ini.ReadInteger("FormPos", "LFW", 610), 610);
    EXPECT_TRUE(ini.ReadBool("FormPos", "DC", true));
    EXPECT_TRUE(ini.ReadSection("MRU").empty());
    EXPECT_FALSE(ini.SectionExists("MRU"));
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(IniFile, NumberForms)
{
    struct Row {
        const char* text;
        int32_t expected; // with default 77
    };
    // Hexadecimal may use all 32 bits and wraps into the negative range, so 0xFFFFFFFF is -1,
    // while decimal must fit the signed range: 2147483648 is one too many and gives the default.
    // Spaces around the number are allowed, but other trailing characters reject the whole value.
    const Row rows[] = {
        { "0x10", 16 },
        { "0X1f", 31 },
        { "16", 16 },
        { "  42  ", 42 },
        { "-5", -5 },
        { "+5", 5 },
        { "0xFFFFFFFF", -1 },
        { "-2147483648", std::numeric_limits<int32_t>::min() },
        { "2147483647", std::numeric_limits<int32_t>::max() },
        { "2147483648", 77 },
        { "0x100000000", 77 },
        { "0x", 77 },
        { "abc", 77 },
        { "12abc", 77 },
        { "1.5", 77 },
        { "", 77 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        Put("p.ini", AnsiString("[Printer]\nTopMarginNudge=") + row.text + "\n");
        EXPECT_EQ(
            TIniFile(Path("p.ini")).ReadInteger("Printer", "TopMarginNudge", 77), row.expected);
    }

    struct BoolRow {
        const char* text;
        bool withTrue;
        bool withFalse;
    };
    // Each text is read with both defaults. Equal results mean the text decided, as with "2";
    // differing results mean it was not a number and the default came through, as with "yes".
    const BoolRow bools[] = { { "1", true, true }, { "2", true, true }, { "0", false, false },
        { "0x0", false, false }, { "yes", true, false }, { "", true, false } };
    for (const BoolRow& row : bools) {
        SCOPED_TRACE(row.text);
        Put("b.ini", AnsiString("[Default Font]\nBold=") + row.text + "\n");
        TIniFile ini(Path("b.ini"));
        EXPECT_EQ(ini.ReadBool("Default Font", "Bold", true), row.withTrue);
        EXPECT_EQ(ini.ReadBool("Default Font", "Bold", false), row.withFalse);
    }
}

TEST_F(IniFile, NamesIgnoreCaseAndTheFirstMatchCounts)
{
    Put("MQ2.INI",
        "; prefs\n[ printer ]\n topmarginnudge = 3 "
        "\nLeftMarginNudge=\n[PRINTER]\nTopMarginNudge=9\n"
        "[Default Font]\nName=\"Times New Roman\"\n");
    // The file name itself is matched without regard to case too.
    TIniFile ini(Path("mq2.ini"));
    // The later [PRINTER] section has 9 for the same key; the first section found wins.
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 0), 3);
    EXPECT_EQ(ini.ReadString("PRINTER", "leftmarginnudge", "x"), ""); // present but empty
    // An empty value is no number, so the integer read falls back to its default although the key
    // exists.
    EXPECT_EQ(ini.ReadInteger("Printer", "LeftMarginNudge", 4), 4);
    // The quotes around the value are removed on reading, but the write below leaves them in the
    // file.
    EXPECT_EQ(ini.ReadString("default font", "NAME", ""), "Times New Roman");

    // The changed line takes the caller's spelling and loses its spaces. The section header and
    // the other lines stay as they were.
    ini.WriteInteger("printer", "TOPMARGINNUDGE", -2);
    // The write goes to the existing file in its own spelling and does not add a second one in
    // lower case.
    EXPECT_EQ(Entries(), QStringList { "MQ2.INI" });
    EXPECT_EQ(Get("MQ2.INI"),
        "; prefs\n[ printer ]\ntopmarginnudge=-2\nLeftMarginNudge=\n[PRINTER]\n"
        "TopMarginNudge=9\n[Default Font]\nName=\"Times New Roman\"\n");
}

TEST_F(IniFile, WritesKeepEveryOtherLineInItsPlace)
{
    Put("mq2.ini",
        "; hand notes\n[Printer]\nTopMarginNudge=1\nLeftMarginNudge=2\n\n"
        "[Other]\nkeep=me\nnot a key line\n");
    TIniFile ini(Path("mq2.ini"));
    ini.WriteInteger("Printer", "LeftMarginNudge", 5); // existing key, in place
    // The new key goes before the blank line that ends the section, and 0x20 is written in decimal
    // as 32.
    ini.WriteInteger("Printer", "VerticalSpacing", 0x20); // new key after the section's last line
    ini.WriteBool("FormPos", "DC", true); // new section at the end
    ini.WriteBool("FormPos", "LFS", false);
    EXPECT_EQ(Get("mq2.ini"),
        "; hand notes\n[Printer]\nTopMarginNudge=1\nLeftMarginNudge=5\nVerticalSpacing=32\n\n"
        "[Other]\nkeep=me\nnot a key line\n\n[FormPos]\nDC=1\nLFS=0\n");
    EXPECT_EQ(ini.ReadInteger("Printer", "VerticalSpacing", 0), 32);
    // Only the file itself: the temporary file of the atomic replace is gone.
    EXPECT_EQ(Entries(), QStringList { "mq2.ini" });
}

TEST_F(IniFile, FirstWriteCreatesFileAndSection)
{
    TIniFile ini(Path("mq2.ini"));
    // The first section of a new file starts on the first line; a blank line is put only before
    // later ones.
    ini.WriteInteger("Printer", "TopMarginNudge", 16);
    ini.WriteString("Default Font", "Name", "Arial");
    EXPECT_EQ(Get("mq2.ini"), "[Printer]\nTopMarginNudge=16\n\n[Default Font]\nName=Arial\n");
}

TEST_F(IniFile, WindowsLineEndsAreKept)
{
    Put("mq2.ini", "[Printer]\r\nTopMarginNudge=1\r\n");
    TIniFile ini(Path("mq2.ini"));
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 0), 1);
    // The added line takes over the line ending already used in the file.
    ini.WriteInteger("Printer", "LeftMarginNudge", 2);
    EXPECT_EQ(Get("mq2.ini"), "[Printer]\r\nTopMarginNudge=1\r\nLeftMarginNudge=2\r\n");
}

TEST_F(IniFile, RecentFilesSectionErasedAndRewritten)
{
    Put("mq2.ini",
        "[MRU]\nF0=/home/u/a=b.mq\nF1=/home/u/c.mq\nnoise\n[Printer]\nTopMarginNudge=1\n");
    TIniFile ini(Path("MQ2.INI"));
    // A line is split at its first equals sign, so the one inside the path a=b.mq stays in the
    // value. The line without an equals sign is left out.
    EXPECT_EQ(
        ini.ReadSection("MRU"), (std::vector<AnsiString> { "/home/u/a=b.mq", "/home/u/c.mq" }));
    // Erasing removes the whole section, including the line that is no key.
    ini.EraseSection("mru");
    EXPECT_EQ(Get("mq2.ini"), "[Printer]\nTopMarginNudge=1\n");
    ini.WriteString("MRU", "F0", "/x.mq");
    ini.WriteString("MRU", "F1", "/y.mq");
    EXPECT_EQ(ini.ReadSectionValues("MRU"),
        (std::vector<std::pair<AnsiString, AnsiString>> { { "F0", "/x.mq" }, { "F1", "/y.mq" } }));
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 0), 1);
}

TEST_F(IniFile, ValueWithLineBreakCannotInjectLines)
{
    TIniFile ini(Path("mq2.ini"));
    // The value is cut at the first line break. Written in full, it would have added a section
    // with its own setting of 99.
    ini.WriteString("MRU", "F0", "/a.mq\n[Printer]\nTopMarginNudge=99");
    EXPECT_EQ(ini.ReadString("MRU", "F0", ""), "/a.mq");
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 0), 0);
    // Read back, this line would be split into the key F1 and the value "x=/b.mq", so a name with
    // an equals sign is not written at all.
    ini.WriteString("MRU", "F1=x", "/b.mq"); // a key that cannot be written
    EXPECT_EQ(Get("mq2.ini"), "[MRU]\nF0=/a.mq\n");
}

TEST_F(IniFile, WriteIntoMissingFolderFailsQuietlyAndSaysWhy)
{
    Put("mq2.ini", "[Printer]\nTopMarginNudge=1\n");
    TIniFile ini(Path("gone/mq2.ini"));
    // Starts as true so that the false below can only come from the call.
    bool written = true;
    EXPECT_NO_THROW(written = ini.WriteInteger("Printer", "TopMarginNudge", 2));
    EXPECT_FALSE(written);
    EXPECT_EQ(ini.WriteError(), "Cannot create file " + Path("gone/mq2.ini"));
    EXPECT_TRUE(ini.EraseSection("Printer")) << "nothing to erase is no failure";
    // After the failed write the read gives the default, so the value that could not be stored is
    // not kept in memory either.
    EXPECT_EQ(ini.ReadInteger("Printer", "TopMarginNudge", 7), 7);
    EXPECT_EQ(Get("mq2.ini"), "[Printer]\nTopMarginNudge=1\n");

    TIniFile good(Path("mq2.ini"));
    EXPECT_TRUE(good.WriteInteger("Printer", "TopMarginNudge", 2));
    // A successful write leaves no error text.
    EXPECT_EQ(good.WriteError(), "");
    EXPECT_TRUE(good.WriteString("Printer", "a=b", "not written"))
        << "a skipped name is no failure";
}

TEST_F(IniFile, AFileThatCannotBeReadIsNotReplacedByTheNewLinesAlone)
{
    // Lives until the end of the test, so the reduced rights cover all the file access below and
    // are given back even if an assertion ends the test early.
    TFilePermissionsApply permissions;
    if (!permissions.Applied())
        GTEST_SKIP() << "root without the capability calls reads every file";
    Put("mq2.ini", "[Printer]\nTopMarginNudge=1\n[MRU]\nF0=/a.mq\n");
    // The file can now be written but not read, so a writer that took the failed read for an empty
    // file would lose its contents.
    ASSERT_TRUE(QFile::setPermissions(
        QString::fromStdString(Path("mq2.ini")), QFileDevice::WriteOwner | QFileDevice::WriteUser));
    TIniFile ini(Path("mq2.ini"));
    EXPECT_FALSE(ini.WriteInteger("Printer", "TopMarginNudge", 2));
    EXPECT_EQ(ini.WriteError(), "Cannot open file " + Path("mq2.ini"));
    // Replacing a section also needs the old contents, so it has to refuse in the same way.
    EXPECT_FALSE(ini.ReplaceSection("MRU", { { "F0", "/b.mq" } }));
    // Reading is allowed again, or Get could not show that the file is unchanged.
    ASSERT_TRUE(QFile::setPermissions(
        QString::fromStdString(Path("mq2.ini")), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(Get("mq2.ini"), "[Printer]\nTopMarginNudge=1\n[MRU]\nF0=/a.mq\n");
}

TEST_F(IniFile, ReplaceSectionAndWriteStringsWriteWhatSingleWritesWouldInOneGo)
{
    const AnsiString text = "[MRU]\nF0=/old.mq\nF1=/older.mq\n\n[Printer]\nTopMarginNudge=1\n";
    Put("one.ini", text);
    Put("two.ini", text);
    TIniFile one(Path("one.ini"));
    // This one call must match the erase and the two writes done on the second file below,
    // including the value cut at its line break.
    ASSERT_TRUE(one.ReplaceSection("mru", { { "F0", "/new.mq" }, { "F1", "/old.mq\nx=y" } }));
    TIniFile two(Path("two.ini"));
    two.EraseSection("mru");
    two.WriteString("mru", "F0", "/new.mq");
    two.WriteString("mru", "F1", "/old.mq\nx=y");
    EXPECT_EQ(Get("one.ini"), Get("two.ini"));
    // The section moves to the end under the caller's spelling, and the blank line that followed
    // the old one goes with it.
    EXPECT_EQ(Get("one.ini"), "[Printer]\nTopMarginNudge=1\n\n[mru]\nF0=/new.mq\nF1=/old.mq\n");
    // Several keys in one go: what WriteString would write, one after the other.
    ASSERT_TRUE(
        one.WriteStrings({ { "Printer", "TopMarginNudge", "2" }, { "Font", "Name", "Arial" },
            { "printer", "LeftMarginNudge", "-1" }, { "Font", "=bad", "skipped" } }));
    two.WriteString("Printer", "TopMarginNudge", "2");
    two.WriteString("Font", "Name", "Arial");
    two.WriteString("printer", "LeftMarginNudge", "-1");
    EXPECT_EQ(Get("one.ini"), Get("two.ini"));
    // An empty list removes the section altogether and leaves no bare header behind.
    ASSERT_TRUE(one.ReplaceSection("MRU", {}));
    EXPECT_EQ(
        Get("one.ini"), "[Printer]\nTopMarginNudge=2\nLeftMarginNudge=-1\n\n[Font]\nName=Arial\n");
    EXPECT_EQ(Entries(), (QStringList { "one.ini", "two.ini" }));
}
