// The marks on the main window's waveform: those in what the editor holds, in its frames, a
// mark that began before it from its first frame; "Markering" on a selection or the cursor,
// with the note asked for, its maker and time; a refused note told; a double click changing a
// mark and its menu deleting it.
#include "markwindows/WaveformMarks.h"

#include "markwindows/MarkWindowFixture.h"
#include "markwindows/frmMarkering.h"
#include "support/doubles/FakeAudioEditor.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int Rate = 8000;
constexpr qint64 Minute = 60 * Rate;

class MarkingEditor : public FakeAudioEditor {
public:
    void setMarks(std::vector<AudioMark> given) override { marks = std::move(given); }
    qint64 selectionStart() const override { return first; }
    qint64 selectionEnd() const override { return end; }
    qint64 frameCount() const override { return 60 * Minute; }
    std::vector<AudioMark> marks;
    qint64 first = 0;
    qint64 end = 0;
};

struct WaveformMarksTest : testing::Test, MarkWindowFixture {
    MarkingEditor editor;
    QWidget window;
    // The editor holds eight o'clock.
    WaveformMarks marks{WaveformMarksServices{editor, stores, actions,
                                              [this] {
                                                  return std::optional(LoadedClock(
                                                      at("17-12-2026 08:00"), Rate, 60 * Minute));
                                              }},
                        &window};

    static void typeNote(QDialog& dialog, const QString& note) {
        dynamic_cast<frmMarkering&>(dialog).txtNotitie->setText(note);
        dialog.accept();
    }
};

} // namespace

TEST_F(WaveformMarksTest, DrawsTheMarksOfWhatTheEditorHolds) {
    add("17-12-2026 08:15", "17-12-2026 08:16", u"interview"_s);
    add("17-12-2026 08:20:30", nullptr, u"klacht"_s);
    add("17-12-2026 07:59:30", "17-12-2026 08:00:30", u"over het uur"_s);
    add("17-12-2026 09:30", nullptr, u"later"_s);
    add("17-12-2026 08:40", nullptr, QString());
    marks.refresh();
    ASSERT_EQ(editor.marks.size(), 4U);
    const struct {
        qint64 first;
        qint64 end;
        QString toolTip;
        QString spoken;
    } expected[] = {
        {0, Minute / 2, u"over het uur"_s, u"07:59:30.000 tot 08:00:30.000 over het uur"_s},
        {15 * Minute, 16 * Minute, u"interview"_s, u"08:15:00.000 tot 08:16:00.000 interview"_s},
        {20 * Minute + Minute / 2, 20 * Minute + Minute / 2, u"klacht"_s, u"08:20:30.000 klacht"_s},
        {40 * Minute, 40 * Minute, u"(zonder notitie)"_s, u"08:40:00.000 (zonder notitie)"_s},
    };
    for (std::size_t index = 0; index < std::size(expected); ++index) {
        SCOPED_TRACE(index);
        const AudioMark& mark = editor.marks[index];
        EXPECT_EQ(mark.first, expected[index].first);
        EXPECT_EQ(mark.end, expected[index].end);
        EXPECT_EQ(mark.toolTip, expected[index].toolTip);
        EXPECT_EQ(mark.spoken, expected[index].spoken);
    }
}

TEST_F(WaveformMarksTest, MarkingTheSelectionOrTheCursorAsksForTheNote) {
    const struct {
        qint64 first;
        qint64 end;
        const char* from;
        const char* to;
    } rows[] = {
        {15 * Minute, 16 * Minute + Rate / 2, "17-12-2026 08:15:00.000", "17-12-2026 08:16:00.500"},
        {20 * Minute, 20 * Minute, "17-12-2026 08:20:00.000", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.from);
        editor.first = row.first;
        editor.end = row.end;
        dialogs.enqueue([&row](QDialog& dialog) {
            auto& form = dynamic_cast<frmMarkering&>(dialog);
            EXPECT_EQ(form.windowTitle(), u"Nieuwe markering"_s);
            EXPECT_EQ(form.txtVan->text(), QString::fromLatin1(row.from));
            EXPECT_EQ(form.txtTot->text(), QString::fromLatin1(row.to));
            typeNote(dialog, u"  de notitie "_s);
        });
        marks.markSelection();
    }
    const auto made = store().snapshot();
    ASSERT_EQ(made->size(), 2U);
    const usermarks::Mark& range = made->marks()[0];
    EXPECT_EQ(range.from, at("17-12-2026 08:15"));
    EXPECT_EQ(range.to, at("17-12-2026 08:16:00.5"));
    EXPECT_EQ(range.note, u"de notitie"_s);
    EXPECT_EQ(range.author, operations::markAuthor());
    EXPECT_EQ(range.created, units::instantOf(clock.now()));
    EXPECT_TRUE(made->marks()[1].isMoment());
    EXPECT_EQ(editor.marks.size(), 2U) << "drawn as soon as made";
    EXPECT_TRUE(messages.messages().isEmpty()) << messages.texts().join(u'\n').toStdString();
}

TEST_F(WaveformMarksTest, ACancelledOrRefusedMarkIsNotMade) {
    editor.first = editor.end = 5 * Minute;
    dialogs.enqueue([](QDialog& dialog) { dialog.reject(); });
    marks.markSelection();
    dialogs.enqueue([](QDialog& dialog) { typeNote(dialog, u"een\tnotitie"_s); });
    marks.markSelection();
    dialogs.enqueue([](QDialog& dialog) {
        dynamic_cast<frmMarkering&>(dialog).txtTot->setText(u"17-12-2026 07:00"_s);
        dialog.accept();
    });
    marks.markSelection();
    EXPECT_TRUE(store().snapshot()->empty());
    EXPECT_EQ(messages.texts(),
              (QStringList{u"De notitie is één regel, zonder regeleinden of tabs."_s,
                           u"Het einde van de markering ligt voor het begin."_s}));
}

TEST_F(WaveformMarksTest, ADoubleClickChangesAMarkAndItsMenuDeletesIt) {
    add("17-12-2026 08:15", "17-12-2026 08:16", u"interview"_s);
    add("17-12-2026 08:20", nullptr, u"klacht"_s);
    marks.refresh();
    dialogs.enqueue([](QDialog& dialog) { typeNote(dialog, u"klacht over het geluid"_s); });
    Q_EMIT editor.markActivated(1);
    EXPECT_EQ(store().snapshot()->marks()[1].note, u"klacht over het geluid"_s);
    EXPECT_EQ(editor.marks[1].toolTip, u"klacht over het geluid"_s);

    messages.answerWith(MessageAnswer::Yes);
    Q_EMIT editor.markMenuRequested(0, QPoint(10, 10));
    auto* menu = window.findChild<QMenu*>(u"mnuMarkering"_s);
    ASSERT_NE(menu, nullptr);
    QStringList items;
    for (const QAction* action : menu->actions())
        items.append(action->text());
    EXPECT_EQ(items, (QStringList{u"Markering wijzigen ..."_s, u"Markering verwijderen"_s}));
    menu->findChild<QAction*>(u"mnuMarkeringVerwijderen"_s)->trigger();
    EXPECT_EQ(messages.texts(), QStringList{u"De markering \"interview\" (17-12-2026 "
                                            u"08:15:00.000 tot 17-12-2026 08:16:00.000) "
                                            u"verwijderen?"_s});
    ASSERT_EQ(store().snapshot()->size(), 1U);
    EXPECT_EQ(editor.marks.size(), 1U);
}
