// Posted-message queue, modal seam, help routing, screen facts, cursors and input sources.
#include "platform/application.h"

#include "platform/ansi.h"
#include "platform/screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

namespace {

// Runs the program's message queue, painting and global input state on top of Qt. Posted messages
// and calls wait in one list and windows to be painted in another; adding to either schedules a
// single Qt callback that empties the queue and then paints. Both lists hold plain pointers, so a
// control has to be taken out with RemoveMessagesFor and RootGone before it is destroyed. Dialogs,
// message boxes and input go through replaceable handlers or sources, each with a fallback. The
// folder functions pick the place of data and settings from an override, the executable's folder
// or an installed share folder.
TApplication TheApplication;
TScreen TheScreen;

// While these are empty, the functions below use the steady clock, Qt's keyboard state and the
// last noted position.
std::function<uint32_t()> TickSource;
std::function<TShiftState()> KeyboardSource;
std::function<TPoint()> CursorPosSource;
TPoint LastCursorPos;

// 32 x 32 cursor shapes drawn with a black outline on white, hot spot given.
QCursor DrawnCursor(const QPainterPath& Shape, QPoint HotSpot)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPath(Shape);
    // Painting has to end before the pixmap is handed to the cursor.
    p.end();
    return QCursor(pm, HotSpot.x(), HotSpot.y());
}

QPainterPath HandShape(bool Pointing)
{
    QPainterPath path;
    if (Pointing) {
        // Index finger up, other fingers folded.
        path.addRoundedRect(QRectF(10, 1, 5, 15), 2, 2);
        path.addRoundedRect(QRectF(6, 13, 18, 14), 4, 4);
        path.addRoundedRect(QRectF(15, 10, 4, 6), 2, 2);
        path.addRoundedRect(QRectF(19, 11, 4, 6), 2, 2);
        path.addRoundedRect(QRectF(2, 12, 5, 10), 2, 2);
    } else {
        // A closed fist seen from above.
        for (int i = 0; i < 4; ++i)
            path.addRoundedRect(QRectF(7 + i * 5, 8, 5, 8), 2, 2);
        path.addRoundedRect(QRectF(6, 12, 21, 14), 5, 5);
        path.addRoundedRect(QRectF(2, 14, 6, 6), 2, 2);
    }
    // Merges the overlapping rectangles into one outline; otherwise their inner edges would be
    // drawn as well.
    return path.simplified();
}

QPainterPath MagnifierShape()
{
    QPainterPath path;
    path.addEllipse(QRectF(1, 1, 16, 16));
    QPainterPath handle;
    handle.moveTo(14, 17);
    handle.lineTo(17, 14);
    handle.lineTo(28, 25);
    handle.lineTo(25, 28);
    handle.closeSubpath();
    path.addPath(handle);
    return path.simplified();
}

} // namespace

TApplication* Application = &TheApplication;
TScreen* Screen = &TheScreen;

void TApplication::PostMessage(TControl* Target, uint32_t Msg, uintptr_t WParam, intptr_t LParam)
{
    if (!Target)
        return;
    // The target is stored twice: as the key that RemoveMessagesFor compares and as the object the
    // message goes to.
    FQueue.push_back({ Target, Target, Msg, WParam, LParam, {} });
    ScheduleIdle();
}

void TApplication::PostCall(const void* Key, std::function<void()> Call)
{
    if (!Call)
        return;
    // The null target marks this entry as a call. Key serves only for comparison, so it can be any
    // address that identifies the owner.
    FQueue.push_back({ Key, nullptr, 0, 0, 0, std::move(Call) });
    ScheduleIdle();
}

void TApplication::ProcessMessages()
{
    // Qt's events go first, because their handlers can post messages and mark windows dirty, which
    // the next two steps then deal with.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    RunQueue();
    PaintRoots();
}

void TApplication::RunQueue()
{
    // Messages posted meanwhile run too, as a message loop would run them.
    // A message that fails is shown and the next one still runs, as in a message loop.
    while (!FQueue.empty()) {
        // Taken off the queue before it runs, so a handler that gets back here through
        // ProcessMessages does not run the same message again.
        TPosted m = std::move(FQueue.front());
        FQueue.pop_front();
        Guarded([&] {
            if (m.Target)
                m.Target->Perform(m.Msg, m.WParam, m.LParam);
            else
                m.Call();
        });
    }
}

