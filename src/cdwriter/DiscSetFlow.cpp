#include "cdwriter/DiscSetFlow.h"

#include "burn/api/CdWriter.h"
#include "cdwriter/CdWriterHost.h"
#include "cdwriter/rules/CdNumberFormat.h"
#include "ui/MessageService.h"

#include <QLocale>
#include <utility>

namespace {

constexpr int DiscEmpty = 0;

} // namespace

DiscSetFlow::DiscSetFlow(CdWriterHost& host, MessageService& messages, QWidget* window,
                         std::function<void(const QString& title)> showListTitle,
                         std::function<void()> listChanged)
    : host_(host), messages_(messages), window_(window), showListTitle_(std::move(showListTitle)),
      listChanged_(std::move(listChanged)) {}

// The total comes from setTracks_, so this works only between the filling and the clearing of that
// list.
QString DiscSetFlow::discName(int disc) const {
    return QStringLiteral("Schijf %1 van %2").arg(disc).arg(setTracks_.size());
}

bool DiscSetFlow::offer() {
    CdWriter& writer = host_.pWriter();
    if (!writer.AtipValid())
        return true;
    const std::int32_t capacity = writer.AtipCapacity();
    const std::int32_t free = capacity - writer.DiscUsedSize();
    if (writer.EstimatedWriteSize() <= free)
        return true;
    const QList<int> discs = writer.TracksPerDisc(free, capacity);
    if (discs.size() < 2)
        return true;
    setTracks_ = discs;
    QStringList plan;
    int first = 1;
    for (int disc = 1; disc <= discs.size(); ++disc) {
        const int count = discs[disc - 1];
        if (count > CdWriter::MaxTracks) {
            messages_.show(
                window_, QStringLiteral("%1 zou %2 tracks krijgen; op een CD passen er ten hoogste "
                                        "%3. Kies langere tracks.")
                             .arg(discName(disc))
                             .arg(count)
                             .arg(CdWriter::MaxTracks));
            setTracks_.clear();
            return false;
        }
        const int last = first + count - 1;
        plan.append(
            discName(disc) + QStringLiteral(": track ") +
            (count == 1 ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last)));
        first = last + 1;
    }
    const QString question =
        QStringLiteral("De tracks passen niet op deze CD. Ze kunnen over %1 schijven verdeeld "
                       "worden, de ene na de andere te schrijven:\n\n%2\n\nZo schrijven?")
            .arg(discs.size())
            .arg(plan.join(u'\n'));
    if (messages_.ask(window_, question) != MessageAnswer::Yes) {
        setTracks_.clear();
        return false;
    }
    setFiles_.clear();
    for (int n = 0; n < writer.TrackCount(); ++n) {
        writer.setCurrentTrack(n);
        setFiles_.append(writer.TrackFile());
    }
    setDiscsWritten_ = 0;
    loadDisc(1);
    return true;
}

// Needs setFiles_ and setTracks_ filled and a disc from 1 to the number of discs.
void DiscSetFlow::loadDisc(int disc) {
    CdWriter& writer = host_.pWriter();
    // Removing from the end keeps the index valid as the list shrinks.
    while (writer.TrackCount() > 0)
        writer.RemoveTrack(writer.TrackCount() - 1);
    // Skips the tracks of earlier discs: with counts 12, 8 and 9, disc 3 starts at index 20 and
    // takes files 20 to 28.
    int first = 0;
    for (int earlier = 1; earlier < disc; ++earlier)
        first += setTracks_[earlier - 1];
    for (int n = first; n < first + setTracks_[disc - 1]; ++n)
        writer.AddTrack(setFiles_[n]);
    setDisc_ = disc;
    writer.setDiscInSet(disc, static_cast<int>(setTracks_.size()));
    const QString title = QStringLiteral("Tracklijst - ") + discName(disc);
    showListTitle_(title);
    writer.setCurrentTrack(0);
    listChanged_();
}

// The disc in the tray must hold the tracks of the set's disc, and a later disc of the set
// must be blank: a disc changed between two of them is checked again.
bool DiscSetFlow::discFits() {
    CdWriter& writer = host_.pWriter();
    const QString disc = discName(setDisc_);
    // Disc 1 may already hold data, as its share was planned for the free space; later shares were
    // planned for a blank disc.
    if (setDisc_ > 1 && writer.DiscStatus() != DiscEmpty) {
        messages_.show(
            window_, QStringLiteral("%1 moet op een lege CD; op deze CD staat al iets.").arg(disc));
        return false;
    }
    const std::int32_t needed = writer.EstimatedWriteSize();
    const std::int32_t free = writer.AtipCapacity() - writer.DiscUsedSize();
    if (writer.AtipValid() && needed > free) {
        const QString separator = QLocale::system().decimalPoint();
        messages_.show(
            window_,
            QStringLiteral("%1 past niet op deze CD: er is %2 nodig en er is %3 vrij.")
                .arg(disc,
                     CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(needed), separator),
                     CdNumberFormat::usedSpaceText(CdNumberFormat::megabytes(free), separator)));
        return false;
    }
    return true;
}

bool DiscSetFlow::next() {
    // After a write outside a set there is nothing to continue.
    if (setDisc_ == 0)
        return false;
    const int discs = static_cast<int>(setTracks_.size());
    // Recorded before loadDisc moves setDisc_ on, so stop reports the discs written and not the
    // one loaded.
    setDiscsWritten_ = setDisc_;
    if (setDisc_ == discs) {
        // end clears setTracks_, which is why the total was copied to discs beforehand.
        end();
        messages_.show(window_, QStringLiteral("Alle %1 schijven zijn geschreven.").arg(discs));
        return false;
    }
    // Named now, because loadDisc changes setDisc_ and the next call to discName gives the new
    // disc.
    const QString written = discName(setDisc_);
    loadDisc(setDisc_ + 1);
    const QString next = discName(setDisc_).toLower();
    const QString prompt = QStringLiteral("%1 is geschreven. Leg een lege CD in de schrijver voor "
                                          "%2.\n\nKies Ja om %2 te schrijven, of Nee om de "
                                          "reeks te stoppen.")
                               .arg(written, next);
    // A Yes with a disc that is not writable asks again; only a writable disc or another answer
    // leaves the loop.
    for (;;) {
        if (messages_.ask(window_, prompt) != MessageAnswer::Yes) {
            stop();
            return false;
        }
        if (host_.DiscWritable())
            return true;
    }
}

// The message comes before end, which clears the total it shows.
void DiscSetFlow::stop() {
    messages_.show(window_,
                   QStringLiteral("De reeks is gestopt: %1 van de %2 schijven zijn geschreven.")
                       .arg(setDiscsWritten_)
                       .arg(setTracks_.size()));
    end();
}

// The whole list comes back, so the set can be written again.
void DiscSetFlow::end() {
    CdWriter& writer = host_.pWriter();
    while (writer.TrackCount() > 0)
        writer.RemoveTrack(writer.TrackCount() - 1);
    // Copied back in the saved order before setFiles_ is cleared; an empty list leaves no track to
    // select.
    for (const QString& file : std::as_const(setFiles_))
        writer.AddTrack(file);
    setFiles_.clear();
    setTracks_.clear();
    setDisc_ = 0;
    writer.setDiscInSet(0, 0);
    showListTitle_(QStringLiteral("Tracklijst"));
    if (writer.TrackCount() > 0)
        writer.setCurrentTrack(0);
    listChanged_();
}
