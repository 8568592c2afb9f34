// Draws every picture the program looks up into an asset folder:
//   draw-pictures <repo>/asset
// Flat drawings of our own; run through the `pictures` build target.
#include "draw.h"
#include "models.h"

#include "device/picture_paths.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainterPath>
#include <QtMath>

#include <cstdio>

namespace {

using namespace draw;
namespace c = draw::colour;

void keyGrid(QPainter &p, const QRectF &area, int cols, int rows, QColor colour)
{
    const double g = 4;
    // Each key's width is what is left after the 4-unit gaps, shared evenly: a 96-wide area with 5
    // columns gives (96 - 4*4) / 5 = 16, so keys start at 20, 40, 60, 80 and 100 from a left edge
    // of 20, and the last ends at 116, flush with the area's right edge.
    const double w = (area.width() - g * (cols - 1)) / cols;
    const double h = (area.height() - g * (rows - 1)) / rows;
    // Every key is filled with the given colour and outlined in a darker shade of it, so keys of
    // one grid read as a set.
    p.setPen(QPen(colour.darker(140), 1));
    p.setBrush(colour);
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
            p.drawRoundedRect(QRectF(area.left() + k * (w + g), area.top() + r * (h + g), w, h), 3, 3);
}

// The light rounded plate the loose drawings stand on.
void plate(QPainter &p, double inset, double width)
{
    p.setPen(QPen(c::part, width));
    p.setBrush(c::body);
    // The plate is inset on all four sides from the painter's viewport, so with no viewport change
    // it is sized by the whole picture rather than by a rectangle passed in.
    p.drawRoundedRect(QRectF(p.viewport()).adjusted(inset, inset, -inset, -inset), 14, 14);
}

// A game pad's outline: a rounded top and two grips, the right one the mirror
// image of the left.
void gamePadBody(QPainter &p, const QRectF &top, double radius, const QRectF &leftGrip)
{
    QPainterPath body;
    // Winding fill joins the overlapping rectangle and ellipses, and simplified() turns the union
    // into one outline, so the pen draws no seams where the grips cross the top.
    body.setFillRule(Qt::WindingFill);
    body.addRoundedRect(top, radius, radius);
    body.addEllipse(leftGrip);
    // The right grip mirrors the left across the top's centre: for a top from 8 to 192 and a grip
    // from 8 to 78 the shift is 8 + 192 - 78 - 8 = 114, moving the grip to 122..192, flush with
    // the right side.
    body.addEllipse(leftGrip.translated(top.left() + top.right() - leftGrip.right() - leftGrip.left(), 0));
    p.setPen(QPen(c::outline, 3));
    p.setBrush(c::body);
    p.drawPath(body.simplified());
}

void namePill(QPainter &p, const QRectF &r, const QString &name)
{
    p.setPen(Qt::NoPen);
    p.setBrush(c::indigo);
    // A corner radius of half the height gives the pill fully round ends whatever its width.
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    fitText(p, r, name, Qt::white, 22);
}

// 200 by 200: an outline of the kind of device over its model name.
QImage deviceIcon(const Model &m)
{
    // The body is chosen by kind, with a few model names changing grid counts or shape, and every
    // kind ends with the same name pill along the bottom.
    return picture(200, 200, [&](QPainter &p) {
        const QString n = m.name;
        switch (m.kind) {
        case DeviceKind::KeyPad: {
            // Sundra2 gets a tall body with a 3 by 3 grid; every other key pad gets a wide strip
            // holding one row of 5 keys.
            const bool nine = n == QLatin1String("Sundra2");
            const QRectF body = nine ? QRectF(45, 14, 110, 130) : QRectF(10, 50, 180, 64);
            bodyShape(p, body, 14);
            keyGrid(p, body.adjusted(14, 14, -14, -14), nine ? 3 : 5, nine ? 3 : 1, c::indigo);
            break;
        }
        case DeviceKind::StickPad: {
            bodyShape(p, QRectF(8, 14, 184, 132), 16);
            // Gallix has 6 columns, Wenlo 4 and the rest 5; Corvel alone has 3 rows instead of 4.
            const int cols = n == QLatin1String("Gallix") ? 6 : n == QLatin1String("Wenlo") ? 4 : 5;
            const int rows = n == QLatin1String("Corvel") ? 3 : 4;
            keyGrid(p, QRectF(20, 26, 96, 76), cols, rows, c::indigo);
            stickRing(p, QPointF(150, 62), 28);
            p.setPen(QPen(c::outline, 2));
            p.setBrush(c::orange);
            p.drawEllipse(QPointF(150, 62), 13, 13);
            keyGrid(p, QRectF(20, 112, 96, 22), 4, 1, c::purple);
            keyGrid(p, QRectF(132, 108, 40, 26), 2, 1, c::green);
            break;
        }
        case DeviceKind::GamePad: {
            gamePadBody(p, QRectF(8, 20, 184, 96), 30, QRectF(8, 70, 70, 76));
            keyGrid(p, QRectF(28, 32, 84, 36), 6, 2, c::indigo);
            stickRing(p, QPointF(48, 100), 22);
            p.setPen(QPen(c::outline, 2));
            p.setBrush(c::orange);
            p.drawEllipse(QPointF(48, 100), 10, 10);
            for (int i = 0; i < 3; ++i)
                dial(p, QPointF(128 + i * 22, 48), 9);
            dial(p, QPointF(152, 106), 16);
            keyGrid(p, QRectF(84, 86, 30, 40), 1, 2, c::green);
            break;
        }
        case DeviceKind::Trackball: {
            bodyShape(p, QRectF(8, 14, 184, 132), 22);
            // Rovane2 gets 5 columns of keys, the other trackballs 4.
            keyGrid(p, QRectF(20, 26, 80, 64), n == QLatin1String("Rovane2") ? 5 : 4, 4, c::indigo);
            keyGrid(p, QRectF(20, 100, 80, 32), 3, 1, c::green);
            trackball(p, QPointF(146, 86), 32);
            break;
        }
        case DeviceKind::Mouse: {
            QPainterPath body;
            // A corner radius of 52 on a 108-wide rectangle makes both ends nearly semicircles,
            // giving the mouse its rounded shape.
            body.addRoundedRect(QRectF(46, 8, 108, 142), 52, 52);
            p.setPen(QPen(c::outline, 3));
            p.setBrush(c::body);
            p.drawPath(body);
            p.setPen(QPen(c::outline, 2));
            // The upright line parts the two buttons and the crossing line at y 58 marks their
            // lower edge.
            p.drawLine(QPointF(100, 10), QPointF(100, 58));
            p.drawLine(QPointF(48, 58), QPointF(152, 58));
            wheel(p, QRectF(93, 20, 14, 30));
            trackball(p, QPointF(100, 100), 24);
            keyGrid(p, QRectF(56, 40, 30, 12), 2, 1, c::indigo);
            keyGrid(p, QRectF(114, 40, 30, 12), 2, 1, c::indigo);
            break;
        }
        }
        // The pill is drawn after the switch so it sits on top whatever the kind drew.
        namePill(p, QRectF(30, 156, 140, 38), n);
    });
}

// The maker's wordmark, 320 by 96 (shown at 160 by 48 and smaller): a white
// plate so that it reads on the blue, grey, white and dark backgrounds alike.
QImage makerLogo()
{
    return picture(320, 96, [&](QPainter &p) {
        p.setPen(QPen(c::brand, 4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(2, 2, 316, 92), 18, 18);
        p.setPen(Qt::NoPen);
        p.setBrush(c::brand);
        p.drawRoundedRect(QRectF(18, 18, 60, 60), 12, 12);
        p.setBrush(Qt::white);
        // The bar and the upright together form a T; the upright runs from 43.5 to 52.5, centred
        // at 48, the middle of the square (18 + 60 / 2).
        p.drawRect(QRectF(30, 30, 36, 9));
        p.drawRect(QRectF(43.5, 30, 9, 36));
        fitText(p, QRectF(88, 8, 220, 80), QStringLiteral("Tavrik"), c::brand, 58);
    });
}

QImage noImage()
{
    return picture(240, 200, [&](QPainter &p) {
        plate(p, 2, 3);
        const QRectF frame(70, 34, 100, 76);
        p.setPen(QPen(c::blueGrey, 4));
        p.setBrush(Qt::white);
        p.drawRoundedRect(frame, 6, 6);
        QPainterPath hills;
        // The hills are placed relative to the frame, so moving or resizing the frame carries them
        // with it.
        hills.moveTo(frame.left() + 6, frame.bottom() - 6);
        hills.lineTo(frame.left() + 36, frame.top() + 34);
        hills.lineTo(frame.left() + 56, frame.top() + 52);
        hills.lineTo(frame.left() + 70, frame.top() + 40);
        hills.lineTo(frame.right() - 6, frame.bottom() - 6);
        hills.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(c::part);
        p.drawPath(hills);
        p.drawEllipse(QPointF(frame.right() - 24, frame.top() + 20), 9, 9);
        p.setPen(QPen(c::blueGrey, 5, Qt::SolidLine, Qt::RoundCap));
        // The strike-through runs from below-left to above-right, reaching 10 units past the
        // frame's corners at each end.
        p.drawLine(QPointF(frame.left() - 10, frame.bottom() + 10), QPointF(frame.right() + 10, frame.top() - 10));
        fitText(p, QRectF(10, 130, 220, 40), QStringLiteral("No image"), c::blueGrey, 24);
    });
}

// The game pad under the buttons of the pad panel, 560 by 320. Centres of the
// places drawn for the buttons laid over it:
//   shoulder: 7 (94, 22), 8 (466, 22); 5 (94, 54), 6 (466, 54)
//   hat switch 1: Up (140, 112), Left (104, 148), Right (176, 148), Down (140, 184)
//   centre: 11 (235, 118), 12 (325, 118); 13 (235, 160), 14 (280, 160), 15 (325, 160)
//   sticks: 9 (210, 236), 10 (350, 236)
//   face: 2 (420, 112), 1 (384, 148), 4 (456, 148), 3 (420, 184)
QImage padPicture()
{
    // The drawing order matters: the shoulder buttons come first so the body covers their lower
    // edges; the second row ends at y 68 and the body starts at 66.
    return picture(560, 320, [&](QPainter &p) {
        // Shoulder buttons behind the body.
        p.setPen(QPen(c::outline, 2.5));
        p.setBrush(c::part);
        p.drawRoundedRect(QRectF(40, 8, 108, 30), 12, 12);
        p.drawRoundedRect(QRectF(412, 8, 108, 30), 12, 12);
        p.setBrush(c::part.lighter(110));
        p.drawRoundedRect(QRectF(34, 40, 120, 28), 12, 12);
        p.drawRoundedRect(QRectF(406, 40, 120, 28), 12, 12);

        // With this grip the mirrored grip lands at 366..536: the shift is 30 + 530 - 194 - 24 =
        // 342.
        gamePadBody(p, QRectF(30, 66, 500, 150), 70, QRectF(24, 130, 170, 180));

        // Hat switch 1: a cross.
        QPainterPath cross;
        cross.setFillRule(Qt::WindingFill);
        // The two arms cross at (140, 148), the hat's centre, and reach from 94 to 202, taking in
        // the Up (112) and Down (184) places listed above.
        cross.addRoundedRect(QRectF(118, 94, 44, 108), 8, 8);
        cross.addRoundedRect(QRectF(86, 126, 108, 44), 8, 8);
        p.setPen(QPen(c::outline, 2));
        p.setBrush(c::part);
        p.drawPath(cross.simplified());

        // Centre buttons.
        p.setBrush(c::part);
        for (const QPointF &at : {QPointF(235, 118), QPointF(325, 118)})
            p.drawRoundedRect(QRectF(at - QPointF(20, 9), QSizeF(40, 18)), 9, 9);
        for (const QPointF &at : {QPointF(235, 160), QPointF(280, 160), QPointF(325, 160)})
            p.drawEllipse(at, 11, 11);

        // Sticks.
        for (const QPointF &at : {QPointF(210, 236), QPointF(350, 236)}) {
            // Each stick is a ring with a lighter cap of radius 20 drawn over its centre.
            stickRing(p, at, 36);
            p.setPen(QPen(c::outline, 2));
            p.setBrush(c::outline.lighter(180));
            p.drawEllipse(at, 20, 20);
        }

        // Face buttons.
        p.setPen(QPen(c::outline, 2));
        p.setBrush(c::part);
        for (const QPointF &at : {QPointF(420, 112), QPointF(384, 148), QPointF(456, 148), QPointF(420, 184)})
            p.drawEllipse(at, 18, 18);
    });
}

// The two sticks of a game pad with their axes, for the stick sensitivity
// rows X, Y, Z and Rz; 266 by 166 (shown at 133 by 83 and 120 by 75).
QImage stickView()
{
    return picture(266, 166, [&](QPainter &p) {
        plate(p, 1, 2);
        struct Axis {
            QPointF centre;
            QString horizontal, vertical, caption;
        };
        const Axis sticks[2] = {{QPointF(66, 76), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("L-Stick")},
                                {QPointF(196, 76), QStringLiteral("Z"), QStringLiteral("Rz"), QStringLiteral("R-Stick")}};
        for (const Axis &s : sticks) {
            stickRing(p, s.centre, 40);
            p.setPen(QPen(c::outline, 2));
            p.setBrush(c::outline.lighter(180));
            p.drawEllipse(s.centre, 14, 14);
            // Each axis gets an arrow 46 units out on both sides; horizontal arrows and labels
            // share indigo and vertical ones pink, so colour ties each label to its axis.
            arrow(p, s.centre, s.centre + QPointF(46, 0), c::indigo, 4);
            arrow(p, s.centre, s.centre + QPointF(-46, 0), c::indigo, 4);
            arrow(p, s.centre, s.centre + QPointF(0, -46), c::pink, 4);
            arrow(p, s.centre, s.centre + QPointF(0, 46), c::pink, 4);
            // The horizontal label sits just below the axis near the right arrow's tip; the
            // vertical one sits above and a little to the right of the top arrow.
            fitText(p, QRectF(s.centre + QPointF(38, 4), QSizeF(28, 24)), s.horizontal, c::indigo, 18);
            fitText(p, QRectF(s.centre + QPointF(6, -64), QSizeF(34, 24)), s.vertical, c::pink, 18);
            fitText(p, QRectF(s.centre + QPointF(-60, 52), QSizeF(120, 30)), s.caption, c::text, 18);
        }
    });
}

// The trackball seen from the side, its ball set in a tilted housing, with the
// turn of the ball's axis marked; 400 by 160 (shown covering 200 by 80).
QImage trackballElevation()
{
    return picture(400, 160, [&](QPainter &p) {
        plate(p, 1, 2);
        p.setPen(QPen(c::outline, 3));
        p.drawLine(QPointF(20, 138), QPointF(380, 138));

        const QPointF centre(230, 92);
        const double r = 34;
        QPainterPath housing;
        housing.moveTo(56, 138);
        housing.lineTo(92, 104);
        // The curve ends 4 units left of the ball and the next line passes under it, so the ball
        // drawn afterwards appears set into the housing.
        housing.quadTo(140, 86, centre.x() - r - 4, centre.y() + 8);
        housing.lineTo(centre.x() + r + 8, centre.y() + 18);
        housing.quadTo(326, 112, 336, 138);
        housing.closeSubpath();
        p.setPen(QPen(c::outline, 3));
        p.setBrush(c::part);
        p.drawPath(housing);
        keyGrid(p, QRectF(98, 108, 60, 12), 3, 1, c::indigo);
        trackball(p, centre, r);

        // Upright and the ball's tilted axis, with the angle between them.
        const double tiltDeg = 32;
        const QPointF up(0, -1);
        // The angle is measured clockwise from straight up in screen coordinates (y grows
        // downward): for 32 degrees the vector is about (0.53, -0.85), leaning right.
        const QPointF tilt(std::sin(qDegreesToRadians(tiltDeg)), -std::cos(qDegreesToRadians(tiltDeg)));
        p.setPen(QPen(c::outline, 2, Qt::DashLine));
        // The dashed guides start 8 units outside the ball so they do not cross it, and run out to
        // 62 units beyond its edge.
        p.drawLine(centre + up * (r + 8), centre + up * (r + 62));
        p.drawLine(centre + tilt * (r + 8), centre + tilt * (r + 62));
        const double arcR = r + 40;
        p.setPen(QPen(c::orange, 4, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree, starting at three o'clock and running
        // counter-clockwise, so 90*16 is straight up and the negative span sweeps clockwise; the
        // span of 32 - 8 = 24 degrees stops short so the arrowhead drawn next finishes the arc.
        p.drawArc(QRectF(centre - QPointF(arcR, arcR), QSizeF(2 * arcR, 2 * arcR)), 90 * 16, -qRound((tiltDeg - 8) * 16));
        // onArc uses the same clockwise-from-up angle as tilt, returning the point on the arc's
        // radius of 74.
        const auto onArc = [&](double deg) {
            return centre + QPointF(std::sin(qDegreesToRadians(deg)), -std::cos(qDegreesToRadians(deg))) * arcR;
        };
        // The arrow runs from 22 to 32 degrees, overlapping the arc's last 2 degrees, so its head
        // lands on the tilted guide, which spans radii 42 to 96.
        arrow(p, onArc(tiltDeg - 10), onArc(tiltDeg), c::orange, 4);
    });
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform lets the tool run with no display, while a platform already set in
    // the environment is kept; the application is created before any picture is drawn.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A missing or extra argument prints the usage and exits with status 2, apart from the status
    // of 1 used for failed saves.
    if (argc != 2) {
        std::fprintf(stderr, "usage: draw-pictures <asset folder>\n");
        return 2;
    }
    // The folder is the repository's asset/; the program's paths start with "asset/".
    const QDir root = QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral(".."));
    int failures = 0;
    // A failed save is counted rather than stopping the run, so every remaining picture is still
    // attempted; the exit status is 1 if any save failed.
    auto put = [&](const QImage &img, const QString &assetPath) {
        if (draw::save(img, root.filePath(assetPath)))
            std::printf("%s\n", qPrintable(assetPath));
        else
            ++failures;
    };
    // Each model gets one icon plus one key layout picture for each of its direction labels.
    for (const Model &m : models()) {
        put(deviceIcon(m), tavrik::pictures::deviceIcon(m.id));
        for (const QString &label : m.labels)
            put(keyLayoutPicture(m, label), tavrik::pictures::keyLayout(m.id, label));
    }
    put(makerLogo(), tavrik::pictures::makerLogo);
    put(noImage(), tavrik::pictures::noImage);
    put(padPicture(), tavrik::pictures::pad);
    put(stickView(), tavrik::pictures::stickView);
    put(trackballElevation(), tavrik::pictures::rovaneElevation);
    return failures ? 1 : 0;
}