void TApplication::PaintRoots()
{
    // Painting may dirty other trees; each root is taken off the list before it paints.
    while (!FDirtyRoots.empty()) {
        TWinControl* root = FDirtyRoots.front();
        // RootDirty skips a root that is already listed, so a root left here while painting could
        // not ask for another paint.
        FDirtyRoots.erase(FDirtyRoots.begin());
        root->PaintDirty();
    }
}

void TApplication::ScheduleIdle()
{
    QCoreApplication* app = QCoreApplication::instance();
    // At most one callback is pending. Without a Qt application nothing is scheduled, and the work
    // waits for ProcessMessages or RunQueue.
    if (FIdleScheduled || !app)
        return;
    FIdleScheduled = true;
    QMetaObject::invokeMethod(
        app,
        [this] {
            // Cleared first, so work posted while this callback runs can schedule the next one.
            FIdleScheduled = false;
            RunQueue();
            // RunQueue guards each message by itself; painting is guarded here as one step, to
            // keep exceptions out of Qt's event loop.
            Guarded([this] { PaintRoots(); });
        },
        Qt::QueuedConnection);
}

void TApplication::RemoveMessagesFor(const void* Target)
{
    // Compares keys, so calls posted under this address are dropped along with the messages.
    std::erase_if(FQueue, [Target](const TPosted& m) { return m.Key == Target; });
}

void TApplication::RootDirty(TWinControl* Root)
{
    if (std::find(FDirtyRoots.begin(), FDirtyRoots.end(), Root) == FDirtyRoots.end())
        FDirtyRoots.push_back(Root);
    ScheduleIdle();
}

void TApplication::RootGone(TWinControl* Root) { std::erase(FDirtyRoots, Root); }

int TApplication::RunModal(QDialog& Dialog)
{
    // A handler that was set wins over the default one. With neither, the dialog is not shown and
    // counts as cancelled.
    if (FModalHandler)
        return FModalHandler(Dialog);
    if (FDefaultModalHandler)
        return FDefaultModalHandler(Dialog);
    return mrCancel;
}

int TApplication::ShowMessageBox(const AnsiString& Text, const AnsiString& Caption, int Flags)
{
    if (FMessageBoxHandler)
        return FMessageBoxHandler(Text, Caption, Flags);
    if (FDefaultMessageBoxHandler)
        return FDefaultMessageBoxHandler(Text, Caption, Flags);
    // The low four bits hold the button set. MB_OK | MB_ICONERROR is 0x10, which leaves 0, so the
    // answer is IDOK; any other button set is answered with IDCANCEL.
    return (Flags & 0x0F) == MB_OK ? IDOK : IDCANCEL;
}

void TApplication::Beep()
{
    if (FBeepHandler)
        FBeepHandler();
    else if (FDefaultBeepHandler)
        FDefaultBeepHandler();
}

void TApplication::HelpContext(int Context)
{
    if (FHelpHandler)
        FHelpHandler(HELP_CONTEXT, Context);
}

void TApplication::HelpContents()
{
    if (FHelpHandler)
        FHelpHandler(HELP_CONTENTS, 0);
}

AnsiString TApplication::Title() const
{
    if (!FTitle.empty())
        return FTitle;
    return QCoreApplication::instance() ? QStringToAnsi(QCoreApplication::applicationName())
                                        : AnsiString();
}

void TApplication::ShowException(const std::exception& E) noexcept
{
    AnsiString message;
    // Copying the text can itself throw, for instance when memory runs out; the box is then shown
    // with an empty message.
    try {
        message = E.what();
    } catch (...) {
    }
    ShowException(message);
}

void TApplication::ShowException(const AnsiString& Message) noexcept
{
    try {
        AnsiString text = Message;
        // Adds a full stop after letters and digits, whose codes lie above '.': "File not found"
        // gets one, "Done!" does not. The cast makes accented letters count as above it too, where
        // char is signed.
        if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
            text += '.';
        ShowMessageBox(text, Title(), MB_OK | MB_ICONERROR);
    } catch (...) {
        // Nothing is left to show it with; the program goes on.
    }
}

int TScreen::PixelsPerInch() const { return ::PixelsPerInch(); }

int TScreen::Width() const
{
    // Without an application or a screen, a size of 1024 x 768 is assumed here and in Height.
    QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().width() : 1024;
}

