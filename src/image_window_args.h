#pragma once
// The image window's arguments: what the device picture panel hands to a new
// program instance, and what that instance reads back.
#include <QString>
#include <QStringList>

struct ImageWindowArguments {
    QString viewPath = QStringLiteral("asset/img/no_image.png");
    QString deviceName;
    QString direction;

    // Compact JSON with the keys in the order viewPath, deviceName, direction
    // (written by hand: QJsonObject would sort them).
    QString toJson() const;
    // An empty text is an empty object; a missing member, or one that is no
    // text, keeps its default; a text that is no JSON object gives the defaults.
    static ImageWindowArguments fromJson(const QString &json);

    // The device id and the direction label in capitals, joined by " - ".
    QString windowTitle() const;
};

// The program's arguments (without the program name) ask for an image window.
bool isImageWindowMode(const QStringList &arguments);
// The image window's arguments from such a command line: the second argument
// is the window number (not used further), the third the JSON text.
ImageWindowArguments imageWindowArgumentsFrom(const QStringList &arguments);
