// Every input that once made a reader fail, and every seed, replayed through the entry function
// its fuzz target runs: nothing may crash, raise past the reader or show a defect, and the seeds
// (well-formed files) must be read, not refused.
#include "fuzz/entries.h"
#include "fuzz/seeds.h"
#include "platform/ansi.h"
#include "support/globals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FuzzReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Scratch.isValid());
        SetProgramFolderOverride(QStringToAnsi(Scratch.path()));
        Application->SetMessageBoxHandler(
            [](const AnsiString&, const AnsiString&, int) { return IDOK; });
        Application->SetModalHandler([](QDialog&) { return mrCancel; });
        TPopupMenu::SetPopupHandler([](TPopupMenu&, TPoint) { return nullptr; });
    }

    static TFuzzResult Run(const TFuzzTarget& Target, const std::vector<uint8_t>& Data)
    {
        try {
            return Target.Entry(Data.data(), Data.size());
        } catch (const std::exception& e) {
            ADD_FAILURE() << Target.Name << ": " << e.what();
        }
        return TFuzzResult::Refused;
    }

    TPlatformGlobalsGuard Globals;
    QTemporaryDir Scratch;
};

const QString RegressionFolder = QStringLiteral(MQ_SOURCE_DIR "/fuzz/regressions");

TEST_F(FuzzReplay, RegressionInputsAreReadOrRefusedCleanly)
{
    QFile readme(RegressionFolder + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString notes = QString::fromUtf8(readme.readAll());
    int replayed = 0;
    for (const QString& name :
        QDir(RegressionFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const TFuzzTarget* target = FindFuzzTarget(name.toStdString());
        ASSERT_NE(target, nullptr)
            << "a regression folder without a target: " << name.toStdString();
        for (const QFileInfo& file :
            QDir(RegressionFolder + "/" + name).entryInfoList(QDir::Files)) {
            SCOPED_TRACE(file.filePath().toStdString());
            EXPECT_TRUE(notes.contains("`" + file.fileName() + "`"))
                << "README.md says nothing about " << file.fileName().toStdString();
            QFile input(file.filePath());
            ASSERT_TRUE(input.open(QIODevice::ReadOnly));
            const QByteArray bytes = input.readAll();
            Run(*target, std::vector<uint8_t>(bytes.begin(), bytes.end()));
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}

// The seeds are files the program itself writes: an entry that refused them would fuzz nothing
// but its own error path.
TEST_F(FuzzReplay, EveryTargetReadsItsSeeds)
{
    for (const TFuzzTarget& target : FuzzTargets()) {
        const std::vector<TFuzzSeed> seeds = FuzzSeeds(target.Name, MQ_BUILD_DIR, MQ_SOURCE_DIR);
        EXPECT_FALSE(seeds.empty()) << target.Name;
        for (const TFuzzSeed& seed : seeds)
            EXPECT_EQ(Run(target, seed.Data), TFuzzResult::Accepted)
                << target.Name << " refused its seed " << seed.Name;
    }
}

} // namespace