int TScreen::Height() const
{
    QScreen* s = QGuiApplication::instance() ? QGuiApplication::primaryScreen() : nullptr;
    return s ? s->geometry().height() : 768;
}

void TScreen::SetCursor(TCursor Value)
{
    if (Value == FCursor)
        return;
    FCursor = Value;
    // The application-wide cursor shows over every window, as on the original platform.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Qt keeps override cursors on a stack. FOverridden sees to it that this class has at most
        // one entry there, so a single restore brings the normal cursors back.
        if (FCursor == crDefault) {
            if (FOverridden)
                QGuiApplication::restoreOverrideCursor();
            FOverridden = false;
        } else if (FOverridden) {
            QGuiApplication::changeOverrideCursor(Cursors(FCursor));
        } else {
            QGuiApplication::setOverrideCursor(Cursors(FCursor));
            FOverridden = true;
        }
    }
    if (OnCursorChanged)
        OnCursorChanged();
}

QCursor TScreen::Cursors(TCursor Index) const
{
    // Custom cursors are looked up first, so SetCursors can also replace a standard shape. An
    // index known to neither gives the arrow.
    auto it = FCustom.find(Index);
    if (it != FCustom.end())
        return it->second;
    switch (Index) {
    case crNone:
        return QCursor(Qt::BlankCursor);
    case crCross:
        return QCursor(Qt::CrossCursor);
    case crIBeam:
        return QCursor(Qt::IBeamCursor);
    case crSizeNESW:
        return QCursor(Qt::SizeBDiagCursor);
    case crSizeNS:
        return QCursor(Qt::SizeVerCursor);
    case crSizeNWSE:
        return QCursor(Qt::SizeFDiagCursor);
    case crSizeWE:
        return QCursor(Qt::SizeHorCursor);
    case crUpArrow:
        return QCursor(Qt::UpArrowCursor);
    case crHourGlass:
        return QCursor(Qt::WaitCursor);
    case crDrag:
        return QCursor(Qt::DragCopyCursor);
    case crNoDrop:
    case crNo:
        return QCursor(Qt::ForbiddenCursor);
    case crHSplit:
        return QCursor(Qt::SplitHCursor);
    case crVSplit:
        return QCursor(Qt::SplitVCursor);
    case crMultiDrag:
        return QCursor(Qt::DragCopyCursor);
    case crAppStart:
        return QCursor(Qt::BusyCursor);
    case crHelp:
        return QCursor(Qt::WhatsThisCursor);
    case crHandPoint:
        return QCursor(Qt::PointingHandCursor);
    case crSizeAll:
        return QCursor(Qt::SizeAllCursor);
    default:
        return QCursor(Qt::ArrowCursor);
    }
}

void TScreen::SetCursors(TCursor Index, const QCursor& Value)
{
    // The index may no longer show the resource recorded for it; forgetting the name makes the
    // next LoadCursorResource draw it again.
    FCustomResource.erase(Index);
    FCustom[Index] = Value;
    // Qt holds its own copy of the cursor, so a new shape for the current index has to be passed
    // on at once.
    if (FOverridden && Index == FCursor)
        QGuiApplication::changeOverrideCursor(Value);
}

void TScreen::LoadCursorResource(TCursor Index, const AnsiString& ResourceName)
{
    // Every selection handle loads the same two cursors: they are drawn once.
    if (auto it = FCustomResource.find(Index);
        it != FCustomResource.end() && it->second == ResourceName)
        return;
    bool found = false;
    QCursor c = CursorResource(ResourceName, &found);
    // An unknown name leaves the index as it was.
    if (found) {
        SetCursors(Index, c);
        // Recorded after SetCursors, which erases the name for this index.
        FCustomResource[Index] = ResourceName;
    }
}

QCursor CursorResource(const AnsiString& ResourceName, bool* Found)
{
    if (Found)
        *Found = true;
    if (ResourceName == "HANDGRAB")
        return DrawnCursor(HandShape(false), QPoint(15, 15));
    // The hot spot lies at the tip of the raised finger, which spans 10 to 15 across and starts at
    // 1.
    if (ResourceName == "HANDPOINT")
        return DrawnCursor(HandShape(true), QPoint(12, 1));
    // The hot spot is the centre of the lens: the circle starts at 1 and is 16 wide, so 1 + 8 = 9.
    if (ResourceName == "MAGNIFY")
        return DrawnCursor(MagnifierShape(), QPoint(9, 9));
    if (Found)
        *Found = false;
    return QCursor(Qt::ArrowCursor);
}

