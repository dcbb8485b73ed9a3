/*
 * Holds an ordered list of pictures with one current position, read and written by position. It
 * draws nothing at run time; in design mode it draws a strip of numbered thumbnails. The current
 * position m_current is the target of Image, setImage, setRemoveImage and setMoveImageTo, and
 * setCurrentImage, setAddNewImage and CyclePic change it. Access by an explicit position throws
 * ListIndexError when out of range, while the position-changing setters clamp instead. A design
 * saves each picture under a numbered key, followed by the count and the current position.
 */
#include "controls/picture/PictureList.h"

#include "controls/PropertyBag.h"
#include "controls/listbox/ListErrors.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

PictureList::PictureList(QWidget *parent) : QWidget(parent)
{
    // Tahoma at 8.25 points sets the metrics of the design-mode number labels.
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSizeF(8.25);
    setFont(tahoma);
}

void PictureList::checkPosition(int position, const char *member) const
{
    if (position < 0 || position >= ImageCount()) {
        throw ListIndexError(std::string(member) + ": position " + std::to_string(position) +
                             " is outside the list of " + std::to_string(ImageCount()) + " pictures");
    }
}

QPixmap PictureList::ListImages(int vIndex) const
{
    checkPosition(vIndex, "ListImages");
    return m_pictures[vIndex];
}

void PictureList::setListImages(int vIndex, const QPixmap &picture)
{
    checkPosition(vIndex, "ListImages");
    m_pictures[vIndex] = picture;
    update();
}

QPixmap PictureList::Image()
{
    if (m_current >= 0 && m_current < ImageCount())
        return m_pictures[m_current];
    // When the current position names no picture and the list is empty, one null picture is
    // appended, so the list then counts one; the result is a null pixmap either way.
    if (m_pictures.isEmpty())
        m_pictures.append(QPixmap());
    return QPixmap();
}

void PictureList::setImage(const QPixmap &picture)
{
    // Unlike the getter, setting through a current position that names no picture throws and
    // changes nothing.
    checkPosition(m_current, "Image");
    m_pictures[m_current] = picture;
    emit propertyChanged(QStringLiteral("Image"));
    update();
}

void PictureList::setCurrentImage(int New_CurrentImage)
{
    // Clamps to the range 0 to count−1: with 3 pictures, 7 gives 2 and −4 gives 0; with none the
    // position ends as −1.
    m_current = std::max(New_CurrentImage, 0);
    if (m_current > ImageCount() - 1)
        m_current = ImageCount() - 1;
    emit propertyChanged(QStringLiteral("CurrentImage"));
    update();
}

void PictureList::setAddNewImage(const QPixmap &picture)
{
    m_pictures.append(picture);
    // The appended picture becomes current.
    m_current = ImageCount() - 1;
    update();
}

// Nothing is removed when the current position names no picture (as after reading a design
// whose current position lies outside its pictures).
void PictureList::setRemoveImage(int flag)
{
    if (flag == 0 || m_current < 0 || m_current >= ImageCount())
        return;
    m_pictures.removeAt(m_current);
    // Example: with 3 pictures and current 2, removal leaves 2 pictures and current falls to 1;
    // removing the only picture leaves −1.
    if (m_current > ImageCount() - 1)
        m_current = ImageCount() - 1;
    update();
}

void PictureList::setMoveImageTo(int position)
{
    if (position > ImageCount() - 1)
        position = ImageCount() - 1;
    if (position < 0 || m_current < 0 || m_current >= ImageCount())
        return;
    // The current picture trades places with the one at position rather than shifting the others.
    // m_current is unchanged, so it now names the picture that came from position. Example: with 4
    // pictures, current 1 and position 9, the position clamps to 3 and pictures 1 and 3 swap.
    m_pictures.swapItemsAt(m_current, position);
    update();
}

QPixmap PictureList::CyclePic(bool blnUp)
{
    // Wraps: with 3 pictures, up from 2 goes to 0 and down from 0 goes to 2. With no pictures the
    // position becomes −1 and ListImages throws.
    if (blnUp)
        setCurrentImage(m_current + 1 == ImageCount() ? 0 : m_current + 1);
    else
        setCurrentImage(m_current == 0 ? ImageCount() - 1 : m_current - 1);
    return ListImages(m_current);
}

void PictureList::setDesignMode(bool design)
{
    m_designMode = design;
    update();
}

// The strip of numbered thumbnails, drawn only while the window is designed: one cell per
// picture, the current one outlined, the number centred below each picture.
void PictureList::paintEvent(QPaintEvent *)
{
    if (!m_designMode)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    const int count = ImageCount();
    if (count == 0)
        return;
    // Cells share the width minus one pixel so that the last outline fits: width 101 with 4
    // pictures gives cells 25 wide, with picture 1 spanning 25 to 50.
    const double cell = (width() - 1.0) / count;
    const int labelTop = int(std::lround(height() - QFontMetrics(font()).height()));
    painter.setPen(palette().color(QPalette::WindowText));
    for (int i = 0; i < count; ++i) {
        const int x0 = int(std::lround(i * cell));
        const int x1 = int(std::lround((i + 1) * cell));
        if (i == m_current)
            painter.drawRect(QRect(x0, 0, x1 - x0, height() - 1)); // outline from x0 to x1
        const QPixmap &picture = m_pictures[i];
        if (!picture.isNull()) {
            // Each picture is scaled into its cell, inset two pixels and kept above the label row.
            const QRectF box(i * cell + 2, 2, cell - 2, labelTop - 2);
            painter.drawPixmap(box, picture, QRectF(picture.rect()));
        }
        // Labels show 0-based positions.
        painter.drawText(QRect(QPoint(x0, labelTop), QPoint(x1, height() - 1)), Qt::AlignCenter,
                         QString::number(i));
    }
}

// A design that cannot be read to its end keeps what was read before the fault.
void PictureList::readProperties(const PropertyBag &bag)
{
    m_pictures.clear();
    m_current = 0;
    const int count = bag.readProperty(QStringLiteral("ImageCount"), 0).toInt();
    bool complete = true;
    for (int i = 0; i < count; ++i) {
        const QVariant stored = bag.readProperty(QStringLiteral("Images%1").arg(i), QVariant());
        // Reading stops at the first missing or unconvertible picture, and the current position
        // then stays 0 instead of taking the saved value.
        if (!stored.isValid() || !stored.canConvert<QPixmap>()) {
            complete = false;
            break;
        }
        m_pictures.append(stored.value<QPixmap>());
    }
    if (complete)
        m_current = bag.readProperty(QStringLiteral("CurrentImage"), 0).toInt();
    update();
}

void PictureList::writeProperties(PropertyBag &bag) const
{
    for (int i = 0; i < ImageCount(); ++i)
        bag.writeProperty(QStringLiteral("Images%1").arg(i), QVariant::fromValue(m_pictures[i]), QVariant());
    // Pictures are written first, then their count, then the current position with default 0.
    bag.writeProperty(QStringLiteral("ImageCount"), ImageCount(), QVariant());
    bag.writeProperty(QStringLiteral("CurrentImage"), m_current, 0);
}
