// The yardstick of the start-up benchmark: a bare window of the main window's
// size with one Japanese label in Noto Sans CJK JP, and nothing else.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include "common/first_paint.h"

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1200, 720);
    auto *label = new QLabel(QStringLiteral("デバイスが見つかりません"), &window);
    QFont font(QStringLiteral("Noto Sans CJK JP"));
    font.setPixelSize(14);
    label->setFont(font);
    label->move(24, 24);
    reportFirstPaint(&window);
    window.show();
    return app.exec();
}