uint32_t GetTickCount()
{
    if (TickSource)
        return TickSource();
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    // 32 bits of milliseconds wrap after about 49.7 days. A difference of two ticks taken in
    // uint32_t stays right across the wrap; comparing two ticks by size does not.
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SetTickSource(std::function<uint32_t()> Source) { TickSource = std::move(Source); }

TShiftState GetKeyboardShiftState()
{
    if (KeyboardSource)
        return KeyboardSource();
    TShiftState s;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        // Asks the system for the keys held now; keyboardModifiers() would give the state as of
        // the last event Qt handled.
        Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
        if (m & Qt::ShiftModifier)
            s |= ssShift;
        if (m & Qt::ControlModifier)
            s |= ssCtrl;
        if (m & Qt::AltModifier)
            s |= ssAlt;
    }
    return s;
}

bool IsShiftDown() { return GetKeyboardShiftState().Contains(ssShift); }

void SetKeyboardStateSource(std::function<TShiftState()> Source)
{
    KeyboardSource = std::move(Source);
}

// Without a source, the answer is only as recent as the last NoteCursorPos call.
TPoint GetCursorPos() { return CursorPosSource ? CursorPosSource() : LastCursorPos; }

void SetCursorPosSource(std::function<TPoint()> Source) { CursorPosSource = std::move(Source); }

void NoteCursorPos(TPoint ScreenPoint) { LastCursorPos = ScreenPoint; }

namespace {
AnsiString gProgramFolderOverride;
}

AnsiString ProgramFolderOf(const AnsiString& ExePath)
{
    // A drive colon also ends the folder part: "/opt/app/prog" gives "/opt/app/", "C:prog" gives
    // "C:/", and a bare "prog" gives "/".
    size_t cut = ExePath.find_last_of("/:");
    AnsiString folder = cut == AnsiString::npos ? AnsiString() : ExePath.substr(0, cut + 1);
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

AnsiString InstalledDataFolder(const AnsiString& ExeFolder)
{
    const QString exe = AnsiToQString(ExeFolder);
    // A help folder beside the executable means the data is there too, which the empty result
    // tells the caller.
    if (QFileInfo(exe + "help").isDir())
        return AnsiString();
    // From "/usr/bin/" this leads to "/usr/share/marquetel". cleanPath resolves the ".." and
    // leaves no slash at the end, so the return adds one.
    const QString share = QDir::cleanPath(exe + "../share/marquetel");
    if (!QFileInfo(share + "/help").isDir())
        return AnsiString();
    return QStringToAnsi(share) + "/";
}

namespace {

AnsiString ExecutableFolder()
{
    return ProgramFolderOf(QStringToAnsi(QCoreApplication::applicationFilePath()));
}

// The executable does not move while the program runs: look the folders up once.
const AnsiString& InstalledData()
{
    // The first call has to come after the Qt application is created, because applicationFilePath
    // needs it and the result is kept for the rest of the run.
    static const AnsiString folder = InstalledDataFolder(ExecutableFolder());
    return folder;
}

} // namespace

AnsiString ProgramFolder()
{
    if (!gProgramFolderOverride.empty()) {
        AnsiString folder = gProgramFolderOverride;
        // Reduces trailing slashes, so "/data//" becomes "/data/". The size test keeps the root
        // folder "/" from being emptied, which back() below relies on.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder.back() == '/' ? folder : folder + "/";
    }
    return InstalledData().empty() ? ExecutableFolder() : InstalledData();
}

AnsiString SettingsFolder()
{
    // Settings stay with the program when its folder is overridden or holds the data itself. An
    // installed share folder is usually read-only for the user, so settings then go to the user's
    // configuration folder.
    if (!gProgramFolderOverride.empty() || InstalledData().empty())
        return ProgramFolder();
    QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        config = QDir::homePath() + "/.config";
    const QString folder = config + "/marquetel";
    // Creates missing parent folders as well and leaves an existing folder as it is.
    QDir().mkpath(folder);
    return QStringToAnsi(folder) + "/";
}

void SetProgramFolderOverride(const AnsiString& Folder) { gProgramFolderOverride = Folder; }
