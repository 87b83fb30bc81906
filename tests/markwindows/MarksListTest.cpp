// "Markeringen ...": the marks of a range of days in clock order with their columns, filtered
// as a text is typed (note or maker, any case), the days typed, a damaged mark file named,
// the list following the store, a double click going to the mark, and a mark changed or
// deleted from the list.
#include "markwindows/MarkWindowFixture.h"
#include "markwindows/frmMarkering.h"
#include "markwindows/frmMarkeringen.h"
#include "usermarks/MarkFile.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct MarksListTest : testing::Test, MarkWindowFixture {
    std::vector<usermarks::Mark> wentTo;
    std::unique_ptr<frmMarkeringen> window;

    void SetUp() override {
        add("17-12-2026 08:15", "17-12-2026 08:16", u"interview met de burgemeester"_s);
        add("17-12-2026 08:20", nullptr, u"klacht over het geluid"_s, u"jan"_s);
        add("18-12-2026 09:00", "18-12-2026 09:00:30", u"jingle viel weg"_s);
        add("01-12-2026 10:00", "01-12-2026 10:05", u"oud nieuws"_s);
        window = std::make_unique<frmMarkeringen>(
            MarksListServices{stores, actions, messages, clock,
                              [this](const usermarks::Mark& mark) { wentTo.push_back(mark); }});
        window->show();
    }
    QList<QStringList> rows() const {
        QList<QStringList> rows;
        const QTreeWidget* list = window->list();
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < list->columnCount(); ++column)
                cells.append(list->topLevelItem(row)->text(column));
            rows.append(cells);
        }
        return rows;
    }
    QStringList notes() const {
        QStringList notes;
        for (const QStringList& row : rows())
            notes.append(row.at(3));
        return notes;
    }
    QLineEdit* box(const char* name) const {
        return window->findChild<QLineEdit*>(QLatin1String(name));
    }
    QString count() const { return window->findChild<QLabel*>(u"lblAantal"_s)->text(); }
    QPushButton* button(const char* name) const {
        return window->findChild<QPushButton*>(QLatin1String(name));
    }
    void choose(int row) { window->list()->setCurrentItem(window->list()->topLevelItem(row)); }
};

} // namespace

TEST_F(MarksListTest, ShowsTheLastWeeksMarksInClockOrder) {
    EXPECT_EQ(window->windowTitle(), u"Markeringen"_s);
    const QTreeWidgetItem* header = window->list()->headerItem();
    EXPECT_EQ((QStringList{header->text(0), header->text(1), header->text(2), header->text(3),
                           header->text(4)}),
              (QStringList{u"Datum"_s, u"Tijd"_s, u"Lengte"_s, u"Notitie"_s, u"Door"_s}));
    EXPECT_EQ(box("txtVanDatum")->text(), u"12-12-2026"_s);
    EXPECT_EQ(box("txtTotDatum")->text(), u"18-12-2026"_s);
    EXPECT_EQ(
        rows(),
        (QList<QStringList>{
            {u"17-12-2026"_s, u"08:15:00"_s, u"00:01:00"_s, u"interview met de burgemeester"_s,
             u"eva"_s},
            {u"17-12-2026"_s, u"08:20:00"_s, u"moment"_s, u"klacht over het geluid"_s, u"jan"_s},
            {u"18-12-2026"_s, u"09:00:00"_s, u"00:00:30"_s, u"jingle viel weg"_s, u"eva"_s},
        }));
    EXPECT_EQ(count(), u"3 markeringen"_s);
    EXPECT_EQ(window->focusWidget(), box("txtZoeken")) << "what is looked for is typed first";
}

