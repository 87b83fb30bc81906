// The log of a failure: its detail goes to Qt's log under the program's own category, with
// the message beside it, and the message comes back unchanged as the text a window shows.
#include "result/FailureLog.h"

#include "support/FailureLogCapture.h"

#include <gtest/gtest.h>

namespace {

const QString Message = QStringLiteral("De schijf van /media/usb is vol; één kopie is gebleven.");
const QString Detail = QStringLiteral("/media/usb/.zendarc-x.part: No space left on device");

TEST(FailureLog, logsTheDetailWithTheMessageAsAWarningOfItsOwnCategory) {
    {
        const FailureLogCapture log;
        const QString shown = zendarc::reportFailure(zendarc::failure(Message, Detail));
        EXPECT_EQ(shown, Message);
        EXPECT_EQ(log.lines(), QStringList{Message + QStringLiteral(" (") + Detail + u')'});
        EXPECT_TRUE(log.allWarnings());
    }
    const FailureLogCapture log;
    zendarc::logFailure(zendarc::failure(Message));
    EXPECT_EQ(log.lines(), QStringList{Message});
}

TEST(FailureLog, qtTextsComeBackAsTheyWere) {
    const zendarc::Failure failure = zendarc::failure(Message, Detail);
    EXPECT_EQ(zendarc::messageText(failure), Message);
    EXPECT_EQ(zendarc::detailText(failure), Detail);
    // UTF-8 in the plain C++ side, as the layers without Qt write it.
    EXPECT_EQ(failure.message, std::string("De schijf van /media/usb is vol; \xC3\xA9\xC3\xA9n "
                                           "kopie is gebleven."));
    EXPECT_EQ(zendarc::messageText({"Het bestand is weg.", {}}),
              QStringLiteral("Het bestand is weg."));
}

} // namespace
