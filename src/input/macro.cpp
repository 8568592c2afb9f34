/*
 * Builds the macro panel from the device's profile: a heading, then one button per macro number,
 * row by row as the started state lays them out. A caution follows only when offersCaution allows
 * it for the profile and fromMacro_. KeyGrid::install runs after all buttons exist, so the first
 * macro button becomes the Tab stop.
 */
#include "input/macro.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "common/widget/tn.h"
#include "i18n/locale_settings.h"
#include "input/key_grid.h"
#include "input/panel_parts.h"

InputMacro::InputMacro(KeySelectCallback onSelect, SharedParamMap params, QString deviceName, int fromMacro,
                       QWidget *parent)
    : QWidget(parent), onSelect_(std::move(onSelect)), params_(std::move(params)),
      deviceName_(std::move(deviceName)), fromMacro_(fromMacro)
{
    setObjectName(QStringLiteral("InputMacro"));
    const DeviceProfile *profile = inputpanel::profileOf(deviceName_);
    // The state must be started before rowCount and macroNumbersOfRow are read below.
    state_.start(profile);

    auto *col = panelparts::column();
    setLayout(col);
    col->addWidget(panelparts::heading(currentStrings().input().macro()));
    for (int r = 0; r < state_.rowCount(); ++r) {
        auto *line = panelparts::row();
        for (int n : state_.macroNumbersOfRow(r))
            line->addWidget(new KBP(QString::number(n), keybutton::macroColor(), 56, keybutton::keyHeight, onSelect_,
                                    QStringLiteral("Macro.")));
        col->addLayout(line);
    }
    if (InputMacroState::offersCaution(profile, fromMacro_)) {
        col->addSpacing(10);
        col->addWidget(panelparts::caution(currentStrings().input().dualTriggerMacroCaution()));
    }
    KeyGrid::install(this, QStringLiteral("macro"));
}
