// What a shaped window shows: its picture inside the window's mask, in RGB32, and black outside,
// where nothing is painted and a grab holds whatever the buffer had.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

inline QImage InsideMask(const QImage& image, const QRegion& mask)
{
    QImage masked(image.size(), QImage::Format_RGB32);
    masked.fill(Qt::black);
    QPainter painter(&masked);
    painter.setClipRegion(mask);
    painter.drawImage(0, 0, image.convertToFormat(QImage::Format_RGB32));
    return masked;
}
