#pragma once

#include "controls/listbox/ListImageSource.h"

#include <QList>
#include <QPixmap>
#include <QWidget>

class PropertyBag;

// A numbered list of pictures with a current position, saved with the window's design. While
// the window is designed it shows the pictures as a strip of numbered thumbnails; at run time
// it shows nothing and its pictures are reached through its members. A RichListBox takes its
// item icons from one (setImageList).
//
// Members taking a position throw ListIndexError (a std::out_of_range) for a position outside
// the list, and change nothing.
class PictureList : public QWidget, public ListImageSource
{
    Q_OBJECT
public:
    explicit PictureList(QWidget *parent = nullptr);

    QPixmap ListImages(int vIndex) const override;
    void setListImages(int vIndex, const QPixmap &picture);
    int ImageCount() const { return int(m_pictures.size()); }
    // Accepted and ignored: the count follows the pictures.
    void setImageCount(int) {}
    // The current picture; none when the current position names no picture, and an empty list
    // is then given one empty slot.
    QPixmap Image();
    void setImage(const QPixmap &picture);
    int CurrentImage() const { return m_current; }
    void setCurrentImage(int New_CurrentImage);
    // Appends the picture and makes it current.
    void setAddNewImage(const QPixmap &picture);
    QPixmap AddNewImage() const { return QPixmap(); }
    // A non-zero flag removes the current picture.
    void setRemoveImage(int flag);
    int RemoveImage() const { return 0; }
    // Exchanges the current picture with the one at position (past the end: the last one).
    void setMoveImageTo(int position);
    int MoveImageTo() const { return -1; }
    // Steps the current position up or down, wrapping at the ends, and returns its picture.
    QPixmap CyclePic(bool blnUp);

    // The host's design time (true) or run time (false).
    bool designMode() const { return m_designMode; }
    void setDesignMode(bool design);

    void readProperties(const PropertyBag &bag);
    void writeProperties(PropertyBag &bag) const;

signals:
    void propertyChanged(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void checkPosition(int position, const char *member) const;

    QList<QPixmap> m_pictures;
    int m_current = 0;
    bool m_designMode = false;
};
