#pragma once
// The game pad panel of the key selection page: the pad picture with its
// buttons laid over it, the additional buttons and second hat switch, the
// stick emulation keys and the link to the X-Input tutorial video.
#include <QString>
#include <QWidget>
#include <functional>

#include "common/ordered_map.h"
#include "input/key_button.h"
#include "input/panel_state.h"

// The public tutorial video that shows how to set up Tavrik-Nubrel for X-Input.
inline const QString kNubrelTutorialVideoUrl =
    QStringLiteral("https://www.youtube.com/results?search_query=Tavrik-Nubrel");

// Hands an address to the system's browser without waiting for it.
using BrowserOpener = std::function<void(const QString &address)>;
// Replaces the opener the video button uses (tests); an empty one puts the
// program's own back.
void setTutorialVideoOpener(BrowserOpener opener);

class InputPad : public QWidget {
    Q_OBJECT
public:
    InputPad(KeySelectCallback onSelect, SharedParamMap params, QString deviceName, QWidget *parent = nullptr);

private:
    QWidget *padPicture() const;
    QWidget *additionalButtons() const;
    QWidget *stickEmulation() const;
    QWidget *xinputNote() const;
    KBP *padKey(const QString &label, int width, int height, QWidget *parent = nullptr) const;

    KeySelectCallback onSelect_;
    SharedParamMap params_;
    QString deviceName_;
};
