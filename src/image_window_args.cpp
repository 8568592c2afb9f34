/*
 * Moves the image window's arguments through the command line of a second program instance as
 * JSON. toJson writes the three members in a fixed order, fromJson reads back whichever string
 * members exist, and imageWindowArgumentsFrom takes the JSON from the third argument.
 */
#include "image_window_args.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// One JSON string literal, quotes included, escaped as the JSON writer does.
QString jsonString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Wrapping the text in a one-element array lets the writer escape it; cutting the first and
    // last byte drops "[" and "]" and leaves the quoted literal.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

QString ImageWindowArguments::toJson() const
{
    return QStringLiteral("{\"viewPath\":") + jsonString(viewPath) + QStringLiteral(",\"deviceName\":")
        + jsonString(deviceName) + QStringLiteral(",\"direction\":") + jsonString(direction) + QLatin1Char('}');
}

ImageWindowArguments ImageWindowArguments::fromJson(const QString &json)
{
    ImageWindowArguments args;
    if (json.isEmpty())
        return args;
    const QJsonObject o = QJsonDocument::fromJson(json.toUtf8()).object();
    auto take = [&o](const char *key, QString &into) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            into = v.toString();
    };
    take("viewPath", args.viewPath);
    take("deviceName", args.deviceName);
    take("direction", args.direction);
    return args;
}

QString ImageWindowArguments::windowTitle() const
{
    return deviceName.toUpper() + QStringLiteral(" - ") + direction.toUpper();
}

bool isImageWindowMode(const QStringList &arguments)
{
    return !arguments.isEmpty() && arguments.first() == QLatin1String("multi_window");
}

ImageWindowArguments imageWindowArgumentsFrom(const QStringList &arguments)
{
    // value(2) is empty when fewer than three arguments are given, so the defaults result.
    return ImageWindowArguments::fromJson(arguments.value(2));
}
