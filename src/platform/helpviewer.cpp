// The program's own help window: one reused window that shows the HTML help pages.
#include "platform/helpviewer.h"

#include "platform/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace {

// Shows a numbered help page or the contents page in one shared window, and works out where on the
// screen that window opens. Both entry functions take the same path: PrepareHelpWindow creates or
// reparents the window and sets its folder, the window loads a page through ShowPage, and
// BringForward places and shows it. The folder must be set before a page is asked for, since page
// paths are built from it. TheHelpWindow and LastPlace are the shared state; LastPlace outlives
// the window, so a later one reopens at the same spot.
const char* const ContentsPage = "index.html";

// Becomes null by itself when the window is deleted, whether by closing, with its parent dialog or
// in CloseHelp, so a null test is enough before reuse.
QPointer<THelpWindow> TheHelpWindow;
// Where the user last had the window, kept while the program runs (the window itself goes
// with the dialog it was opened from).
std::optional<QPoint> LastPlace;

QRect Clamped(QRect R, const QRect& Screen)
{
    // right() is left + width - 1, hence the + 1. The outer max wins, so a window wider than the
    // screen keeps its left edge visible.
    R.moveLeft(std::max(Screen.left(), std::min(R.left(), Screen.right() + 1 - R.width())));
    R.moveTop(std::max(Screen.top(), std::min(R.top(), Screen.bottom() + 1 - R.height())));
    return R;
}

} // namespace

QPoint HelpWindowPlace(const QRect& Caller, const QRect& CallerButtons, const QRect& MainWindow,
    const QSize& Help, const QRect& Screen)
{
    const int top
        = std::max(Screen.top(), std::min(Caller.top(), Screen.bottom() + 1 - Help.height()));
    // On a screen from 0 to 1920, a caller at 100 that is 500 wide leaves room for a 600 wide
    // window: 600 + 600 <= 1920, so it opens at x = 600. A caller at 1000 that is 800 wide does
    // not (1800 + 600), and the left side gives x = 1000 - 600 = 400.
    if (Caller.right() + 1 + Help.width() <= Screen.right() + 1)
        return QPoint(Caller.right() + 1, top);
    if (Caller.left() - Help.width() >= Screen.left())
        return QPoint(Caller.left() - Help.width(), top);
    const QRect over = MainWindow.isValid() ? MainWindow : Caller;
    const QRect b = CallerButtons;
    const QPoint tries[] = { over.topLeft(), QPoint(over.left(), b.bottom() + 1),
        QPoint(over.left(), b.top() - Help.height()), QPoint(b.right() + 1, over.top()),
        QPoint(b.left() - Help.width(), over.top()) };
    // Each try is tested after clamping, because being pushed back onto the screen can move it
    // over the buttons again. With no buttons the first try is taken.
    for (const QPoint& p : tries) {
        const QRect r = Clamped(QRect(p, Help), Screen);
        if (b.isEmpty() || !r.intersects(b))
            return r.topLeft();
    }
    return Clamped(QRect(over.topLeft(), Help), Screen).topLeft();
}

QString HelpTopicFileName(int context)
{
    return QString::number(context) + QStringLiteral(".html");
}

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Marquetel Help"));
    // An open help window must not keep the program running once the main window is closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_DeleteOnClose, true);

    FContentsButton = new QPushButton(QStringLiteral("&Contents"), this);
    FContentsButton->setObjectName(QStringLiteral("ContentsButton"));
    FBackButton = new QPushButton(QStringLiteral("&Back"), this);
    FBackButton->setObjectName(QStringLiteral("BackButton"));
    FBackButton->setEnabled(false);
    FForwardButton = new QPushButton(QStringLiteral("&Forward"), this);
    FForwardButton->setObjectName(QStringLiteral("ForwardButton"));
    FForwardButton->setEnabled(false);

    FBrowser = new QTextBrowser(this);
    FBrowser->setObjectName(QStringLiteral("HelpBrowser"));
    // Links are followed here, so that nothing outside the help folder is opened or launched.
    FBrowser->setOpenExternalLinks(false);
    FBrowser->setOpenLinks(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FContentsButton);
    buttons->addWidget(FBackButton);
    buttons->addWidget(FForwardButton);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(FBrowser, 1);

    connect(FContentsButton, &QPushButton::clicked, this, Guard([this] { ShowContents(); }));
    connect(FBackButton, &QPushButton::clicked, FBrowser, &QTextBrowser::backward);
    connect(FForwardButton, &QPushButton::clicked, FBrowser, &QTextBrowser::forward);
    connect(FBrowser, &QTextBrowser::backwardAvailable, FBackButton, &QPushButton::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, FForwardButton, &QPushButton::setEnabled);
    connect(FBrowser, &QTextBrowser::anchorClicked, this,
        Guard([this](const QUrl& Url) { LinkClicked(Url); }));

    resize(600, 480);
}

// A move made while the window is hidden, such as the one in Place, is not taken as the user's
// choice.
void THelpWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (isVisible())
        LastPlace = pos();
}

