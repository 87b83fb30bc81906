// An LED-style panel: a caption in a text colour on a background colour. A click emits
// the panel's index, so a row of panels can share one handler.
// It may carry a mark: a small shape in its corner whose explanation follows the tooltip
// on a line of its own, and in the accessible description.
#pragma once

#include "ui/AccessibleText.h"
#include "ui/MarkShape.h"

#include <QColor>
#include <QWidget>

class LedPanel : public QWidget, public AccessibleText {
    Q_OBJECT
public:
    explicit LedPanel(QWidget* parent = nullptr, int index = 0);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    QColor backColor() const { return backColor_; }
    void setBackColor(const QColor& color);
    QColor foreColor() const { return foreColor_; }
    void setForeColor(const QColor& color);
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // The explanation is kept also without a shape: a panel whose state is not known says why.
    void setMark(MarkShape shape, const QString& explanation);
    void clearMark() { setMark(MarkShape::None, QString()); }
    MarkShape mark() const { return markShape_; }
    QString markExplanation() const { return markExplanation_; }
    // The tooltip with the mark's explanation under it.
    QString markedToolTip() const;

    QString visibleText() const override { return caption_; }
    QString descriptionText() const override;
    QAccessible::Role accessibleRole() const override;
    QSize sizeHint() const override;

    // Does what a mouse click does; assistive technology presses the panel through it.
    void click();

Q_SIGNALS:
    void clicked(int index);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // With keyboard focus, space and Enter click the panel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString caption_;
    QColor backColor_ = Qt::black;
    QColor foreColor_ = QColor(255, 255, 0);
    int index_ = 0;
    bool pressed_ = false;
    MarkShape markShape_ = MarkShape::None;
    QString markExplanation_;
};
