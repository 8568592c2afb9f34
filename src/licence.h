#pragma once
// The about page: the program's name and version, and the components it is
// built on with their licences.
#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

struct ComponentLicence {
    QString name;
    QString licence;
    QString notice; // the holders and where the licence text is found
};

class LicencePage : public QWidget {
    Q_OBJECT
public:
    explicit LicencePage(QWidget *parent = nullptr);

    static const QList<ComponentLicence> &components();
    static QString applicationName() { return QStringLiteral("Tavrik-Device Key Setting Tool"); }
    static QString versionText();
    static QString legalNotice();

    QToolButton *backButton() const { return back_; }
    QList<QWidget *> cards() const { return cards_; }

private:
    QToolButton *back_;
    QList<QWidget *> cards_;
};
