// Collects what is logged under "zendarc.failure" while it lives, in place of printing it;
// everything else goes on to the handler that was installed before. One at a time.
#pragma once

#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cstring>

class FailureLogCapture {
public:
    FailureLogCapture() : previous_(qInstallMessageHandler(&FailureLogCapture::handle)) {
        current() = this;
    }
    ~FailureLogCapture() {
        qInstallMessageHandler(previous_);
        current() = nullptr;
    }
    FailureLogCapture(const FailureLogCapture&) = delete;
    FailureLogCapture& operator=(const FailureLogCapture&) = delete;

    // The lines logged, oldest first, and whether each was a warning.
    const QStringList& lines() const { return lines_; }
    bool allWarnings() const { return allWarnings_; }

private:
    static FailureLogCapture*& current() {
        static FailureLogCapture* capture = nullptr;
        return capture;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        FailureLogCapture* capture = current();
        if (capture != nullptr && context.category != nullptr &&
            std::strcmp(context.category, "zendarc.failure") == 0) {
            capture->lines_.append(text);
            capture->allWarnings_ = capture->allWarnings_ && type == QtWarningMsg;
        } else if (capture != nullptr && capture->previous_ != nullptr) {
            capture->previous_(type, context, text);
        }
    }

    QtMessageHandler previous_;
    QStringList lines_;
    bool allWarnings_ = true;
};
