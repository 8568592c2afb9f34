#pragma once
// The ten models as the generator draws them.
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

enum class DeviceKind { KeyPad, StickPad, GamePad, Trackball, Mouse };

struct Model {
    QString id;           // device id, "tavrik-gallix"
    QString name;         // "Gallix"
    QStringList labels;   // its direction labels, the default first
    DeviceKind kind;
};

QList<Model> models();

// The key layout picture of one model in one direction label.
QImage keyLayoutPicture(const Model &model, const QString &label);
