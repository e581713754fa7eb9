// SPDX-License-Identifier: GPL-3.0-or-later
#include "svg_labels.h"

#include <QBuffer>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QSvgGenerator>
#include <QTransform>

namespace {

// The generator whose labels are being kept, and the elements kept so far;
// set only while WriteSvg paints (the window thread's own).
const QPaintDevice* gDevice = nullptr;
QByteArray* gElements = nullptr;

// The device is compared as well, so a painter on another device, such as a widget or an image,
// still draws its text the ordinary way.
bool Keeping(const QPainter& painter) { return gElements && painter.device() == gDevice; }

// QString::number ignores the locale, so the decimal separator is a point, as SVG attributes need:
// 12.5 gives "12.50".
QString Number(double value) { return QString::number(value, 'f', 2); }

// One text element: `anchor` is "start", "middle" or "end" at x, y on the
// base line, in the painter's coordinates.
void Keep(const QPainter& painter, double x, double y, const char* anchor, const QString& text) {
  const QFont& font = painter.font();
  // pixelSize() is -1 for a font set in points; its size is then converted by the device's
  // resolution, so 9 pt at 96 dpi gives 9 * 96 / 72 = 12 pixels.
  const double pixels =
      font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * painter.device()->logicalDpiY() / 72.0;
  const QColor ink = painter.pen().color();
  QString element = QString("<text x=\"%1\" y=\"%2\" text-anchor=\"%3\" font-family=\"%4\" font-size=\"%5\"")
                        .arg(Number(x), Number(y), anchor, QFontInfo(font).family().toHtmlEscaped(), Number(pixels));
  if (font.bold()) element += " font-weight=\"bold\"";
  if (font.italic()) element += " font-style=\"italic\"";
  element += QString(" fill=\"%1\"").arg(ink.name(QColor::HexRgb));
  if (ink.alpha() < 255) element += QString(" fill-opacity=\"%1\"").arg(Number(ink.alphaF()));
  // The element ends up outside the generator's groups and inherits no transform from them, so it
  // has to carry the painter's own, for instance for a rotated label.
  const QTransform t = painter.worldTransform();
  if (!t.isIdentity())
    element +=
        QString(" transform=\"matrix(%1 %2 %3 %4 %5 %6)\"")
            .arg(Number(t.m11()), Number(t.m12()), Number(t.m21()), Number(t.m22()), Number(t.dx()), Number(t.dy()));
  element += " xml:space=\"preserve\">" + text.toHtmlEscaped() + "</text>\n";
  *gElements += element.toUtf8();
}

}  // namespace

void DrawLabel(QPainter& painter, const QRectF& rect, int flags, const QString& text) {
  if (!Keeping(painter)) {
    painter.drawText(rect, flags, text);
    return;
  }
  const QFontMetricsF metrics(painter.font(), painter.device());
  // SVG places text by its base line, so each alignment is turned into one; top is the default.
  // Centred in a rect with top 10 and height 20, a font of ascent 9 and descent 3 gives 10 + (20 -
  // 12) / 2 + 9 = 23.
  double y = rect.top() + metrics.ascent();
  if (flags & Qt::AlignBottom) y = rect.bottom() - metrics.descent();
  if (flags & Qt::AlignVCenter) y = rect.top() + (rect.height() - metrics.height()) / 2 + metrics.ascent();
  if (flags & Qt::AlignHCenter)
    Keep(painter, rect.center().x(), y, "middle", text);
  else if (flags & Qt::AlignRight)
    Keep(painter, rect.right(), y, "end", text);
  else
    Keep(painter, rect.left(), y, "start", text);
}

void DrawLabel(QPainter& painter, const QPointF& baseline, const QString& text) {
  if (Keeping(painter))
    Keep(painter, baseline.x(), baseline.y(), "start", text);
  else
    painter.drawText(baseline, text);
}

bool WriteSvg(const QString& path, QSize size, const QString& title, const std::function<void(QPainter&)>& paint) {
  QBuffer buffer;
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(title);
  QByteArray labels;
  QPainter painter;
  if (!painter.begin(&svg)) return false;
  gDevice = &svg;
  gElements = &labels;
  paint(painter);
  gDevice = nullptr;
  gElements = nullptr;
  // The generator completes its document only when painting ends, so the buffer must not be read
  // before this.
  if (!painter.end()) return false;
  // The labels go last, over the drawing, outside the generator's groups.
  QByteArray document = buffer.data();
  // The last closing tag is the root element's; text inserted just before it is painted over
  // everything earlier.
  const qsizetype end = document.lastIndexOf("</svg>");
  if (end < 0) return false;
  document.insert(end, labels);
  QFile file(path);
  // A short write counts as failure, and flush() brings out errors that buffering would otherwise
  // hold back until the file closes.
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(document) == document.size() &&
         file.flush();
}
