// The what's-this help component: per-control texts shown in a small popup on request.
#include "platform/whatsthis.h"

#include "platform/application.h"
#include "platform/colors.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>
#include <QWhatsThis>
#include <QWidget>

namespace {

// Qt's what's-this popup is a private widget class; it is found among the top-level windows.
QWidget* FindWhatsThisPopup()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && qstrcmp(w->metaObject()->className(), "QWhatsThat") == 0)
            return w;
    return nullptr;
}

// Watches one popup that carries the more-text line: a click on it or F1 runs the more action.
// It filters the application because the popup itself takes every key press first.
class TMoreWatcher : public QObject {
public:
    TMoreWatcher(QWidget* popup, std::function<void()> onMore)
        : QObject(popup)
        , FPopup(popup)
        , FOnMore(std::move(onMore))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            Fire();
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && watched == FPopup
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
            && FPopup->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint()))
            Fire();
        return false;
    }

private:
    void Fire()
    {
        // Run once the popup has gone, so that a help window opened by the action is not
        // covered or closed by it.
        std::function<void()> onMore = FOnMore;
        QTimer::singleShot(0, qApp, onMore);
        FPopup->close();
        qApp->removeEventFilter(this);
    }

    QWidget* FPopup;
    std::function<void()> FOnMore;
};

} // namespace

TWhatsThisHelp::TWhatsThisHelp(QObject* owner)
    : QObject(owner)
{
    FMenu = new QMenu;
    FMenu->setObjectName(QStringLiteral("WhatsThisMenu"));
    FWhatsthisAction = FMenu->addAction(QStringLiteral("What's this?"));
    FWhatsthisAction->setObjectName(QStringLiteral("Whatsthis"));
    connect(FWhatsthisAction, &QAction::triggered, this, Guard([this] { WhatsthisClick(); }));

    FMouseHelpAction = new QAction(
        QApplication::style()->standardIcon(QStyle::SP_TitleBarContextHelpButton), QString(), this);
    FMouseHelpAction->setObjectName(QStringLiteral("MouseHelpAction"));
    FMouseHelpAction->setToolTip(QStringLiteral("Click for mouse help on individual items"));
    connect(FMouseHelpAction, &QAction::triggered, this, Guard([] { EnterWhatsThisMode(); }));
}

TWhatsThisHelp::~TWhatsThisHelp()
{
    // The menu is a top-level popup without a widget parent.
    delete FMenu;
}

void TWhatsThisHelp::Watch(QWidget* control)
{
    if (FEntries.contains(control))
        return;
    FEntries.insert(control, TEntry {});
    // Composite controls (spin boxes, combo boxes, list views) get events on their inner widgets.
    control->installEventFilter(this);
    for (QWidget* inner : control->findChildren<QWidget*>())
        inner->installEventFilter(this);
    connect(
        control, &QObject::destroyed, this, Guard([this, control] { FEntries.remove(control); }));
}

void TWhatsThisHelp::Add(QWidget* control, const QString& text)
{
    if (!control)
        return;
    Watch(control);
    TEntry& entry = FEntries[control];
    entry.Text = text;
    entry.SameAs = nullptr;
    entry.HasMenu = true;
    control->setWhatsThis(text);
    for (auto it = FEntries.begin(); it != FEntries.end(); ++it)
        if (it->SameAs == control)
            it.key()->setWhatsThis(text);
}

void TWhatsThisHelp::AddSameAs(QWidget* control, QWidget* source)
{
    if (!control || !source || control == source)
        return;
    Watch(control);
    TEntry& entry = FEntries[control];
    entry.Text.clear();
    entry.SameAs = source;
    entry.HasMenu = true;
    control->setWhatsThis(Text(source));
}

void TWhatsThisHelp::AttachMenu(QWidget* control)
{
    if (!control)
        return;
    Watch(control);
    FEntries[control].HasMenu = true;
}

QString TWhatsThisHelp::Text(QWidget* control) const
{
    // One step of indirection only: a chain of references could loop.
    auto it = FEntries.constFind(control);
    if (it == FEntries.constEnd())
        return QString();
    if (it->SameAs) {
        auto source = FEntries.constFind(it->SameAs.data());
        return source == FEntries.constEnd() ? QString() : source->Text;
    }
    return it->Text;
}

QWidget* TWhatsThisHelp::ControlOf(QObject* watched) const
{
    for (QObject* o = watched; o; o = o->parent()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && FEntries.contains(w))
            return w;
        if (w && w->isWindow())
            break;
    }
    return nullptr;
}

bool TWhatsThisHelp::eventFilter(QObject* watched, QEvent* event)
{
    bool handled = false;
    Guarded([&] {
        if (event->type() == QEvent::WhatsThis) {
            QWidget* control = ControlOf(watched);
            if (control && !Text(control).isEmpty()) {
                handled = true;
                ShowText(control, static_cast<QHelpEvent*>(event)->globalPos());
            }
        } else if (event->type() == QEvent::ContextMenu) {
            QWidget* control = ControlOf(watched);
            if (control && FEntries.value(control).HasMenu) {
                handled = true;
                PopupMenu(control, static_cast<QContextMenuEvent*>(event)->globalPos());
            }
        }
    });
    if (handled) {
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void TWhatsThisHelp::ShowText(QWidget* control, const QPoint& globalPos)
{
    QString text = Text(control);
    if (text.isEmpty())
        return;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (FOnMore)
        text += QStringLiteral("\n\n") + FMoreText;
    FLastShown = text;
    // Plain text keeps Qt's 300-pixel width limit; a text that looks like markup is shown as typed.
    if (Qt::mightBeRichText(text))
        text = Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
    QWhatsThis::showText(globalPos, text, control);

    QWidget* popup = FindWhatsThisPopup();
    if (!popup)
        return;
    const TColor rgb = ColorToRGB(FColor);
    QPalette palette = popup->palette();
    palette.setColor(QPalette::ToolTipBase, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
    popup->setPalette(palette);
    if (FOnMore)
        new TMoreWatcher(popup, FOnMore);
}

void TWhatsThisHelp::EnterWhatsThisMode()
{
    if (!QWhatsThis::inWhatsThisMode())
        QWhatsThis::enterWhatsThisMode();
}

void TWhatsThisHelp::AttachMouseHelpButton(QAbstractButton* button)
{
    if (!button)
        return;
    if (button->icon().isNull() && button->text().isEmpty())
        button->setIcon(FMouseHelpAction->icon());
    connect(button, &QAbstractButton::clicked, FMouseHelpAction, &QAction::trigger);
}

void TWhatsThisHelp::PopupMenu(QWidget* control, const QPoint& globalPos)
{
    FMenuControl = control;
    FMenuPoint = globalPos;
    FMenu->popup(globalPos);
}

void TWhatsThisHelp::WhatsthisClick()
{
    if (FMenuControl)
        ShowText(FMenuControl, FMenuPoint);
}
