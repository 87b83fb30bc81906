// Painted widgets draw their text themselves, so Qt's accessibility layer cannot see it.
// They describe themselves through AccessibleText; installAccessibleTextFactory() lets screen
// readers and UI automation read the shown text as the accessible name and the tooltip as
// the accessible description.
#pragma once

#include <QAccessible>
#include <QString>

class AccessibleText {
public:
    virtual ~AccessibleText() = default;
    // The text the user sees on the widget now; empty when it shows none.
    virtual QString visibleText() const = 0;
    virtual QAccessible::Role accessibleRole() const = 0;
    // The description when it says more than the tooltip; empty: the tooltip.
    virtual QString descriptionText() const { return {}; }
};

// Safe to call more than once; every painted widget calls it in its constructor.
void installAccessibleTextFactory();

// Tells assistive technology that a painted widget's shown text changed.
void notifyAccessibleNameChanged(QObject* widget);
