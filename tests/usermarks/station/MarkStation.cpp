// A workstation for the two-workstation tests: a marks store on the folder its settings
// file names, rescanning at the period given and never told of changes by a watcher, as on a
// network share. It reads commands on standard input ("add NOTE" makes a mark by the login
// name; "flood BYTES [ID LETTER]" rewrites one mark with notes of that size until it is
// killed) and says
// on standard output which marks it sees ("seen NOTE by AUTHOR") and what it wrote.
#include "operations/MarkEditing.h"
#include "operations/MarkFolder.h"
#include "platform/UserFolders.h"
#include "settings/ZendarcSettings.h"
#include "usermarks/MarkFile.h"
#include "usermarks/MarkStore.h"

#include <QCoreApplication>
#include <QSet>
#include <QSocketNotifier>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& line) {
    const QByteArray bytes = (line + u'\n').toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// Rewrites the mark with id (a new one when empty) with notes of one letter, letter and the
// next by turns, until it is killed.
[[noreturn]] void flood(usermarks::MarkStore& store, qsizetype bytes, const QString& id,
                        char16_t letter) {
    usermarks::Mark mark{id.isEmpty() ? usermarks::newMarkId() : id,
                         0,
                         units::NanosPerSecond,
                         {},
                         operations::markAuthor(),
                         0,
                         0};
    for (int round = 0;; ++round) {
        mark.note = QString(bytes, QChar(static_cast<char16_t>(letter + round % 2)));
        mark.changed = round;
        if (!store.put(mark))
            std::_Exit(3);
        say(QStringLiteral("wrote %1").arg(round));
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const ZendarcSettings settings = ZendarcSettings::read(QString::fromLocal8Bit(argv[1]));
    const zendarc::Result<QString> folder = operations::markFolderFor(
        settings.marksFolder, settings.recordingsFolder, userDataFolder());
    if (!folder)
        return 2;
    usermarks::MarkStore::Options options;
    options.rescanPeriod = std::chrono::milliseconds(std::atoi(argv[2]));
    options.watch = false;
    usermarks::MarkStore store(*folder, options);

    QSet<QString> seen;
    const auto report = [&] {
        for (const usermarks::Mark& mark : store.snapshot()->marks())
            if (!seen.contains(mark.id + mark.note.left(40))) {
                seen.insert(mark.id + mark.note.left(40));
                say(QStringLiteral("seen %1 by %2").arg(mark.note.left(40), mark.author));
            }
        for (const usermarks::MarkProblem& problem : store.problems())
            say(QStringLiteral("problem %1: %2").arg(problem.file, problem.reason));
    };
    QObject::connect(&store, &usermarks::MarkStore::changed, report);

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        for (const QString& line :
             QString::fromUtf8(buffer, got).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QStringLiteral("add "))) {
                const auto added =
                    operations::addMark(store, {0, 0, line.mid(4)}, operations::markAuthor(), 0);
                say(added ? QStringLiteral("added ") + added->id
                          : QStringLiteral("failed ") + QString::fromStdString(added.message()));
            } else if (line.startsWith(QStringLiteral("flood "))) {
                // "flood BYTES [ID LETTER]"
                const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
                flood(store, words.value(1).toLongLong(), words.value(2),
                      words.size() > 3 ? words.at(3).front().unicode() : u'a');
            }
        }
    });
    say(QStringLiteral("ready"));
    report();
    return QCoreApplication::exec();
}
