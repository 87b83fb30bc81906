#include "Main.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zendarc"));
    Main();
    return QApplication::exec();
}
