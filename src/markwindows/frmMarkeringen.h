// "Programma" > "Markeringen ...": the marks of a range of days in a list (date, time of day,
// length, note, who), filtered by a text as it is typed. A double click goes to a mark as
// "Ga naar tijd ..." goes to a moment; the buttons change or delete the chosen mark, or take
// the chosen marks as one file or to the CD writer's track list. The list follows the marks
// folder, also the changes other workstations make.
#pragma once

#include "usermarks/Mark.h"

#include <QDialog>
#include <functional>
#include <vector>

class Clock;
class MarkActions;
class MarkStores;
class MessageService;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

struct MarksListServices {
    MarkStores& stores;
    MarkActions& actions;
    MessageService& messages;
    const Clock& clock;
    // Shows the mark in the main window.
    std::function<void(const usermarks::Mark&)> goTo;
    // The chosen marks, in clock order, as one file or as tracks of the CD writer; none: no
    // such button.
    std::function<void(QWidget* owner, const std::vector<usermarks::Mark>&)> exportCompilation = {};
    std::function<void(QWidget* owner, const std::vector<usermarks::Mark>&)> toCdList = {};
};

class frmMarkeringen : public QDialog {
    Q_OBJECT
public:
    // Opens on the last seven days up to today.
    explicit frmMarkeringen(MarksListServices services, QWidget* parent = nullptr);

    // Reads the days' marks again and shows those the filter lets through.
    void reload();
    // Shows the marks read that the filter lets through.
    void applyFilter();

    QTreeWidget* list() const { return list_; }

private:
    std::vector<usermarks::Mark> chosen() const;
    const usermarks::Mark* markOf(int row) const;
    void goToRow(int row);
    void updateButtons();

    MarksListServices services_;
    std::vector<usermarks::Mark> marks_; // the days' marks, in clock order
    std::vector<usermarks::Mark> shown_; // those the filter lets through, row by row
    QString problems_;                   // the files of marks that could not be read
    QLineEdit* fromBox_;
    QLineEdit* toBox_;
    QLineEdit* filterBox_;
    QTreeWidget* list_;
    QLabel* countLabel_;
    QPushButton* goButton_;
    QPushButton* editButton_;
    QPushButton* deleteButton_;
    QPushButton* exportButton_ = nullptr;
    QPushButton* cdButton_ = nullptr;
};
