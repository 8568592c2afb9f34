#pragma once
#include <QString>

class QWidget;

// A plain page naming the model, made by the view builders until the model's
// own settings screen exists. It keeps the three texts it was given as the
// properties "deviceName", "direction" and "address".
QWidget *placeholderSettingsView(const QString &modelName, const QString &deviceName, const QString &direction,
                                 const QString &address);
