/*
 * Draws one picture with a chosen colour cut out. When both back style and border style are 0, it
 * shapes the widget to the remaining pixels so that clicks elsewhere fall through. Setting the
 * picture or the mask colour rebuilds two derived images: m_drawn, which is painted, and m_shape,
 * which marks the pixels that count. Every path ends in updateShape, which turns m_shape into a
 * mask the size of the widget. AutoSize fixes the widget to the picture's size; otherwise any size
 * is allowed and the picture stays at the top-left corner.
 */
#include "controls/picture/MaskedPicture.h"

#include "controls/OleColor.h"
#include "controls/PropertyBag.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionFrame>
#include <qdrawutil.h>

MaskedPicture::MaskedPicture(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(false);
}

void MaskedPicture::setAppearance(int New_Appearance)
{
    // Appearance only affects how the border is drawn, so a repaint is enough.
    m_appearance = short(New_Appearance);
    update();
    emit propertyChanged(QStringLiteral("Appearance"));
}

void MaskedPicture::setBackStyle(int New_BackStyle)
{
    // Back style and border style together decide whether the widget is shaped, so the mask is
    // recomputed.
    m_backStyle = short(New_BackStyle);
    updateShape();
    emit propertyChanged(QStringLiteral("BackStyle"));
}

void MaskedPicture::setBorderStyle(int New_BorderStyle)
{
    m_borderStyle = short(New_BorderStyle);
    updateShape();
    emit propertyChanged(QStringLiteral("BorderStyle"));
}

void MaskedPicture::setMaskColor(quint32 New_MaskColor)
{
    m_maskColor = New_MaskColor;
    rebuildMaskedPicture();
    emit propertyChanged(QStringLiteral("MaskColor"));
}

void MaskedPicture::setPicture(const QPixmap &New_Picture)
{
    m_picture = New_Picture;
    rebuildMaskedPicture();
    sizeToPicture();
    // The size hint follows the picture, so layouts are told to ask for it again.
    updateGeometry();
    emit propertyChanged(QStringLiteral("Picture"));
}

void MaskedPicture::setAutoSize(bool New_AutoSize)
{
    m_autoSize = New_AutoSize;
    emit propertyChanged(QStringLiteral("AutoSize"));
    sizeToPicture();
}

void MaskedPicture::InitProperties()
{
    setAutoSize(true);
}

void MaskedPicture::ReadProperties(const PropertyBag &bag)
{
    // MaskColor is read before Picture, so the picture's rebuild uses the saved mask. AutoSize
    // comes last and sizes the widget to the loaded picture.
    setAppearance(bag.readProperty(QStringLiteral("Appearance"), 1).toInt());
    setBackStyle(bag.readProperty(QStringLiteral("BackStyle"), 0).toInt());
    setBorderStyle(bag.readProperty(QStringLiteral("BorderStyle"), 0).toInt());
    setMaskColor(bag.readProperty(QStringLiteral("MaskColor"), quint32(0xFFFFFF)).toUInt());
    setPicture(bag.readProperty(QStringLiteral("Picture"), QPixmap()).value<QPixmap>());
    setAutoSize(bag.readProperty(QStringLiteral("AutoSize"), true).toBool());
}

void MaskedPicture::WriteProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("Appearance"), int(m_appearance), 1);
    bag.writeProperty(QStringLiteral("BackStyle"), int(m_backStyle), 0);
    bag.writeProperty(QStringLiteral("BorderStyle"), int(m_borderStyle), 0);
    bag.writeProperty(QStringLiteral("MaskColor"), m_maskColor, quint32(0xFFFFFF));
    // A null picture is passed as an empty QVariant, equal to the default given.
    bag.writeProperty(QStringLiteral("Picture"), m_picture.isNull() ? QVariant() : QVariant(m_picture),
                      QVariant());
    bag.writeProperty(QStringLiteral("AutoSize"), m_autoSize, true);
}

