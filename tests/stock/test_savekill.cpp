// Saves killed at random moments: after every kill the design file is one of the complete saves
// and reads back, and the temporary a killed save left goes at the next save. A seeded run; the
// seed is printed, and MQ_SAVE_KILL_SEED=N replays it.
#include "stock/Gfiler.h"

#include "objects/text/Gplabel.h"
#include "platform/files.h"
#include "stock/Labellay.h"
#include "surface/Gmqpanel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;
using Micros = std::chrono::microseconds;

// Several thousand text labels.
constexpr int LabelCount = 3000;

// Each save names itself in the layout's template name, "round RRR save NNNNNN": names of one
// length, so that saves differ in those bytes only.
AnsiString SaveName(int Round, int Save)
{
    char name[32];
    std::snprintf(name, sizeof name, "round %03d save %06d", Round, Save);
    return name;
}

std::set<QString> Temporaries(const QString& Folder, const QString& Name)
{
    std::set<QString> found;
    for (const QString& entry : QDir(Folder).entryList(QDir::Files | QDir::Hidden))
        if (IsSaveTemporaryOf(entry.toStdString(), Name.toStdString()))
            found.insert(entry);
    return found;
}

bool HasNew(const std::set<QString>& Now, const std::set<QString>& Before)
{
    for (const QString& t : Now)
        if (!Before.count(t))
            return true;
    return false;
}

