// The monkey test: a seeded random run of user actions on the real main window through synthetic
// mouse and key events, every dialog and message box answered through the modal seams. It fails
// on an error nobody caught (the error boundary's box), on a broken selection or name, and on a
// saved design that does not read back to the same objects. A crash or a sanitizer report ends
// the process: the seed is printed first and the last actions are dumped as it dies.
//
// Replay: MQ_MONKEY_SEED=1234 MQ_MONKEY_ACTIONS=5000 build-test/tests/test_monkey
// Many seeds: scripts/monkey.sh 20
#include "app/Main.h"
#include "app/Mqfiles.h"
#include "app/Mqlayout.h"
#include "app/Mqprint.h"
#include "app/Splash.h"
#include "platform/ansi.h"
#include "platform/application.h"
#include "platform/fontform.h"
#include "platform/menus.h"
#include "platform/printers.h"
#include "platform/registry.h"
#include "platform/stream.h"
#include "platform/surfacehost.h"
#include "stock/Undo.h"
#include "support/designglobals.h"
#include "surface/GGraphc.h"
#include "surface/GHandle.h"
#include "surface/Gmqpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <typeinfo>
#include <unistd.h>

// Runs a seeded series of random user actions on the real main window and stops at the first sign
// of damage. RunOne draws a weighted action, and the action sends mouse, key or menu events; the
// dialogs, boxes and popups these open come back through handlers that answer them from the same
// random generator. Faults are collected in Problems, which the test loop looks at after each
// action and after CheckInvariants. What was done goes to a global log that can still be written
// out when the process dies. SaveAndReopen, one of the actions, also closes the run.
extern "C" void __sanitizer_set_death_callback(void (*)(void)) __attribute__((weak));

namespace {

// The last actions, kept in fixed buffers so that a dying process can still write them out.
class TActionLog {
public:
    // A ring: once 200 lines are held, the next one overwrites the oldest.
    static constexpr size_t Lines = 200;
    static constexpr size_t Width = 200;