// Closing hides the window before it is deleted, so its last position is saved here in time.
void THelpWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    LastPlace = pos();
}

THelpWindow* THelpWindow::Instance() { return TheHelpWindow.data(); }

void THelpWindow::SetHelpFolder(const QString& helpFolder)
{
    // IsInsideFolder compares path prefixes, which needs an absolute path free of ".." parts.
    FHelpFolder = QDir::cleanPath(QFileInfo(helpFolder).absoluteFilePath());
    FBrowser->setSearchPaths({ FHelpFolder });
}

void THelpWindow::ShowContext(int context)
{
    if (QFileInfo::exists(QDir(FHelpFolder).filePath(HelpTopicFileName(context))))
        ShowPage(HelpTopicFileName(context));
    else
        ShowContents();
}

void THelpWindow::ShowContents() { ShowPage(QString::fromLatin1(ContentsPage)); }

void THelpWindow::ShowPage(const QString& fileName)
{
    const QString path = QDir(FHelpFolder).filePath(fileName);
    if (!QFileInfo::exists(path)) {
        ShowMissing(path);
        return;
    }
    FBrowser->setSource(QUrl::fromLocalFile(path));
}

void THelpWindow::ShowMissing(const QString& what)
{
    // Clearing the history also disables Back and Forward through the browser's signals.
    FBrowser->clearHistory();
    FBrowser->setHtml(
        QStringLiteral("<h2>Help is not available</h2><p>The help page %1 could not be "
                       "found. Reinstalling the program restores its help pages.</p>")
            .arg(what.toHtmlEscaped()));
}

bool THelpWindow::IsInsideFolder(const QString& path) const
{
    // Cleaning resolves ".." first: with the folder /app/help, /app/help/../x.html becomes
    // /app/x.html and is refused. The added slash keeps /app/help2/x.html from matching.
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(FHelpFolder + QLatin1Char('/'));
}

void THelpWindow::LinkClicked(const QUrl& link)
{
    const QUrl target = FBrowser->source().resolved(link);
    if (!target.isLocalFile())
        return;
    const QString path = target.toLocalFile();
    if (!IsInsideFolder(path) || !QFileInfo::exists(path))
        return;
    // The full URL is loaded rather than the path, so a #fragment still leads to its place in the
    // page.
    FBrowser->setSource(target);
}

namespace {

THelpWindow* PrepareHelpWindow(const QString& helpFolder)
{
    // A window opened while a modal dialog runs is blocked unless the dialog is its parent.
    QWidget* modal = QApplication::activeModalWidget();
    // setParent without flags would turn the window into a child widget inside the dialog. It also
    // hides the window, so BringForward has to show it again.
    if (!TheHelpWindow)
        TheHelpWindow = new THelpWindow(modal);
    else if (modal && TheHelpWindow->parentWidget() != modal && TheHelpWindow != modal)
        TheHelpWindow->setParent(modal, TheHelpWindow->windowFlags());
    TheHelpWindow->SetHelpFolder(helpFolder);
    return TheHelpWindow;
}

QRect ButtonsOf(const QWidget* Caller)
{
    // Hidden buttons are left out, as they need no free space. Without visible buttons the
    // rectangle stays empty, which HelpWindowPlace takes as nothing to avoid.
    QRect r;
    for (const QPushButton* b : Caller->findChildren<QPushButton*>())
        if (b->isVisible())
            r |= QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
    return r;
}

QWidget* MainWindowWidget()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->isVisible())
            return w;
    return nullptr;
}

void Place(THelpWindow* window)
{
    if (window->isVisible())
        return;
    if (LastPlace) {
        window->move(*LastPlace);
        return;
    }
    QWidget* caller = QApplication::activeModalWidget();
    if (!caller)
        caller = QApplication::activeWindow();
    QWidget* main = MainWindowWidget();
    if (!caller)
        caller = main;
    if (!caller || caller == window)
        return;
    const QScreen* screen = caller->screen();
    if (!screen)
        return;
    // The frame is not known before the first show: take the caller's decoration as a guess.
    const QSize decoration = caller->frameGeometry().size() - caller->geometry().size();
    const QPoint at = HelpWindowPlace(caller->frameGeometry(), ButtonsOf(caller),
        main ? main->frameGeometry() : QRect(), window->size() + decoration,
        screen->availableGeometry());
    window->move(at);
}

void BringForward(THelpWindow* window)
{
    // Placing comes before show(), because Place leaves a visible window where it is.
    Place(window);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void ShowHelpTopic(const QString& helpFolder, int context)
{
    THelpWindow* window = PrepareHelpWindow(helpFolder);
    window->ShowContext(context);
    BringForward(window);
}

void ShowHelpIndex(const QString& helpFolder)
{
    THelpWindow* window = PrepareHelpWindow(helpFolder);
    window->ShowContents();
    BringForward(window);
}

// Deleting a null pointer does nothing, so this may be called with no help window open.
void CloseHelp()
{
    delete TheHelpWindow.data();
    LastPlace.reset();
}