TEST_F(MarksListTest, TypingFiltersTheListAsYouType) {
    const struct {
        const char* typed;
        QStringList notes;
        const char* count;
    } rows[] = {
        {"GELUID", {u"klacht over het geluid"_s}, "1 van 3 markeringen"},
        {"eva", {u"interview met de burgemeester"_s, u"jingle viel weg"_s}, "2 van 3 markeringen"},
        {"w", {u"interview met de burgemeester"_s, u"jingle viel weg"_s}, "2 van 3 markeringen"},
        {"zzz", {}, "0 van 3 markeringen"},
        {"",
         {u"interview met de burgemeester"_s, u"klacht over het geluid"_s, u"jingle viel weg"_s},
         "3 markeringen"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        box("txtZoeken")->clear();
        QTest::keyClicks(box("txtZoeken"), QString::fromLatin1(row.typed));
        EXPECT_EQ(notes(), row.notes);
        EXPECT_EQ(count(), QString::fromLatin1(row.count));
    }
}

TEST_F(MarksListTest, TheDaysAreTyped) {
    box("txtVanDatum")->setText(u"2026-12-01"_s);
    Q_EMIT box("txtVanDatum")->editingFinished();
    EXPECT_EQ(notes().size(), 4);
    EXPECT_EQ(notes().front(), u"oud nieuws"_s);
    box("txtTotDatum")->setText(u"17-12-2026"_s);
    Q_EMIT box("txtTotDatum")->editingFinished();
    EXPECT_EQ(notes(), (QStringList{u"oud nieuws"_s, u"interview met de burgemeester"_s,
                                    u"klacht over het geluid"_s}));
    box("txtTotDatum")->setText(u"morgen"_s);
    Q_EMIT box("txtTotDatum")->editingFinished();
    EXPECT_TRUE(notes().isEmpty());
    EXPECT_EQ(count(),
              u"0 markeringen\nTyp beide datums als dd-mm-jjjj, bijvoorbeeld 17-12-2026."_s);
}

TEST_F(MarksListTest, FollowsTheStoreAndNamesADamagedFile) {
    add("18-12-2026 10:00", nullptr, u"later gemaakt"_s);
    EXPECT_EQ(notes().constLast(), u"later gemaakt"_s) << "a new mark shows at once";

    const QString damaged =
        store().folder() + u'/' + usermarks::markFileName(usermarks::newMarkId());
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"half\":");
    file.close();
    store().rescan();
    EXPECT_EQ(notes().size(), 4) << "the others are still listed";
    EXPECT_TRUE(
        count().startsWith(u"4 markeringen\nOnleesbaar en overgeslagen: "_s + damaged + u" ("_s))
        << count().toStdString();
}

TEST_F(MarksListTest, ADoubleClickGoesToTheMark) {
    const QTreeWidget* list = window->list();
    const QRect second = list->visualItemRect(list->topLevelItem(1));
    // A double click: the press and release of the first click, then the second.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    ASSERT_EQ(wentTo.size(), 1U);
    EXPECT_EQ(wentTo.front().note, u"klacht over het geluid"_s);
    EXPECT_EQ(wentTo.front().from, at("17-12-2026 08:20"));
}

TEST_F(MarksListTest, AMarkIsChangedOrDeletedFromTheList) {
    choose(0);
    dialogs.enqueue([](QDialog& dialog) {
        auto& form = dynamic_cast<frmMarkering&>(dialog);
        EXPECT_EQ(form.windowTitle(), u"Markering wijzigen"_s);
        EXPECT_EQ(form.txtVan->text(), u"17-12-2026 08:15:00.000"_s);
        EXPECT_EQ(form.txtTot->text(), u"17-12-2026 08:16:00.000"_s);
        form.txtTot->setText(u"17-12-2026 08:17:30"_s);
        form.txtNotitie->setText(u"interview met de wethouder"_s);
        dialog.accept();
    });
    button("cmdWijzigen")->click();
    EXPECT_EQ(rows().front(), (QStringList{u"17-12-2026"_s, u"08:15:00"_s, u"00:02:30"_s,
                                           u"interview met de wethouder"_s, u"eva"_s}));

    choose(1);
    button("cmdVerwijderen")->click();
    EXPECT_EQ(notes().size(), 3) << "\"Nee\" keeps it";
    messages.answerWith(MessageAnswer::Yes);
    messages.clear();
    button("cmdVerwijderen")->click();
    EXPECT_EQ(messages.texts(),
              QStringList{u"De markering \"klacht over het geluid\" (17-12-2026 08:20:00.000) "
                          u"verwijderen?"_s});
    EXPECT_EQ(notes(), (QStringList{u"interview met de wethouder"_s, u"jingle viel weg"_s}));
    EXPECT_EQ(store().snapshot()->size(), 3U) << "the old mark is still there";
}
