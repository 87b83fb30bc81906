// A set of discs: a track list larger than the disc in the tray spread over several discs at
// track boundaries, written one after another. The first disc takes what fits in its free
// space, every later one a whole blank disc. While a set runs the writer holds only the
// tracks of its current disc; when it ends the whole list comes back.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CdWriterHost;
class MessageService;
class QWidget;

class DiscSetFlow {
public:
    // `showListTitle` puts the title of the track list on the window; `listChanged` shows the
    // writer's track list and capacity again.
    DiscSetFlow(CdWriterHost& host, MessageService& messages, QWidget* window,
                std::function<void(const QString& title)> showListTitle,
                std::function<void()> listChanged);

    bool isRunning() const { return setDisc_ != 0; }
    // True when the write dialog is to open: the list fits, cannot be spread (the writer
    // then refuses it), or goes as a set, its first disc loaded.
    bool offer();
    // The disc in the tray can take the set's current disc; tells the user when not.
    bool discFits();
    // After a disc was written: loads the next one and asks for its disc until one is
    // writable (true) or the user stops the set (false); false too after the last disc.
    bool next();
    // Tells the user how far the set came and ends it.
    void stop();

private:
    void loadDisc(int disc);
    void end();
    QString discName(int disc) const;

    CdWriterHost& host_;
    MessageService& messages_;
    QWidget* window_;
    std::function<void(const QString&)> showListTitle_;
    std::function<void()> listChanged_;

    // The whole list, the tracks of each disc, the disc in the writer (1-based; 0 no set).
    QStringList setFiles_;
    QList<int> setTracks_;
    int setDisc_ = 0;
    int setDiscsWritten_ = 0;
};
