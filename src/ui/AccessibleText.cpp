/*
 * Describes widgets that implement AccessibleText to Qt's accessibility layer. The factory chooses
 * the interface by widget type: a gauge adds a numeric value, the play button adds a child for
 * each key, and the rest give text, role and actions. Answers are read from the widget when asked,
 * so there is no copied state to refresh. Qt does not consult the factory until
 * installAccessibleTextFactory has run, and a changed name has to be announced through
 * notifyAccessibleNameChanged.
 */
#include "ui/AccessibleText.h"

#include "ui/LedGauge.h"
#include "ui/LedPanel.h"
#include "ui/PlayButton.h"

#include <QAccessibleWidget>
#include <QPointer>

namespace {

// The text source is the widget itself, seen through its other base class, so the reference is
// good for as long as the widget exists.
class AccessibleTextWidget : public QAccessibleWidget {
public:
    AccessibleTextWidget(QWidget* widget, const AccessibleText& source)
        : QAccessibleWidget(widget, source.accessibleRole()), textSource_(source) {
        // Objects connected to this signal are reported to assistive tools as controlled by the
        // panel.
        if (qobject_cast<LedPanel*>(widget))
            addControllingSignal(QStringLiteral("clicked(int)"));
    }

    QString text(QAccessible::Text kind) const override {
        switch (kind) {
        // A name set on the widget wins over the text it shows.
        case QAccessible::Name:
            return widget()->accessibleName().isEmpty() ? textSource_.visibleText()
                                                        : widget()->accessibleName();
        case QAccessible::Description:
            // Falls back in three steps: the description set on the widget, the one its text
            // source gives, then the tooltip.
            if (!widget()->accessibleDescription().isEmpty())
                return widget()->accessibleDescription();
            if (const QString described = textSource_.descriptionText(); !described.isEmpty())
                return described;
            return widget()->toolTip();
        default:
            return QAccessibleWidget::text(kind);
        }
    }

    // Asked again each time, because the base class keeps the role it was given at construction
    // and would miss a change.
    QAccessible::Role role() const override { return textSource_.accessibleRole(); }

    QStringList actionNames() const override {
        // A panel offers the press action only while its role is a button.
        if (qobject_cast<LedPanel*>(widget()) && role() == QAccessible::Button)
            return {pressAction()};
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (auto* panel = qobject_cast<LedPanel*>(widget()); panel && action == pressAction())
            panel->click();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    const AccessibleText& textSource_;
};

// Adds the value interface to the text, so that a reader can obtain the number and its range as
// well as the words.
class AccessibleGauge : public AccessibleTextWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleGauge(LedGauge* gauge) : AccessibleTextWidget(gauge, *gauge) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast matters: the value interface is a second base at its own address, and a plain
        // this turned into void* would point to the wrong part of the object.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return AccessibleTextWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Value)
            return QString::number(gauge()->value());
        return AccessibleTextWidget::text(kind);
    }

    QVariant currentValue() const override { return gauge()->value(); }
    // The gauge only displays, so a value set from outside is ignored.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return LedGauge::Maximum; }
    QVariant minimumValue() const override { return LedGauge::Minimum; }
    QVariant minimumStepSize() const override { return 1; }

private:
    // Holds without a check because the constructor accepts nothing but a LedGauge.
    LedGauge* gauge() const { return static_cast<LedGauge*>(widget()); }
};

// One key of the play-button control; it has no widget of its own.
class AccessiblePlayKey : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AccessiblePlayKey(PlayButton* control, int position)
        : playButton_(control), keyPosition_(position) {}

    // The QPointer turns null when the control is destroyed. An interface can still be held at
    // that time, so the methods that use the control test it first.
    bool isValid() const override { return !playButton_.isNull(); }
    // With no object behind it Qt cannot look this interface up by object; AccessiblePlayButton
    // registers it and keeps its id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override {
        return playButton_ ? QAccessible::queryAccessibleInterface(playButton_) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? PlayButton::keyName(button()) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!playButton_)
            return {};
        // The key's rectangle is relative to the control, while accessibility expects screen
        // coordinates; only the corner has to be mapped.
        const QRect key = playButton_->keyRect(keyPosition_);
        return {playButton_->mapToGlobal(key.topLeft()), key.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State result;
        // A key is disabled along with the whole control or when its own button is not available.
        // Without a control it reads as disabled and invisible.
        result.disabled =
            !playButton_ || !playButton_->isEnabled() || !playButton_->isAvailable(button());
        result.invisible = !playButton_ || !playButton_->isVisible();
        return result;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
    void doAction(const QString& action) override {
        if (playButton_ && action == pressAction())
            playButton_->press(button());
    }

private:
    // The position indexes Order and must be below KeyCount, which the loop creating the keys
    // ensures.
    PlayButton::Button button() const { return PlayButton::Order[keyPosition_]; }

    QPointer<PlayButton> playButton_;
    int keyPosition_;
};

// Owns the keys' registrations: the constructor registers one interface for each position and the
// destructor removes them, so index, position and place in keyIds_ are the same number.
class AccessiblePlayButton : public AccessibleTextWidget {
public:
    explicit AccessiblePlayButton(PlayButton* control) : AccessibleTextWidget(control, *control) {
        for (int position = 0; position < PlayButton::KeyCount; ++position) {
            auto* key = new AccessiblePlayKey(control, position);
            // Registering hands the key to Qt's cache, which deletes it when the id is given back;
            // deleting the pointer here as well would free it twice.
            keyIds_.append(QAccessible::registerAccessibleInterface(key));
        }
    }
    ~AccessiblePlayButton() override {
        // The keys have no QObject whose destruction could clear them from the cache, so they
        // would stay there without this.
        for (QAccessible::Id id : keyIds_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return PlayButton::KeyCount; }
    QAccessibleInterface* child(int index) const override {
        return index >= 0 && index < keyIds_.size()
                   ? QAccessible::accessibleInterface(keyIds_[index])
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* key) const override {
        // Comparing pointers works because the cache returns the same registered object for an id.
        for (int index = 0; index < keyIds_.size(); ++index)
            if (QAccessible::accessibleInterface(keyIds_[index]) == key)
                return index;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Takes screen coordinates, as rect() gives them. A point between the keys belongs to no
        // child.
        for (int index = 0; index < keyIds_.size(); ++index)
            if (child(index)->rect().contains(x, y))
                return child(index);
        return nullptr;
    }

private:
    QList<QAccessible::Id> keyIds_;
};

QAccessibleInterface* accessibleTextFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    // A cast sideways, from QObject to another base of the same widget, which needs the run-time
    // type.
    auto* source = dynamic_cast<AccessibleText*>(object);
    // Null tells Qt that this factory does not handle the object, so it can try others.
    if (!widget || !source)
        return nullptr;
    // The special types are tested first, since the general interface at the end would accept them
    // too and lose the value or the keys.
    if (auto* gauge = qobject_cast<LedGauge*>(widget))
        return new AccessibleGauge(gauge);
    if (auto* control = qobject_cast<PlayButton*>(widget))
        return new AccessiblePlayButton(control);
    return new AccessibleTextWidget(widget, *source);
}

} // namespace

void installAccessibleTextFactory() {
    // The initialiser of a local static runs once, so later calls do nothing.
    static const bool installed = [] {
        QAccessible::installFactory(accessibleTextFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// For use when the text shown changes: it doubles as the name of a widget without one of its own,
// and Qt does not notice that by itself. The event may live on the stack because it is handled
// before the call returns.
void notifyAccessibleNameChanged(QObject* widget) {
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}