    void Add(const std::string& Line)
    {
        if (Verbose)
            std::printf("%s\n", Line.c_str());
        // FNext counts on without wrapping and the remainder picks the slot, so the line added
        // when FNext is 200 goes to slot 0 again.
        std::array<char, Width>& slot = FLines[FNext % Lines];
        // Two bytes are kept for the line break and the closing zero, so a line is cut at 198
        // characters.
        const size_t n = std::min(Line.size(), Width - 2);
        std::memcpy(slot.data(), Line.data(), n);
        slot[n] = '\n';
        slot[n + 1] = '\0';
        ++FNext;
    }
    std::string Text() const
    {
        std::string out;
        // Starts at the oldest line still held: after 250 lines it runs from 50 to 249, before the
        // ring is full from 0.
        for (size_t i = FNext > Lines ? FNext - Lines : 0; i < FNext; ++i)
            out += FLines[i % Lines].data();
        return out;
    }
    // Async-signal-safe.
    void Dump(int Fd) const
    {
        // The same walk as in Text, but straight from the fixed buffers, since building a string
        // would allocate memory inside a signal handler.
        for (size_t i = FNext > Lines ? FNext - Lines : 0; i < FNext; ++i) {
            const char* line = FLines[i % Lines].data();
            if (write(Fd, line, std::strlen(line)) < 0)
                return;
        }
    }
    // Filled once in SetUp; a plain array, so that DumpLog can write it without touching a string
    // object.
    char Header[Width] = {};
    bool Verbose = false;

private:
    std::array<std::array<char, Width>, Lines> FLines {};
    size_t FNext = 0;
};

// Global because a signal handler and the sanitizer's callback get no pointer to the fixture.
TActionLog Log;

void DumpLog()
{
    // The sanitizer's callback and a fatal signal can both come while one process dies; the flag
    // lets the log be written once.
    static volatile sig_atomic_t dumped = 0;
    if (dumped)
        return;
    // Set before the writing starts, so that a fault during the dump does not start another dump.
    dumped = 1;
    const char* title = "\n[ MONKEY ] the process is ending: ";
    if (write(2, title, std::strlen(title)) < 0)
        return;
    if (write(2, Log.Header, std::strlen(Log.Header)) < 0)
        return;
    const char* last = "\n[ MONKEY ] last actions:\n";
    if (write(2, last, std::strlen(last)) < 0)
        return;
    Log.Dump(2);
}

extern "C" void OnFatalSignal(int Signal)
{
    DumpLog();
    // With the default action restored, raising the signal again ends the process by that same
    // signal, and whoever started the test sees the true cause.
    std::signal(Signal, SIG_DFL);
    std::raise(Signal);
}

uint64_t EnvNumber(const char* Name, uint64_t Default)
{
    const char* v = std::getenv(Name);
    // Unset and empty both give the default. A text without leading digits reads as 0, because
    // strtoull finds no number in it.
    return v && *v ? std::strtoull(v, nullptr, 10) : Default;
}

std::string Str(const QString& S) { return S.toStdString(); }

// Texts a user may type: empty, short, long, with characters of the code page, and characters it
// cannot hold.
const char* const Texts[] = { "", "Hello", "<text>", "A & B", "12345", "Zo\xC3\xAB \xE2\x82\xAC 5",
    "line one", "   ", "\xE6\x97\xA5\xE6\x9C\xAC", "%s %d %n",
    "A very long text that goes well past the width of any label on the sheet and then some more "
    "words to be sure it wraps or is cut" };

// The last name belongs to no installed font, so the way a missing font is handled is tried as
// well.
const char* const Fonts[]
    = { "Arial", "Times New Roman", "Courier New", "Wingdings", "Symbol", "No Such Font" };

// The fixture holds the random source, the input helpers, the handlers that answer dialogs and the
// actions themselves. Handlers run nested inside an action, while its events are being processed,
// and share its members.
class Monkey : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The clock gives each run another seed unless one is set; the seed in use is printed so
        // that the run can be repeated.
        Seed = EnvNumber(
            "MQ_MONKEY_SEED", static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch()));
        Actions = static_cast<int>(EnvNumber("MQ_MONKEY_ACTIONS", DefaultActions));
        // Every random choice draws from this one generator, which is what makes a replay
        // possible. An extra draw anywhere changes everything a given seed does afterwards.
        Rng.seed(Seed);
        Log.Verbose = std::getenv("MQ_MONKEY_VERBOSE") != nullptr;
        std::snprintf(Log.Header, sizeof Log.Header,
            "seed %llu, %d actions; replay: MQ_MONKEY_SEED=%llu MQ_MONKEY_ACTIONS=%d test_monkey",
            static_cast<unsigned long long>(Seed), Actions, static_cast<unsigned long long>(Seed),
            Actions);
        std::printf("[ MONKEY   ] %s\n", Log.Header);
        // A crash would lose what is still buffered, and the seed is the one thing a replay needs.
        std::fflush(stdout);
        for (int s : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
            std::signal(s, OnFatalSignal);
        // The symbol is declared weak, so its address is null when no sanitizer runtime is linked
        // in, and the call must be skipped then.
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(DumpLog);

        ASSERT_TRUE(Dir.isValid());
        // Ends in a slash because file names are simply appended to it.
        Folder = Dir.path() + "/";
        SetProgramFolderOverride(Str(Folder));
        const QString build = QStringLiteral(MQ_BUILD_DIR);
        ASSERT_TRUE(QFile::copy(build + "/MQ2TPL.dat", Folder + "MQ2TPL.dat"));
        for (const char* d : { "art", "bmbrush", "help" })
            QFile::link(build + "/" + d, Folder + d);
        // Files a user may pick that are no designs, or damaged ones.
        WriteFile("notes.txt", "not a design");
        WriteFile("damaged.mq", "TPF0\x07garbage");
        WriteFile("empty.mq", "");

        Application->SetTitle("Marquetel II");
        SetPrinterProvider(std::make_unique<TFakePrinterProvider>());
        // The window's clock is the member Tick, which moves only when an action adds to it.
        SetTickSource([this] { return Tick; });
        // For code that asks for the state of the modifier keys and does not take it from the
        // event; Press and Key keep Mods in step with what they send.
        SetKeyboardStateSource([this] { return Mods; });
        Application->SetBeepHandler([] {});
        Application->SetHelpHandler([](int, int) {});
        Application->SetMessageBoxHandler(
            [this](const AnsiString& T, const AnsiString& C, int F) { return AnswerBox(T, C, F); });
        Application->SetModalHandler([this](QDialog& D) { return AnswerDialog(D); });
        TPopupMenu::SetPopupHandler([this](TPopupMenu& M, TPoint) { return PickFromMenu(M); });
        // The static hooks are emptied and filled before the window is made, so nothing of an
        // earlier window's commands remains.
        TMQMainScreen::Hooks() = TMainScreenHooks();
        InstallFileCommands();
        InstallLayoutCommands();
        InstallPrintCommands();

        W = std::make_unique<TMQMainScreen>();
        W->FormActivate();
        W->show();
        Activate();
    }
    void TearDown() override
    {
        // The window is destroyed while the handlers are still in place and while a crash in its
        // destructor would still be logged.
        W.reset();
        TMQMainScreen::Hooks() = TMainScreenHooks();
        if (__sanitizer_set_death_callback)
            __sanitizer_set_death_callback(nullptr);
        for (int s : { SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL })
            std::signal(s, SIG_DFL);
    }

    void WriteFile(const char* Name, const QByteArray& Bytes)
    {
        QFile f(Folder + Name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
    }
    QByteArray ReadFile(const QString& Path) const
    {
        QFile f(Path);
        // A file that cannot be opened gives no bytes, which SaveAndReopen treats as a failed
        // save.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // --- randomness
    int Below(int N) { return N <= 0 ? 0 : static_cast<int>(Rng() % static_cast<uint64_t>(N)); }
    // Both ends can come up: Between(1, 4) is 1 plus 0 to 3. With Hi below Lo it returns Lo,
    // because Below gives 0 for a count that is not positive.
    int Between(int Lo, int Hi) { return Lo + Below(Hi - Lo + 1); }
    // Below(100) is 0 to 99, so 0 percent never comes true and 100 always does. It uses up one
    // draw.
    bool Chance(int Percent) { return Below(100) < Percent; }
    template <typename T, size_t N> const T& OneOf(const T (&A)[N]) { return A[Below(int(N))]; }

    // The indent puts the line under the numbered entry RunOne wrote for the action.
    void Note(const std::string& Line) { Log.Add("  " + Line); }

    // --- input
    SurfaceHost* Host() const { return W->LabelPanelHost; }
    void Settle()
    {
        QApplication::processEvents();
        Application->ProcessMessages();
    }
    void Activate()
    {
        W->windowHandle()->requestActivate();
        (void)QTest::qWaitForWindowActive(W->windowHandle(), 200);
    }
    // A point on or a little beside the panel.
    QPoint AnyPoint()
    {
        const QSize s = Host()->size();
        // One point in ten may fall up to 15 pixels outside an edge, to reach the code for clicks
        // beside the label.
        if (Chance(10))
            return QPoint(Between(-15, s.width() + 15), Between(-15, s.height() + 15));
        return QPoint(Below(std::max(1, s.width())), Below(std::max(1, s.height())));
    }
    // Somewhere on an object, when there is one.
    QPoint ObjectPoint()
    {
        const int n = W->LabelPanel->ObjectCount();
        if (n == 0)
            return AnyPoint();
        TGGraphicControl* obj = W->LabelPanel->Objects(Below(n));
        // Anywhere from the left edge to the last pixel of the width. The lower bound of 1 lets an
        // object without extent, such as an upright line, still give its own edge.
        return QPoint(obj->Left() + Below(std::max(1, obj->Width())),
            obj->Top() + Below(std::max(1, obj->Height())));
    }
    QPoint TargetPoint() { return Chance(60) ? ObjectPoint() : AnyPoint(); }
    Qt::KeyboardModifiers RandomMods()
    {
        const int r = Below(10);
        // One draw in ten gives Shift, one in ten Ctrl, the other eight no modifier.
        return r == 0 ? Qt::ShiftModifier : r == 1 ? Qt::ControlModifier : Qt::NoModifier;
    }
    // Translates the modifiers of a Qt event into the form the keyboard source reports, so both
    // tell the window the same.
    static TShiftState ShiftOf(Qt::KeyboardModifiers M)
    {
        TShiftState s;
        if (M & Qt::ShiftModifier)
            s |= ssShift;
        if (M & Qt::ControlModifier)
            s |= ssCtrl;
        if (M & Qt::AltModifier)
            s |= ssAlt;
        return s;
    }
    static std::string P(QPoint At)
    {
        return "(" + std::to_string(At.x()) + "," + std::to_string(At.y()) + ")";
    }
    void Press(Qt::MouseButton B, Qt::KeyboardModifiers M, QPoint At)
    {
        // Set before the press is sent, because the window may ask for the keys while it handles
        // the event.
        Mods = ShiftOf(M);
        QTest::mousePress(Host(), B, M, At);
    }
    void Release(Qt::MouseButton B, Qt::KeyboardModifiers M, QPoint At)
    {
        QTest::mouseRelease(Host(), B, M, At);
        // The keys stay down for the whole of a drag and are let go only after the release was
        // handled.
        Mods = TShiftState();
    }
    void Drag(QPoint From, QPoint To, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        Press(Qt::LeftButton, M, From);
        // From no time at all to 400 ticks, so some drags are held long enough to count as one and
        // some are not.
        Tick += Between(0, 400);
        const int steps = Between(1, 4);
        // Multiplied before it is divided, so the last step lands exactly on To. For 10 pixels in
        // 4 steps the points are 3, 5, 8 and 10; rounding a quarter first would end at 12.
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(Host(), From + (To - From) * i / steps);
        Tick += Between(0, 300);
        Release(Qt::LeftButton, M, To);
        Tick += 100;
        Settle();
    }
    void Click(QPoint At, Qt::MouseButton B = Qt::LeftButton, Qt::KeyboardModifiers M = {})
    {
        Press(B, M, At);
        Tick += Between(5, 60);
        Release(B, M, At);
        Tick += Between(250, 700);
        Settle();
    }
    void Key(int K, Qt::KeyboardModifiers M = Qt::NoModifier)
    {
        Mods = ShiftOf(M);
        QTest::keyClick(Host(), static_cast<Qt::Key>(K), M);
        Mods = TShiftState();
        // The gap lies on either side of half a second, so arrow keys sometimes join into one undo
        // step and sometimes make several.
        Tick += Between(20, 700);
        Settle();
    }
    void ClickButton(QAbstractButton* B)
    {
        QTest::mouseClick(B, Qt::LeftButton);
        Tick += 200;
        Settle();
    }

    // --- the seams
    int AnswerBox(const AnsiString& Text, const AnsiString& Caption, int Flags)
    {
        Note("box [" + Caption + "] " + Text);
        ++BoxesShown;
        // The error boundary's box is known by the application's title together with the error
        // icon; it means that an exception reached the top uncaught.
        const bool boundary = Caption == Application->Title() && (Flags & MB_ICONERROR);
        // A box titled "Error" is a normal reply to picking a damaged file, so it counts as a
        // fault only while SaveAndReopen is at work with a good one.
        if (boundary || (Caption == "Error" && ExpectSaveWorks))
            Problems.push_back("error box [" + Caption + "]: " + Text);
        // Leaving is no action of this run.
        if (Text == "Exit Marquetel?")
            return IDNO;
        // The low four bits hold the set of buttons; the icon lies in higher bits and would spoil
        // the comparison.
        switch (Flags & 0x0F) {
        case MB_OKCANCEL:
            return Chance(50) ? IDOK : IDCANCEL;
        case MB_ABORTRETRYIGNORE:
            // The three results for Abort, Retry and Ignore are consecutive numbers, so adding 0
            // to 2 picks one of them.
            return IDABORT + Below(3);
        case MB_YESNOCANCEL: {
            const int r = Below(3);
            return r == 0 ? IDYES : r == 1 ? IDNO : IDCANCEL;
        }
        case MB_YESNO:
            return Chance(50) ? IDYES : IDNO;
        case MB_RETRYCANCEL:
            // Cancel each time, since repeated retries of something that keeps failing could hold
            // up the run.
            return IDCANCEL;
        default:
            return IDOK;
        }
    }

    // Chooses among the items a user could really click and returns null for a menu that is closed
    // without a choice.
    TMenuItem* PickFromMenu(TPopupMenu& Menu)
    {
        std::vector<TMenuItem*> items;
        // A std::function and not a plain lambda, because it calls itself for submenus.
        std::function<void(TMenuItem*)> collect = [&](TMenuItem* Item) {
            for (int i = 0; i < Item->Count(); ++i) {
                TMenuItem* sub = Item->Items(i);
                // Skipping a hidden or disabled parent skips everything below it too, which could
                // not be reached on the screen either.
                if (!sub->Visible() || !sub->Enabled() || sub->IsLine())
                    continue;
                if (sub->Count() > 0)
                    collect(sub);
                else
                    items.push_back(sub);
            }
        };
        collect(Menu.Items());
        // The empty case must be caught here: Below(0) is 0, and the pick below would index an
        // empty list.
        if (items.empty() || Chance(5)) {
            Note("menu dismissed");
            return nullptr;
        }
        TMenuItem* pick = items[static_cast<size_t>(Below(int(items.size())))];
        Note("menu pick \"" + pick->Caption() + "\"");
        return pick;
    }

    // A design-file name in the run's folder: mostly designs, now and then something else.
    QString AnyDesignPath()
    {
        const char* names[]
            = { "one.mq", "two.MQ", "three", "four.mq", "notes.txt", "damaged.mq", "empty.mq" };
        // The first four names are for designs, the last three are the files SetUp wrote: 85 draws
        // in 100 give index 0 to 3, the rest 4 to 6.
        const char* name = Chance(85) ? names[Below(4)] : names[4 + Below(3)];
        return Folder + name;
    }

    // Called in place of a dialog's modal loop, and called again from within itself when a button
    // in one dialog opens another. What it returns is the result the program sees.
    int AnswerDialog(QDialog& D)
    {
        ++DialogDepth;
        // The destructor counts the level down again at each of the returns below.
        struct TDepth {
            int& D;
            ~TDepth() { --D; }
        } depth { DialogDepth };
        const std::string name
            = Str(D.objectName().isEmpty() ? QString::fromLatin1(D.metaObject()->className())
                                           : D.objectName());
        Note("dialog " + name);
        ++DialogsShown;
        if (auto* files = qobject_cast<QFileDialog*>(&D)) {
            // A name set by SaveAndReopen or Reopen is used for one dialog and cleared; without
            // one the file is random or the dialog is cancelled.
            QString path = ChosenFile;
            ChosenFile.clear();
            if (path.isEmpty()) {
                if (Chance(20))
                    return mrCancel;
                path = AnyDesignPath();
            }
            Note("  file " + Str(QFileInfo(path).fileName()));
            files->selectFile(path);
            return mrOk;
        }
        // A dialog on the third level is cancelled outright, so dialogs that open dialogs come to
        // an end. File dialogs are answered above and do not reach this check.
        if (DialogDepth > 2 || Chance(15)) {
            Note("  cancel");
            return mrCancel;
        }
        // The font and colour dialogs are not shown or clicked through; their value is set
        // directly and confirmed.
        if (auto* font = dynamic_cast<TFontDialogForm*>(&D)) {
            QFont f(QString::fromLatin1(OneOf(Fonts)), Between(4, 96));
            f.setBold(Chance(30));
            f.setItalic(Chance(30));
            font->setCurrentFont(f);
            Note("  font " + Str(f.family()) + " " + std::to_string(f.pointSize()));
            return mrOk;
        }
        if (auto* colour = qobject_cast<QColorDialog*>(&D)) {
            colour->setCurrentColor(QColor::fromRgb(static_cast<QRgb>(Rng() & 0xFFFFFF)));
            return mrOk;
        }
        // Shown, as exec would: what the dialog sets up when shown runs, and its controls take
        // clicks as on the screen.
        D.show();
        Settle();
        FillDialog(D);
        const int result = PressDialogButton(D);
        // The dialog must not stay on the screen, or CheckInvariants could find it as a modal
        // window left open.
        D.hide();
        return result;
    }

    // Random values in the dialog's own controls, as a user would enter them; the dialog's own
    // checks decide what of it is valid.
    void FillDialog(QDialog& D)
    {
        for (QLineEdit* e : D.findChildren<QLineEdit*>()) {
            // Six fields in ten are left as they are, so a dialog mostly holds sensible values
            // with a few odd ones among them.
            if (!e->isVisible() || !e->isEnabled() || e->isReadOnly() || Chance(60))
                continue;
            // A spin box's own editor is filled through the spin box.
            if (qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
                continue;
            const QString before = e->text();
            const int r = Below(4);
            // Four sources: a listed text, a whole number from -5 to 200, a number with decimals
            // (250 becomes 2.5), or the old text with one more digit, so that 12 may become 127.
            QString t = r == 0 ? QString::fromUtf8(OneOf(Texts))
                : r == 1       ? QString::number(Between(-5, 200))
                : r == 2       ? QString::number(Between(0, 900) / 100.0)
                               : before + QString::number(Below(10));
            // With everything selected, what is typed replaces the old value and is not added to
            // it.
            e->selectAll();
            // QTest types ASCII only; other characters arrive as an input method gives them.
            bool ascii = true;
            for (QChar ch : t)
                ascii = ascii && ch.unicode() < 0x80;
            if (ascii)
                QTest::keyClicks(e, t);
            else
                e->insert(t);
            Note("  " + Str(e->objectName()) + " = \"" + Str(t) + "\"");
        }
        for (QPlainTextEdit* e : D.findChildren<QPlainTextEdit*>()) {
            if (!e->isVisible() || e->isReadOnly() || Chance(50))
                continue;
            // Two texts with a break between them, so that the field holds at least two lines.
            e->setPlainText(
                QString::fromUtf8(OneOf(Texts)) + "\n" + QString::fromUtf8(OneOf(Texts)));
            Note("  " + Str(e->objectName()) + " filled");
        }
        for (QSpinBox* s : D.findChildren<QSpinBox*>()) {
            if (!s->isVisible() || !s->isEnabled() || Chance(60))
                continue;
            // At most 300 above the minimum: a box from 1 to 9999 gets 1 to 301, which keeps sizes
            // and counts within what a run can handle.
            s->setValue(Between(s->minimum(), std::min(s->maximum(), s->minimum() + 300)));
            Note("  " + Str(s->objectName()) + " = " + std::to_string(s->value()));
        }
        for (QComboBox* c : D.findChildren<QComboBox*>()) {
            if (!c->isVisible() || !c->isEnabled() || c->count() == 0 || Chance(60))
                continue;
            c->setCurrentIndex(Below(c->count()));
            Note("  " + Str(c->objectName()) + " #" + std::to_string(c->currentIndex()));
        }
        for (QListWidget* l : D.findChildren<QListWidget*>()) {
            if (!l->isVisible() || !l->isEnabled() || l->count() == 0 || Chance(40))
                continue;
            QListWidgetItem* item = l->item(Below(l->count()));
            // The row has to be scrolled into view first, otherwise its rectangle would lie
            // outside the viewport that gets the click.
            l->scrollToItem(item);
            const QRect r = l->visualItemRect(item);
            if (r.isValid())
                QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, r.center());
            Note("  " + Str(l->objectName()) + " row " + std::to_string(l->row(item)));
        }
        for (QAbstractButton* b : D.findChildren<QAbstractButton*>()) {
            // Covers check boxes, radio buttons and any other button that stays down; plain push
            // buttons are left to PressDialogButton.
            if (!b->isVisible() || !b->isEnabled() || !b->isCheckable() || Chance(75))
                continue;
            QTest::mouseClick(b, Qt::LeftButton);
            Note("  toggled " + Str(b->objectName()));
        }
        Settle();
    }

    // A random push button of the dialog; when it leaves the dialog open, Cancel.
    int PressDialogButton(QDialog& D)
    {
        bool finished = false;
        // The signal comes for accept and reject alike, so the flag says that the dialog is closed
        // but not how.
        QObject::connect(&D, &QDialog::finished, &D, [&finished] { finished = true; });
        std::vector<QPushButton*> buttons;
        QPushButton* cancel = nullptr;
        for (QPushButton* b : D.findChildren<QPushButton*>()) {
            // Name and text are joined, so a button is recognised by either of them.
            const QString n = b->objectName() + b->text();
            if (n.contains(QLatin1String("Cancel"), Qt::CaseInsensitive))
                cancel = b;
            // Help opens other windows; that is no part of this run.
            if (!b->isVisible() || !b->isEnabled() || n.contains(QLatin1String("Help")))
                continue;
            buttons.push_back(b);
        }
        // A click may destroy the dialog. The guarded pointer turns null then, and D must not be
        // touched any more.
        QPointer<QDialog> alive(&D);
        // Two tries, because a button may leave the dialog open, for instance when a value is
        // refused or when it only opens another dialog.
        for (int tries = 0; tries < 2 && !finished && !buttons.empty(); ++tries) {
            QPushButton* b = buttons[static_cast<size_t>(Below(int(buttons.size())))];
            Note("  button " + Str(b->objectName()) + " \"" + Str(b->text()) + "\"");
            b->click();
            Settle();
            if (!alive)
                return mrCancel;
        }
        if (!finished) {
            Note("  cancel");
            if (cancel && cancel->isVisible() && cancel->isEnabled())
                cancel->click();
            // The last resort when there is no usable Cancel button or when pressing it did not
            // close the dialog.
            if (!finished)
                D.reject();
        }
        return ModalResultOf(D);
    }

    // --- actions
    void UseTool()
    {
        std::vector<QToolButton*> tools;
        // Buttons that are missing or disabled are left out, so the pick below is one a user could
        // make.
        for (QToolButton* b : { W->Pointerbutton, W->DrawLabelButton, W->DrawMLTextButton,
                 W->DrawCounterbutton, W->DrawSymbolButton, W->DrawRectanglebutton,
                 W->DrawEllipseButton, W->DrawRoundrectbutton, W->DrawLinebutton,
                 W->DrawImageButton, W->DrawSupershape, W->DrawBarcodeButton })
            if (b && b->isEnabled())
                tools.push_back(b);
        QToolButton* tool = tools[static_cast<size_t>(Below(int(tools.size())))];
        const QPoint from = AnyPoint();
        // One time in ten the tool is used without moving; otherwise the drag leans right and
        // down, the usual way to draw an object.
        const QPoint to = Chance(10) ? from : from + QPoint(Between(-40, 120), Between(-30, 60));
        Note("tool " + Str(tool->objectName()) + " " + P(from) + "->" + P(to));
        ClickButton(tool);
        // Now and then the tool is only chosen, and the next action meets the window with that
        // tool still active.
        if (Chance(90))
            Drag(from, to);
    }
    void ClickSomewhere()
    {
        const QPoint at = TargetPoint();
        const Qt::KeyboardModifiers m = RandomMods();
        Note("click " + P(at) + (m ? " with modifier" : ""));
        Click(at, Qt::LeftButton, m);
    }
    void DragSomewhere()
    {
        const QPoint from = TargetPoint();
        // Mostly short drags that keep objects on the label; the others can end anywhere, even
        // beside the panel.
        const QPoint to
            = Chance(70) ? from + QPoint(Between(-60, 60), Between(-40, 40)) : AnyPoint();
        Note("drag " + P(from) + "->" + P(to));
        Drag(from, to, RandomMods());
    }
    // Aims at the frame of the selection to resize or move it. Without a visible selection it
    // clicks somewhere instead, which may make one for a later turn.
    void DragHandle()
    {
        TGHandle* h = W->LabelPanel->SelectionHandle();
        if (!h->HasSelection() || !h->Visible()) {
            Note("handle drag: nothing selected");
            ClickSomewhere();
            return;
        }
        // The right and bottom values are the last pixels inside: a frame at 50 that is 60 wide
        // ends at 109.
        const int l = h->Left(), t = h->Top(), r = h->Left() + h->Width() - 1,
                  b = h->Top() + h->Height() - 1;
        // The four corners, the middles of the four sides and the centre, each one pixel in from
        // the edge so that the shift of one pixel below stays on the frame.
        const QPoint grabs[] = { { l + 1, t + 1 }, { r - 1, t + 1 }, { l + 1, b - 1 },
            { r - 1, b - 1 }, { (l + r) / 2, t + 1 }, { l + 1, (t + b) / 2 },
            { (l + r) / 2, b - 1 }, { r - 1, (t + b) / 2 }, { (l + r) / 2, (t + b) / 2 } };
        const QPoint from = OneOf(grabs) + QPoint(Between(-1, 1), Between(-1, 1));
        const QPoint to = from + QPoint(Between(-80, 80), Between(-50, 50));
        Note("handle drag " + P(from) + "->" + P(to));
        Drag(from, to);
    }
    void RightClick()
    {
        const QPoint at = TargetPoint();
        Note("right click " + P(at));
        Click(at, Qt::RightButton);
    }
    void DoubleClick()
    {
        const QPoint at = ObjectPoint();
        Note("double click " + P(at));
        // An ordinary click comes first and the double-click event 50 ticks later, as close
        // together as a user's two clicks; the long pause afterwards closes the sequence.
        Press(Qt::LeftButton, {}, at);
        Release(Qt::LeftButton, {}, at);
        Tick += 50;
        QTest::mouseDClick(Host(), Qt::LeftButton, {}, at);
        Tick += 600;
        Settle();
    }
    void PressKey()
    {
        struct TKey {
            int K;
            Qt::KeyboardModifiers M;
            const char* Name;
        };
        // Ctrl+V stands in the list twice to be drawn twice as often, which gives the clipboard
        // more use.
        static const TKey keys[] = { { Qt::Key_Left, {}, "Left" }, { Qt::Key_Right, {}, "Right" },
            { Qt::Key_Up, {}, "Up" }, { Qt::Key_Down, {}, "Down" },
            { Qt::Key_Left, Qt::ShiftModifier, "Shift+Left" },
            { Qt::Key_Right, Qt::ShiftModifier, "Shift+Right" },
            { Qt::Key_Up, Qt::ShiftModifier, "Shift+Up" },
            { Qt::Key_Down, Qt::ShiftModifier, "Shift+Down" },
            { Qt::Key_Right, Qt::ControlModifier, "Ctrl+Right" }, { Qt::Key_Delete, {}, "Delete" },
            { Qt::Key_C, Qt::ControlModifier, "Ctrl+C" },
            { Qt::Key_X, Qt::ControlModifier, "Ctrl+X" },
            { Qt::Key_V, Qt::ControlModifier, "Ctrl+V" },
            { Qt::Key_V, Qt::ControlModifier, "Ctrl+V" },
            { Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z" },
            { Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y" },
            { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z" },
            { Qt::Key_Plus, Qt::KeypadModifier, "Keypad +" },
            { Qt::Key_Minus, Qt::KeypadModifier, "Keypad -" }, { Qt::Key_Return, {}, "Enter" },
            { Qt::Key_Escape, {}, "Escape" }, { Qt::Key_PageDown, {}, "PageDown" },
            { Qt::Key_Home, {}, "Home" }, { Qt::Key_S, Qt::ControlModifier, "Ctrl+S" },
            { Qt::Key_A, {}, "A" }, { Qt::Key_Tab, {}, "Tab" } };
        const TKey& k = OneOf(keys);
        // The four arrow codes follow one another in Qt, so the range test finds them with or
        // without a modifier. They repeat up to six times, to make runs of nudges.
        const int times = k.K >= Qt::Key_Left && k.K <= Qt::Key_Down ? Between(1, 6) : 1;
        Note(std::string("key ") + k.Name + (times > 1 ? " x" + std::to_string(times) : ""));
        for (int i = 0; i < times; ++i)
            Key(k.K, k.M);
    }
    void Zoom()
    {
        const bool up = Chance(50);
        Note(up ? "zoom up" : "zoom down");
        ClickButton(up ? W->ZoomSpinner->UpButton : W->ZoomSpinner->DownButton);
    }
    void Toggle()
    {
        QToolButton* const toggles[] = { W->ShowGrid, W->SnapToGrid, W->ShowArt };
        QToolButton* b = OneOf(toggles);
        // Falls back on the grid button when the one drawn cannot be clicked in the present state.
        if (!b->isEnabled())
            b = W->ShowGrid;
        Note("toggle " + Str(b->objectName()));
        ClickButton(b);
    }
    void BottomButton()
    {
        std::vector<QPushButton*> buttons;
        // Only buttons that are on the screen: Save, for one, is hidden while the design has no
        // changes.
        for (QPushButton* b : { W->SaveButton, W->CancelButton, W->PrintNow })
            if (b->isVisible() && b->isEnabled())
                buttons.push_back(b);
        if (buttons.empty()) {
            Note("no bottom button shown");
            return;
        }
        QPushButton* b = buttons[static_cast<size_t>(Below(int(buttons.size())))];
        Note("button " + Str(b->objectName()));
        ClickButton(b);
    }
    // Through the menu bar, as a user does: a menu, then a random enabled item, into submenus.
    void MainMenu()
    {
        QMenuBar* bar = W->menuBar();
        std::vector<QAction*> tops;
        for (QAction* a : bar->actions())
            if (a->isEnabled() && a->isVisible() && a->menu())
                tops.push_back(a);
        QAction* top = tops[static_cast<size_t>(Below(int(tops.size())))];
        // Help holds About only (Contents is left out): seldom.
        if (top->text() == QLatin1String("&Help") && Chance(75))
            top = tops.front();
        Note("menu " + Str(top->text()));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
        // Each round handles one open menu and goes on only when the chosen item has a submenu;
        // four levels are the limit.
        for (int depth = 0; depth < 4; ++depth) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                break;
            std::vector<QAction*> items;
            for (QAction* a : menu->actions()) {
                const QString t = a->text();
                // Help opens its own window, outside this run.
                if (a->isSeparator() || !a->isEnabled() || !a->isVisible()
                    || t == QLatin1String("&Contents"))
                    continue;
                items.push_back(a);
            }
            if (items.empty() || Chance(3)) {
                Note("  closed");
                menu->close();
                break;
            }
            QAction* item = items[static_cast<size_t>(Below(int(items.size())))];
            Note("  " + Str(item->text().section(QLatin1Char('\t'), 0, 0)));
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
            if (!item->menu())
                break;
            // Up to half a second for the submenu to appear. If it does not, the next round works
            // with whatever popup is active.
            for (int i = 0; i < 100 && !item->menu()->isVisible(); ++i)
                QTest::qWait(5);
        }
        // Closing one menu can leave its parent open, so this goes on until no popup is left to
        // swallow the next action's events.
        while (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        Tick += 300;
        Settle();
        Activate();
        // After a menu the offscreen platform passes the next key shortcut by; a click on the
        // design's grey border hands the keys back.
        QTest::mouseClick(W->LabelPanelHost, Qt::LeftButton, {}, QPoint(-5, -5));
        Tick += 400;
        Settle();
    }

    // Save As under a fresh name and reopen it: the file must hold what was shown, the reopened
    // design must have the same objects (class and every published property, in order; a read
    // object is renamed "ComponentN" by the reader), and saving it must reach a fixed point: the
    // second save, reopened and saved again, writes the same bytes.
    void SaveAndReopen()
    {
        // Three names used in turn, check1, check2, check0 and then check1 again, so that saves
        // also meet names used earlier in the run.
        const QString path = Folder + QStringLiteral("check%1.mq").arg(++Checks % 3);
        Note("save as and reopen " + Str(QFileInfo(path).fileName()));
        // The old file has to go, or a save that wrote nothing could be taken for a good one.
        QFile::remove(path);
        ChosenFile = path;
        ExpectSaveWorks = true;
        // Switches the flag off at every return below, so that error boxes of later actions are
        // judged normally again.
        struct TEnd {
            bool& B;
            ~TEnd() { B = false; }
        } end { ExpectSaveWorks };
        W->mnuSaveAs->Click();
        Settle();
        // Already empty if a file dialog used it. If none opened, the name must not wait for some
        // later random dialog.
        ChosenFile.clear();
        if (!Problems.empty())
            return;
        if (W->CurrentFileName != Str(path) || W->ChangesMade()) {
            Problems.push_back("Save As to " + Str(path) + " did not save");
            return;
        }
        const QByteArray saved = ReadFile(path);
        // Compared with a fresh encoding of what the window holds now, so neither side relies on
        // the other.
        if (saved.isEmpty()
            || saved != ToBytes(EncodeDesign(*W->LabelPanel, W->Layout.ToLayout()))) {
            Problems.push_back("the saved file differs from the design on the screen (zoom "
                + std::to_string(W->LabelPanel->Zoom()) + ")");
            // When this variable names a folder, both versions are kept there so that they can be
            // compared after the run.
            if (const char* keep = std::getenv("MQ_MONKEY_KEEP")) {
                QFile::copy(path, QString::fromLocal8Bit(keep) + "/saved.mq");
                QFile f(QString::fromLocal8Bit(keep) + "/shown.mq");
                if (f.open(QIODevice::WriteOnly))
                    f.write(ToBytes(EncodeDesign(*W->LabelPanel, W->Layout.ToLayout())));
            }
            return;
        }
        // Taken before Reopen, which replaces the objects and the layout on the screen.
        const std::vector<std::string> before = ObjectSummary();
        const TLabelLayout layout = W->Layout.ToLayout();
        if (!Reopen(path))
            return;
        const std::vector<std::string> after = ObjectSummary();
        if (after != before) {
            Problems.push_back("the reopened design has other objects:\n" + Diff(before, after));
            return;
        }
        // Both sides encode the same panel, so the objects cancel out and a difference can only
        // come from the layout.
        if (ToBytes(EncodeDesign(*W->LabelPanel, layout))
            != ToBytes(EncodeDesign(*W->LabelPanel, W->Layout.ToLayout()))) {
            Problems.push_back("the reopened design has another layout");
            return;
        }
        for (int i = 0; i < W->LabelPanel->ObjectCount(); ++i)
            if (W->LabelPanel->Objects(i)->Name() != "Component" + std::to_string(i))
                Problems.push_back("read object " + std::to_string(i) + " is named "
                    + W->LabelPanel->Objects(i)->Name());
        W->mnuSaveClick();
        Settle();
        // Checked against the design and not against the first save, because reading renamed the
        // objects and the bytes may differ from it.
        const QByteArray second = ReadFile(path);
        if (second != ToBytes(EncodeDesign(*W->LabelPanel, W->Layout.ToLayout())))
            Problems.push_back("the second save differs from the reopened design");
        if (!Problems.empty() || !Reopen(path))
            return;
        W->mnuSaveClick();
        Settle();
        // The names are settled after the first reading, so from here on reading and saving must
        // give the same bytes each time.
        if (ReadFile(path) != second) {
            Problems.push_back("saving the reopened second save wrote other bytes");
            if (const char* keep = std::getenv("MQ_MONKEY_KEEP")) {
                QFile::copy(path, QString::fromLocal8Bit(keep) + "/third.mq");
                QFile f(QString::fromLocal8Bit(keep) + "/second.mq");
                if (f.open(QIODevice::WriteOnly))
                    f.write(second);
            }
        }
    }
    // Opens the file through the menu item and reports whether the window took it over without
    // changes. False also means that some problem has been recorded already.
    bool Reopen(const QString& Path)
    {
        ChosenFile = Path;
        W->Open1->Click();
        Settle();
        ChosenFile.clear();
        if (W->CurrentFileName != Str(Path) || W->ChangesMade()) {
            Problems.push_back("reopening " + Str(Path) + " failed");
            return false;
        }
        // Save is offered only for a changed design; a user would have changed something.
        W->SetChangesMade(true);
        return Problems.empty();
    }
    static QByteArray ToBytes(const TDesignBytes& B)
    {
        return QByteArray(
            reinterpret_cast<const char*>(B.data()), static_cast<qsizetype>(B.size()));
    }
    // Compares place by place and lists only the differences. A dash stands for an object the
    // shorter list does not have.
    static std::string Diff(const std::vector<std::string>& A, const std::vector<std::string>& B)
    {
        std::string s = "  " + std::to_string(A.size()) + " objects became "
            + std::to_string(B.size()) + "\n";
        for (size_t i = 0; i < std::max(A.size(), B.size()); ++i) {
            const std::string a = i < A.size() ? A[i] : "-";
            const std::string b = i < B.size() ? B[i] : "-";
            if (a != b)
                s += "  #" + std::to_string(i) + " " + a + "\n   became " + b + "\n";
        }
        return s;
    }
    // Class and published properties of every object, back to front (names left out).
    std::vector<std::string> ObjectSummary() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < W->LabelPanel->ObjectCount(); ++i) {
            TGGraphicControl* o = W->LabelPanel->Objects(i);
            // An object without a registered class could not be written, so it gets a line of its
            // own and does not end the summary.
            const TComponentClass* cls = TClassRegistry::Instance().ClassOf(*o);
            if (!cls) {
                out.push_back(o->Name() + " has no registered class");
                continue;
            }
            std::vector<uint8_t> bytes;
            {
                TValueWriter writer(bytes);
                WriteProperties(writer, *o, *cls->Properties);
            }
            std::string line = cls->Name + ":";
            static const char hex[] = "0123456789abcdef";
            for (uint8_t b : bytes) {
                // Printable characters stay readable and the others become two hex digits: the
                // byte 7 is written as \x07.
                if (b >= 0x20 && b < 0x7F) {
                    line += char(b);
                } else {
                    line += "\\x";
                    line += hex[b >> 4];
                    line += hex[b & 15];
                }
            }
            out.push_back(line);
        }
        return out;
    }

    // What must hold after every action.
    void CheckInvariants()
    {
        TGBasePanel* panel = W->LabelPanel;
        // Collected first, so the selection can be checked by comparing pointers without looking
        // into an object that may be gone.
        std::set<TGGraphicControl*> objects;
        std::set<AnsiString> names;
        for (int i = 0; i < panel->ObjectCount(); ++i) {
            TGGraphicControl* o = panel->Objects(i);
            objects.insert(o);
            // The insert reports false for a name already in the set, which finds a duplicate at
            // its second owner.
            if (o->Name().empty() || !names.insert(o->Name()).second)
                Problems.push_back("object name \"" + o->Name() + "\" is empty or taken twice");
        }
        TGHandle* h = panel->SelectionHandle();
        for (int i = 0; i < h->SelectedCount(); ++i)
            if (!objects.count(h->SelectedObject(i)))
                Problems.push_back("the selection holds an object the panel does not");
        {
            // The label shown is the layout's: what a save writes with the objects.
            const Extended z = panel->Zoom();
            // The zoom is divided out again before comparing: a label 254 wide that is shown 279
            // wide at 110 % gives 253.6, rounded to 254.
            const int w = int(Round(panel->Width() / z)), h = int(Round(panel->Height() / z));
            const int lw = int(Round(96 * static_cast<Extended>(W->Layout.LabelWidth)));
            const int lh = int(Round(96 * static_cast<Extended>(W->Layout.LabelHeight)));
            // A difference of one is allowed, because the size was rounded once for the screen and
            // again here.
            if (std::abs(w - lw) > 1 || std::abs(h - lh) > 1)
                Problems.push_back("the label shown (" + std::to_string(w) + " x "
                    + std::to_string(h) + " at 100 %) is not the layout's (" + std::to_string(lw)
                    + " x " + std::to_string(lh) + ")");
        }
        if (QApplication::activeModalWidget())
            Problems.push_back("a modal window is left open");
    }

    // Draws one action by weight, logs its number with the object count before running it, and
    // adds the time it took to its place in Spent.
    void RunOne(int Index)
    {
        struct TAction {
            int Weight;
            void (Monkey::*Run)();
        };
        static const TAction actions[] = {
            { 14, &Monkey::UseTool },
            { 14, &Monkey::ClickSomewhere },
            { 12, &Monkey::DragSomewhere },
            { 10, &Monkey::DragHandle },
            { 14, &Monkey::RightClick },
            { 5, &Monkey::DoubleClick },
            { 16, &Monkey::PressKey },
            { 4, &Monkey::Zoom },
            { 3, &Monkey::Toggle },
            { 3, &Monkey::BottomButton },
            { 6, &Monkey::MainMenu },
            { 2, &Monkey::SaveAndReopen },
        };
        int total = 0;
        for (const TAction& a : actions)
            total += a.Weight;
        // The weights add up to 103. A draw of 30 passes the first two entries, 14 each, and the 2
        // that is left lies within the 12 of DragSomewhere.
        int r = Below(total);
        const TAction* chosen = &actions[0];
        for (const TAction& a : actions) {
            if (r < a.Weight) {
                chosen = &a;
                break;
            }
            r -= a.Weight;
        }
        // A design grown past what a label holds is cleared, as a user would.
        if (W->LabelPanel->ObjectCount() > 40 && Chance(50)) {
            // The clearing takes the place of the action drawn above, so a crowded design gets
            // smaller and the run stays quick.
            Log.Add("#" + std::to_string(Index) + " select all and delete");
            W->LabelPanel->SelectAllClick(nullptr);
            Key(Qt::Key_Delete);
            return;
        }
        Log.Add("#" + std::to_string(Index) + " (" + std::to_string(W->LabelPanel->ObjectCount())
            + " objects)");
        QElapsedTimer timer;
        timer.start();
        (this->*(chosen->Run))();
        // The distance from the start of the table is the action's number, so Spent needs as many
        // places as the table has entries.
        Spent[static_cast<size_t>(chosen - actions)] += timer.nsecsElapsed();
    }
    // Nanoseconds for each kind of action, in the order of the table in RunOne; it has to grow
    // when an action is added there.
    std::array<qint64, 12> Spent {};

    // Bounded for the suite: about half a minute under the sanitizers on a loaded machine.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr int DefaultActions = 250;
#else
    static constexpr int DefaultActions = 1000;
#endif
    uint64_t Seed = 0;
    int Actions = 0;
    std::mt19937_64 Rng;
    // First member: destroyed last, after the window.
    TDesignGlobalsGuard Globals;
    QTemporaryDir Dir;
    QString Folder;
    std::unique_ptr<TMQMainScreen> W;
    uint32_t Tick = 500000;
    TShiftState Mods;
    // A file name for the next file dialog only; empty leaves the choice to chance.
    QString ChosenFile;
    bool ExpectSaveWorks = false;
    // How many calls of AnswerDialog are running inside one another.
    int DialogDepth = 0;
    int Checks = 0;
    int BoxesShown = 0;
    int DialogsShown = 0;
    // Handlers and checks deep inside an action cannot end the test, so they add a line here and
    // the test loop fails with all of them.
    std::vector<std::string> Problems;
};

} // namespace

TEST_F(Monkey, RandomUserActionsNeverBreakTheWindowOrTheSavedDesign)
{
    for (int i = 1; i <= Actions; ++i) {
        RunOne(i);
        CheckInvariants();
        // Checked after each action, so the last entries in the log are the ones that led to the
        // fault.
        if (!Problems.empty()) {
            std::string all;
            for (const std::string& p : Problems)
                all += "  " + p + "\n";
            FAIL() << "after action " << i << " of " << Log.Header << ":\n"
                   << all << "last actions:\n"
                   << Log.Text();
        }
    }
    // The run ends with a design that saves and reads back.
    SaveAndReopen();
    // The message is put together only when the check fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(Problems.empty()) << Problems.front() << "\n" << Log.Header << "\n" << Log.Text();
    std::printf("[ MONKEY   ] %d actions, %d dialogs, %d message boxes, %d objects at the end\n",
        Actions, DialogsShown, BoxesShown, W->LabelPanel->ObjectCount());
    // Optional timing: the nanoseconds of each kind are shown as whole milliseconds, numbered in
    // the order of the action table.
    if (std::getenv("MQ_MONKEY_PROFILE"))
        for (size_t i = 0; i < Spent.size(); ++i)
            std::printf("  action kind %zu: %lld ms\n", i, Spent[i] / 1000000);
}
