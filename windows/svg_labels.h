// SPDX-License-Identifier: GPL-3.0-or-later
// Labels written whole into SVG files. The SVG generator writes a text
// element for every run of one script or one font, so that a label where
// Latin and Cyrillic letters meet ("8б between Тч") falls apart into pieces
// that another renderer places apart or over each other. While an SVG is
// written through WriteSvg, the labels drawn with DrawLabel are kept out of
// the generator and written as one text element each.
#pragma once

#include <QByteArray>
#include <QRectF>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// Draws `text` in `rect` aligned by `flags` (Qt::AlignmentFlag), as
// QPainter::drawText does; one line.
void DrawLabel(QPainter& painter, const QRectF& rect, int flags, const QString& text);
// Draws `text` from `baseline` (its left end on the base line).
void DrawLabel(QPainter& painter, const QPointF& baseline, const QString& text);

// Writes the drawing that `paint` makes on a `size` canvas to `path` as SVG,
// each label one text element; false when the file could not be written.
bool WriteSvg(const QString& path, QSize size, const QString& title, const std::function<void(QPainter&)>& paint);
