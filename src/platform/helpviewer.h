// The program's own help window: one reused window that shows the HTML help pages.
#pragma once

#include <QString>
#include <QWidget>

class QHideEvent;
class QMoveEvent;
class QPushButton;
class QTextBrowser;
class QUrl;

// Shows the help pages of one help folder ("<n>.html" per context number, "index.html" for the
// contents) in a text browser; links between pages stay inside the window and nothing is ever
// handed to an external browser.
class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // The one window, created on first use; nullptr before that and after CloseHelp.
    static THelpWindow* Instance();

    void SetHelpFolder(const QString& helpFolder);
    const QString& HelpFolder() const { return FHelpFolder; }
    // An unknown context number shows the contents page.
    void ShowContext(int context);
    void ShowContents();

    QTextBrowser* Browser() const { return FBrowser; }

protected:
    void moveEvent(QMoveEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ShowPage(const QString& fileName);
    void ShowMissing(const QString& what);
    void LinkClicked(const QUrl& link);
    bool IsInsideFolder(const QString& path) const;

    QString FHelpFolder;
    QTextBrowser* FBrowser = nullptr;
    QPushButton* FContentsButton = nullptr;
    QPushButton* FBackButton = nullptr;
    QPushButton* FForwardButton = nullptr;
};

// Where the help window (frame size Help) opens for a calling window whose frame is Caller:
// beside it (right, else left) where Screen has room, else over MainWindow, moved off
// CallerButtons (the caller's push buttons, global coordinates; may be empty).
QPoint HelpWindowPlace(const QRect& Caller, const QRect& CallerButtons, const QRect& MainWindow,
    const QSize& Help, const QRect& Screen);

// The file name of a context number's page inside a help folder ("1073.html").
QString HelpTopicFileName(int context);

// Opens (or brings forward) the help window on the topic of a context number; an unknown
// number shows the contents page. helpFolder is the folder that holds the pages.
void ShowHelpTopic(const QString& helpFolder, int context);
void ShowHelpIndex(const QString& helpFolder);
// Closes and frees the help window (at shutdown); the next call creates a new one, placed anew.
void CloseHelp();
