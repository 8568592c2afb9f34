// Every picture the program can look up is built into its resources and loads.
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include "device/picture_paths.h"

namespace pics = tavrik::pictures;

namespace {

// Pairs a device id with the two direction labels its key layouts use; the second test loads both
// labels and requires the two pictures to differ.
struct DeviceLabels {
    const char *id;
    const char *labels[2];
};

// Ten devices: seven use "std"/"flip" and three use "rh"/"lh".
const DeviceLabels devices[] = {
    {"tavrik-corvel", {"std", "flip"}},  {"tavrik-sundra", {"std", "flip"}}, {"tavrik-sundra2", {"std", "flip"}},
    {"tavrik-pirok", {"std", "flip"}},   {"tavrik-rovane", {"rh", "lh"}},    {"tavrik-rovane2", {"rh", "lh"}},
    {"tavrik-quimbel", {"std", "flip"}}, {"tavrik-wenlo", {"std", "flip"}},  {"tavrik-fenrik", {"rh", "lh"}},
    {"tavrik-gallix", {"std", "flip"}},
};

// EXPECT rather than ASSERT, so a missing picture is reported and the loop goes on; the null image
// it then returns still reaches callers.
QImage loadPicture(const QString &assetPath)
{
    const QString res = pics::resource(assetPath);
    EXPECT_TRUE(QFile::exists(res)) << qPrintable(res);
    QImage img(res);
    EXPECT_FALSE(img.isNull()) << qPrintable(res);
    return img;
}

} // namespace

TEST(PicturePaths, KeyLayoutNaming)
{
    // Expected paths drop the first "tavrik-" from the id. For example, gallix with flip gives
    // asset/gallix/img/KeyFlip.png, "rh" becomes "RH", and an empty direction gives plain Key.png.
    const struct {
        const char *id, *direction, *path;
    } cases[] = {
        {"tavrik-gallix", "flip", "asset/gallix/img/KeyFlip.png"},
        {"tavrik-rovane", "rh", "asset/rovane/img/KeyRH.png"},
        {"tavrik-fenrik", "lh", "asset/fenrik/img/KeyLH.png"},
        {"tavrik-corvel", "std", "asset/corvel/img/KeyStd.png"},
        {"tavrik-sundra2", "flip", "asset/sundra2/img/KeyFlip.png"},
        {"tavrik-gallix", "", "asset/gallix/img/Key.png"},
        {"tavrik-gallix", "x", "asset/gallix/img/KeyX.png"},
        {"tavrik-gallix", "abc", "asset/gallix/img/KeyAbc.png"},
        // Only the first "tavrik-" goes.
        {"tavrik-tavrik-x", "std", "asset/tavrik-x/img/KeyStd.png"},
        {"unknown", "std", "asset/unknown/img/KeyStd.png"},
    };
    // The id and direction are streamed so a failing case names itself.
    for (const auto &c : cases)
        EXPECT_EQ(pics::keyLayout(QString::fromLatin1(c.id), QString::fromLatin1(c.direction)), QString::fromLatin1(c.path))
            << c.id << " " << c.direction;
    // Unlike key layouts, the icon path keeps the whole id.
    EXPECT_EQ(pics::deviceIcon(QStringLiteral("tavrik-gallix")), QStringLiteral("asset/img/icon/tavrik-gallix.png"));
}

TEST(Pictures, EveryDeviceHasItsIconAndBothKeyLayouts)
{
    for (const DeviceLabels &d : devices) {
        const QString id = QString::fromLatin1(d.id);
        loadPicture(pics::deviceIcon(id));
        for (const char *label : d.labels)
            loadPicture(pics::keyLayout(id, QString::fromLatin1(label)));
        // The two directions are different drawings.
        EXPECT_NE(loadPicture(pics::keyLayout(id, QString::fromLatin1(d.labels[0]))),
                  loadPicture(pics::keyLayout(id, QString::fromLatin1(d.labels[1]))))
            << d.id;
    }
}

// The fixed pictures and the proportions of the boxes that show them.
TEST(Pictures, FixedPicturesLoadInTheirProportions)
{
    const struct {
        QString path;
        // The 0 entries only have to load.
        double ratio; // width / height, 0 for any
    } cases[] = {
        {pics::noImage, 0},
        {pics::pad, 0},
        {pics::makerLogo, 160.0 / 48.0},
        {pics::stickView, 133.0 / 83.0},
        {pics::rovaneElevation, 200.0 / 80.0},
    };
    for (const auto &c : cases) {
        const QImage img = loadPicture(c.path);
        // Skipping null images avoids dividing by a zero height; loadPicture has already reported
        // them. The tolerance is 2% of the ratio, e.g. 160/48 ≈ 3.333 allows about ±0.067.
        if (c.ratio > 0 && !img.isNull()) {
            EXPECT_NEAR(double(img.width()) / img.height(), c.ratio, c.ratio * 0.02) << qPrintable(c.path);
        }
    }
}

TEST(Pictures, AllBuiltInPicturesLoadAndStaySmall)
{
    // Sums the file sizes of every built-in picture, not decoded image sizes.
    qint64 total = 0;
    int count = 0;
    // Recurses through every subfolder of the resource tree, picking up PNGs that no path helper
    // names as well.
    QDirIterator it(QStringLiteral(":/asset"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        EXPECT_FALSE(QImage(path).isNull()) << qPrintable(path);
        total += QFileInfo(path).size();
        ++count;
    }
    // Ten icons, the logo, twenty key layouts, the placeholder, pad, stick and elevation.
    EXPECT_GE(count, 35);
    // 2 * 1024 * 1024 = 2,097,152 bytes for all pictures together.
    EXPECT_LT(total, 2 * 1024 * 1024);
}
