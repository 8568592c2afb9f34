/*
 * Loads an asset's picture from the resources using only the PNG reader, so no format probing
 * happens.
 */
#include "device/picture_paths.h"

#include <QImageReader>

namespace tavrik::pictures {

QPixmap picture(const QString &assetPath)
{
    QImageReader reader(resource(assetPath), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImageReader(&reader);
}

} // namespace tavrik::pictures
