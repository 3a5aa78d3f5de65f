#include "platform/menu_bar_keys.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOptionMenuItem>

namespace platform {

namespace {

// The bar's own keyboard handling (a lone Alt, the arrows, Enter, Escape)
// runs only where the style asks for it, and most styles draw a title as
// chosen only while its menu is open: a bar that holds the keyboard with
// its menus closed would show nothing. Everything else is the style's own.
class MenuBarKeyStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        if (hint == SH_MenuBar_AltKeyNavigation)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        // A bar has the focus only while the keyboard is in it.
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuBarItem && item && widget && widget->hasFocus() &&
            item->state.testFlag(State_Selected)) {
            QStyleOptionMenuItem chosen(*item);
            chosen.state |= State_Sunken;
            QProxyStyle::drawControl(element, &chosen, painter, widget);
            return;
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// One style for all bars, owned by the application: a widget still looks
// at its style while it is being destroyed, so the style must outlive every
// bar.
QStyle* KeyStyle()
{
    const QString name = QStringLiteral("menuBarKeyStyle");
    auto* style = qApp->findChild<QStyle*>(name, Qt::FindDirectChildrenOnly);
    if (!style) {
        // Without a base style of its own it takes the one the application
        // started with.
        style = new MenuBarKeyStyle;
        style->setObjectName(name);
        style->setParent(qApp);
    }
    return style;
}

bool IsChooseKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

class MenuBarKeys : public QObject {
public:
    explicit MenuBarKeys(QMenuBar* bar) : QObject(bar), bar_(bar)
    {
        bar->setStyle(KeyStyle());
        bar->installEventFilter(this);
        auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar);
        f10->setContext(Qt::WindowShortcut);
        connect(f10, &QShortcut::activated, this, &MenuBarKeys::TapAlt);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        QAction* chosen = bar_->activeAction();
        if (!chosen || chosen->menu() || !IsChooseKey(static_cast<QKeyEvent*>(event)->key()))
            return false;
        // The bar would run a title's command first and give the focus back
        // after it. A box that the command opens takes the focus meanwhile,
        // and when it closes the window hands the focus to the bar, where
        // typing goes nowhere. So the bar lets go of the keyboard first.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar_, &escape);
        if (chosen->isEnabled())
            chosen->trigger();
        return true;
    }

private:
    // The bar takes and leaves the keyboard on a lone Alt, pressed and
    // released with no other key between; F10 hands the window one.
    void TapAlt()
    {
        QWidget* window = bar_->window();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
    }

    QMenuBar* bar_;
};

} // namespace

void EnableMenuBarKeys(QMenuBar* bar) { new MenuBarKeys(bar); }

} // namespace platform