QByteArray Bytes(const QString& Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

unsigned SeedOfThisRun()
{
    if (const char* given = std::getenv("MQ_SAVE_KILL_SEED"))
        return static_cast<unsigned>(std::strtoul(given, nullptr, 10));
    return std::random_device()();
}

class CrashSafeSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid() && Side.isValid());
        Owner = std::make_unique<TComponent>(nullptr);
        Panel = new TGMarquetelPanel(Owner.get());
        Panel->SetBounds(0, 0, 1000, 1000);
        for (int i = 0; i < LabelCount; ++i) {
            auto* label = new TGPLabel(Owner.get());
            label->Loaded();
            label->SetParent(Panel);
            label->SetName("Component" + std::to_string(i));
            label->SetCaption("Label " + std::to_string(i));
            label->SetBounds((i % 80) * 12, (i / 80) * 8, 40, 16);
        }
        Layout = DefaultLabelLayout();

        // The complete save of any name is the first save with the name's bytes replaced, as a
        // second real save confirms.
        First = RealSave(FirstName);
        At = First.indexOf(QByteArray::fromStdString(FirstName));
        ASSERT_GT(At, 0);
        ASSERT_EQ(First.indexOf(QByteArray::fromStdString(FirstName), At + 1), -1);
        ASSERT_EQ(CompleteSave(SaveName(999, 999999)), RealSave(SaveName(999, 999999)));
    }

    QByteArray RealSave(const AnsiString& Name)
    {
        TLabelLayout named = Layout;
        named.TemplateName = Name;
        TGLabelObjectFiler().WriteDesign(Panel, Side.filePath("saved.mq").toStdString(), named);
        return Bytes(Side.filePath("saved.mq"));
    }
    QByteArray CompleteSave(const AnsiString& Name) const
    {
        return QByteArray(First).replace(
            At, qsizetype(Name.size()), Name.data(), qsizetype(Name.size()));
    }
    // The template name of the design as the reader Open uses gives it back, or why it failed.
    static AnsiString ReadBack(const AnsiString& File)
    {
        auto owner = std::make_unique<TComponent>(nullptr);
        auto* panel = new TGMarquetelPanel(owner.get());
        TLabelLayout read;
        try {
            if (!TGLabelObjectFiler().ReadDesign(owner.get(), panel, read, File))
                return "<no file>";
        } catch (const std::exception& e) {
            return AnsiString("<") + e.what() + ">";
        }
        if (panel->ObjectCount() != LabelCount)
            return "<" + std::to_string(panel->ObjectCount()) + " objects>";
        return read.TemplateName;
    }

    // Forks a process that runs Save(round, n) for n = 1, 2, ... and kills it, Rounds times:
    // every other kill waits for the save's temporary to appear first, so that many land while
    // the file is written, synced or renamed; the others fall anywhere in the first save or two.
    // After each kill the file must be byte for byte the last complete save or a later one of
    // that round; every ReadEvery-th kill it is also read back.
    void KillSaves(int Rounds, int ReadEvery, const std::function<void(int, int)>& Save)
    {
        const unsigned seed = SeedOfThisRun();
        std::printf("kill-during-save seed %u\n", seed);
        RecordProperty("seed", std::to_string(seed));
        std::mt19937 random(seed);

        const QString name = QStringLiteral("big.mq");
        const QString path = Dir.filePath(name);
        const auto saveStart = Clock::now();
        Save(0, 0);
        const auto saveTime = std::chrono::duration_cast<Micros>(Clock::now() - saveStart);
        ASSERT_EQ(ReadBack(path.toStdString()), FirstName);

        AnsiString last = FirstName;
        int leftATemporary = 0;
        int afterASave = 0;
        for (int round = 1; round <= Rounds; ++round) {
            const std::set<QString> before = Temporaries(Dir.path(), name);
            const pid_t parent = ::getpid();
            const pid_t child = ::fork();
            ASSERT_GE(child, 0) << "fork failed";
            if (child == 0) {
                // Never returns into the test: killed, or ends at once when anything fails.
                try {
                    for (int n = 1; n < 1000000 && ::getppid() == parent; ++n)
                        Save(round, n);
                } catch (...) {
                    ::_exit(3);
                }
                ::_exit(4);
            }
            if (round % 2 == 0) {
                const auto deadline = Clock::now() + std::chrono::seconds(20);
                while (!HasNew(Temporaries(Dir.path(), name), before) && Clock::now() < deadline)
                    std::this_thread::sleep_for(Micros(100));
                std::this_thread::sleep_for(Micros(random() % 3000));
            } else {
                std::this_thread::sleep_for(saveTime * 3 * (random() % 1000) / 2000);
            }
            ASSERT_EQ(::kill(child, SIGKILL), 0);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                << "round " << round << ": the saving process ended by itself, status " << status;

            const QByteArray bytes = Bytes(path);
            ASSERT_EQ(bytes.size(), First.size()) << "round " << round << ": not a complete save";
            const AnsiString saved = bytes.mid(At, qsizetype(FirstName.size())).toStdString();
            const bool savedThisRound = saved.rfind(SaveName(round, 0).substr(0, 15), 0) == 0;
            ASSERT_TRUE(saved == last || savedThisRound)
                << "round " << round << ": the file holds \"" << saved << "\" after \"" << last
                << '"';
            ASSERT_EQ(bytes, CompleteSave(saved)) << "round " << round << ": not a complete save";
            if (round % ReadEvery == 0 || round == Rounds) {
                EXPECT_EQ(ReadBack(path.toStdString()), saved) << "round " << round;
            }
            last = saved;

            const std::set<QString> after = Temporaries(Dir.path(), name);
            if (savedThisRound) {
                ++afterASave;
                for (const QString& stale : before) {
                    EXPECT_EQ(after.count(stale), 0u)
                        << "round " << round << ": " << stale.toStdString() << " outlived a save";
                }
            }
            for (const QString& t : after)
                leftATemporary += before.count(t) == 0;
            EXPECT_LE(after.size(), before.size() + 1) << "round " << round;
        }
        std::printf("%d kills: %d left a temporary, %d came after a complete save of their round\n",
            Rounds, leftATemporary, afterASave);
        EXPECT_GT(leftATemporary, 0) << "no kill landed while a file was written";
        EXPECT_GT(afterASave, 0) << "no killed process completed a save";

        // The next save takes away whatever the killed ones left.
        Save(0, 0);
        EXPECT_EQ(
            QDir(Dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList { name });
    }

    const AnsiString FirstName = SaveName(0, 0);
    QTemporaryDir Dir, Side;
    std::unique_ptr<TComponent> Owner;
    TGMarquetelPanel* Panel = nullptr;
    TLabelLayout Layout;
    QByteArray First;
    qsizetype At = 0;
};

} // namespace

// The writer every save goes through, fed the bytes of the large design: cheap saves, so that
// many kills land while the file is written.
TEST_F(CrashSafeSave, KillsWhileTheDesignFileIsWrittenLeaveTheLastCompleteSave)
{
    const std::string file = Dir.filePath("big.mq").toStdString();
    KillSaves(150, 75, [&](int Round, int N) {
        const QByteArray bytes = CompleteSave(SaveName(Round, N));
        SaveFileAtomically(file, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    });
}

// Save as the design commands do it, so kills also land while the design is written to memory.
TEST_F(CrashSafeSave, KillsAnywhereInWriteDesignLeaveTheLastCompleteSave)
{
    const std::string file = Dir.filePath("big.mq").toStdString();
    KillSaves(12, 6, [&](int Round, int N) {
        TLabelLayout named = Layout;
        named.TemplateName = SaveName(Round, N);
        TGLabelObjectFiler().WriteDesign(Panel, file, named);
    });
}
