#include "later_pages.h"

QWidget *makePointerEditPage() { return new PlaceholderPage(QStringLiteral("PointerEdit")); }
