#include "input/numPad.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/widget/tn.h"
#include "device/device_profile.h"
#include "i18n/locale_settings.h"
#include "input/panelParts.h"

namespace {
using keybutton::keyHeight;
using keybutton::keyWidth;
using keybutton::outerMargin;

constexpr int kGroupGap = 32;
constexpr int kWideKey = 96;

QWidget *group(const QString &title, QLayout *keys)
{
    auto *box = new QWidget;
    auto *col = panelparts::column();
    box->setLayout(col);
    col->addWidget(panelparts::heading(title));
    col->addLayout(keys);
    return box;
}

QGridLayout *grid()
{
    auto *g = new QGridLayout;
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(0);
    g->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return g;
}
} // namespace

InputNumPad::InputNumPad(KeySelectCallback onSelect, QString currentText, SharedParamMap params, QString deviceName,
                         int fromMacro, QWidget *parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), currentText_(std::move(currentText)),
      params_(std::move(params)), deviceName_(std::move(deviceName)), fromMacro_(fromMacro)
{
    setObjectName(QStringLiteral("InputNumPad"));
    const DeviceProfile *profile = inputpanel::profileOf(deviceName_);
    const auto &input = currentStrings().input();
    auto *col = panelparts::column();
    setLayout(col);

    auto *groups = panelparts::row();
    groups->addWidget(numericKeys());
    groups->addSpacing(kGroupGap);
    groups->addWidget(mouseKeys(profile));
    groups->addSpacing(kGroupGap);
    groups->addWidget(mediaKeys(profile));
    col->addLayout(groups);

    col->addWidget(panelparts::heading(input.deviceControl()));
    if (profile && profile->uniqueKeysBuilder) {
        if (QWidget *unique = profile->uniqueKeysBuilder(onSelect_, params_))
            col->addWidget(unique);
    }

    if (InputNumPadState::offersCombinationKeys(fromMacro_)) {
        col->addSpacing(8);
        col->addWidget(panelparts::combinationKeyRows([this](int r, const QString &l) { return KBC(r, l); }));
    }
}

QWidget *InputNumPad::numericKeys() const
{
    auto num = [this](const QString &label, int w = keyWidth, int h = keyHeight) {
        return new KBP(label, keybutton::numPadColor(), w, h, onSelect_, QStringLiteral("Num"));
    };
    const int tall = 2 * keyHeight + outerMargin;
    const int wide = 2 * keyWidth + outerMargin;
    auto *g = grid();
    g->addWidget(num("Lock"), 0, 0);
    g->addWidget(num("/"), 0, 1);
    g->addWidget(num("*"), 0, 2);
    g->addWidget(num("-"), 0, 3);
    g->addWidget(num("7"), 1, 0);
    g->addWidget(num("8"), 1, 1);
    g->addWidget(num("9"), 1, 2);
    g->addWidget(num("+", keyWidth, tall), 1, 3, 2, 1, Qt::AlignTop);
    g->addWidget(num("4"), 2, 0);
    g->addWidget(num("5"), 2, 1);
    g->addWidget(num("6"), 2, 2);
    g->addWidget(num("1"), 3, 0);
    g->addWidget(num("2"), 3, 1);
    g->addWidget(num("3"), 3, 2);
    g->addWidget(num("Enter", keyWidth, tall), 3, 3, 2, 1, Qt::AlignTop);
    g->addWidget(num("0", wide), 4, 0, 1, 2, Qt::AlignLeft);
    g->addWidget(num("."), 4, 2);
    return group(currentStrings().input().numKey(), g);
}

QWidget *InputNumPad::mouseKeys(const DeviceProfile *profile) const
{
    auto *col = panelparts::column();
    auto line = [&](const QStringList &names) {
        auto *r = panelparts::row();
        for (const QString &n : names)
            r->addWidget(key(n, keybutton::mouseColor()));
        col->addLayout(r);
    };
    line({"L-Click", "M-Click", "R-Click", "WheelFwd", "WheelBwd"});
    line({"SideFwd", "SideBwd", "TiltLeft", "TiltRight"});
    if (InputNumPadState::offersPointerKeys(profile)) {
        auto *g = grid();
        g->addWidget(key("Mouse_Left", keybutton::mouseColor()), 0, 0);
        g->addWidget(key("Mouse_Up", keybutton::mouseColor()), 0, 1, Qt::AlignHCenter);
        g->addWidget(key("Mouse_Right", keybutton::mouseColor()), 0, 2);
        g->addWidget(key("Mouse_Down", keybutton::mouseColor()), 1, 1, Qt::AlignHCenter);
        col->addSpacing(6);
        col->addLayout(g);
    }
    return group(currentStrings().input().mouse(), col);
}

QWidget *InputNumPad::mediaKeys(const DeviceProfile *profile) const
{
    auto *col = panelparts::column();
    auto line = [&](const QStringList &names) {
        auto *r = panelparts::row();
        for (const QString &n : names)
            r->addWidget(key(n, keybutton::mediaColor()));
        col->addLayout(r);
    };
    line({"VolUp", "VolDown", "VolMute"});
    if (InputNumPadState::offersExtendedMedia(profile)) {
        auto *g = grid();
        const QStringList names{"MediaPlayPause", "MediaStop", "MediaNext", "MediaPrevious", "MadiaFastForward",
                                "MediaRewind"};
        for (int i = 0; i < names.size(); ++i)
            g->addWidget(key(names[i], keybutton::mediaColor()), i / 2, i % 2, Qt::AlignLeft);
        col->addLayout(g);
    }
    return group(currentStrings().input().volControl(), col);
}

KB *InputNumPad::key(const QString &baseName, const QColor &color) const
{
    return new KB(baseName, color, kWideKey, keyHeight, onSelect_, params_);
}

QWidget *InputNumPad::KBC(int row, const QString &label) const
{
    return new CombinationKeyButton(row, label, currentText_, onSelect_);
}
