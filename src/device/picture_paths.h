#pragma once
// Where the program finds its pictures. Paths are relative to the repository
// root, which is also their place in the resources (":/" + path).
#include <QPixmap>
#include <QString>

namespace tavrik::pictures {

inline const QString noImage = QStringLiteral("asset/img/no_image.png");
inline const QString makerLogo = QStringLiteral("asset/img/icon/tavrik-device.png");
inline const QString pad = QStringLiteral("asset/img/pad.png");
inline const QString stickView = QStringLiteral("asset/img/stick-view.png");
inline const QString rovaneElevation = QStringLiteral("asset/img/rovaneElevation.png");

// "asset/img/icon/" + device id + ".png".
inline QString deviceIcon(const QString &deviceId)
{
    return QStringLiteral("asset/img/icon/") + deviceId + QStringLiteral(".png");
}

// A direction label as the key layout picture's name writes it: "flip" ->
// "Flip", "rh" -> "RH", "" -> "".
inline QString fileLabel(const QString &direction)
{
    QString label = direction;
    if (label.size() > 2)
        label[0] = label[0].toUpper();
    else
        label = label.toUpper();
    return label;
}

// The key layout picture: "asset/", the id without its first "tavrik-",
// "/img/Key", the file label of the direction and ".png".
inline QString keyLayout(const QString &deviceId, const QString &direction)
{
    QString model = deviceId;
    const qsizetype at = model.indexOf(QStringLiteral("tavrik-"));
    if (at >= 0)
        model.remove(at, 7);
    return QStringLiteral("asset/") + model + QStringLiteral("/img/Key") + fileLabel(direction) + QStringLiteral(".png");
}

// The resource path of an asset path.
inline QString resource(const QString &assetPath)
{
    return QStringLiteral(":/") + assetPath;
}

// The picture of an asset path; null when there is none. Every asset is a
// PNG: it is read as one, without each image plug-in being loaded to be asked
// whether it knows the file.
QPixmap picture(const QString &assetPath);

} // namespace tavrik::pictures