QSize MaskedPicture::sizeHint() const
{
    // Without a picture the hint is 32 by 32.
    return m_picture.isNull() ? QSize(32, 32) : m_picture.size();
}

void MaskedPicture::rebuildMaskedPicture()
{
    if (m_picture.isNull()) {
        m_drawn = QPixmap();
        m_shape = QBitmap();
    } else {
        // Converting to non-premultiplied ARGB32 lets each pixel be read as a plain QRgb whose
        // colour channels are not scaled by alpha.
        const QImage image = m_picture.toImage().convertToFormat(QImage::Format_ARGB32);
        const QRgb mask = OleColor::toColor(m_maskColor).rgb();
        // Pixels of the mask colour, and pixels that were already transparent, drop out.
        QImage cut = image;
        // Index 1 (black) is a pixel of the control, index 0 (white) is not.
        QImage shape(image.size(), QImage::Format_Mono);
        shape.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        shape.fill(0);
        for (int y = 0; y < image.height(); ++y) {
            const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            auto *out = reinterpret_cast<QRgb *>(cut.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                // OR-ing in full alpha compares colour only. With the default mask 0xFFFFFF, a
                // white pixel at any alpha (0x80FFFFFF becomes 0xFFFFFFFF) equals the opaque mask,
                // drops out, and is written as fully transparent.
                if (qAlpha(in[x]) == 0 || (in[x] | 0xFF000000u) == mask)
                    out[x] = 0;
                else
                    shape.setPixel(x, y, 1);
            }
        }
        m_drawn = QPixmap::fromImage(cut);
        m_shape = QBitmap::fromImage(shape);
    }
    updateShape();
}

void MaskedPicture::updateShape()
{
    // With the transparent back style only the picture's own pixels belong to the control:
    // elsewhere the window beneath shows through and takes the clicks.
    const bool shaped = m_backStyle == 0 && m_borderStyle == 0;
    // The region has the widget's size, not the picture's, which is why it is rebuilt on every
    // resize. Shape pixels beyond the widget are clipped, and widget area beyond the picture stays
    // outside the mask.
    QBitmap region(size());
    region.fill(Qt::color0);
    if (shaped && !m_shape.isNull()) {
        QPainter painter(&region);
        painter.drawPixmap(0, 0, m_shape);
    }
    const bool anyPixel = !QRegion(region).isEmpty();
    // An empty mask would mean "no mask" to the window system, so a control without a visible
    // pixel lets the mouse through instead.
    setAttribute(Qt::WA_TransparentForMouseEvents, shaped && !anyPixel);
    if (shaped && anyPixel)
        setMask(region);
    else
        clearMask();
    update();
}

void MaskedPicture::sizeToPicture()
{
    // With AutoSize the control cannot be stretched: it keeps the size of its picture.
    if (m_autoSize && !m_picture.isNull()) {
        // setFixedSize pins both minimum and maximum; the else branch undoes that when AutoSize is
        // off or there is no picture.
        setFixedSize(m_picture.size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    updateShape();
}

void MaskedPicture::resizeEvent(QResizeEvent *)
{
    updateShape();
}

void MaskedPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The opaque back style fills the whole rectangle first, so cut-out pixels show the window
    // colour instead of what lies beneath.
    if (m_backStyle == 1)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    if (!m_drawn.isNull())
        painter.drawPixmap(0, 0, m_drawn);
    if (m_borderStyle == 1) {
        if (m_appearance == 0) {
            painter.setPen(palette().color(QPalette::WindowText));
            // The one-pixel frame is shrunk by one on the right and bottom so its far edges fall
            // inside the widget.
            painter.drawRect(rect().adjusted(0, 0, -1, -1));
        } else {
            // Any appearance other than 0 draws a sunken panel two pixels wide.
            qDrawShadePanel(&painter, rect(), palette(), true, 2);
        }
    }
}
